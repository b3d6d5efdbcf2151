// Modal dialogs: the standard buttons inside "window" and their results, EndDialog inside and
// outside the nested loop, a vetoing CanClose, the blocker and the root while DoModal runs, nested
// dialogs and the event that opened a dialog; and the demonstration dialog built from its Lua
// file. The application's modal loop stands in as a loop of turns: each turn the test may inject
// input, then the root runs a frame and the interface's queue is processed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Input/KeyCodes.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XDialog.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XScrollBar.h"
#include "zorez/XWin/XSkinManager.h"

namespace {

using kv::XDialog;
using kv::XRect;
using kv::XWin;
using kv::kvString;

// The nested loop as the application runs it, in turns; a loop that never ends fails the test.
struct ModalServices : test::GuiTestServices {
  static constexpr int kMaxTurns = 50;

  void RunModalLoop() override {
    ended.push_back(false);
    const size_t depth = ended.size();
    for (int turn = 0; !ended[depth - 1]; ++turn) {
      if (turn == kMaxTurns) {
        ADD_FAILURE() << "the modal loop at depth " << depth << " never ended";
        break;
      }
      if (onTurn) onTurn(static_cast<int>(depth), turn);
      if (root != nullptr) root->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
    ended.pop_back();
  }
  void EndModalLoop() override {
    ++ends;
    if (!ended.empty()) ended.back() = true;
  }
  // Screen files run in the test's interface state, when there is one.
  void ExecScriptFile(const kvString& path) override {
    if (machine != nullptr) machine->ExecFile(path);
  }
  void ExecScriptString(const kvString& script) override {
    if (machine != nullptr) machine->ExecString(script);
  }
  // Called at the start of every turn with the loop's depth (1 outermost) and the turn's number.
  std::function<void(int depth, int turn)> onTurn;
  std::vector<bool> ended;
  int ends = 0;
  XWin* root = nullptr;
  kv::kvLuaMachine* machine = nullptr;
  int Depth() const { return static_cast<int>(ended.size()); }
};

// A dialog whose closing the test allows.
class VetoDialog : public XDialog {
 public:
  using XDialog::XDialog;
  bool CanClose() override {
    ++asked;
    return allow;
  }
  bool allow = false;
  int asked = 0;
};

class DialogTest : public test::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    modal.renderer = &engine;
    modal.root = root;
    kv::XWinServices::Install(&modal);
    for (const char* face : {"button_sprite_normal", "button_sprite_disabled", "button_sprite_over",
                             "button_sprite_pressed", "button_sprite_selected"}) {
      root->GetSkinManager()->InitValue(face, kv::variant::FromNarrow(""));
    }
  }

  // A dialog at (100, 100), 400 x 300, without parent unless given, whose "window" child holds
  // the named buttons in a row (80 x 24, 10 apart, at the window's top left); buttons named in
  // `outside` sit beside "window" on the dialog itself, in its lower part.
  template <class Dialog = XDialog>
  Dialog* MakeDialog(std::vector<const char16_t*> inWindow, std::vector<const char16_t*> outside = {},
                     XWin* parent = nullptr) {
    auto* dialog = new Dialog(parent, kvString(), kvString(u"Dialog"));
    Place(dialog, 100, 100, 400, 300);
    auto* window = new kv::XWinLua(dialog, kvString(u"window"));
    Place(window, 0, 0, 400, 200);
    int32_t x = 0;
    for (const char16_t* name : inWindow) Button(window, name, x++, 0);
    x = 0;
    for (const char16_t* name : outside) Button(dialog, name, x++, 250);
    dialog->onGUICreate();
    return dialog;
  }
  static void Button(kv::XWinLua* parent, const char16_t* name, int32_t column, int32_t top) {
    auto* button = new kv::XButton(parent, kvString(name));
    Place(button, column * 90, top, 80, 24);
  }
  using ControlFixture::Click;
  // A click on the dialog's button of the name.
  void Click(XWin* dialog, const char16_t* button) {
    XWin* found = dialog->FindChildByName(kvString(button), false);
    ASSERT_NE(found, nullptr) << kvString(button).ToUtf8();
    Click(Centre(*found));
  }

  ModalServices modal;
};

TEST_F(DialogTest, EachStandardButtonInsideTheWindowEndsDoModalWithItsResult) {
  const struct {
    const char16_t* button;
    int32_t result;
  } cases[] = {{u"btnOk", 1}, {u"btnCancel", 2}, {u"btnYes", 6}, {u"btnNo", 7}, {u"btnClose", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kvString(c.button).ToUtf8());
    XDialog* dialog = MakeDialog({u"btnOk", u"btnCancel", u"btnYes", u"btnNo", u"btnClose"});
    modal.ends = 0;
    modal.onTurn = [&](int, int turn) {
      if (turn == 1) Click(dialog, c.button);
    };
    EXPECT_EQ(dialog->DoModal(), c.result);
    EXPECT_EQ(modal.ends, 1);
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(dialog->GetResult(), c.result) << "kept after the run";
    dialog->Destroy();
  }
}

