// The game's message box and the small dialogs, built from the sample's screen files on the main
// window, with clicks injected at the buttons' rectangles during the modal loop's turns: the
// buttons of each style and flag word, the localised caption, the frame grown to the message, a
// box asked for from another thread, the platform's boxes, the boxes that nobody can answer, the
// file dialogs' lists and names, and a posted box that its process deletes unrun.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/MainThreadSharedLock.h"
#include "app/Process/hrxProcess.h"
#include "platform/Input/KeyCodes.h"
#include "platform/System/MessageBox.h"
#include "platform/Window/GlWindow.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ModalTurns.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "ui/Screens/UIDialogs.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

using kv::XWin;
using kv::kvString;
using Names = std::vector<std::u16string>;

// The application's nested loop in turns (test::ModalTurns); the screens' scripts run unless the
// test skips their files.
struct ModalServices : test::ModalTurns<test::GuiTestServices> {
  // With skipFiles set the screen file is not run, so a dialog comes up without the controls that
  // file would have made. That is how one test gets a box that has no button.
  void ExecScriptFile(const kvString& path) override {
    if (!skipFiles) machine->ExecFile(path);
  }
  // Script strings still run while skipFiles is set; the flag holds back files alone.
  void ExecScriptString(const kvString& script) override { machine->ExecString(script); }
  bool skipFiles = false;
  // Not owned and not checked for null above, so SetUp points it at the fixture's machine before
  // the services are installed.
  kv::kvLuaMachine* machine = nullptr;
};

// The shared pattern of these tests: set services.onTurn, usually through AnswerWith, then call a
// Show function. That call blocks in the modal loop, which calls onTurn with the turn's number,
// and there the test inspects the open dialog and injects mouse or key events. Once the call
// returns, the result and whatever the handler noted are compared.
class MessageBoxesTest : public test::TempHomeTest {
 protected:
  // The order matters: the event queue comes first, then the mounts and script state the screens
  // are built from, then the services, the process, and last the main window that relies on them.
  void SetUp() override {
    TempHomeTest::SetUp();
    test::BootEventManagerWithMainQueue();
    input.SetName(&input, kvString(u"Input"));
    // The position in this list is the index Mouse and Key use: 0 is the move event, 1 the button
    // change, 2 the key change. Reordering the names would send events to the wrong handlers.
    for (const char16_t* name : {u"OnMouseMove", u"OnMouseButtonChange", u"OnKeyChange", u"OnKeyChar"}) {
      inputEvents.push_back(input.RegisterEvent(kvString(name)));
    }
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    // The replay folder lies in the test's temporary home, so the file dialogs list just what
    // Write put there and the sample data stays untouched.
    std::filesystem::create_directories(InHome("replay"));
    ASSERT_TRUE(resources.AddMount(u"replay", u"file", kvString::FromUtf8(InHome("replay"))));
    // The instance is a plain fixture member here, so TearDown has to clear it again before the
    // fixture goes.
    resources.SetInstance(&resources);
    app::ResetLocalization();
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    // Both pointers are set before the services are installed, since building a screen may run
    // scripts as soon as a window exists.
    services.machine = &machine;
    services.renderer = &recorder;
    kv::kvGUIRenderer::ResetScale();
    kv::XWinServices::Install(&services);
    process = std::make_unique<app::MainProcess>(u"Test.Maker", u"MessageBoxes");
    process->SetInstance(process.get());
    // Held as a raw pointer and ended with Destroy, in TearDown or by a test that wants the window
    // gone.
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
    // Injected input counts as somebody who can answer, so the boxes really open. The test with
    // nobody to answer switches this off again.
    platform::SetInputInjected(true);
    platform::SetMessageBoxEcho(false);
    // Each box the platform answers itself leaves one line in boxLines. An empty list therefore
    // shows that the game's own box took the request.
    platform::SetMessageBoxSink([this](std::string_view line) { boxLines.emplace_back(line); });
  }
  // Taken down roughly in reverse: the sink first, because its lambda holds this fixture, then the
  // windows while the services and the process still exist, and the temporary home last, because a
  // mount points into it.
  void TearDown() override {
    platform::SetMessageBoxSink(nullptr);
    platform::SetMessageBoxEcho(true);
    platform::SetInputInjected(false);
    XWin::ReleaseMouse();
    // Null when a test has already destroyed the window itself.
    if (main != nullptr) main->Destroy();
    main = nullptr;
    if (process) process->SetInstance(nullptr);
    process.reset();
    kv::XWinServices::Install(nullptr);
    kv::kvGUIRenderer::ResetScale();
    app::ResetLocalization();
    resources.SetInstance(nullptr);
    input.Unregister();
    kv::SubsystemRegistry::DeactivateAll();
    TempHomeTest::TearDown();
  }

