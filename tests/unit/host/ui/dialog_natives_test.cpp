// The dialog natives: headless they end at once as if closed; with a backend
// the status reads 0 while a box is open and the user's answer afterwards.
#include "host/ui/kernel_window.h"
#include "platform/core/clock.h"
#include "unit/resources/files/file_kernel_fixture.h"

namespace lumov::testing {
namespace {

using Dialogs = KernelLibraryTest;

// A backend whose boxes stay open until the test answers them.
class THeldDialogs : public TDialogBackend {
 public:
  // Keeps a pointer, not a copy: the test later plays the user by writing into the very box the
  // script reads.
  void ShowInputBox(TInputBox& box) override { input = &box; }
  void ShowSelectBox(TSelectBox& box) override { select = &box; }
  void ShowTextEditor(TTextEditor& e) override { editor = &e; }
  bool TextEditorActive(const TTextEditor&) override { return active; }
  TInputBox* input = nullptr;
  TSelectBox* select = nullptr;
  TTextEditor* editor = nullptr;
  bool active = false;
};

TEST_F(Dialogs, HeadlessBoxesCloseAtOnce) {
  // With no backend each kind ends with its own closed answer: 2 for the input box, -1 for the
  // select box, 0 for the editor. The texts given to them stay readable.
  ASSERT_EQ(Run("b = new InputBox(); b.open(\"Name\", \"Who?\", \"Ann\");"
                "print(b.getStatus()); print(b.getText());"
                "s = new SelectBox(); s.open(\"Sure?\", \"Q\", \"Yes\", \"No\", null, null);"
                "print(s.getStatus());"
                "t = new TextEditor(); t.setText(\"draft\"); t.edit(1, 2, 3, 4, \"Gothic\", 12, 1);"
                "print(t.isEditing()); print(t.getText());"),
            0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"2", "Ann", "-1", "0", "draft"}));
}

TEST_F(Dialogs, InputBoxKeepsTextsGivenAsNullAndReadsZeroWhileOpen) {
  THeldDialogs held;
  SetDialogBackend(&held);
  // The $ makes the box a global, so the second script below finds the same one. The second open
  // passes null for caption and label, which keeps First and Label, and replaces only the text.
  ASSERT_EQ(
      Run("$b = new InputBox(); $b.open(\"First\", \"Label\", \"t\"); $b.open(null, null, \"u\");"
          "print($b.getStatus());"),
      0);
  ASSERT_TRUE(held.input);
  EXPECT_EQ(held.input->caption, "First");
  EXPECT_EQ(held.input->label, "Label");
  EXPECT_EQ(held.input->text, "u");
  // The box is open: its status reads 0.
  EXPECT_EQ(output_.prints, std::vector<std::string>{"0"});
  // The user's answer, written straight into the box: a script polling getStatus sees it at its
  // next call.
  held.input->text = "typed";
  held.input->status = 1;
  // Emptied so that only the second script's output is compared.
  output_ = {};
  ASSERT_EQ(Run("print($b.getStatus()); print($b.getText());"), 0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"1", "typed"}));
  EXPECT_EQ(output_.console, std::vector<std::string>{});
}

TEST_F(Dialogs, SelectBoxShowsOnlyTheButtonsGivenATextAndNeedsSixArguments) {
  THeldDialogs held;
  SetDialogBackend(&held);
  // The last four arguments are the buttons by position: null hides the third, and D stays at
  // index 3 instead of moving up.
  ASSERT_EQ(Run("s = new SelectBox(); s.open(\"Go?\", \"Cap\", \"A\", \"B\", null, \"D\");"), 0);
  ASSERT_TRUE(held.select);
  EXPECT_EQ(held.select->message, "Go?");
  EXPECT_EQ(held.select->caption, "Cap");
  EXPECT_TRUE(held.select->shown[0] && held.select->shown[1]);
  EXPECT_FALSE(held.select->shown[2]);
  EXPECT_TRUE(held.select->shown[3]);
  EXPECT_EQ(held.select->buttons[3], "D");
  held.select->status = 2;  // Escape
  // Calls the native directly with one argument too few. The status is 2 beforehand because a box
  // opened again would read 0.
  TNativeInvocation few(IntValue(0), {Str("m"), Str("c"), Str("1"), Str("2"), Str("3")});
  few.Call(Routine(SelectBoxNatives(), "SelectBox", "_n_open"));
  EXPECT_EQ(held.select->status, 2);  // five arguments change nothing
  EXPECT_EQ(held.select->message, "Go?");
}