TEST_F(DialogTest, AStandardNameOutsideTheWindowIsNoStandardButton) {
  XDialog* dialog = MakeDialog({u"btnCancel"}, {u"btnOk"});
  XWin* outsideOk = dialog->FindChildByName(kvString(u"btnOk"), false);
  EXPECT_EQ(outsideOk->GetTag(), 0);
  bool stillRunningAfterOk = false;
  modal.onTurn = [&](int, int turn) {
    if (turn == 0) Click(dialog, u"btnOk");
    if (turn == 2) {
      stillRunningAfterOk = modal.Depth() == 1 && dialog->IsModal();
      Click(dialog, u"btnCancel");
    }
  };
  EXPECT_EQ(dialog->DoModal(), 2);
  EXPECT_TRUE(stillRunningAfterOk);
  dialog->Destroy();
}

TEST_F(DialogTest, EndDialogOutsideTheLoopStoresTheResultAndAVetoKeepsTheLoopRunning) {
  auto* dialog = MakeDialog<VetoDialog>({u"btnYes", u"btnNo"});
  dialog->allow = true;
  EXPECT_TRUE(dialog->EndDialog(7));
  EXPECT_EQ(dialog->GetResult(), 7);
  EXPECT_EQ(modal.ends, 0) << "no loop runs, none is ended";

  dialog->allow = false;
  int storedWhileVetoed = 0;
  modal.onTurn = [&](int, int turn) {
    if (turn == 0) Click(dialog, u"btnYes");
    if (turn == 2) {
      storedWhileVetoed = dialog->GetResult();
      dialog->allow = true;
      Click(dialog, u"btnNo");
    }
  };
  EXPECT_EQ(dialog->DoModal(), 7);
  EXPECT_EQ(storedWhileVetoed, 6) << "the refused result is stored all the same";
  EXPECT_EQ(dialog->asked, 3);
  EXPECT_EQ(modal.ends, 1);
  dialog->Destroy();
}

TEST_F(DialogTest, AParentlessDialogSitsUnderTheRootBehindABlockerOnlyWhileDoModalRuns) {
  test::TestWin* behind = Win(u"Behind", {0, 0, 1280, 800});
  XDialog* dialog = MakeDialog({u"btnOk"});
  const size_t children = dialog->GetChildren().size();
  ASSERT_EQ(dialog->GetParent(), nullptr);
  EXPECT_EQ(dialog->GetFlags() & 0x783u, 0x383u) << "visible, tab stop, topmost, stopping keys and mouse";

  XWin* parentDuring = nullptr;
  XWin* lastOfRoot = nullptr;
  XRect blockerRect{};
  bool focusInside = false;
  int cameraBefore = 0;
  int cameraAfterOutsideClick = -1;
  modal.onTurn = [&](int, int turn) {
    if (turn == 0) {
      parentDuring = dialog->GetParent();
      lastOfRoot = root->GetChildren().back();
      blockerRect = dialog->GetChildren().front()->GetRect();
      for (XWin* w = root->GetFocusWindow(); w != nullptr; w = w->GetParent()) focusInside |= w == dialog;
      log.clear();
      cameraBefore = CameraHeard();
      Click(kv::XPoint{20, 20});  // beside the dialog, over the window behind it
      Click(kv::XPoint{450, 350});  // on the dialog, below its window
      cameraAfterOutsideClick = CameraHeard();
    }
    if (turn == 1) Click(dialog, u"btnOk");
  };
  EXPECT_EQ(dialog->DoModal(), 1);
  EXPECT_EQ(parentDuring, root);
  EXPECT_EQ(lastOfRoot, dialog);
  EXPECT_EQ(blockerRect, (XRect{0, 0, 1280, 800})) << "the blocker covers the screen";
  EXPECT_TRUE(focusInside);
  for (const std::string& line : log) EXPECT_NE(line.rfind("Behind.on", 0), 0u) << line << ": the press went behind";
  EXPECT_EQ(cameraAfterOutsideClick, cameraBefore) << "the dialog consumed the presses";
  EXPECT_EQ(dialog->GetParent(), nullptr) << "taken away from the root again";
  EXPECT_EQ(dialog->GetChildren().size(), children) << "the blocker went";
  behind->Destroy();
  dialog->Destroy();
}

