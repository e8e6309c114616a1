/*
 * Draws the debugger, time results, about, loading and calibration windows from state that other
 * modules hold, and turns clicks into calls on those modules. Text in the kernel's encoding goes
 * through Screen on its way to ImGui, and EditText converts edits back. The debugger's Start
 * button resets the analyzer and starts the character profile; Stop ends the profile, copies the
 * analyzer's rows into the caller's TTimeResults and opens the window that shows both. NoteItem
 * records the rectangle of the last item drawn, so it has to follow its widget directly.
 */
#include "host/ui/tool_windows.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "host/ui/captions.h"
#include "host/ui/character_profile.h"
#include "host/ui/debugger_state.h"
#include "host/ui/kernel_window.h"
#include "host/ui/main_menu.h"
#include "host/ui/source_view.h"
#include "host/ui/ui_context.h"
#include "platform/core/text_codec.h"
#include "platform/shell/shell_open.h"
#include "runtime/vm/catalogue.h"
#include "sound/sound_calibration.h"

namespace lumov {
namespace {

// Kernel texts are CP932; the windows show UTF-8.
std::string Screen(std::string_view kernelText) {
  return Cp932ToUtf8(kernelText);
}

void ListBox(const char* id, const std::vector<std::string>& lines, float height,
             void (*clicked)(size_t) = nullptr) {
  if (ImGui::BeginListBox(id, ImVec2(0, height))) {
    for (size_t i = 0; i < lines.size(); ++i) {
      // The index serves as the ID, so that two lines with the same text remain separate items.
      ImGui::PushID(static_cast<int>(i));
      std::string text = Screen(lines[i]);
      if (ImGui::Selectable(text.c_str(), false) && clicked) clicked(i);
      ImGui::PopID();
    }
    ImGui::EndListBox();
  }
}

// Declared ahead because DrawDebuggerWindow calls it before its definition, which stands in the
// reopened unnamed namespace further down.
void DrawCodeTab(TDebugger& d, bool* resultsOpen, TTimeResults& results, const TToolOpeners& tools);

// A profile table sorted by the column its header was clicked on
// (instructions, heaviest first, until then).
void SortRows(std::vector<TProfileRow>& rows) {
  ImGuiTableSortSpecs* sorting = ImGui::TableGetSortSpecs();
  // With the tristate flag a header can also be clicked back to no sorting; the rows then keep the
  // order the profile delivered.
  if (!sorting || sorting->SpecsCount == 0) return;
  const ImGuiTableColumnSortSpecs& by = sorting->Specs[0];
  bool up = by.SortDirection == ImGuiSortDirection_Ascending;
  // Stable, so rows that tie in the chosen column keep their incoming order.
  std::stable_sort(rows.begin(), rows.end(), [&](const TProfileRow& a, const TProfileRow& b) {
    switch (by.ColumnIndex) {
      case 0:
        return up ? a.name < b.name : a.name > b.name;
      case 2:
        return up ? a.ms < b.ms : a.ms > b.ms;
      // Column 1 lands here; the percent column is set up with NoSort and does not ask for an
      // order.
      default:
        return up ? a.instructions < b.instructions : a.instructions > b.instructions;
    }
  });
}

// The profiler's counts from Start to Stop: the heaviest character named,
// then the characters and the methods with their instructions and
// milliseconds (sortable; the heaviest highlighted), and the frames that
// used up the frame budget (highlighted in red).
void DrawProfile() {
  const TCharacterProfile& profile = CharacterProfile();
  // Until instructions have been counted the whole section is left out, labels included.
  if (profile.Total() == 0) return;
  ImGui::Text("%s %s", Screen(CatalogueText("Heaviest character:")).c_str(),
              profile.Heaviest().c_str());
  NoteItem("profile:Heaviest");
  // The rows are taken by value because the table reorders its own copy.
  auto table = [](const char* id, const char* title, std::vector<TProfileRow> rows) {
    constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY |
                                       ImGuiTableFlags_Sortable | ImGuiTableFlags_SortTristate;
    // A table that did not begin must not be ended, unlike a window; hence the return without
    // EndTable.
    if (!ImGui::BeginTable(id, 4, kFlags, ImVec2(0, 110))) return;
    ImGui::TableSetupColumn(Screen(CatalogueText(title)).c_str());
    ImGui::TableSetupColumn(
        Screen(CatalogueText("Instructions")).c_str(),
        ImGuiTableColumnFlags_DefaultSort | ImGuiTableColumnFlags_PreferSortDescending);
    ImGui::TableSetupColumn("ms", ImGuiTableColumnFlags_PreferSortDescending);
    ImGui::TableSetupColumn("%", ImGuiTableColumnFlags_NoSort);
    // Keeps the header row in place while the rows scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableHeadersRow();
    // Taken before sorting, so the highlight stays with the same name when another column sorts
    // the table. It counts on the rows arriving heaviest first.
    std::string heaviest = rows.empty() ? std::string() : rows.front().name;
    // The sort order can be asked for only inside the table and after its columns are set up, and
    // the rows must be sorted before they are drawn.
    SortRows(rows);
    for (const TProfileRow& row : rows) {
      ImGui::TableNextRow();
      // The heaviest row stands out.
      if (row.name == heaviest) {
        ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, IM_COL32(255, 210, 160, 255));
      }
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(row.name.c_str());
      ImGui::TableNextColumn();
      ImGui::Text("%lld", static_cast<long long>(row.instructions));
      ImGui::TableNextColumn();
      ImGui::Text("%.2f", row.ms);
      ImGui::TableNextColumn();
      ImGui::Text("%.1f", row.percent);
    }
    ImGui::EndTable();
  };
  table("##characters", "Characters", profile.Characters());
  table("##methods", "Methods", profile.Methods());
  const std::vector<TProfileFrame>& over = profile.FramesOverBudget();
  ImGui::Text("%s %lld / %lld", Screen(CatalogueText("Frames over budget:")).c_str(),
              static_cast<long long>(over.size()), static_cast<long long>(profile.Frames()));
  NoteItem("profile:OverBudget");
  // The empty test comes first, so that no table is begun when there are no frames to list.
  if (over.empty() ||
      !ImGui::BeginTable("##overBudget", 4, ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY,
                         ImVec2(0, 90))) {
    return;
  }
  ImGui::TableSetupColumn(Screen(CatalogueText("Frame")).c_str());
  ImGui::TableSetupColumn(Screen(CatalogueText("Instructions")).c_str());
  ImGui::TableSetupColumn("ms");
  ImGui::TableSetupColumn(Screen(CatalogueText("Heaviest character:")).c_str());
  ImGui::TableSetupScrollFreeze(0, 1);
  ImGui::TableHeadersRow();
  for (const TProfileFrame& f : over) {
    ImGui::TableNextRow();
    ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, IM_COL32(255, 170, 170, 255));
    ImGui::TableNextColumn();
    ImGui::Text("%lld", static_cast<long long>(f.frame));
    ImGui::TableNextColumn();
    ImGui::Text("%lld", static_cast<long long>(f.instructions));
    ImGui::TableNextColumn();
    ImGui::Text("%.2f", f.ms);
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(f.heaviest.c_str());
  }
  ImGui::EndTable();
}