TEST_F(Dialogs, TheEditorAnswersTheVisibleEditAndItsForeground) {
  THeldDialogs held;
  SetDialogBackend(&held);
  // The last argument of edit picks the control: 0 the multi-line one, 1 the single-line one.
  ASSERT_EQ(
      Run("$t = new TextEditor(); $t.setText(\"both\"); $t.edit(10, 20, 300, 40, \"Mono\", 14, 0);"
          "print($t.isEditing());"),
      0);
  ASSERT_TRUE(held.editor);
  EXPECT_FALSE(held.editor->singleLine);
  EXPECT_EQ(held.editor->fontName, "Mono");
  // The two controls hold different texts, so the output shows which one getText read: first the
  // multi-line one, then, after edit with 1, the other.
  held.editor->multiLineText = "many\r\nlines";
  held.editor->singleLineText = "one";
  held.active = true;
  // The first 0 in the list compared below is still from the script above, run while active was
  // false.
  ASSERT_EQ(Run("print($t.isEditing()); print($t.getText()); $t.edit(0, 0, 1, 1, \"Mono\", 9, 1);"
                "print($t.getText());"),
            0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"0", "1", "many\r\nlines", "one"}));
}

// At file scope so that the host's callbacks need no captures; each test resets what it uses.
std::vector<std::string> loaded;
int reloads = 0;
bool startUpDone = false;
int autoRuns = 0;

TEST_F(Dialogs, OpeningAMissingPageFileMakesAnEmptyPageAndRunsIt) {
  loaded.clear();
  reloads = 0;
  TTestHost& host = TestHost();
  host.onLoadPage = [](const std::string& path) {
    loaded.push_back(path);
    return true;
  };
  host.onReloadPage = [] { ++reloads; };
  std::string page = PageFolder() + "\\new.cmml";
  SetCommandLinePage(page);
  OpenPageCommand();
  EXPECT_EQ(
      ReadHostFile(PageHost("new.cmml")),
      "<resourcelist name=\"usr\">\r\n <resourcelist name=\"patterns\">\r\n </resourcelist>\r\n"
      " <resourcelist name=\"classes\">\r\n </resourcelist>\r\n <resourcelist name=\"gen\">\r\n"
      " </resourcelist>\r\n</resourcelist>\r\n");
  // Parsing the file back shows that the text is a valid resource holding the three lists.
  auto made = ParseResource(ReadHostFile(PageHost("new.cmml")));
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->Lookup("patterns") && made->Lookup("classes") && made->Lookup("gen"));
  EXPECT_EQ(loaded, std::vector<std::string>{page});
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(KernelWindowCaption(), page);
  // The command-line page is used once; without a file dialog nothing more opens.
  OpenPageCommand();
  EXPECT_EQ(loaded.size(), 1u);
  // While the debugger holds a stop no page is loaded; one message is shown instead.
  host.debuggerStopped = true;
  SetCommandLinePage(page);
  output_ = {};
  OpenPageCommand();
  EXPECT_EQ(loaded.size(), 1u);
  EXPECT_EQ(output_.shown.size(), 1u);
}

TEST_F(Dialogs, TheKernelWindowHandsOverAfterTwoSecondsOnceStartUpIsDone) {
  SetVirtualClock(true);
  startUpDone = false;
  autoRuns = 0;
  TTestHost& host = TestHost();
  host.startUpCompleted = [] { return startUpDone; };
  host.onStartAutomaticExecution = [] { ++autoRuns; };
  ShowKernelWindow();
  EXPECT_TRUE(KernelWindowVisible());
  EXPECT_EQ(output_.console, std::vector<std::string>{"Now Loading....."});
  AdvanceVirtualClock(std::chrono::milliseconds(500));
  EXPECT_EQ(KernelWindowTimerStep(), 250);
  // 2100 ms in all, past the two seconds, yet start-up must also be done before the window gives
  // way.
  AdvanceVirtualClock(std::chrono::milliseconds(1600));
  KernelWindowTimerStep();
  EXPECT_TRUE(KernelWindowVisible());  // start-up still running
  startUpDone = true;
  KernelWindowTimerStep();
  EXPECT_FALSE(KernelWindowVisible());
  EXPECT_EQ(autoRuns, 1);
  // A later tick must not start the execution a second time.
  KernelWindowTimerStep();
  EXPECT_EQ(autoRuns, 1);
  SetVirtualClock(false);
}

}  // namespace
}  // namespace lumov::testing