TEST_F(DialogTest, NestedDialogsEndInnermostFirstAndTheOuterOneIsOutOfReachMeanwhile) {
  XDialog* outer = MakeDialog({u"btnOk", u"btnCancel"});
  XDialog* inner = MakeDialog({u"btnOk"});
  Place(inner, 300, 200, 300, 200);
  inner->onGUICreate();
  std::vector<std::string> order;
  bool outerStillRunning = false;
  modal.onTurn = [&](int depth, int turn) {
    if (depth == 1 && turn == 0) order.push_back("inner " + std::to_string(inner->DoModal()));
    if (depth == 2 && turn == 0) Click(outer, u"btnCancel");  // under the inner dialog's blocker
    if (depth == 2 && turn == 1) {
      outerStillRunning = outer->IsModal() && modal.Depth() == 2;
      Click(inner, u"btnOk");
    }
    if (depth == 1 && turn == 1) Click(outer, u"btnCancel");
  };
  order.push_back("outer " + std::to_string(outer->DoModal()));
  EXPECT_EQ(order, (std::vector<std::string>{"inner 1", "outer 2"}));
  EXPECT_TRUE(outerStillRunning);
  EXPECT_EQ(inner->GetParent(), nullptr);
  inner->Destroy();
  outer->Destroy();
}

TEST_F(DialogTest, TheEventThatOpenedTheDialogReachesNoFurtherListener) {
  struct Opener : kv::kvEventer {
    void Open() { result = dialog->DoModal(); }
    void Later() { ++later; }
    XDialog* dialog = nullptr;
    int32_t result = -1;
    int later = 0;
  } opener;
  opener.SetName(&opener, kvString(u"Opener"));
  auto* trigger = new kv::XButton(root, kvString(u"Trigger"));
  Place(trigger, 10, 700, 80, 24);
  root->onGUICreate();
  opener.dialog = MakeDialog({u"btnOk"});
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kvString click = trigger->GetEventerName() + u".OnClick";
  // Bound first, so called after the opener.
  events->AddListener(click, opener.GetEventerId(), &opener, &Opener::Later, 0);
  events->AddListener(click, opener.GetEventerId(), &opener, &Opener::Open, 0);
  modal.onTurn = [&](int, int turn) {
    if (turn == 0) Click(opener.dialog, u"btnOk");
  };
  Click(Centre(*trigger));
  EXPECT_EQ(opener.result, 1);
  EXPECT_EQ(opener.later, 0);
  opener.dialog->Destroy();
  opener.Unregister();
}

// Enter answers with the first shown standard button of the window in the order OK, Yes, No,
// Cancel, Close, Escape with Cancel, else Close, else No, else OK, each on the release of a key
// pressed on the dialog. A hidden button, one outside "window" and a disabled default take no
// key; a multi-line field keeps its Enter and passes Escape on.
TEST_F(DialogTest, EnterAndEscapeAnswerAsTheShownStandardButtonsOfTheWindow) {
  const int32_t enter = platform::DIK_RETURN, escape = platform::DIK_ESCAPE;
  struct Case {
    const char* what;
    std::vector<const char16_t*> inWindow;
    std::vector<const char16_t*> outside;
    const char16_t* hidden;
    const char16_t* disabled;
    bool memo;
    int32_t key;
    int32_t result;  // 0: the dialog stays open
  };
  const Case cases[] = {
      {"OK, Cancel", {u"btnOk", u"btnCancel"}, {}, nullptr, nullptr, false, enter, 1},
      {"OK, Cancel", {u"btnOk", u"btnCancel"}, {}, nullptr, nullptr, false, escape, 2},
      {"No, Yes", {u"btnNo", u"btnYes"}, {}, nullptr, nullptr, false, enter, 6},
      {"No, Yes", {u"btnNo", u"btnYes"}, {}, nullptr, nullptr, false, escape, 7},
      {"a lone OK", {u"btnOk"}, {}, nullptr, nullptr, false, escape, 1},
      {"Close, No", {u"btnNo", u"btnClose"}, {}, nullptr, nullptr, false, escape, 2},
      {"a lone Close", {u"btnClose"}, {}, nullptr, nullptr, false, enter, 2},
      {"OK outside the window", {u"btnCancel"}, {u"btnOk"}, nullptr, nullptr, false, enter, 2},
      {"OK hidden", {u"btnOk", u"btnCancel"}, {}, u"btnOk", nullptr, false, enter, 2},
      {"OK disabled", {u"btnOk", u"btnCancel"}, {}, nullptr, u"btnOk", false, enter, 0},
      {"a memo's Enter", {u"btnOk", u"btnCancel"}, {}, nullptr, nullptr, true, enter, 0},
      {"a memo's Escape", {u"btnOk", u"btnCancel"}, {}, nullptr, nullptr, true, escape, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.key));
    XDialog* dialog = MakeDialog(c.inWindow, c.outside);
    if (c.hidden != nullptr) dialog->FindChildByName(kvString(c.hidden), false)->ModifyFlags(0, XWin::kVisible);
    if (c.disabled != nullptr) dialog->FindChildByName(kvString(c.disabled), false)->ModifyFlags(XWin::kDisabled, 0);
    kv::XMemo* memo = nullptr;
    if (c.memo) {
      memo = new kv::XMemo(static_cast<kv::XWinLua*>(dialog->FindChildByName(kvString(u"window"), false)),
                           kvString(u"memo"));
      Place(memo, 0, 50, 300, 100);
      memo->onGUICreate();
    }
    int32_t answered = -1;
    modal.onTurn = [&](int, int turn) {
      if (turn == 1) {
        if (memo != nullptr) {
          memo->SetFocus();
          ASSERT_EQ(root->GetFocusWindow(), memo) << "the keys start at the memo";
        }
        Key(c.key, false);
        EXPECT_TRUE(dialog->IsModal()) << "a release without its press";
        Key(c.key, true);
        EXPECT_TRUE(dialog->IsModal()) << "answered on the release only";
        Key(c.key, false);
      }
      if (turn == 3) {
        answered = dialog->GetResult();
        // One the key left open is ended by hand.
        if (dialog->IsModal()) dialog->EndDialog(-2);
      }
    };
    const int32_t result = dialog->DoModal();
    EXPECT_EQ(result, c.result != 0 ? c.result : -2);
    if (c.result == 0) {
      EXPECT_EQ(answered, 0) << "no answer from the key";
    }
    dialog->Destroy();
  }
}