void EditText(const char* label, std::string& kernelText) {
  // The field edits a UTF-8 copy of at most 255 bytes and a terminator. The kernel text is written
  // only when ImGui reports an edit, so merely drawing the field leaves it untouched.
  char buffer[256];
  std::string utf8 = Screen(kernelText);
  std::snprintf(buffer, sizeof buffer, "%s", utf8.c_str());
  if (ImGui::InputText(label, buffer, sizeof buffer)) kernelText = Utf8ToCp932(buffer);
}

}  // namespace

void DrawDebuggerWindow(bool* open, bool* resultsOpen, TTimeResults& results,
                        const TToolOpeners& tools) {
  TDebugger& d = Debugger();
  ImGui::SetNextWindowSize(ImVec2(560, 470), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowPos(ImVec2(40, 40), ImGuiCond_FirstUseEver);
  std::string caption = Screen(d.Caption());
  // ImGui takes the window's identity from the part after "###" alone, so the caption can change
  // from frame to frame while the window keeps its place and size.
  std::string title = (caption.empty() ? std::string("FormDebug") : caption) + "###debugger";
  // Begin returns false when the window is collapsed or clipped, and End is still required then.
  if (!ImGui::Begin(title.c_str(), open)) {
    ImGui::End();
    return;
  }
  // True only in the frame in which the window appears, so Activated does not run in every frame
  // the window stays open.
  if (ImGui::IsWindowAppearing()) d.Activated();
  // The machine-code view of the process the break loop holds, and the
  // source view; a stop at a source line brings the source view forward.
  if (!ImGui::BeginTabBar("##debuggerTabs")) {
    ImGui::End();
    return;
  }
  // Asking uses up the request, so it is asked once per drawn tab bar. While the window is
  // collapsed the code returns earlier, and the request waits until the tabs are drawn again.
  ImGuiTabItemFlags front = SourceViewWantsFront() ? ImGuiTabItemFlags_SetSelected : 0;
  std::string codeTab = Screen(CatalogueText("Machine code")) + "###codeTab";
  bool codeOpen = ImGui::BeginTabItem(codeTab.c_str());
  // Noted before the tab's contents are drawn, because afterwards the last item would be one of
  // theirs.
  NoteItem("debugger:CodeTab");
  if (codeOpen) {
    DrawCodeTab(d, resultsOpen, results, tools);
    ImGui::EndTabItem();
  }
  std::string sourceTab = Screen(CatalogueText("Source")) + "###sourceTab";
  bool sourceOpen = ImGui::BeginTabItem(sourceTab.c_str(), nullptr, front);
  NoteItem("debugger:SourceTab");
  if (sourceOpen) {
    DrawSourceView();
    ImGui::EndTabItem();
  }
  ImGui::EndTabBar();
  ImGui::End();
}

namespace {

void DrawCodeTab(TDebugger& d, bool* resultsOpen, TTimeResults& results,
                 const TToolOpeners& tools) {
  // The buttons.
  auto button = [](const char* caption, const char* name) {
    bool pressed = ImGui::Button(caption);
    NoteItem(name);
    ImGui::SameLine();
    return pressed;
  };
  if (button("ステップ実行", "debugger:Button1")) d.Step();
  if (button("実行", "debugger:Button2")) d.Run();
  if (button("まで実行", "debugger:Button3")) d.RunTo();
  if (button("停止", "debugger:Button4")) d.Stop();
  // The checkbox works on a copy; the debugger's own setting changes only through SetAutoRun.
  bool autoRun = d.AutoRun();
  bool toggled = ImGui::Checkbox("自動実行", &autoRun);
  NoteItem("debugger:CheckExec");
  if (toggled) d.SetAutoRun(autoRun);
  ImGui::NewLine();
  ImGui::SetNextItemWidth(110);
  EditText("EBreak", d.breakText);
  ImGui::SameLine();
  ImGui::TextUnformatted(Screen(d.PreemptionLabel()).c_str());
  ImGui::SameLine();
  // The time analyzer: Start resets and starts slot 0, Stop shows the results.
  // The profiler that names characters runs from Start to Stop too.
  if (button("Start", "debugger:Button6")) {
    TimeAnalyzer().Reset();
    CharacterProfile().Start();
  }
  if (button("Stop", "debugger:Button5")) {
    CharacterProfile().Stop();
    // Closes slot 0 and fills the rows before the results window is opened.
    ShowTimeResults(results);
    *resultsOpen = true;
  }
  if (button("GC", "debugger:BGC")) d.Collect();
  ImGui::NewLine();
  ImGui::SetNextItemWidth(110);
  EditText("##EClass", d.className);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110);
  EditText("##EFunc", d.methodName);
  ImGui::SameLine();
  if (button("BDispCode", "debugger:BDispCode")) d.ShowCode();
  std::string glyph = ScreenCaption(Caption("Main", "C1")) + "##glyph";
  // The button is the first operand, so it is drawn even without an opener; the second keeps an
  // empty std::function from being called, which would throw.
  if (button(glyph.c_str(), "debugger:Glyph") && tools.glyph) tools.glyph();
  std::string calibration = ScreenCaption(Caption("Main", "N7")) + "##calibration";
  if (button(calibration.c_str(), "debugger:Calibration") && tools.calibration) {
    tools.calibration();
  }
  ImGui::NewLine();
  // A tiny negative width stretches the field to the right edge of the window.
  ImGui::SetNextItemWidth(-FLT_MIN);
  EditText("##Edit1", d.edit1);

  // Measured before the first group starts. With 544 pixels available half is 272, and the listing
  // gets 268, which leaves a little room before the stack beside it.
  float half = ImGui::GetContentRegionAvail().x * 0.5f;
  // The group makes the heading and its list one item, so that SameLine puts the stack's group
  // beside both and not just beside the list.
  ImGui::BeginGroup();
  ImGui::TextUnformatted("機械語");
  ImGui::PushItemWidth(half - 4);
  // ListBox takes a plain function pointer, so the lambda cannot capture d and fetches the
  // debugger again.
  ListBox("##ListOpr", d.listing, 150, [](size_t line) { Debugger().ListingClicked(line); });
  ImGui::PopItemWidth();
  ImGui::EndGroup();
  ImGui::SameLine();
  ImGui::BeginGroup();
  ImGui::TextUnformatted("スタック");
  ImGui::PushItemWidth(-FLT_MIN);
  ListBox("##ListStack", d.stack, 150);
  ImGui::PopItemWidth();
  ImGui::EndGroup();

  ImGui::PushItemWidth(-FLT_MIN);
  ImGui::TextUnformatted("LFiles");
  ListBox("##LFiles", d.files, 80);
  ImGui::TextUnformatted("ListObj");
  ListBox("##ListObj", d.objects, 60);
  ImGui::PopItemWidth();
}

}  // namespace

