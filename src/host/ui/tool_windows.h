// The tool windows drawn with Dear ImGui: the debugger window and the time
// analyzer's results, the about box, the kernel window and the sound
// calibration window. Each draws the state its own module keeps (debugger
// state, time analyzer, about box, kernel window, calibration) and calls that
// module's commands; nothing here decides behaviour. Each Draw function is
// called inside an ImGui frame while its window is open.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "host/ui/about_box.h"
#include "host/ui/time_analyzer.h"

namespace lumov {

struct TTimeResults {
  std::vector<std::array<std::string, TTimeAnalyzer::kColumns>> rows;
};

// The windows an author opens from the debugger window: the glyph window
// and the sound calibration window (their menu items are never shown).
struct TToolOpeners {
  std::function<void()> glyph;
  std::function<void()> calibration;
};

// open goes false when the user closes the window; the time analyzer's Stop
// fills the results and opens their window.
void DrawDebuggerWindow(bool* open, bool* resultsOpen, TTimeResults& results,
                        const TToolOpeners& tools);
void DrawTimeResultsWindow(bool* open, TTimeResults& results);
// The Stop button: ShowResults into the results.
void ShowTimeResults(TTimeResults& results);

// The about box; its contents are filled when it opens (ActivateAboutBox).
// webPage runs the main window's web-page command.
void DrawAboutWindow(bool* open, const TAboutBox& box, const std::function<void()>& webPage);

// While KernelWindowVisible(): the white loading window with its bar.
void DrawKernelWindow(int32_t progressThousandths);

// While the calibration window is visible.
void DrawCalibrationWindow();

}  // namespace lumov