  // The dialog that runs modally now: the main window's last child that is a dialog.
  kv::XDialog* OpenDialog() const {
    // Searched from the back so that the newest dialog wins if several are open. The modal check
    // skips dialogs that are children but are not being run. Tests also read a null result after a
    // Show call as proof that the dialog is gone.
    const std::list<XWin*>& children = main->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (auto* dialog = dynamic_cast<kv::XDialog*>(*it); dialog != nullptr && dialog->IsModal()) return dialog;
    }
    return nullptr;
  }
  static XWin* Child(XWin* dialog, const char16_t* name) {
    // A null dialog gives a null child, so callers can chain this with OpenDialog and check once.
    return dialog != nullptr ? dialog->FindChildByName(kvString(name), false) : nullptr;
  }
  // The standard buttons that show, in the order OK, Cancel, Yes, No.
  static Names ShownButtons(XWin* dialog) {
    // The order comes from the loop and not from where the buttons stand on screen, so expected
    // lists must follow it: Cancel, Yes, No and never Yes, No, Cancel. A button the screen did not
    // make counts as not shown.
    Names shown;
    for (const char16_t* name : {u"btnOk", u"btnCancel", u"btnYes", u"btnNo"}) {
      XWin* button = Child(dialog, name);
      if (button != nullptr && button->HasFlag(XWin::kVisible)) shown.push_back(name);
    }
    return shown;
  }

  // Kinds up to 2 go out as the move event and higher ones as the button change. The button state
  // is taken from `pressed`, so a caller sets that before the call.
  void Mouse(int32_t kind, int32_t x, int32_t y) {
    kv::XMouseEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.buttons[0] = pressed;
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    events->PostEvent(inputEvents[kind <= 2 ? 0 : 1], input.GetEventerId(), &event, sizeof event);
    // Running the queue here delivers the event before the call returns, so a test can check its
    // effect on the next line.
    events->ProcessQueue(0);
  }
  // A key of the input layer, down or up, through the main window's key routing.
  void Key(int32_t code, bool down) {
    // The table keeps the state of each key between calls and goes along with every event, so a
    // key pressed here stays down until it is released. The code is used as an index and must be
    // below 256.
    keys[code] = down ? 0x80 : 0;
    const kv::XKeyEvent event{code, down ? 1 : 0, keys};
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    events->PostEvent(inputEvents[2], input.GetEventerId(), &event, sizeof event);
    events->ProcessQueue(0);
  }
  // A left click at the centre of the button.
  void Click(XWin* button) {
    // A fatal assertion leaves this function alone, not the caller: the failure is recorded, no
    // click is sent and the dialog stays unanswered.
    ASSERT_NE(button, nullptr);
    const kv::XRect& r = button->GetRect();
    // Left 100 and right 180 give x 140, for instance. The rectangle is read at the time of the
    // click, so any layout change made by the `look` callback is already taken into account.
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    Mouse(0, x, y);
    // Both calls of kind 3 are the same but for this state: 0x80 makes the first a press, 0 makes
    // the second the release.
    pressed = 0x80;
    Mouse(3, x, y);
    pressed = 0;
    Mouse(3, x, y);
  }
  // The modal turns: the first lets the pop-up end, the second calls `look` on the open dialog
  // and clicks its button of that name.
  void AnswerWith(const char16_t* button, std::function<void(kv::XDialog*)> look = {}) {
    // The handler copies `look`, but the lambdas given to it mostly capture the test's locals by
    // reference. It also stays installed after the dialog ends, so a later Show call needs a new
    // handler or locals that are still alive.
    services.onTurn = [this, button, look](int turn) {
      if (turn == 0) {
        // One second on the toolkit's clock is longer than the pop-up takes, so by the next turn
        // the buttons stand at their final rectangles.
        services.now += 1.0f;
        return;
      }
      if (turn != 1) return;
      kv::XDialog* dialog = OpenDialog();
      ASSERT_NE(dialog, nullptr);
      // Called before the click, so it can change what the click will confirm, such as the text of
      // an edit field or the selected row of a list.
      if (look) look(dialog);
      Click(Child(dialog, button));
    };
  }
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the next line runs. The content is a dummy; the tests look at names.
  void Write(const std::string& relative) { std::ofstream(InHome(relative)) << "x"; }

  // Gives the injected events a sender with an id of its own, under which the four input events
  // are registered.
  struct Input : kv::kvEventer {};
  Input input;
  std::vector<int32_t> inputEvents;
  // State of the left button as the next mouse event reports it: 0x80 down, 0 up.
  uint8_t pressed = 0;
  uint8_t keys[256] = {};
  kv::kvResourceManager resources;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  test::RecordingRenderer recorder;
  // Declared after the machine and the recorder, to which it holds plain pointers, and so
  // destroyed before them.
  ModalServices services;
  std::unique_ptr<app::MainProcess> process;
  UIAppMain* main = nullptr;
  std::vector<std::string> boxLines;
};

// ---- The application's box ----

TEST_F(MessageBoxesTest, EachStyleChoosesItsIconLayoutAndItsButtons) {
  // In these style words the last hex digit picks the buttons and the one before it the icon: 0x24
  // and 0x34 share the 4 and show Yes and No, while 0x10 and 0x40 share the 0 and show a lone OK.
  // The results go with the buttons: OK 1, Cancel 2, Yes 6, No 7.
  struct Case {
    int32_t style;
    const char16_t* layout;
    bool icon;
    Names shown;
    const char16_t* press;
    int32_t result;
  };
  const Case cases[] = {
      {0x24, u"AppMessageBox_IconQuestion", true, {u"btnYes", u"btnNo"}, u"btnNo", 7},
      {0x1, u"AppMessageBox_IconNone", false, {u"btnOk", u"btnCancel"}, u"btnOk", 1},
      // Yes/No/Cancel has the OK/Cancel bit: the box shows OK and Cancel.
      {0x3, u"AppMessageBox_IconNone", false, {u"btnOk", u"btnCancel"}, u"btnCancel", 2},
      {0x10, u"AppMessageBox_IconStop", true, {u"btnOk"}, u"btnOk", 1},
      {0x34, u"AppMessageBox_IconExclamation", true, {u"btnYes", u"btnNo"}, u"btnYes", 6},
      {0x40, u"AppMessageBox_IconInformation", true, {u"btnOk"}, u"btnOk", 1},
  };
  // One capture spans all the cases, so a line logged while any of the boxes was built fails the
  // check at the end.
  test::LogCapture log;
  for (const Case& c : cases) {
    const std::u16string layout(XAppMessageBox::LayoutOf(c.style));
    // Compares the part after the colon. If there is no colon, find returns npos, adding 1 wraps
    // to 0 and the whole name is compared.
    EXPECT_EQ(layout.substr(layout.find(u':') + 1), c.layout) << c.style;
    Names shown;
    bool hasIcon = false;
    AnswerWith(c.press, [&](kv::XDialog* box) {
      shown = ShownButtons(box);
      hasIcon = Child(box, u"icon") != nullptr;
      EXPECT_NE(dynamic_cast<XAppMessageBox*>(box), nullptr);
    });
    // Blocks until the box is answered, so `shown` and `hasIcon` are filled by the time the lines
    // below read them.
    EXPECT_EQ(ShowAppMessageBox(u"Message", u"Caption", c.style), c.result) << c.style;
    EXPECT_EQ(shown, c.shown) << c.style;
    EXPECT_EQ(hasIcon, c.icon) << c.style;
    EXPECT_EQ(OpenDialog(), nullptr) << "destroyed";
  }
  EXPECT_EQ(log.Lines(), Names{}) << "the screens make every control";
}

