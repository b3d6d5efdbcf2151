// The chat panel built from the sample's panel file in the headless toolkit, driven by injected
// keys and clicks: the send keys and when they do nothing, the reply taken from a clicked player
// line, the line kinds and their colours, the item cap, the messenger's buttons and highlights,
// and a panel file that lacks a required control.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Multiplayer/UIChat.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XEdit.h"

namespace {

using kv::kvString;

bool Logged(const test::LogCapture& log, const char16_t* text) { return log.Text().find(text) != std::u16string::npos; }

// A panel whose transport notes the texts.
class NotingChat : public UIChat {
 public:
  using UIChat::UIChat;
  // One entry per call, so comparing it with a vector of one text also proves that the text was
  // sent only once.
  std::vector<std::u16string> sent;

 protected:
  void SendText(const kvString& text) override { sent.push_back(text); }
};

// The messenger as the panel sees it: its body state, the opens asked, its two events.
class FakeMessenger : public IMMessenger, public kv::kvEventer {
 public:
  // Installs itself as the messenger for its own lifetime, so whether a panel finds one depends on
  // which of the two is built first.
  FakeMessenger() {
    SetName(this, kvString(u"IMMessenger"));
    body = RegisterEvent(kvString(kEventBodyStatusChanged));
    indicator = RegisterEvent(kvString(kEventIndicatorStatusChanged));
    SetInstance(this);
  }
  // Without this, a panel used later would reach a destroyed messenger.
  ~FakeMessenger() override { SetInstance(nullptr); }
  // Only records the request and leaves the body state alone. A test that wants the body open sets
  // the flag and posts the event itself.
  void SetOpened(bool opened) override { opens.push_back(opened); }
  void SetSuspended(bool) override {}
  bool IsBodyOpen() const override { return open; }
  void ShowStandaloneSend() override {}
  // Posts under the messenger's own eventer id and drains the queue at once, so the panel has
  // reacted by the time the call returns.
  void Post(int32_t event, const kv::kvDataStorage& payload) {
    kv::kvEventManager::Instance()->PostEvent(event, GetEventerId(), payload.Data(), payload.ByteSize());
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  bool open = false;
  std::vector<bool> opens;
  int32_t body = -1;
  int32_t indicator = -1;
};

class ChatPanelTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // The GUI fixture already has a root window and services, so no second root is made. Its
    // services are handed over to be put back later.
    scripts = std::make_unique<test::ChatPanelScripts>(false, &services);
    root->SetSize(1280, 800);
  }
  void TearDown() override {
    // Runs before the base tears down, so that the fixture's own services are installed again when
    // it does.
    scripts.reset();
    GuiFixture::TearDown();
  }
  NotingChat* Panel() {
    NotingChat* panel = scripts->Make<NotingChat>(root);
    panel->SetPosition(100, 100);
    return panel;
  }
  kv::XWin* Child(kv::XWin* panel, const char16_t* name) { return panel->FindChildByName(kvString(name), true); }
  void Click(kv::XWin* window) {
    // This failure ends only the helper, not the calling test; it keeps a missing control from
    // being dereferenced.
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // The pointer moves to the centre of the window before the button goes down, as it would with
    // a real mouse.
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
  }
  void Type(NotingChat* panel, const char16_t* text) {
    // Characters go to the window with the focus, so the edit box must get it before the first
    // one.
    panel->GetEdit()->SetFocus();
    for (const char16_t* c = text; *c != 0; ++c) Char(*c);
  }
  void Stroke(int32_t key) {
    Key(key, true);
    Key(key, false);
  }
  const std::vector<std::string>& Played() const { return scripts->sounds->played; }

  std::unique_ptr<test::ChatPanelScripts> scripts;
};

// Each row gets a new panel, typed into and struck once. A row that sends must empty the box and
// play one sound; a row that does not must leave text and sounds untouched.
TEST_F(ChatPanelTest, TheSendKeysSendOnlyATypedTextFromTheActiveEditBox) {
  struct Row {
    const char* what;
    const char16_t* typed;
    int32_t key;
    bool sends;
  };
  const Row rows[] = {
      {"Enter", u"hello", UIChat::kKeyEnter, true},
      {"keypad Enter", u"hello", UIChat::kKeyPadEnter, true},
      {"an empty text", u"", UIChat::kKeyEnter, false},
      {"another key", u"hello", 0x39, false},
  };
  for (const Row& row : rows) {
    NotingChat* panel = Panel();
    // The sounds belong to the fixture and pile up across rows, unlike the sent texts, which start
    // empty with each new panel.
    scripts->sounds->played.clear();
    Type(panel, row.typed);
    Stroke(row.key);
    if (row.sends) {
      EXPECT_EQ(panel->sent, std::vector<std::u16string>{row.typed}) << row.what;
      EXPECT_TRUE(panel->GetEdit()->GetText().empty()) << row.what;
      EXPECT_EQ(Played(), std::vector<std::string>{"chat_send"}) << row.what;
    } else {
      EXPECT_TRUE(panel->sent.empty()) << row.what;
      EXPECT_EQ(panel->GetEdit()->GetText(), kvString(row.typed)) << row.what;
      EXPECT_TRUE(Played().empty()) << row.what;
    }
    panel->Destroy();
  }
}

