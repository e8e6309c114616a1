// What the page editor asks of the player around it: starting the page in
// run or design mode, one design frame, the window's title and a message
// in the status bar and the log.
#pragma once

#include <string>

#include "host/ui/design_session.h"

namespace lumov {

class TDisplay;
class TFrameLoop;
class TPlayerUi;

class TPlayerDesignHost final : public TDesignHost {
 public:
  TPlayerDesignHost(TDisplay& display, TFrameLoop& loop, TPlayerUi* ui)
      : display_(display), loop_(loop), ui_(ui) {}

  void RunPage(const std::string& file) override;
  void DesignPage(const std::string& file) override;
  bool DesignMode() override;
  void Redraw() override;
  void TitleChanged(const std::string& title) override;
  void Tell(const std::string& text) override;

 private:
  TDisplay& display_;
  TFrameLoop& loop_;
  TPlayerUi* ui_;
};

}  // namespace lumov
