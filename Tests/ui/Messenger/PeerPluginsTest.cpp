// The peer chat plug-ins on the service hub, the own copy (Ann) in the group room: the provider
// lists the group's players of this version with a profile and a name and drops one who starts
// staging at the room's next player list; the protocol sends private texts without the separator
// character, leaves a profile outside the room to the next protocol, and hands on received private
// messages but not game messages.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Version/AppVersion.h"
#include "platform/GameSpy/PeerHub.h"
#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMPeerProtocol.h"
#include "ui/Messenger/IMPeerProvider.h"

namespace fieldrun_test {
namespace {

using kv::kvString;
using platform::gamespy::PeerHub;

class PeerPluginsTest : public test::MultiplayerJobsTest {
 protected:
  void SetUp() override {
    MultiplayerJobsTest::SetUp();
    ASSERT_TRUE(OwnInGroup());
    const PeerHub::Room group = PeerHub::Group(kGroupId);
    const std::u16string version = GetAppVersionString();
    struct Player {
      const char16_t* nick;
      int32_t profile;
      std::u16string version;
    };
    const Player players[] = {
        {u"Bob", 202, version},        // listed
        {u"Carl", 0, version},         // no profile
        {u"Dora", 404, version + u"x"},  // another version
        {u"-gs", 505, version},        // no display name
    };
    for (const Player& p : players) {
      Hub().Join(group, p.nick, 0);
      Hub().SetKey(group, p.nick, u"b_APPV", p.version);
      Hub().SetPlayerInfo(p.nick, 0x0100007Fu, p.profile);
    }
    Pump(2);
    core = std::make_unique<TestMessengerCore>();
    core->Publish();
    auto chat = std::make_unique<IMPeerProtocol>(core.get());
    protocol = chat.get();
    core->AddProtocol(std::move(chat));
    next = &core->MakeProtocol(kvString(u"ProtChat"), kvString(u"GS"));
    auto room = std::make_unique<IMPeerProvider>(core.get(), IMPeerProvider::kGroupRoom);
    provider = room.get();
    core->AddProvider(std::move(room));
    provider->Update();
    protocol->Update();
  }
  void TearDown() override {
    core.reset();
    MultiplayerJobsTest::TearDown();
  }
  std::set<std::u16string> Listed() const {
    std::set<std::u16string> nicks;
    for (const IMContact& contact : provider->GetContacts()) {
      const kvString* nick = nullptr;
      if (contact.GetAttribute(IMContact::kAttrRoomNick, nick)) nicks.insert(*nick);
    }
    return nicks;
  }

  std::unique_ptr<TestMessengerCore> core;
  IMPeerProtocol* protocol = nullptr;
  IMPeerProvider* provider = nullptr;
  TestProtocol* next = nullptr;
};

TEST_F(PeerPluginsTest, TheGroupListsPlayersOfThisVersionWithAProfileAndANameUntilTheyStage) {
  ASSERT_TRUE(provider->IsAvailable());
  const std::set<std::u16string> listed = Listed();
  EXPECT_EQ(listed.count(u"Bob"), 1u);
  for (const char16_t* nick : {u"Carl", u"Dora", u"-gs"}) EXPECT_EQ(listed.count(nick), 0u) << kvString(nick).ToUtf8();
  const IMContact* bob = provider->FindContact(MakePeerContactId(202u));
  ASSERT_NE(bob, nullptr);
  const kvString* status = nullptr;
  ASSERT_TRUE(bob->GetAttribute(IMContact::kAttrStatus, status));
  EXPECT_EQ(*status, u"0");

  Hub().SetFlags(PeerHub::Group(kGroupId), u"Bob", 1);  // staging
  Pump(2);
  Hub().RenewPlayerList(PeerHub::Group(kGroupId));
  Pump(2);
  EXPECT_EQ(Listed().count(u"Bob"), 0u) << "gone at the room's next player list";
}

// A join lists the joining player at once and a leave removes his contacts, without waiting for
// the room's next player list; a join of a player of another version lists nobody.
TEST_F(PeerPluginsTest, AJoiningPlayerIsListedAtOnceAndALeavingOneGoes) {
  const PeerHub::Room group = PeerHub::Group(kGroupId);
  Hub().SetPlayerInfo(u"Eve", 0x0100007Fu, 606);
  Hub().SetPlayerInfo(u"Finn", 0x0100007Fu, 707);
  Hub().Join(group, u"Eve", 0);
  Hub().SetKey(group, u"Eve", u"b_APPV", GetAppVersionString());
  Hub().Join(group, u"Finn", 0);
  Hub().SetKey(group, u"Finn", u"b_APPV", GetAppVersionString() + u"x");
  Pump(2);
  EXPECT_EQ(Listed().count(u"Eve"), 1u);
  EXPECT_EQ(Listed().count(u"Finn"), 0u) << "another version";
  EXPECT_NE(core->FindBuddyByContact(MakePeerContactId(606u)), nullptr) << "announced to the messenger";

  Hub().Leave(group, u"Eve", u"bye");
  Pump(2);
  EXPECT_EQ(Listed().count(u"Eve"), 0u);
  EXPECT_EQ(provider->FindContact(MakePeerContactId(606u)), nullptr);
  EXPECT_EQ(core->FindBuddyByContact(MakePeerContactId(606u)), nullptr) << "and gone from the messenger";
  EXPECT_EQ(Listed().count(u"Bob"), 1u) << "the others stay";
}

TEST_F(PeerPluginsTest, PrivateTextsGoWithoutTheSeparatorAndAProfileOutsideTheRoomFallsBack) {
  const IMBuddy* bob = core->FindBuddyByContact(MakePeerContactId(202u));
  ASSERT_NE(bob, nullptr);
  ASSERT_TRUE(core->SendMessage(bob->GetKey(), kvString(u"a\u00A0b")));
  Pump();
  const std::vector<PeerHub::Sent> sent = Hub().SentBy(u"Ann");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().to, u"Bob");
  EXPECT_EQ(sent.back().text, u"\u00A0ab") << "no target, the separator, the text without it";
  EXPECT_TRUE(next->sent.empty());

  IMContact away(provider, MakePeerContactId(999u));
  EXPECT_FALSE(protocol->SendMessage(away, u"hi")) << "not in the group room";
  EXPECT_EQ(IMPeerProtocol::GetProfileByNick(u"Bob"), 202);
  EXPECT_EQ(IMPeerProtocol::GetNickByProfile(202), u"Bob");
  EXPECT_TRUE(IMPeerProtocol::GetNickByProfile(999).empty());
}

TEST_F(PeerPluginsTest, ReceivedPrivateMessagesReachTheMessengerAndGameMessagesDoNot) {
  Hub().Tell(u"Bob", u"Ann", u"all\u00A0hi");
  Pump(2);
  EXPECT_TRUE(core->history.empty()) << "a game message is the game protocol's";
  Hub().Tell(u"Bob", u"Ann", u"hello");
  Hub().Tell(u"Zed", u"Ann", u"psst");
  Pump(2);
  ASSERT_EQ(core->history.size(), 2u);
  EXPECT_TRUE(core->history[0].text.ends_with(u"hello")) << kvString(core->history[0].text).ToUtf8();
  EXPECT_NE(core->history[0].text.find(u"Bob"), std::u16string::npos) << "from Bob's buddy";
  EXPECT_TRUE(core->history[1].text.ends_with(u"psst")) << "a nick outside the room: the profile 0";
  EXPECT_EQ(MakePeerContactIdByNick(u"Zed"), MakePeerContactId(0u));
}

}  // namespace
}  // namespace fieldrun_test