void ShowTimeResults(TTimeResults& results) {
  // Replaces the rows of the previous run. ShowResults also stops slot 0, so this is more than a
  // read.
  results.rows = TimeAnalyzer().ShowResults();
}

void DrawTimeResultsWindow(bool* open, TTimeResults& results) {
  ImGui::SetNextWindowSize(ImVec2(460, 320), ImGuiCond_FirstUseEver);
  std::string title = Screen(TimeAnalyzerCaption()) + "###timeResults";
  if (!ImGui::Begin(title.c_str(), open)) {
    ImGui::End();
    return;
  }
  using O = TTimeAnalyzer::TOrder;
  const std::pair<const char*, O> orders[] = {{"番号順", O::kByNumber},
                                              {"合計時間順", O::kByTotal},
                                              {"平均時間順", O::kByAverage},
                                              {"通過回数順", O::kByPasses}};
  for (auto [caption, order] : orders) {
    // Lists the analyzer's slots anew and does not rearrange the stored rows. Listing leaves slot
    // 0 as it is, so passes finished since the last listing appear as well.
    if (ImGui::Button(caption)) results.rows = TimeAnalyzer().Listing(order);
    ImGui::SameLine();
  }
  ImGui::NewLine();
  if (ImGui::BeginTable("TAGrid", TTimeAnalyzer::kColumns,
                        ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY, ImVec2(0, 150))) {
    // The titles are kernel text and need converting; the cells below are formatted numbers and go
    // out as they are.
    for (const std::string& title : TimeAnalyzerColumnTitles()) {
      ImGui::TableSetupColumn(Screen(title).c_str());
    }
    ImGui::TableHeadersRow();
    for (const auto& row : results.rows) {
      ImGui::TableNextRow();
      for (const std::string& cell : row) {
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(cell.c_str());
      }
    }
    ImGui::EndTable();
  }
  // Shares the window with the grid, but reads the profile live in each frame, whereas the grid
  // shows stored rows.
  DrawProfile();
  ImGui::End();
}