// The panel hears a key that a window in its chain passed on: with the focus elsewhere its edit
// box is not the active window, and Enter does nothing.
TEST_F(ChatPanelTest, EnterWhileTheEditBoxIsNotActiveDoesNothing) {
  NotingChat* panel = Panel();
  Type(panel, u"hello");
  (new kv::XEdit(root, kvString(u"elsewhere")))->SetFocus();
  // Makes sure the focus really moved; if the box were still active, Enter would send and the test
  // would check something else.
  ASSERT_FALSE(panel->GetEdit()->HasFlag(kv::XWin::kActive));
  // Called directly, because an injected key would go to the other edit box, which now has the
  // focus.
  EXPECT_EQ(panel->onKeyDown(UIChat::kKeyEnter, 0), 1);
  EXPECT_TRUE(panel->sent.empty());
  EXPECT_EQ(panel->GetEdit()->GetText(), kvString(u"hello"));
  EXPECT_TRUE(Played().empty());
}

TEST_F(ChatPanelTest, TheSendButtonSendsAndAnEmptyBoxAnswersOne) {
  NotingChat* panel = Panel();
  // Nothing may be sent or played here either: the checks below expect exactly one text and one
  // sound, both from the click.
  EXPECT_EQ(panel->SendInput(), 1) << "nothing typed";
  Type(panel, u"over");
  Click(Child(panel, u"btnSend"));
  EXPECT_EQ(panel->sent, std::vector<std::u16string>{u"over"});
  EXPECT_EQ(Played(), std::vector<std::string>{"chat_send"});
}

// The system line is clicked first, while the box is still empty, so its check cannot be confused
// by the reply text that the player line leaves behind.
TEST_F(ChatPanelTest, AClickedPlayerLineStartsAReplyAndASystemLineOnlyClearsTheSelection) {
  NotingChat* panel = Panel();
  UIAutoWrappedListBox* list = panel->GetMessageList();
  panel->AddMessage(UIChat::kPlayerLine, kvString(u"Bob"), kvString(u"hi there"));
  panel->AddMessage(UIChat::kSystemLine, kvString(), kvString(u"Carl has joined."));
  panel->AddMessage(2, kvString(u"Eve"), kvString(u"kind two"));
  ASSERT_EQ(list->GetCount(), 2) << "a third kind adds nothing";
  // A no-break space joins the name and the text in the list, while the reply "Bob: " uses an
  // ordinary one.
  EXPECT_EQ(kvString(list->GetItemText(0)), kvString(u"[Bob]\u00A0hi there"));
  EXPECT_EQ(kvString(list->GetItemText(1)), kvString(u"Carl has joined."));
  EXPECT_EQ(panel->GetMessageColour(), 0xFFFFD040u) << "the panel file's colours";
  EXPECT_EQ(panel->GetSystemColour(), 0xFFA0A8B0u);

  Click(list->GetItem(1));
  EXPECT_TRUE(panel->GetEdit()->GetText().empty()) << "a system line names nobody";
  EXPECT_EQ(list->GetSelected(), -1);
  Click(list->GetItem(0));
  EXPECT_EQ(panel->GetEdit()->GetText(), kvString(u"Bob: "));
  EXPECT_EQ(list->GetSelected(), -1);
  EXPECT_TRUE(panel->GetEdit()->HasFlag(kv::XWin::kActive)) << "the edit box has the focus";
  Stroke(UIChat::kKeyEnter);
  EXPECT_EQ(panel->sent, std::vector<std::u16string>{u"Bob: "}) << "and the reply goes on Enter";
}

TEST_F(ChatPanelTest, TheListKeepsTheNewestItemsUpToItsCap) {
  NotingChat* panel = Panel();
  EXPECT_EQ(panel->GetMaxItems(), 1000u);
  // Lowered before any line is added. With a cap of 3, the fourth line pushes out "one" and the
  // fifth "two", which leaves "three" at index 0 and "five" at index 2.
  panel->SetMaxItems(3);
  for (const char16_t* text : {u"one", u"two", u"three", u"four", u"five"})
    panel->AddMessage(UIChat::kSystemLine, kvString(), kvString(text));
  UIAutoWrappedListBox* list = panel->GetMessageList();
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(kvString(list->GetItemText(0)), kvString(u"three"));
  EXPECT_EQ(kvString(list->GetItemText(2)), kvString(u"five"));
}

