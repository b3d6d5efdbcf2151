// The Internet chat panel on the service hub's peer face: in the group room it shows joins and
// departures as silent system lines, the messages of players of this very version (the own ones
// as the room echoes them) and hides the others; a panel without a room (type 3) never sends and
// shows only lines without a room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Version/AppVersion.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Multiplayer/UIInetChat.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XEdit.h"

namespace {

using kv::kvString;
using platform::gamespy::PeerHub;

class InetChatPanelTest : public test::MultiplayerJobsTest {
 protected:
  void SetUp() override {
    MultiplayerJobsTest::SetUp();
    app::ResetLocalization();
    app::ParseLocalizationText(u"MSG_CHAT_PLAYER_JOINED\t%s has joined.\nMSG_CHAT_PLAYER_LEFT\t%s has left.\n");
    scripts = std::make_unique<test::ChatPanelScripts>(true);
    ASSERT_TRUE(OwnInGroup());
    version = GetAppVersionString();
  }
  void TearDown() override {
    scripts.reset();
    app::ResetLocalization();
    MultiplayerJobsTest::TearDown();
  }
  UIInetChat* Panel(int32_t roomType) {
    auto* panel = scripts->Make<UIInetChat>(scripts->root);
    panel->SetRoomType(roomType);
    return panel;
  }
  // A player of the group room, with the version key he publishes ("" for none).
  void Arrive(const char16_t* nick, const std::u16string& appVersion) {
    Hub().Join(PeerHub::Group(kGroupId), nick, 0);
    if (!appVersion.empty()) Hub().SetKey(PeerHub::Group(kGroupId), nick, u"b_APPV", appVersion);
    Pump(2);
  }
  static std::vector<std::u16string> Lines(UIInetChat* panel) {
    std::vector<std::u16string> lines;
    UIAutoWrappedListBox* list = panel->GetMessageList();
    for (int32_t i = 0; i < list->GetCount(); ++i) lines.emplace_back(list->GetItemText(i));
    return lines;
  }
  static void Send(UIInetChat* panel, const char16_t* text) {
    panel->GetEdit()->SetText(kvString(text), false);
    panel->GetEdit()->SetFocus();
    EXPECT_EQ(panel->onKeyDown(UIChat::kKeyEnter, 0), 0);
  }
  // A peer message event as the wrapper raises it, with or without a room.
  void PostMessage(const char16_t* nick, const char16_t* text, int32_t room) {
    kv::kvDataStorage payload;
    payload.Set(u"nick", nick);
    payload.Set(u"message", text);
    if (room >= 0) payload.SetInt(u"room", room);
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    events->PostEvent(events->FindEvent(kvString(u"PeerWrapper.Message")), OwnPeer().GetEventerId(), payload.Data(),
                      payload.ByteSize());
    events->ProcessQueue(0);
  }
  std::vector<std::string>& Played() { return scripts->sounds->played; }

  std::unique_ptr<test::ChatPanelScripts> scripts;
  std::u16string version;
};

TEST_F(InetChatPanelTest, TheGroupRoomShowsPresenceAndTheMessagesOfTheSameVersion) {
  UIInetChat* panel = Panel(gs::PeerWrapper::kGroupRoom);
  Arrive(u"Carl-gs", version);
  Arrive(u"Dora", version + u".1");
  Arrive(u"Ma-gsx", u"");
  EXPECT_EQ(Lines(panel), (std::vector<std::u16string>{u"Carl has joined.", u"Dora has joined.", u"Ma-gsx has joined."}))
      << "system lines without the version test; \"-gs\" goes only at the end";
  EXPECT_TRUE(Played().empty()) << "joins make no sound";

  Hub().Say(PeerHub::Group(kGroupId), u"Carl-gs", u"hello");
  Hub().Say(PeerHub::Group(kGroupId), u"Dora", u"from another version");
  Hub().Say(PeerHub::Group(kGroupId), u"Ma-gsx", u"without a version key");
  Pump(2);
  EXPECT_EQ(Lines(panel).back(), u"[Carl]\u00A0hello");
  EXPECT_EQ(Lines(panel).size(), 4u) << "Dora's version differs, Ma-gsx publishes none";
  EXPECT_EQ(Played(), std::vector<std::string>{"chat_incoming"});

  Hub().Leave(PeerHub::Group(kGroupId), u"Carl-gs", u"bye");
  Pump(2);
  EXPECT_EQ(Lines(panel).back(), u"Carl has left.");
  panel->Destroy();
}

TEST_F(InetChatPanelTest, APanelWithoutARoomNeverSendsAndShowsOnlyLinesWithoutARoom) {
  Arrive(u"Carl-gs", version);
  UIInetChat* panel = Panel(UIInetChat::kNoRoom);
  EXPECT_EQ(panel->GetRoomType(), 3) << "the default";
  Send(panel, u"into nowhere");
  EXPECT_TRUE(panel->GetEdit()->GetText().empty()) << "the box still empties";
  EXPECT_EQ(Played(), std::vector<std::string>{"chat_send"});
  Pump(3);
  EXPECT_TRUE(Lines(panel).empty()) << "nothing went to the group room";

  Played().clear();
  Hub().Say(PeerHub::Group(kGroupId), u"Carl-gs", u"in the room");
  Pump(2);
  Hub().Tell(u"Carl-gs", own.GetUniqueId(), u"private");
  Pump(2);
  PostMessage(u"Carl-gs", u"room three", 3);
  EXPECT_EQ(Lines(panel), (std::vector<std::u16string>{u"[Carl]\u00A0private", u"[Carl]\u00A0room three"}));
  EXPECT_EQ(Played(), (std::vector<std::string>{"chat_incoming", "chat_incoming"}));
  panel->Destroy();
}

// The hub hands a room's line to the others only; the own copy's wrapper reports it back in the
// program, which the event stands for here.
TEST_F(InetChatPanelTest, TheOwnLineGoesToTheRoomAndShowsUnderTheOwnNickWithoutAVersionKey) {
  UIInetChat* panel = Panel(gs::PeerWrapper::kGroupRoom);
  test::TestPeer& bob = MakePeer();
  ASSERT_TRUE(ConnectAs(bob, kBobMail, u"Bob"));
  ASSERT_TRUE(EnterGroup(bob, kGroupId));
  Send(panel, u"hi all");
  EXPECT_EQ(Played(), std::vector<std::string>{"chat_send"});
  Pump(3);
  const std::vector<test::WrapperEvent> heard = EventsOf(bob).Named(u"Message");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].payload.Get(u"nick"), own.GetUniqueId());
  EXPECT_EQ(heard[0].payload.Get(u"message"), kvString(u"hi all"));
  EXPECT_EQ(heard[0].payload.GetInt(u"room", -1), gs::PeerWrapper::kGroupRoom);

  const size_t before = Lines(panel).size();
  PostMessage(own.GetUniqueId().c_str(), u"mine", gs::PeerWrapper::kGroupRoom);
  ASSERT_EQ(Lines(panel).size(), before + 1);
  EXPECT_EQ(Lines(panel).back(), u"[" + gs::PeerWrapper::ToDisplayNick(own.GetUniqueId()) + u"]\u00A0mine");
  panel->Destroy();
}

}  // namespace