TEST_F(MessageBoxesTest, TheShownButtonsStandAsOneRowCentredInTheFrame) {
  // Covers a lone OK twice, Yes/No and OK/Cancel, so rows of one and of two buttons are both
  // measured.
  for (const int32_t style : {0x10, 0x24, 0x1, 0x40}) {
    std::vector<kv::XRect> row;
    kv::XRect frame{};
    AnswerWith(u"btnOk", [&](kv::XDialog* box) {
      ASSERT_NE(Child(box, u"window"), nullptr);
      frame = Child(box, u"window")->GetRect();
      // Listed from left to right as the buttons stand in the frame, unlike in ShownButtons,
      // because the loop below expects each button to begin to the right of the one before it.
      for (const char16_t* name : {u"btnOk", u"btnYes", u"btnNo", u"btnCancel"}) {
        if (XWin* button = Child(box, name); button != nullptr && button->HasFlag(XWin::kVisible)) {
          row.push_back(button->GetRect());
        }
      }
      // Yes/No has no OK to click.
      if (style == 0x24) box->EndDialog(kv::XDialog::kResultNo);
    });
    ShowAppMessageBox(u"Message", u"Caption", style);
    // Fatal, because front() and back() below need at least one button.
    ASSERT_FALSE(row.empty()) << style;
    for (size_t i = 1; i < row.size(); ++i) {
      EXPECT_EQ(row[i].top, row[0].top) << style << ": one row";
      EXPECT_GT(row[i].left, row[i - 1].right) << style << ": side by side, apart";
    }
    // Left plus right is twice the centre, which avoids halving. The tolerance of 1 allows for an
    // odd width: a frame from 400 to 880 sums to 1280, and a row from 541 to 740 to 1281.
    EXPECT_NEAR(row.front().left + row.back().right, frame.left + frame.right, 1) << style << ": centred";
  }
}

TEST_F(MessageBoxesTest, EnterTakesTheFirstButtonAndEscapeTheCancellingOne) {
  const int32_t enter = platform::DIK_RETURN, pad = platform::DIK_NUMPADENTER, escape = platform::DIK_ESCAPE;
  struct Case {
    int32_t style;
    int32_t key;
    int32_t result;
  };
  // Escape follows the buttons shown: Cancel where there is one (2), No for Yes/No (7), and OK
  // when it stands alone (1). Style 0x3 shows OK and Cancel, hence 2.
  const Case cases[] = {
      {0x10, enter, 1}, {0x10, escape, 1}, {0x24, enter, 6}, {0x24, pad, 6},
      {0x24, escape, 7}, {0x1, enter, 1},  {0x1, escape, 2}, {0x3, escape, 2},
  };
  for (const Case& c : cases) {
    // Does by hand what AnswerWith does for clicks: the clock moves on the first turn, the keys
    // come on the second, and later turns do nothing.
    services.onTurn = [&](int turn) {
      if (turn == 0) services.now += 1.0f;
      if (turn != 1) return;
      // Other keys, and a release without its press, leave the box open.
      Key(platform::DIK_SPACE, true);
      Key(platform::DIK_SPACE, false);
      Key(c.key, false);
      ASSERT_NE(OpenDialog(), nullptr);
      // A result of 0 means not answered yet.
      EXPECT_EQ(OpenDialog()->GetResult(), 0) << c.style << " " << c.key;
      Key(c.key, true);
      EXPECT_EQ(OpenDialog()->GetResult(), 0) << "answered on the release";
      // The release completes the press and ends the box. Nothing looks at the dialog after this
      // line.
      Key(c.key, false);
    };
    EXPECT_EQ(ShowAppMessageBox(u"Message", u"Caption", c.style), c.result) << c.style << " " << c.key;
  }
}

