/*
 * Keeps the window's state between runs as key=value lines of whole numbers. Loading is all or
 * nothing: the text is parsed into a map, then checked for its six keys and their ranges, so a
 * caller gets a complete state or none. Saving writes the same six keys; a key added on one side
 * must be added on the other.
 */
#include "host/window_state.h"

#include <charconv>
#include <map>

#include "platform/fs/host_fs.h"

namespace lumov {
namespace {

std::string StatePath(const std::string& hostHome) {
  return KernelPathFromHost(hostHome + "/Temp/window-state.ini");
}

}  // namespace

std::optional<TWindowState> LoadWindowState(const std::string& hostHome) {
  std::optional<std::string> text = ReadFileBytes(StatePath(hostHome));
  if (!text) return std::nullopt;
  std::map<std::string, int32_t> values;
  size_t at = 0;
  while (at < text->size()) {
    size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    std::string_view line(text->data() + at, end - at);
    at = end + 1;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    int32_t n = 0;
    std::string_view value = line.substr(eq + 1);
    // Lines are split at \n alone, so a CRLF file leaves a \r that would fail the whole-value
    // check below.
    if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The number must fill the value: "12px", an empty value or an int32_t overflow rejects the
    // file, even under a key not used here.
    if (ec != std::errc() || ptr != value.data() + value.size()) return std::nullopt;
    values[std::string(line.substr(0, eq))] = n;
  }
  // Must precede the reads below, where operator[] would turn a missing key into 0.
  for (const char* key : {"left", "top", "width", "height", "scale", "statusBar"}) {
    if (!values.count(key)) return std::nullopt;
  }
  TWindowState state{values["left"],   values["top"],   values["width"],
                     values["height"], values["scale"], values["statusBar"] != 0};
  // Left and top are not bounded, so negative positions load.
  if (state.width < 0 || state.height < 0 || state.width > 16384 || state.height > 16384 ||
      state.scale < 1 || state.scale > 8) {
    return std::nullopt;
  }
  return state;
}

bool SaveWindowState(const std::string& hostHome, const TWindowState& state) {
  std::string text = "left=" + std::to_string(state.left) + "\ntop=" + std::to_string(state.top) +
                     "\nwidth=" + std::to_string(state.width) +
                     "\nheight=" + std::to_string(state.height) +
                     "\nscale=" + std::to_string(state.scale) +
                     "\nstatusBar=" + (state.statusBar ? "1" : "0") + "\n";
  MakeDirectories(KernelPathFromHost(hostHome + "/Temp"));
  return WriteFileBytes(StatePath(hostHome), text);
}

}  // namespace lumov