// The demonstration dialog from the test data's "XDialogs.lua", in a sandboxed interface state.
class TestDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(test::TestDataPath("Screens"))));
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(m_machine.GetState());
    modal.machine = &m_machine;
    kv::UICreator::Instance();
  }
  void TearDown() override {
    m_resources.SetInstance(nullptr);
    DialogTest::TearDown();
  }
  template <class Control>
  Control* Find(XWin* dialog, const char16_t* name) {
    return dynamic_cast<Control*>(dialog->FindChildByName(kvString(name), false));
  }

  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

TEST_F(TestDialogTest, ItsWholeSetUpRunsAndItsButtonAndGaugeWork) {
  test::LogCapture errors;
  auto* dialog = new kv::XTestDialog(root);
  EXPECT_EQ(dialog->GetParent(), root);
  auto* gauge = Find<kv::XGauge>(dialog, u"Gauge1");
  ASSERT_NE(gauge, nullptr) << "the file was not run";
  EXPECT_EQ(gauge->GetValue(), 40);
  for (const std::u16string& line : errors.Lines()) {
    EXPECT_EQ(line.find(u"control not found"), std::u16string::npos) << "the whole set-up runs: " << kvString(line).ToUtf8();
  }
  auto* list = Find<kv::XListBox>(dialog, u"ListBox1");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 40);
  EXPECT_EQ(kvString(list->GetItemText(39)), u"Listbox item 39 (very-very-very long string)");
  auto* combo = Find<kv::XComboBox>(dialog, u"cbTest1");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 20);
  EXPECT_EQ(combo->GetText(), u"Combo item 0");
  auto* group = Find<kv::XRadioGroup>(dialog, u"rgTest1");
  EXPECT_EQ(group->GetChildCount(), 3);
  EXPECT_EQ(group->GetSelected(), 1);

  gauge->SetValue(55, true);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(Find<kv::XStaticText>(dialog, u"Label1")->GetText(), u"55%");

  // The button hides the check box and scrolls the list by the gauge's value (as far as it goes).
  gauge->SetValue(3, true);
  root->onGUICreate();
  kv::kvEventManager::Instance()->ProcessQueue(0);
  XWin* check = Find<XWin>(dialog, u"chkBox1");
  ASSERT_TRUE(check->HasFlag(XWin::kVisible));
  const float before = list->GetVerticalBar()->GetValue();
  Click(dialog, u"btnTest");
  EXPECT_FALSE(check->HasFlag(XWin::kVisible)) << "btnTest hides the check box";
  EXPECT_EQ(list->GetVerticalBar()->GetValue(), before + 3.0f);
  Click(dialog, u"btnTest");
  EXPECT_TRUE(check->HasFlag(XWin::kVisible)) << "and shows it again";

  modal.onTurn = [&](int, int turn) {
    if (turn == 0) Click(dialog, u"btnCancel");
  };
  EXPECT_EQ(dialog->DoModal(), 2);
  dialog->Destroy();
}

}  // namespace
