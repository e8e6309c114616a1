#include "frontend/error_report.h"

#include <map>
#include <optional>

#include "frontend/source_position.h"
#include "platform/fs/host_fs.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

// The last component of a dotted class name: the name the class's file has.
std::string ShortClassName(const std::string& dotted) {
  size_t dot = dotted.rfind('.');
  // "game.Ship" gives "Ship"; a name without a dot is returned whole.
  return dot == std::string::npos ? dotted : dotted.substr(dot + 1);
}

// The sources a report reads, each once.
class TSourceCache {
 public:
  const std::optional<std::string>& Text(const std::string& kernelPath) {
    auto it = texts_.find(kernelPath);
    // A file that can't be read is cached too, as an empty optional, so it is not tried again. Map
    // entries stay put when others are added, so a returned reference holds as long as the cache.
    if (it == texts_.end()) it = texts_.emplace(kernelPath, ReadTextLines(kernelPath)).first;
    return it->second;
  }

 private:
  std::map<std::string, std::optional<std::string>> texts_;
};

bool Describe(TSourceCache& cache, const std::string& kernelPath, int32_t offset,
              TErrorPlace& place) {
  std::string file = HostPathText(kernelPath);
  const std::optional<std::string>& text = cache.Text(kernelPath);
  if (!text || offset < 0) {
    place = {file, "", "", 0};
    return false;
  }
  TSourcePoint point = LocateOffset(*text, static_cast<size_t>(offset));
  place.position = file + ":" + std::to_string(point.line) + ":" + std::to_string(point.column);
  place.lineText = point.lineText;
  place.caret = CaretLine(point.lineText, point.column);
  place.line = point.line;
  return true;
}

}  // namespace

bool DescribeSourcePlace(const std::string& kernelPath, int32_t offset, TErrorPlace& place) {
  TSourceCache cache;
  return Describe(cache, kernelPath, offset, place);
}

std::string FormatErrorReport(std::string_view text, const TTraceList& trace) {
  // A class without a source file (compiled from a text in memory) has no
  // place to show.
  if (trace.empty() || trace[0].sourcePath.empty()) return std::string(text);
  TSourceCache cache;
  TErrorPlace place;
  bool known = Describe(cache, trace[0].sourcePath, trace[0].offset, place);
  // Note lines the message carries stand under its source line and caret.
  size_t notes = known ? text.find("\n" + CatalogueText("note: ")) : std::string_view::npos;
  std::string report = place.position + ": " + std::string(text.substr(0, notes));
  if (known) report += "\n" + place.lineText + "\n" + place.caret;
  if (notes != std::string_view::npos) report += std::string(text.substr(notes));
  for (const TTracePoint& frame : trace) {
    if (frame.className.empty()) continue;
    TErrorPlace at;
    Describe(cache, frame.sourcePath, frame.offset, at);
    std::string where = HostPathText(frame.sourcePath);
    if (at.line > 0) where += ":" + std::to_string(at.line);
    std::string name = ShortClassName(frame.className);
    name += frame.methodName.empty() ? " main program" : "." + frame.methodName;
    report += "\n  at " + name + " (" + where + ")";
  }
  return report;
}

}  // namespace lumov