TEST_F(ChatPanelTest, TheMessengerButtonsFollowItsBodyAndTheHighlightsItsIndicator) {
  {
    // Built before the messenger exists and destroyed before it is made, so this panel never has
    // one to ask.
    NotingChat* lonely = Panel();
    EXPECT_FALSE(Child(lonely, u"btnMinimize")->HasFlag(kv::XWin::kVisible)) << "no messenger: closed";
    EXPECT_TRUE(Child(lonely, u"btnMaximize")->HasFlag(kv::XWin::kVisible));
    Click(Child(lonely, u"btnMaximize"));  // nothing to open, nothing breaks
    lonely->Destroy();
  }
  FakeMessenger messenger;
  NotingChat* panel = Panel();
  kv::XWin* minimize = Child(panel, u"btnMinimize");
  kv::XWin* maximize = Child(panel, u"btnMaximize");
  Click(maximize);
  EXPECT_EQ(messenger.opens, std::vector<bool>{true});
  // The flag is set before the event is posted, because the payload is empty and the panel can
  // learn the new state only by asking the messenger.
  messenger.open = true;
  messenger.Post(messenger.body, kv::kvDataStorage());
  EXPECT_TRUE(minimize->HasFlag(kv::XWin::kVisible));
  EXPECT_FALSE(maximize->HasFlag(kv::XWin::kVisible));
  // This button is visible only now that the body is open, and its click asks for the opposite,
  // false.
  Click(minimize);
  EXPECT_EQ(messenger.opens, (std::vector<bool>{true, false}));

  kv::kvDataStorage status;
  status.SetInt(u"status", 1);
  messenger.Post(messenger.indicator, status);
  EXPECT_TRUE(Child(panel, u"sprHighlight")->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(Child(panel, u"sprHighlight2")->HasFlag(kv::XWin::kVisible));
  messenger.Post(messenger.indicator, kv::kvDataStorage());
  EXPECT_FALSE(Child(panel, u"sprHighlight")->HasFlag(kv::XWin::kVisible)) << "no status reads as 0";
  EXPECT_FALSE(Child(panel, u"sprHighlight2")->HasFlag(kv::XWin::kVisible));
  // Destroyed by hand, since the messenger is a local that ends with this test, while the
  // fixture's windows last until the tear-down.
  panel->Destroy();
}

// The file also gives no colours: both line kinds take the skin's list text colour.
TEST_F(ChatPanelTest, APanelFileWithoutARequiredControlLeavesThePanelUnbound) {
  // Needed for the two colour checks at the end: the fallback colour is read from the skin.
  ASSERT_TRUE(root->CreateRenderers());  // the skin, from the sample's appearance file
  test::LogCapture log;
  // The random number keeps test runs that share the temporary folder from using the same
  // directory.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("chat_panel_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  // The script makes the message list alone, so both the send button and the edit box are missing.
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before it is read.
  std::ofstream(folder / "Bare.lua") << "function InitUI(panel) CreateUI(panel, 'AutoWrappedListBox', 'lbMessages') end\n";
  ASSERT_TRUE(scripts->resources.AddMount(u"bare", u"file", kvString::FromUtf8(folder.string())));
  // Built by hand because the Make helper always runs the sample's panel file.
  auto* panel = new NotingChat(root, kvString(u"bare"));
  kv::UICreator::Instance().InitUI(panel, kvString(u"bare/Bare.lua"));
  std::filesystem::remove_all(folder);
  // The two messages differ: an optional control is only reported, while a missing required one is
  // reported by the panel's set-up and stops it.
  EXPECT_TRUE(Logged(log, u"UI control not found - btnSend")) << "the send button is optional";
  EXPECT_TRUE(Logged(log, u"UIInit: control not found - edEdit")) << kvString(log.Text()).ToUtf8();
  EXPECT_EQ(panel->GetEdit(), nullptr);
  EXPECT_FALSE(panel->IsCreated()) << "no base creation";
  EXPECT_EQ(panel->GetMessageColour(), 0xFFD0D4DAu) << "listbox_item_text_color";
  EXPECT_EQ(panel->GetSystemColour(), 0xFFD0D4DAu);
  // The list was found before the set-up stopped, so a line can still arrive with GetEdit() null
  // and must not depend on the edit box.
  panel->AddMessage(UIChat::kPlayerLine, kvString(u"Bob"), kvString(u"x"));  // bound list, no edit box: harmless
}

}  // namespace
