#include "platform/core/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace lumov {
namespace {

// iconv descriptors are not thread-safe; the kernel runs on one thread, but the
// log may be written from a test's helper thread, so conversions are serialised.
class TConverter {
 public:
  TConverter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~TConverter() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  std::string Convert(std::string_view in) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      for (char c : in) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
      return out;
    }
    Run(in, out, /*unmappableFails=*/false);
    return out;
  }

  // Converts all of `in` or stops at the first sequence that has no form in
  // the target: answers its offset in `in`, or npos when everything converted.
  size_t ConvertStrict(std::string_view in, std::string& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    out.clear();
    if (handle_ == reinterpret_cast<iconv_t>(-1)) return 0;
    return Run(in, out, /*unmappableFails=*/true);
  }

 private:
  // Appends the conversion of `in` to `out`. A sequence that does not convert
  // (invalid, truncated or lacking in the target) either ends the run, which
  // then answers its offset in `in`, or becomes one '?' for its first byte and
  // the run goes on. Answers npos when the whole of `in` was taken.
  size_t Run(std::string_view in, std::string& out, bool unmappableFails) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t r = iconv(handle_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, dst - buffer);
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        if (unmappableFails) return static_cast<size_t>(src - in.data());
        out.push_back('?');
        ++src;
        --srcLeft;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    // Flush any shift state (none for these code pages, but harmless).
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(handle_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    return std::string_view::npos;
  }

  iconv_t handle_;
  std::mutex mutex_;
};

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  static TConverter converter("UTF-8", "CP932");
  return converter.Convert(cp932);
}

namespace {
TConverter& Utf8ToCp932Converter() {
  static TConverter converter("CP932", "UTF-8");
  return converter;
}
}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  return Utf8ToCp932Converter().Convert(utf8);
}

size_t Utf8ToCp932Strict(std::string_view utf8, std::string& cp932) {
  return Utf8ToCp932Converter().ConvertStrict(utf8, cp932);
}

}  // namespace lumov
