// The player's HUD of a multiplayer battle and the messenger, as the HUD sees it: resumed for the
// HUD's life and suspended when it goes, the focus given back to the HUD, the switch that toggles
// the body and follows it, the unread indicator, the history lines in the chat column, Enter for
// the quick game chat; without a messenger none of it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/ui/Hud/PlayerHudFixture.h"
#include "ui/Hud/UIAlertButton.h"
#include "ui/Messenger/IMMessenger.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XCheckBox.h"

namespace player_hud_test {
namespace {

constexpr int32_t kKeyReturn = 28;
constexpr int32_t kKeyLeftShift = 42;

// The messenger as the HUD reaches it: what it was asked, its body, its three events.
class FakeMessenger : public IMMessenger, public kv::kvEventer {
 public:
  // The instance is set last, when the name and the three event ids are ready. A test declares the
  // fake before MakeHud, so the HUD finds it on its first run.
  FakeMessenger() {
    SetName(this, kvString(u"IMMessenger"));
    body = RegisterEvent(kvString(kEventBodyStatusChanged));
    history = RegisterEvent(kvString(kEventNewHistoryItemAdded));
    indicator = RegisterEvent(kvString(kEventIndicatorStatusChanged));
    SetInstance(this);
  }
  // The fake is a local of the test and dies before the fixture's TearDown, while a HUD the test
  // did not destroy still exists; clearing the instance leaves no pointer to a dead object.
  ~FakeMessenger() override { SetInstance(nullptr); }
  // The flag changes before the event goes out, because the payload is empty: a listener learns
  // the new state only by asking IsOpened.
  void SetOpened(bool open) override {
    opened = open;
    Post(body, kv::kvDataStorage());
  }
  // Every call is kept in order, so a test catches a repeated or missing call as well as a wrong
  // value.
  void SetSuspended(bool suspend) override { suspensions.push_back(suspend); }
  bool IsBodyOpen() const override { return false; }
  bool IsOpened() const override { return opened; }
  void ShowStandaloneSend() override {}
  void ShowStandaloneSend(bool show, bool all) override { quickChats.emplace_back(show, all); }
  // The queue is processed before returning, so the HUD has already reacted when the caller checks
  // it on the next line, with no frame run between.
  void Post(int32_t event, const kv::kvDataStorage& payload) {
    kv::kvEventManager::Instance()->PostEvent(event, GetEventerId(), payload.Data(), payload.ByteSize());
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }

