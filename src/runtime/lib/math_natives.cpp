#include "runtime/lib/math_natives.h"

#include <array>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "platform/core/clock.h"
#include "platform/regex/regexp.h"
#include "runtime/lib/random_generator.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

struct TDegreeTables {
  std::array<double, 360> sine;
  std::array<double, 360> cosine;
  TDegreeTables() {
    constexpr long double kPi = std::numbers::pi_v<long double>;
    for (int i = 0; i < 360; ++i) {
      long double radians = static_cast<long double>(i) * kPi / 180.0L;
      sine[static_cast<size_t>(i)] = static_cast<double>(std::sin(radians));
      cosine[static_cast<size_t>(i)] = static_cast<double>(std::cos(radians));
    }
  }
};

const TDegreeTables& Tables() {
  static const TDegreeTables tables;
  return tables;
}

// Any whole number of degrees into 0 ... 359.
int NormalDegrees(int32_t degrees) {
  int64_t d = degrees;
  // -90 gives 360 - 90 = 270. -360 gives 360 - 0 = 360, which the last remainder brings to 0. The
  // 64-bit copy lets the lowest 32-bit value be negated without overflow.
  if (d < 0) d = 360 - (-d) % 360;
  return static_cast<int>(d % 360);
}

// Truncation toward zero through a 64-bit integer, low 32 bits kept; outside
// the 64-bit range (and for NaN) the result is 0, as for ValueToInt.
int32_t TruncToInt32(double d) {
  // The range is tested first because converting a double that does not fit int64_t is undefined;
  // written this way round, the test also catches NaN. Inside the range high bits are dropped:
  // 4294967297.0 gives 1.
  if (!(d > -0x1p63 && d < 0x1p63)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d)));
}

// A number in a diagnostic line.
std::string DiagText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  // The float conversion below cannot hold such a value, so it is printed from the double.
  if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
  }
  return FloatToText(static_cast<float>(v));
}

// --- valueOf --------------------------------------------------------------

constexpr std::string_view kFloatPattern = "/^-?[0-9]*\\.[0-9]+$/";
constexpr std::string_view kIntegerPattern = "/^-?[0-9]+$/";

// A failure of the regular-expression layer fails the process like any host
// error.
bool NumberTextMatches(std::string_view pattern, std::string_view text) {
  try {
    return RegexMatches(pattern, text);
  } catch (const ERegexError& e) {
    RaiseRuntimeError(e.what());
  }
}

// "$" matches at the end and before a final line feed; the number is read
// without it.
std::string_view WithoutFinalLineFeed(std::string_view t) {
  if (!t.empty() && t.back() == '\n') t.remove_suffix(1);
  return t;
}

[[noreturn]] void RaiseNotAnInteger(std::string_view text) {
  RaiseRuntimeError("'" + std::string(text) + "'" + CatalogueText(" is not a valid integer value"));
}

// Text of the form -?[0-9]+ as a 32-bit integer; too long raises the
// conversion error.
int32_t IntegerFromText(std::string_view t) {
  bool negative = !t.empty() && t[0] == '-';
  int64_t n = 0;
  for (size_t i = negative ? 1 : 0; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') RaiseNotAnInteger(t);
    n = n * 10 + (t[i] - '0');
    // Testing after each digit keeps n small enough that the next n * 10 + 9 fits 64 bits.
    // 2147483648 itself must pass here, since with a minus sign it is the lowest 32-bit integer;
    // without the sign the test after the loop rejects it.
    if (n > 0x80000000LL) RaiseNotAnInteger(t);
  }
  if (negative) n = -n;
  if (n > INT32_MAX) RaiseNotAnInteger(t);
  return static_cast<int32_t>(n);
}

// Text of the form -?[0-9]*.[0-9]+ as a double; a value beyond the double
// range is infinite (storing it then raises the overflow fault), one too small
// is 0.
double FloatFromText(std::string_view t) {
  double d = 0;
#if LUMOV_WEB
  // The web build's C++ library has no floating-point from_chars; strtod
  // reads the same text (the browser's C locale is "C").
  std::string text(t);
  errno = 0;
  d = std::strtod(text.c_str(), nullptr);
  // strtod may also report ERANGE for a tiny result that is still usable, so only 0 or infinity
  // counts as out of range.
  bool outOfRange = errno == ERANGE && (d == 0 || std::isinf(d));
#else
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  (void)end;
  bool outOfRange = ec == std::errc::result_out_of_range;
#endif
  // from_chars leaves d unchanged on a range error and does not tell too large from too small. The
  // text has no exponent, so a non-zero digit before the point means too large, and none there
  // means too small: "0.00...01" becomes 0.
  if (outOfRange) {
    bool negative = !t.empty() && t[0] == '-';
    bool large = false;
    for (char c : t) {
      if (c == '.') break;
      if (c >= '1' && c <= '9') large = true;
    }
    d = large ? HUGE_VAL : 0.0;
    if (negative) d = -d;
  }
  return d;
}

}  // namespace