TEST_F(MessageBoxesTest, ABoxOrDialogWhoseScreenMadeNoButtonIsAnsweredAtOnceInsteadOfWaitingForEver) {
  services.skipFiles = true;
  test::LogCapture log;
  // The style decides the answer even without buttons: 0x24 is Yes/No, so it ends with No, 7.
  EXPECT_EQ(ShowAppMessageBox(u"t", u"c", 0x24), 7);
  // The dialogs too.
  kvString value(u"v"), chosen(u"-");
  EXPECT_EQ(ShowSimpleInputDialog(u"d", value), 2);
  EXPECT_EQ(ShowLoadFileDialog({u"a"}, chosen), 2);
  EXPECT_EQ(ShowSaveFileDialog(chosen, u"replay/", u"rmc"), 2);
  // Flags 0 mean a lone OK, yet a tool box without any button gives 2. That differs from the 1 it
  // gives when there is nobody to answer.
  EXPECT_EQ(ShowToolMessageBox(u"tool", 0), 2);
  // The caller's strings keep their values, as after a cancel.
  EXPECT_EQ(value, u"v");
  EXPECT_EQ(chosen, u"-");
  services.skipFiles = false;
  // No modal loop was entered, since without a button nothing could have ended it.
  EXPECT_EQ(services.runs, 0);
  // Five calls, one line: just the application's box is recorded here, not the input, file and
  // tool dialogs.
  EXPECT_EQ(boxLines, std::vector<std::string>{"MessageBox (question) [c] t"});
  const Names lines = log.Lines();
  // Searched for and not compared as a whole, because the other dialogs may log lines of their
  // own.
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"ERROR: ShowAppMessageBox: the box has no button to end it"), lines.end());
  EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(MessageBoxesTest, ACaptionWithDollarIsLocalisedAndAnyOtherShownAsGiven) {
  // The first two pairs differ by the dollar sign alone: with it the key is looked up, without it
  // even a valid key is shown as plain text.
  for (auto [given, shown] : {std::pair{u"$MSG_WARNING_CAPTION", u"Warning"}, std::pair{u"MSG_WARNING_CAPTION", u"MSG_WARNING_CAPTION"},
                              std::pair{u"Plain words", u"Plain words"}}) {
    // Stays empty if the caption label is missing, so the comparison below fails in that case too.
    std::u16string seen;
    AnswerWith(u"btnOk", [&](kv::XDialog* box) {
      if (auto* caption = dynamic_cast<kv::XLabel*>(Child(box, u"txtDlgCaption"))) seen = caption->GetText();
    });
    ShowAppMessageBox(u"text", given, 0);
    EXPECT_EQ(seen, shown);
  }
}

TEST_F(MessageBoxesTest, ALongerMessageMakesTheFrameTallerByWhatTheLabelGained) {
  // Index 0 holds the measures for the one-line message and index 1 those for the five-line one.
  int32_t frameHeight[2] = {}, labelHeight[2] = {}, frameWidth[2] = {};
  const char16_t* texts[2] = {u"one line", u"one\ntwo\nthree\nfour\nfive"};
  for (int i = 0; i < 2; ++i) {
    // The index is copied while the arrays are captured by reference, so each handler writes into
    // its own slot.
    AnswerWith(u"btnOk", [&, i](kv::XDialog* box) {
      XWin* frame = Child(box, u"window");
      XWin* label = Child(box, u"txtMessage");
      ASSERT_TRUE(frame != nullptr && label != nullptr);
      frameHeight[i] = frame->GetRect().bottom - frame->GetRect().top;
      frameWidth[i] = frame->GetRect().right - frame->GetRect().left;
      labelHeight[i] = label->GetRect().bottom - label->GetRect().top;
      // The frame stays at the screen's centre.
      EXPECT_EQ(frame->GetRect().left + frame->GetRect().right, 1280);
      // Top plus bottom is twice the centre. It must come out as 800 for both messages, so a
      // taller frame has to grow equally upwards and downwards.
      EXPECT_EQ(frame->GetRect().top + frame->GetRect().bottom, 800);
    });
    ShowAppMessageBox(texts[i], u"", 0);
  }
  EXPECT_GT(labelHeight[1], labelHeight[0]);
  // The space around the label stays constant: if the label grows from 20 to 100, the frame must
  // grow by 80 as well.
  EXPECT_EQ(frameHeight[1] - frameHeight[0], labelHeight[1] - labelHeight[0]);
  EXPECT_EQ(frameWidth[1], frameWidth[0]) << "the wrapped label keeps its width";
}