void DrawAboutWindow(bool* open, const TAboutBox& box, const std::function<void()>& webPage) {
  ImGui::SetNextWindowSize(ImVec2(420, 330), ImGuiCond_FirstUseEver);
  // Centred by its midpoint each time it appears; after that the user can move it.
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing,
                          ImVec2(0.5f, 0.5f));
  std::string title = Screen(Caption("About", "")) + "###about";
  if (!ImGui::Begin(title.c_str(), open, ImGuiWindowFlags_NoCollapse)) {
    ImGui::End();
    return;
  }
  // The first of each pair is the control name under which the caption is looked up, not the text
  // shown. The second points into box, which must outlive the loop.
  const std::pair<const char*, const std::string*> rows[] = {
      {"Title", &box.title},     {"Version", &box.version}, {"Author", &box.author},
      {"Mail", &box.mail},       {"URL", &box.web},         {"License1", &box.cond},
      {"AppIDLabel", &box.appId}};
  if (ImGui::BeginTable("PanelUsr", 2)) {
    for (auto [control, value] : rows) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(Screen(Caption("About", control)).c_str());
      ImGui::TableNextColumn();
      std::string text = Screen(*value);
      // Compares addresses, so the web row is recognised by its field and not by its text. An
      // empty address takes the plain branch, as a selectable needs a label to be identified by.
      if (value == &box.web && !text.empty()) {
        // LWeb opens its own text.
        if (ImGui::Selectable(text.c_str())) OpenInBrowser(text);
      } else {
        // The text is passed as an argument, so a percent sign in it is not read as a format.
        ImGui::TextWrapped("%s", text.c_str());
      }
    }
    ImGui::EndTable();
  }
  ImGui::Separator();
  ImGui::TextUnformatted(Screen(Caption("About", "Label10")).c_str());
  if (ImGui::Selectable(Screen(box.labelTitle).c_str()) && webPage) webPage();
  ImGui::Text("Lumov-kernel-ID : %s", box.kernelId.c_str());
  if (box.banner) ImGui::TextDisabled("[banner]");
  bool ok = ImGui::Button("OK", ImVec2(80, 0));
  NoteItem("about:BOK");
  // Writes through open without a null test, so the caller must pass a real flag.
  if (ok) *open = false;
  ImGui::End();
}