// The natives, bound from the table of classes.lang.Object (object_natives.cpp).
namespace math_natives {

void Sqrt(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  double x = ValueToFloat(*NativeArg(receiver, 1));
  // NaN fails this comparison too and answers null, as a negative number does.
  if (x >= 0) {
    SetFloat(*receiver, std::sqrt(x));
  } else {
    SetNull(*receiver);
  }
}

void Sin(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  const TValue& a = *NativeArg(receiver, 1);
  int d = NormalDegrees(ValueToInt(a));
  // An ERuntimeError raised while storing the result ends here as a console line, so it does not
  // fail the process. Cos and Angle do the same.
  try {
    SetFloat(*receiver, SineTable(d));
  } catch (const ERuntimeError&) {
    ConsolePrint("r=" + ValueToText(a) + "!! aa=" + std::to_string(d));
  }
}

void Cos(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  const TValue& a = *NativeArg(receiver, 1);
  int d = NormalDegrees(ValueToInt(a));
  try {
    SetFloat(*receiver, CosineTable(d));
  } catch (const ERuntimeError&) {
    ConsolePrint(ValueToText(a) + "!!" + std::to_string(d));
  }
}

void Angle(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  double x = ValueToFloat(*NativeArg(receiver, 1));
  double y = ValueToFloat(*NativeArg(receiver, 2));
  // Declared outside the try so that the handler can print it.
  double r = 0;
  try {
    r = OctantAngle(x, y);
    SetFloat(*receiver, r);
  } catch (const ERuntimeError&) {
    ConsolePrint("angle" + DiagText(x) + "!!" + DiagText(y) + "!!" + DiagText(r));
  }
}

void Dist(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  double x = ValueToFloat(*NativeArg(receiver, 1));
  double y = ValueToFloat(*NativeArg(receiver, 2));
  SetFloat(*receiver, std::sqrt(x * x + y * y));
}

void Trunc(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetInt(*receiver, TruncToInt32(ValueToFloat(*NativeArg(receiver, 1))));
}

void Floor(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  double b = ValueToFloat(*NativeArg(receiver, 1));
  double t = std::trunc(b);
  // Truncation goes toward zero, so a negative fraction needs one step down: -2.5 has t = -2 and b
  // - t = -0.5, giving -3, while -2.0 has difference 0 and stays -2. For NaN and infinities the
  // difference is NaN, and TruncToInt32 then answers 0.
  SetInt(*receiver, TruncToInt32(b - t >= 0 ? t : t - 1));
}

void GetTime(TValue* receiver, int32_t, int32_t) {
  SetInt(*receiver, static_cast<int32_t>(ClockMilliseconds()));
}

void Randomize(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SharedRandom().Seed(ValueToInt(*NativeArg(receiver, 1)));
}

void Rnd(TValue* receiver, int32_t count, int32_t) {
  // Without an argument the result is a float from Unit; with one it is an integer from Below.
  if (count < 1) {
    SetFloat(*receiver, SharedRandom().Unit());
  } else {
    SetInt(*receiver, SharedRandom().Below(ValueToInt(*NativeArg(receiver, 1))));
  }
}

void ValueOf(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::string t = ValueToText(*NativeArg(receiver, 1));
  // Empty text is answered before the patterns run. The float pattern needs a point with a digit
  // after it, so ".5" is a float, "5" an integer and "5." null. The patterns accept a final line
  // feed, which the readers would not, hence the trimming in both branches.
  if (t.empty()) {
    SetNull(*receiver);
  } else if (NumberTextMatches(kFloatPattern, t)) {
    SetFloat(*receiver, FloatFromText(WithoutFinalLineFeed(t)));
  } else if (NumberTextMatches(kIntegerPattern, t)) {
    SetInt(*receiver, IntegerFromText(WithoutFinalLineFeed(t)));
  } else {
    SetNull(*receiver);
  }
}

}  // namespace math_natives

double SineTable(int degrees) {
  // Normalising here keeps the index inside the table for any int, so -90 reads entry 270.
  return Tables().sine[static_cast<size_t>(NormalDegrees(degrees))];
}

double CosineTable(int degrees) {
  return Tables().cosine[static_cast<size_t>(NormalDegrees(degrees))];
}

double OctantAngle(double x, double y) {
  // With both coordinates near 0, x becomes 1 and the angle comes out near 0. This also keeps 0 /
  // 0 out of the divisions below.
  if (std::fabs(x) < 0.0001 && std::fabs(y) < 0.0001) x = 1.0;
  double sign = 1;
  // The lower half-plane is mirrored onto the upper one and the sign put back at the end: (1, -1)
  // is worked out as (1, 1) and gives -45.
  if (y < 0) {
    y = -y;
    sign = -1;
  }
  double r;
  if (x > 0) {
    // The smaller coordinate is divided by the larger, so the ratio stays within 0 ... 1 and spans
    // one 45-degree sector. (1, 2) gives 90 - 22.5 = 67.5 and (-1, 2) gives 90 + 22.5 = 112.5. x =
    // 0 takes the last formula and gives 90.
    r = x > y ? 45 * y / x : 90 - 45 * x / y;
  } else {
    r = -x > y ? 180 - 45 * y / (-x) : 90 + 45 * (-x) / y;
  }
  return r * sign;
}

}  // namespace lumov