TEST_F(MessageBoxesTest, ABoxFromTheLogicThreadReturnsTheButtonClickedOnTheMainThread) {
  // Set before the thread starts, so the handler is in place whenever the box opens and is not
  // written while another thread may ask for one.
  AnswerWith(u"btnYes");
  // Starts at a value no button gives, so an answer that never arrived cannot pass for one.
  std::atomic<int32_t> answer{-1};
  std::atomic<bool> done{false};
  std::thread logic([&] {
    answer = ShowAppMessageBox(u"Save over the old game?", u"$MSG_WARNING_CAPTION", 0x24);
    done = true;
  });
  // Asking from the other thread runs no modal loop by itself; the box has to wait until this
  // thread ticks the process.
  EXPECT_EQ(services.runs, 0);
  // Bounded at 5000 turns of at least a millisecond each, which leaves a slow machine some five
  // seconds.
  for (int frame = 0; frame < 5000 && !done; ++frame) {
    // The tick runs the posted request on this thread. The whole modal loop, with its click,
    // happens inside that one call.
    process->Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  logic.join();
  EXPECT_EQ(answer.load(), 6);
  EXPECT_EQ(services.runs, 1) << "the box ran on the main thread";
}

// The frames that show the box take the locks the logic holds when it asks: it lets go of them
// while the box is up and holds them again once answered.
TEST_F(MessageBoxesTest, ALogicThreadHoldingALockTheFramesTakeLetsGoOfItWhileItsBoxIsUp) {
  // Stands for a lock that both the logic and the frames need. If the logic kept it while waiting
  // for the answer, each thread would wait for the other.
  app::MainThreadSharedLock battle;
  std::atomic<bool> freeWhileShown{false};
  AnswerWith(u"btnYes", [&](kv::XDialog*) {
    // Runs on the main thread while the box is open. Trying the lock, not waiting for it, turns a
    // lock still held into a failed check and not into a hang.
    if (battle.try_lock()) {
      freeWhileShown = true;
      // Given back at once, since the logic thread has to take the lock again before its call can
      // return.
      battle.unlock();
    }
  });
  std::atomic<int32_t> answer{-1};
  std::atomic<int32_t> heldAfter{0};
  std::atomic<bool> done{false};
  std::thread logic([&] {
    std::lock_guard hold(battle);
    answer = ShowAppMessageBox(u"Save over the old game?", u"$MSG_WARNING_CAPTION", 0x24);
    // Read while the guard is still in scope, so the expected count is the one level that the
    // guard took.
    heldAfter = battle.HeldLevels();
    done = true;
  });
  for (int frame = 0; frame < 5000 && !done; ++frame) {
    process->Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  logic.join();
  EXPECT_EQ(answer.load(), 6);
  EXPECT_TRUE(freeWhileShown.load()) << "the main thread could take the lock while the box was up";
  EXPECT_EQ(heldAfter.load(), 1) << "the logic holds its lock again after the answer";
}

TEST_F(MessageBoxesTest, PlatformBoxesShowTheGameBoxWhileTheMainWindowExists) {
  Names shown;
  AnswerWith(u"btnNo", [&](kv::XDialog* box) { shown = ShownButtons(box); });
  EXPECT_EQ(platform::ShowMessageBox(u"Quit?", u"Question", platform::MessageBoxIcon::Question,
                                     platform::MessageBoxButtons::YesNo),
            platform::MessageBoxResult::No);
  EXPECT_EQ(shown, (Names{u"btnYes", u"btnNo"}));
  // Nothing was recorded, so the request went to the game's box and the platform did not answer
  // it.
  EXPECT_TRUE(boxLines.empty());
  // A button set the game's box has no row for stays the platform's.
  EXPECT_EQ(platform::ShowMessageBox(u"Again?", u"", platform::MessageBoxIcon::Error, platform::MessageBoxButtons::RetryCancel),
            platform::MessageBoxResult::Cancel);
  // Still the one loop of the first box: Retry/Cancel did not open a dialog of the game.
  EXPECT_EQ(services.runs, 1);
  EXPECT_EQ(boxLines, std::vector<std::string>{"MessageBox (error) [] Again?"});
  // Once the window is gone the platform answers.
  main->Destroy();
  // Keeps TearDown from destroying the window a second time.
  main = nullptr;
  // With no main window the question gets Yes from the platform, whereas the game's rule for a box
  // nobody can answer gives No, as the next test shows.
  EXPECT_EQ(platform::ShowMessageBox(u"Quit?", u"", platform::MessageBoxIcon::Question, platform::MessageBoxButtons::YesNo),
            platform::MessageBoxResult::Yes);
  EXPECT_EQ(services.runs, 1);
}

TEST_F(MessageBoxesTest, NobodyToAnswerGivesEachStyleItsAnswerAtOnceAndRecordsTheBox) {
  // The main window still exists here; what is missing is somebody to press a button.
  platform::SetInputInjected(false);
  struct Case {
    int32_t style;
    int32_t result;
    const char* line;
  };
  // The answer is the cautious one of each button set: No for Yes/No (7), Cancel where the set has
  // one (2), and OK where nothing else is offered (1). The word in brackets follows the icon, so
  // 0x14 is an error and 0x31 a warning.
  const Case cases[] = {
      {0x00, 1, "MessageBox (message) [c] t"},     {0x01, 2, "MessageBox (message) [c] t"},
      {0x03, 2, "MessageBox (message) [c] t"},     {0x14, 7, "MessageBox (error) [c] t"},
      {0x24, 7, "MessageBox (question) [c] t"},    {0x31, 2, "MessageBox (warning) [c] t"},
      {0x40, 1, "MessageBox (information) [c] t"},
  };
  for (const Case& c : cases) {
    // The sink appends, so each case starts with an empty list to have exactly one line to
    // compare.
    boxLines.clear();
    EXPECT_EQ(ShowAppMessageBox(u"t", u"c", c.style), c.result) << c.style;
    EXPECT_EQ(boxLines, std::vector<std::string>{c.line}) << c.style;
  }
  // From another thread too, without waiting for the main thread.
  int32_t fromThread = 0;
  // The process is not ticked while join waits, so this returns only because the call answers on
  // its own thread.
  std::thread([&] { fromThread = ShowAppMessageBox(u"t", u"c", 0x24); }).join();
  EXPECT_EQ(fromThread, 7);
  // The platform's boxes through it, and the dialogs.
  EXPECT_EQ(platform::ShowMessageBox(u"t", u"c", platform::MessageBoxIcon::Question, platform::MessageBoxButtons::YesNo),
            platform::MessageBoxResult::No);
  // What the player reads is localised, as the box would show it (the sample's texts): a failed
  // save's box from the logic thread once read "[$MSG_ERROR_CAPTION] MSG_CANNOT_CREATE_FILE".
  boxLines.clear();
  // Both the text and the caption carry the dollar sign, and the recorded line shows them already
  // translated. No buttons are named, and the answer is Ok.
  EXPECT_EQ(platform::ShowMessageBox(u"$MSG_CANNOT_CREATE_FILE", u"$MSG_ERROR_CAPTION", platform::MessageBoxIcon::Error),
            platform::MessageBoxResult::Ok);
  EXPECT_EQ(boxLines, std::vector<std::string>{"MessageBox (error) [Error] The file could not be written"});
  test::LogCapture log;
  // Tool boxes go to the log and not to the sink. Type 6 is Yes/No and gives No, type 0 has OK
  // alone and gives 1.
  EXPECT_EQ(ShowToolMessageBox(u"tool", 6), 7);
  EXPECT_EQ(ShowToolMessageBox(u"tool", 0), 1);
  EXPECT_EQ(log.Lines(), (Names{u"Message box (type 6): tool", u"Message box (type 0): tool"}));
  kvString value(u"v");
  // The input and file dialogs count as cancelled, result 2.
  EXPECT_EQ(ShowSimpleInputDialog(u"d", value), 2);
  kvString chosen;
  EXPECT_EQ(ShowLoadFileDialog({u"a"}, chosen), 2);
  EXPECT_EQ(ShowSaveFileDialog(chosen, u"replay/", u"rmc"), 2);
  EXPECT_EQ(services.runs, 0) << "no modal loop ran";
}

TEST_F(MessageBoxesTest, APostedBoxThatItsProcessDeletesUnrunReleasesItsCallerWithZero) {
  // A queue of its own that is never ticked, so the command in it can end only by being deleted.
  auto queue = std::make_unique<hrxProcess>();
  platform::ManualResetEvent answered;
  // Differs from the expected 0, so the check proves that the deletion wrote the result.
  int32_t result = -1;
  // The queue owns the command, while the command refers to the event and the result by address.
  // Both must still be alive when the queue is destroyed.
  queue->PostCommand(std::make_unique<InterprocessCmd_ShowMessageBox>(u"t", u"c", 0, &answered, &result));
  EXPECT_FALSE(answered.IsSet());
  queue.reset();
  EXPECT_TRUE(answered.IsSet());
  // No button gives 0, so a caller can tell a box that was dropped from one that was answered.
  EXPECT_EQ(result, 0);

  // A caller that waits on another thread goes on.
  auto again = std::make_unique<hrxProcess>();
  platform::ManualResetEvent released;
  int32_t waited = -1;
  again->PostCommand(std::make_unique<InterprocessCmd_ShowMessageBox>(u"t", u"c", 0x24, &released, &waited));
  // The wait may begin before or after the reset below. The event stays set once signalled, so the
  // thread is released either way.
  std::thread caller([&] { released.Wait(); });
  again.reset();
  caller.join();
  EXPECT_EQ(waited, 0);
}

// ---- The tool message box and the dialogs ----

TEST_F(MessageBoxesTest, TheToolBoxShowsTheButtonsOfItsFlags) {
  struct Case {
    int32_t flags;
    Names shown;
  };
  // These flags are not the style words of ShowAppMessageBox: 3 shows Cancel, Yes and No here but
  // OK and Cancel there, and Yes/No is 6 here, not 4.
  const Case cases[] = {
      {1, {u"btnOk", u"btnCancel"}}, {5, {u"btnOk", u"btnCancel"}},  {6, {u"btnYes", u"btnNo"}},
      {0, {u"btnOk"}},               {2, {u"btnOk"}},                 {3, {u"btnCancel", u"btnYes", u"btnNo"}},
      {7, {u"btnCancel", u"btnYes", u"btnNo"}},
  };
  const std::pair<const char16_t*, int32_t> results[] = {{u"btnOk", 1}, {u"btnCancel", 2}, {u"btnYes", 6}, {u"btnNo", 7}};
  for (const Case& c : cases) {
    Names shown;
    // Presses the last button in each list, so flags 3 press No and expect 7. Each name used in
    // the cases is in the results table, so the search finds an entry.
    const auto press = std::find_if(std::begin(results), std::end(results), [&](auto& r) { return r.first == c.shown.back(); });
    AnswerWith(press->first, [&](kv::XDialog* box) {
      shown = ShownButtons(box);
      EXPECT_NE(dynamic_cast<XMessageBox*>(box), nullptr);
    });
    // The scenes reach it through the application's declaration.
    EXPECT_EQ(app::ShowToolMessageBox(u"Tool message", c.flags), press->second) << c.flags;
    EXPECT_EQ(shown, c.shown) << c.flags;
  }
}

// The interface's other dialogs answer Enter and Escape as the message box does (the toolkit
// dialog's keys): Enter the first shown of OK, Yes, No, Cancel, Escape Cancel, else No, else a
// lone OK; with the focus in an edit field the keys pass from it to the dialog. The answer comes
// on the release of a key pressed on the dialog.
TEST_F(MessageBoxesTest, TheToolBoxTheInputAndTheFileDialogsTakeEnterAndEscape) {
  const int32_t enter = platform::DIK_RETURN, pad = platform::DIK_NUMPADENTER, escape = platform::DIK_ESCAPE;
  // Shared by the cases below, which point at them; the lambdas set them anew before each dialog.
  kvString value, chosen;
  struct Case {
    const char* what;
    std::function<int32_t()> show;
    int32_t key;
    int32_t result;
    // The field that has the focus and the text typed there, or null.
    const char16_t* field;
    const char16_t* typed;
    // What the caller has afterwards (value or chosen), or null.
    const kvString* out;
    const char16_t* expected;
  };
  // Returns a callable that copies the flags, because it runs long after this call has returned.
  const auto tool = [](int32_t flags) { return [flags] { return ShowToolMessageBox(u"Tool message", flags); }; };
  const auto input = [&] {
    // Set before each showing, so what is left afterwards comes from this dialog and not from the
    // case before.
    value = u"before";
    return ShowSimpleInputDialog(u"Name", value);
  };
  const auto load = [&] {
    chosen = u"-";
    return ShowLoadFileDialog(std::vector<kvString>{u"one", u"two"}, chosen);
  };
  const auto save = [&] {
    chosen = u"-";
    return ShowSaveFileDialog(chosen, u"replay/", u"rmc");
  };
  const Case cases[] = {
      {"tool OK", tool(0), enter, 1, nullptr, nullptr, nullptr, nullptr},
      {"tool OK", tool(0), escape, 1, nullptr, nullptr, nullptr, nullptr},
      {"tool OK/Cancel", tool(1), enter, 1, nullptr, nullptr, nullptr, nullptr},
      {"tool OK/Cancel", tool(1), escape, 2, nullptr, nullptr, nullptr, nullptr},
      {"tool Yes/No", tool(6), pad, 6, nullptr, nullptr, nullptr, nullptr},
      {"tool Yes/No", tool(6), escape, 7, nullptr, nullptr, nullptr, nullptr},
      {"tool Yes/No/Cancel", tool(3), enter, 6, nullptr, nullptr, nullptr, nullptr},
      {"tool Yes/No/Cancel", tool(3), escape, 2, nullptr, nullptr, nullptr, nullptr},
      {"input", input, enter, 1, u"edValue", u"typed", &value, u"typed"},
      {"input", input, escape, 2, u"edValue", u"typed", &value, u"before"},
      {"load", load, enter, 1, nullptr, nullptr, &chosen, u"one"},
      {"load", load, escape, 2, nullptr, nullptr, &chosen, u"-"},
      {"save", save, pad, 1, u"edFileName", u"mine", &chosen, u"mine.rmc"},
      {"save", save, escape, 2, u"edFileName", u"mine", &chosen, u"-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.key));
    // Captures the current case by reference, which holds because the dialog runs and ends within
    // the same pass of the loop.
    services.onTurn = [&](int turn) {
      if (turn == 0) services.now += 1.0f;
      if (turn != 1) return;
      kv::XDialog* dialog = OpenDialog();
      ASSERT_NE(dialog, nullptr);
      if (c.field != nullptr) {
        auto* edit = dynamic_cast<kv::XEdit*>(Child(dialog, c.field));
        ASSERT_NE(edit, nullptr);
        // A click gives the field the focus, so the keys that follow start there and must pass on
        // to the dialog.
        Click(edit);
        ASSERT_EQ(main->GetFocusWindow(), edit) << "the keys start at the field";
        // Sets the text directly instead of typing it, which keeps the key events of this test
        // down to the ones it is about.
        edit->SetText(c.typed, false);
      }
      // Other keys, and a release without its press, leave the dialog open.
      Key(platform::DIK_SPACE, true);
      Key(platform::DIK_SPACE, false);
      Key(c.key, false);
      // Fatal if the dialog is gone, since the lines below go on using its pointer.
      ASSERT_EQ(OpenDialog(), dialog);
      EXPECT_EQ(dialog->GetResult(), 0);
      Key(c.key, true);
      EXPECT_EQ(dialog->GetResult(), 0) << "answered on the release";
      Key(c.key, false);
    };
    EXPECT_EQ(c.show(), c.result);
    // Enter must hand over the new text and Escape must leave the caller's string alone; the tool
    // boxes have nothing to hand over.
    if (c.out != nullptr) {
      EXPECT_EQ(*c.out, c.expected);
    }
    EXPECT_EQ(OpenDialog(), nullptr) << "destroyed";
  }
}

TEST_F(MessageBoxesTest, TheFrameNeverNarrowsWhileItsHeightFollowsTheLabel) {
  // Has the main window as its parent and is not deleted here; the label in turn belongs to the
  // frame.
  auto* frame = new kv::XWinLua(main, kvString(u"frame"));
  frame->SetSize(200, 100);
  auto* label = new kv::XLabel(frame, kvString(u"label"));
  label->InitValue("text_font", kv::variant::FromNarrow("face:F, height:20"));
  label->onGUICreate();
  label->MoveTo(10, 10);
  // The starting measures: two lines of 20 make the label 40 high, and its longest line, five
  // characters of 10, makes it 50 wide.
  label->SetText(u"two\nlines");
  const int32_t lineWidth = 10;  // every character half the height wide
  const auto size = [&] { return std::pair{frame->GetRect().right - frame->GetRect().left, frame->GetRect().bottom - frame->GetRect().top}; };
  // One line in place of two takes 20 off the height, 100 to 80. The width formula below would
  // give 20 + 50 - 50 - 200, a negative growth, so the width stays at 200.
  FitFrameToText(*frame, *label, u"short");
  EXPECT_EQ(size(), (std::pair{200, 80})) << "one line less: 20 lower, never narrower";
  // Thirty characters are 300 wide against the 50 of the text before, so the frame grows by 70 to
  // 270. It is still one line, so the height stays at 80.
  FitFrameToText(*frame, *label, std::u16string(30, u'x'));
  // 2m + w1 - w0 - W = 20 + 300 - 50 - 200.
  EXPECT_EQ(size(), (std::pair{200 + 20 + 30 * lineWidth - 5 * lineWidth - 200, 80}));
  FitFrameToText(*frame, *label, u"a\nb\nc");
  // From one line to three adds 40 to the 80.
  EXPECT_EQ(size().second, 120);
}

TEST_F(MessageBoxesTest, TheInputDialogGivesTheTypedValueOnOkOnly) {
  kvString value(u"first");
  kvString shownValue, description;
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) {
    auto* edit = dynamic_cast<kv::XEdit*>(Child(dialog, u"edValue"));
    ASSERT_NE(edit, nullptr);
    shownValue = edit->GetText();
    if (auto* label = dynamic_cast<kv::XLabel*>(Child(dialog, u"lbDescription"))) description = label->GetText();
    // Changed after the first value was read and before the click on OK, so the dialog hands back
    // the new text.
    edit->SetText(u"typed", false);
  });
  EXPECT_EQ(ShowSimpleInputDialog(u"Name of the macro", value), 1);
  EXPECT_EQ(shownValue, u"first");
  EXPECT_EQ(description, u"Name of the macro");
  EXPECT_EQ(value, u"typed");
  // The field is changed here too, so the test shows that Cancel drops an edit and not merely that
  // nothing was typed.
  AnswerWith(u"btnCancel", [&](kv::XDialog* dialog) {
    if (auto* edit = dynamic_cast<kv::XEdit*>(Child(dialog, u"edValue"))) edit->SetText(u"dropped", false);
  });
  EXPECT_EQ(ShowSimpleInputDialog(u"Name", value), 2);
  EXPECT_EQ(value, u"typed");
}

TEST_F(MessageBoxesTest, TheLoadDialogChoosesFromItsListAndAnEmptyListGivesTwo) {
  kvString chosen(u"unchanged");
  AnswerWith(u"btnOk");
  // OK with nothing to choose counts as a cancel, so a result of 1 from this list tells the caller
  // that a name was chosen.
  EXPECT_EQ(ShowLoadFileDialog(std::vector<kvString>{}, chosen), 2);
  EXPECT_EQ(chosen, u"unchanged");

  Names listed;
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) {
    EXPECT_EQ(dialog->GetWindowName(), u"Load file");
    auto* list = dynamic_cast<kv::XListBox*>(Child(dialog, u"lbxFileList"));
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < list->GetCount(); ++i) listed.push_back(list->GetItemText(i));
    // The first entry is selected when the dialog opens, so OK without a choice takes it.
    EXPECT_EQ(list->GetSelected(), 0);
    list->SetSelected(1, true);
  });
  EXPECT_EQ(ShowLoadFileDialog(std::vector<kvString>{u"one", u"two"}, chosen), 1);
  EXPECT_EQ(listed, (Names{u"one", u"two"}));
  EXPECT_EQ(chosen, u"two");

  // From a folder: the files of the extension, sorted by name, and the path of the one chosen.
  for (const char* file : {"c.rmc", "a.rmc", "b.txt", "B.rmc"}) Write(std::string("replay/") + file);
  // The list is reused from the first dialog, and the handler below only appends.
  listed.clear();
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) {
    auto* list = dynamic_cast<kv::XListBox*>(Child(dialog, u"lbxFileList"));
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < list->GetCount(); ++i) listed.push_back(list->GetItemText(i));
  });
  EXPECT_EQ(ShowLoadFileDialog(u"replay", u"rmc", chosen), 1);
  // The text file is left out and the extension is cut off. The order is by character code, so the
  // capital B comes before the small a.
  EXPECT_EQ(listed, (Names{u"B", u"a", u"c"}));
  // Nothing was selected by hand, so this is the first entry. The folder form puts the folder and
  // the extension back on, while the list form above returns the entry as it stands.
  EXPECT_EQ(chosen, u"replay/B.rmc");
}

