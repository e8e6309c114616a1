/*
 * Loads the documentation pages as lines of text and draws either one page or the results of a
 * search. Load fills pages_, which Show, Find and Draw then read. Draw compares the search field
 * with lastQuery_ in each frame and calls Find only when it changed. While lastQuery_ holds text
 * the hits take the place of the page; clicking a hit in a page calls Show and empties the field,
 * so the next frame draws that page scrolled to its line.
 */
#include "host/ui/help_window.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

#include "host/ui/ui_context.h"
#include "platform/core/ascii_case.h"
#include "platform/core/file_text.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"

namespace lumov {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  // The test is <= so that text ending in a line break yields a last empty line, and empty text
  // one empty line: "a\r\nb" gives "a" and "b", "a\n" gives "a" and "".
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    at = end + 1;
  }
  return lines;
}

void AddHits(std::vector<THelpWindow::THit>& hits, const std::string& where,
             const std::vector<std::string>& lines, const std::string& lowerWord, bool inPage) {
  // The limit counts the hits of earlier calls too, since all calls of one search share the list.
  // lowerWord must already be in lower case, as only the line is lowered here.
  for (size_t i = 0; i < lines.size() && hits.size() < THelpWindow::kMaxHits; ++i) {
    if (AsciiLower(lines[i]).find(lowerWord) == std::string::npos) continue;
    hits.push_back({where, static_cast<int32_t>(i + 1), lines[i], inPage});
  }
}

}  // namespace

size_t THelpWindow::Load(const std::string& hostDocsFolder) {
  pages_.clear();
  std::string folder = KernelPathFromHost(hostDocsFolder);
  std::vector<std::string> names = ListFiles(folder + "\\*.md");
  // The README first: it is where a person starts.
  std::stable_partition(names.begin(), names.end(),
                        [](const std::string& n) { return AsciiLower(n) == "readme.md"; });
  for (const std::string& name : names) {
    std::optional<std::string> text = ReadFileBytes(folder + "\\" + name);
    // A file that cannot be read is left out, and the answer counts just the pages kept.
    if (text) pages_.push_back({Cp932ToUtf8(name), SplitLines(*text)});
  }
  // A page chosen before a repeated Load stays the chosen one.
  if (shown_.empty() && !pages_.empty()) shown_ = pages_.front().name;
  return pages_.size();
}

void THelpWindow::Show(const std::string& name, int32_t line) {
  shown_ = name;
  for (const TPage& p : pages_) {
    if (p.name == name) {
      // Draw compares this with line numbers that start at 1, so the default 0 means no scrolling.
      scrollToLine_ = line;
      return;
    }
  }
  shown_ = pages_.empty() ? std::string() : pages_.front().name;
  scrollToLine_ = 0;
}

std::vector<THelpWindow::THit> THelpWindow::Find(const std::string& word,
                                                 const std::vector<std::string>& classFiles) const {
  std::vector<THit> hits;
  // An empty word would be found in every line.
  if (word.empty()) return hits;
  std::string lower = AsciiLower(word);
  for (const TPage& p : pages_) AddHits(hits, p.name, p.lines, lower, true);
  for (const std::string& file : classFiles) {
    // Class files are read anew for each search, so edits made meanwhile are found. One that
    // cannot be read or converted gives no hits.
    std::optional<std::string> bytes = ReadFileBytes(KernelPathFromHost(file));
    std::string text;
    TFileTextError error;
    // A source in UTF-8 or in the kernel's code page, shown in UTF-8.
    if (bytes && FileTextToKernel(*bytes, text, error)) {
      AddHits(hits, file, SplitLines(Cp932ToUtf8(text)), lower, false);
    }
  }
  return hits;
}

void THelpWindow::Draw(bool* open, bool focusFind, const TActions& actions, ImFont* mono) {
  ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + 20, viewport->WorkPos.y + 20),
                          ImGuiCond_Appearing);
  ImGui::SetNextWindowSize(ImVec2(std::min(760.0f, viewport->WorkSize.x - 40),
                                  std::min(520.0f, viewport->WorkSize.y - 40)),
                           ImGuiCond_Appearing);
  // Begin answers false when there is nothing to draw, for instance when the window is collapsed,
  // but End is still required.
  if (!ImGui::Begin("Help###help", open)) {
    ImGui::End();
    return;
  }
  // This gives the keyboard to the next widget, so it has to stand before the search field.
  if (focusFind) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(240);
  ImGui::InputTextWithHint("##find", "Find in the documentation and the page's classes", query_,
                           sizeof query_);
  NoteItem("help:find");
  // Searching reads files from disk, so it runs once per change of the text and not in every
  // frame.
  if (lastQuery_ != query_) {
    lastQuery_ = query_;
    hits_ =
        Find(lastQuery_, actions.classFiles ? actions.classFiles() : std::vector<std::string>{});
  }
  ImGui::BeginChild("pages", ImVec2(150, 0), true);
  for (const TPage& p : pages_) {
    if (ImGui::Selectable(p.name.c_str(), p.name == shown_)) Show(p.name);
    NoteItem("help:page:" + p.name);
  }
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("text", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
  if (!lastQuery_.empty()) {
    ImGui::TextDisabled("%zu", hits_.size());
    for (size_t i = 0; i < hits_.size(); ++i) {
      const THit& h = hits_[i];
      // For a class only the part after the last slash is shown. Without a slash, find_last_of
      // gives npos, and npos + 1 wraps to 0, which keeps the whole path.
      std::string where = h.inPage ? h.where : h.where.substr(h.where.find_last_of('/') + 1);
      // The index after "##" is not displayed; it keeps the ImGui ids of two equal lines apart.
      std::string label =
          where + ":" + std::to_string(h.line) + "  " + h.text + "##hit" + std::to_string(i);
      if (ImGui::Selectable(label.c_str())) {
        if (h.inPage) {
          Show(h.where, h.line);
          // Only the field is emptied here; hits_ stays valid for the rest of this loop and is
          // replaced in the next frame.
          query_[0] = '\0';
        } else if (actions.openSource) {
          actions.openSource(Utf8ToCp932(h.where), h.line);
        }
      }
      NoteItem("help:hit" + std::to_string(i));
    }
  } else {
    for (const TPage& p : pages_) {
      if (p.name != shown_) continue;
      bool code = false;
      for (size_t i = 0; i < p.lines.size(); ++i) {
        const std::string& line = p.lines[i];
        // Tested before the line is drawn, because the scroll target is the current drawing
        // position, and before the fence test, so that a hit on a fence line scrolls too.
        // Resetting it to 0 leaves the reader free to scroll afterwards.
        if (scrollToLine_ == static_cast<int32_t>(i + 1)) {
          ImGui::SetScrollHereY(0.2f);
          scrollToLine_ = 0;
        }
        // A fence line switches code on or off and is not drawn itself.
        if (line.rfind("```", 0) == 0) {
          code = !code;
          continue;
        }
        if (code || line.rfind("    ", 0) == 0) {
          if (mono) ImGui::PushFont(mono);
          ImGui::TextUnformatted(line.c_str());
          if (mono) ImGui::PopFont();
        } else if (line.rfind("#", 0) == 0) {
          ImGui::Spacing();
          ImGui::TextColored(ImVec4(0.1f, 0.2f, 0.6f, 1), "%s",
                             line.substr(line.find_first_not_of("# ")).c_str());
        } else if (line.empty()) {
          ImGui::Spacing();
        } else {
          ImGui::TextWrapped("%s", line.c_str());
        }
      }
    }
  }
  ImGui::EndChild();
  ImGui::End();
}

}  // namespace lumov