  bool opened = false;
  std::vector<bool> suspensions;
  std::vector<std::pair<bool, bool>> quickChats;
  // Event ids, -1 until the constructor registers them; tests pass them to Post to speak as the
  // messenger.
  int32_t body = -1;
  int32_t history = -1;
  int32_t indicator = -1;
};

class HudMessenger : public PlayerHud {
 protected:
  kv::XCheckBox* Switch(XWin& hud) const {
    return dynamic_cast<kv::XCheckBox*>(hud.FindChildByName(kvString(u"switchMessenger"), false));
  }
  // A missing window counts as hidden, so the result of a failed lookup can be passed straight in.
  static bool Shown(XWin* window) { return window != nullptr && window->HasFlag(XWin::kVisible); }
  static kvString HintOf(XWin& window) {
    const char16_t* hint = window.GetHint(kv::XPoint{});
    return hint != nullptr ? kvString(hint) : kvString();
  }
};

TEST_F(HudMessenger, TheHudResumesTheMessengerForItsLifeAndTakesTheFocusBack) {
  FakeMessenger messenger;
  NotingHud* hud = MakeHud(0);
  ASSERT_TRUE(hud->IsGuiCreated());
  // Exactly one call, with false: building the HUD resumes the messenger once.
  EXPECT_EQ(messenger.suspensions, std::vector<bool>{false});
  EXPECT_TRUE(Shown(Switch(*hud))) << "the switch stands for the messenger's own button";
  Frame(1.0f);
  EXPECT_EQ(messenger.m_nFocusWindowId, hud->GetId()) << "the active HUD gets the focus back";
  hud->Destroy();
  EXPECT_EQ(messenger.suspensions, (std::vector<bool>{false, true}));
  EXPECT_EQ(messenger.m_nFocusWindowId, -1);
}

TEST_F(HudMessenger, TheSwitchTogglesTheBodyAndFollowsIt) {
  FakeMessenger messenger;
  NotingHud* hud = MakeHud(0);
  kv::XCheckBox* toggle = Switch(*hud);
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->IsChecked());
  // The click reaches SetOpened, whose event comes back to the HUD within the same call, so flag,
  // check mark and hint can all be compared at once.
  Click(toggle);
  EXPECT_TRUE(messenger.opened) << "the click opened the body";
  EXPECT_TRUE(toggle->IsChecked());
  EXPECT_EQ(HintOf(*toggle), app::Localize(u"MESSENGER_HINT_HIDE"));
  Click(toggle);
  EXPECT_FALSE(messenger.opened);
  EXPECT_FALSE(toggle->IsChecked());
  // The body closed elsewhere (its own button, Escape): the switch follows silently.
  messenger.opened = true;
  // The flag was set directly, without SetOpened, so this event alone tells the HUD. Had the
  // switch answered it as a click, SetOpened(false) would have run and the flag would be false
  // below.
  messenger.Post(messenger.body, kv::kvDataStorage());
  EXPECT_TRUE(toggle->IsChecked());
  EXPECT_TRUE(messenger.opened) << "following it asked nothing";
  EXPECT_EQ(HintOf(*toggle), app::Localize(u"MESSENGER_HINT_HIDE"));
}

TEST_F(HudMessenger, TheIndicatorAndTheHistoryLinesShowOnTheHud) {
  // Provides the "ShadowLabel" control that the history line's text is shown in; it has to exist
  // before the line is posted.
  ShadowLabels labels;
  FakeMessenger messenger;
  NotingHud* hud = MakeHud(0);
  XWin* light = hud->FindChildByName(kvString(u"sprMsgIndicator"), false);
  XWin* chat = hud->FindChildByName(kvString(u"chatMsgContainer"), false);
  ASSERT_NE(light, nullptr);
  ASSERT_NE(chat, nullptr);
  kv::kvDataStorage status;
  status.SetInt(u"status", 1);
  messenger.Post(messenger.indicator, status);
  EXPECT_TRUE(Shown(light));
  status.SetInt(u"status", 0);
  messenger.Post(messenger.indicator, status);
  EXPECT_FALSE(Shown(light));

  kv::kvDataStorage line;
  line.SetInt(u"mine", 0);
  line.Set(u"text", u"[Ann > All players] go");
  line.SetInt(u"color", 0x5479A5);
  messenger.Post(messenger.history, line);
  ASSERT_FALSE(chat->GetChildren().empty());
  // The newest line is the container's last child.
  auto* shown = dynamic_cast<UIAlertButton*>(chat->GetChildren().back());
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->GetLabel(), nullptr);
  EXPECT_EQ(shown->GetLabel()->GetText(), u"[Ann > All players] go");
  // The mask drops the top byte, so only the lower 24 bits are compared with the payload's colour.
  EXPECT_EQ(shown->GetLabel()->GetColour() & 0xFFFFFFu, 0x5479A5u);
}

TEST_F(HudMessenger, EnterOpensTheQuickGameChatToAllAndWithShiftToTheOwnTeam) {
  FakeMessenger messenger;
  MakeHud(0);
  Tap(kKeyReturn);
  // Shift stays down across the whole tap, which turns the second pair from {true, true} into
  // {true, false}.
  Key(kKeyLeftShift, true);
  Tap(kKeyReturn);
  Key(kKeyLeftShift, false);
  EXPECT_EQ(messenger.quickChats, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}}));
}

// No fake is made here, so the instance is null throughout: building the HUD, Enter and Destroy
// must all cope with that, and the HUD must not create a messenger itself.
TEST_F(HudMessenger, WithoutAMessengerTheSwitchStaysHiddenAndEnterGoesOn) {
  NotingHud* hud = MakeHud(0);
  ASSERT_TRUE(hud->IsGuiCreated());
  EXPECT_FALSE(Shown(Switch(*hud)));
  Tap(kKeyReturn);
  hud->Destroy();
  EXPECT_EQ(IMMessenger::GetInstance(), nullptr);
}

}  // namespace
}  // namespace player_hud_test