TEST_F(MessageBoxesTest, TheSaveDialogAppendsTheSuffixAndRefusesNamesOutsideItsFolder) {
  // Written in the reverse of the expected order, so the listing has to sort them.
  for (const char* file : {"second.rmc", "first.rmc"}) Write(std::string("replay/") + file);
  Names listed;
  kvString copied;
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) {
    EXPECT_EQ(dialog->GetWindowName(), u"Save File");
    auto* list = dynamic_cast<kv::XListBox*>(Child(dialog, u"lbxFileList"));
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < list->GetCount(); ++i) listed.push_back(list->GetItemText(i));
    list->SetSelected(1, true);
    // Delivers what the selection posted, so that the dialog has copied the name into the field
    // before it is read.
    kv::kvEventManager::Instance()->ProcessQueue(0);
    if (auto* name = dynamic_cast<kv::XEdit*>(Child(dialog, u"edFileName"))) copied = name->GetText();
  });
  kvString chosen;
  EXPECT_EQ(ShowSaveFileDialog(chosen, u"replay/", u"rmc"), 1);
  EXPECT_EQ(listed, (Names{u"first", u"second"}));
  EXPECT_EQ(copied, u"second") << "a selection fills the name";
  // The suffix is added but the folder is not; unlike the load dialog, this one returns a bare
  // file name.
  EXPECT_EQ(chosen, u"second.rmc");

  struct Case {
    const char16_t* typed;
    int32_t result;
    const char16_t* chosen;
  };
  // A suffix already typed is not doubled, but ".rmc" alone counts as a name and becomes
  // ".rmc.rmc". An empty field still gives 1 with an empty name, so a caller has to check for
  // that. Anything with a separator, a drive colon or a parent step is refused with 2.
  const Case cases[] = {
      {u"x.rmc", 1, u"x.rmc"}, {u".rmc", 1, u".rmc.rmc"}, {u"x", 1, u"x.rmc"},   {u"", 1, u""},
      {u"../x", 2, u"-"},      {u"a/b", 2, u"-"},         {u"a\\b", 2, u"-"},     {u"C:x", 2, u"-"},
      {u"/tmp/x", 2, u"-"},    {u"..", 2, u"-"},
  };
  for (const Case& c : cases) {
    AnswerWith(u"btnOk", [&](kv::XDialog* dialog) {
      if (auto* name = dynamic_cast<kv::XEdit*>(Child(dialog, u"edFileName"))) name->SetText(c.typed, false);
    });
    // A marker no case produces on success, so a refused name shows that the caller's string was
    // left alone.
    chosen = u"-";
    // Made anew for each case, so the count below covers one dialog.
    test::LogCapture log;
    EXPECT_EQ(ShowSaveFileDialog(chosen, u"replay/", u"rmc"), c.result) << kvString(c.typed).ToUtf8();
    EXPECT_EQ(chosen, c.chosen) << kvString(c.typed).ToUtf8();
    // A refusal leaves exactly one line in the log, and an accepted name leaves none.
    EXPECT_EQ(log.Lines().size(), c.result == 2 ? 1u : 0u) << kvString(c.typed).ToUtf8();
  }
  AnswerWith(u"btnCancel");
  EXPECT_EQ(ShowSaveFileDialog(chosen, u"replay/", u"rmc"), 2);
}

}  // namespace