void DrawKernelWindow(int32_t progress) {
  ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Position and size are set in every frame, so the window stays centred when the viewport
  // changes size.
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(320, 90), ImGuiCond_Always);
  // Pushed before Begin, which paints the window's background with the colours then in force.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 255, 255, 255));
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 255));
  ImGui::Begin("###kernelWindow", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::SetWindowFontScale(1.6f);
  ImGui::TextUnformatted("Now Loading.....");
  NoteItem("kernel:label");
  ImGui::SetWindowFontScale(1.0f);
  // The bar along the bottom: red 163, green 224, blue 208.
  ImVec2 min = ImGui::GetWindowPos();
  ImVec2 size = ImGui::GetWindowSize();
  // Progress counts in thousandths and is clamped: 250 fills 80 of the 320 pixels, and 1200 fills
  // the full width.
  float width = size.x * static_cast<float>(std::clamp(progress, 0, 1000)) / 1000.0f;
  // The draw list works in screen coordinates, hence the window's position is added. The bar takes
  // the lowest 4 pixels.
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(min.x, min.y + size.y - 4),
                                            ImVec2(min.x + width, min.y + size.y),
                                            IM_COL32(163, 224, 208, 255));
  ImGui::End();
  // Must match the two colours pushed above, or they would leak into the windows drawn next.
  ImGui::PopStyleColor(2);
}

void DrawCalibrationWindow() {
  TSoundCalibration& c = SoundCalibration();
  // Visibility belongs to the calibration itself, so this can be called in every frame.
  if (!c.Visible()) return;
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(440, 130), ImGuiCond_FirstUseEver);
  std::string title = std::string(TSoundCalibration::kCaption) + "###calibration";
  // Starts true in each frame; ImGui clears it only in the frame in which the close button is
  // pressed.
  bool open = true;
  if (ImGui::Begin(title.c_str(), &open)) {
    ImGui::TextWrapped("%s", TSoundCalibration::kLabel);
    // The slider moves a copy, and SetPosition is called only when the value changed.
    int position = c.Position();
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::SliderInt("##TrackBar1", &position, TSoundCalibration::kSliderMin,
                         TSoundCalibration::kSliderMax)) {
      c.SetPosition(position);
    }
    bool ok = ImGui::Button(TSoundCalibration::kButton, ImVec2(80, 0));
    NoteItem("calibration:Button1");
    if (ok) c.Confirm();
  }
  // Runs whether or not Begin returned true. The test of the close button comes after it, so that
  // closing works for a collapsed window too; its check of Visible avoids a second Confirm if OK
  // has already hidden the window.
  ImGui::End();
  // Closing the window ends the buzz as OK does.
  if (!open && c.Visible()) c.Confirm();
}

}  // namespace lumov
