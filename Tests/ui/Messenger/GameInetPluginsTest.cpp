// The Internet game's plug-ins on the service hub: Ann (the own copy) hosts a staging room that
// Bob joins; the room's "MN" gives the team size, the players' "Cbt" their slots. The provider
// lists both with the game chat's entries; the protocol sends the all-players and own-team lines
// to the room's players and takes received game messages, which the peer protocol leaves.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Version/AppVersion.h"
#include "platform/GameSpy/PeerHub.h"
#include "tests/ui/Messenger/GameScenariosXml.h"
#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Messenger/IMContactId.h"
#include "ui/Messenger/IMGameInetProtocol.h"
#include "ui/Messenger/IMGameInetProvider.h"
#include "ui/Messenger/IMPeerProtocol.h"

namespace fieldrun_test {
namespace {

using kv::kvString;
using platform::gamespy::PeerHub;

// Builds the whole online situation first and the messenger on top of it: own copy in the group, a
// staging room with Bob in it, the scenario and slot keys, and only then the core with its
// plug-ins. The core owns the plug-ins; the raw pointers are for the tests' use and are valid
// until TearDown resets the core.
class GameInetPluginsTest : public test::MultiplayerJobsTest {
 protected:
  void SetUp() override {
    MultiplayerJobsTest::SetUp();
    // The scenario text has to be in place before LoadRoot reads it, since the team size is worked
    // out from it.
    Files()["main.xml"] = GameScenariosXml();
    ASSERT_TRUE(Manager().LoadRoot(u"main.xml"));
    ASSERT_TRUE(OwnInGroup());
    const PeerHub::Room group = PeerHub::Group(kGroupId);
    Hub().Join(group, u"Bob", 0);
    Hub().SetKey(group, u"Bob", u"b_APPV", GetAppVersionString());
    // 202 is the number the test later builds Bob's contact id from, so the two must stay equal.
    Hub().SetPlayerInfo(u"Bob", PeerHub::kLoopbackAddress, 202);
    ASSERT_EQ(OwnPeer().CreateStagingRoom(4, u""), 1);
    Pump(2);
    // Creating the room only starts the work; the own copy counts as inside after the pumps, and
    // the steps below need the room.
    ASSERT_TRUE(OwnPeer().IsInRoom(gs::PeerWrapper::kStagingRoom));
    own.SetUniqueId(OwnPeer().GetNick());
    Hub().SetPlayerInfo(std::u16string(OwnPeer().GetNick()), PeerHub::kLoopbackAddress, kAnnProfile);
    Hub().SetFlags(Room(), std::u16string(OwnPeer().GetNick()), 1);  // staging, as the host's object sets
    Hub().Join(Room(), u"Bob", 1);
    // The staging pages have the wrapper follow the scenario key.
    OwnPeer().WatchRoomKey(gs::PeerWrapper::kStagingRoom, u"MN");
    // The empty nick makes this a key of the room itself and not of a player. In "pairs" the
    // humans 0 and 1 face 2 and 3, which gives teams of two.
    Hub().SetKey(Room(), u"", u"b_MN", u"pairs");
    SetSlot(OwnPeer().GetNick().c_str(), u"0");
    // Slots 0 and 1 are on the same side, so Bob is in Ann's team and must get own-team lines.
    // Slot 2 would put him on the other side.
    SetSlot(u"Bob", u"1");
    Pump(2);
    messengerClock.ms = 10000;
    core = std::make_unique<TestMessengerCore>();
    core->Publish();
    core->listed = true;
    auto peer = std::make_unique<IMPeerProtocol>(core.get());
    // The pointer is taken before the move, because the unique_ptr is empty afterwards.
    peerProtocol = peer.get();
    core->AddProtocol(std::move(peer));
    auto game = std::make_unique<IMGameInetProtocol>(core.get());
    protocol = game.get();
    core->AddProtocol(std::move(game));
    auto players = std::make_unique<IMGameInetProvider>(core.get());
    provider = players.get();
    core->AddProvider(std::move(players));
    // Runs once everything is added; the test expects provider and protocol to be available
    // straight after it.
    core->UpdatePlugins();
  }
  void TearDown() override {
    // The core goes first, while the services its plug-ins work on still exist; the base takes
    // those down next.
    core.reset();
    MultiplayerJobsTest::TearDown();
  }
  PeerHub::Room Room() { return PeerHub::Staging(std::u16string(OwnPeer().GetNick())); }
  void SetSlot(const char16_t* nick, const char16_t* slot) { Hub().SetKey(Room(), nick, u"b_Cbt", slot); }
  // Reduces the provider's contacts to comparable names. A set ignores order and swallows
  // duplicates, and a contact that is neither special entry nor has a room nick is left out
  // silently.
  std::set<std::u16string> Entries() {
    std::set<std::u16string> listed;
    for (const IMContact& contact : provider->GetContacts()) {
      const kvString* nick = nullptr;
      if (contact.GetId() == kIMAllPlayersId) listed.insert(u"all");
      else if (contact.GetId() == kIMOwnTeamId) listed.insert(u"team");
      else if (contact.GetAttribute(IMContact::kAttrRoomNick, nick)) listed.insert(*nick);
    }
    return listed;
  }

  ManualMessengerClock messengerClock;
  std::unique_ptr<TestMessengerCore> core;
  IMPeerProtocol* peerProtocol = nullptr;
  IMGameInetProtocol* protocol = nullptr;
  IMGameInetProvider* provider = nullptr;
};

TEST_F(GameInetPluginsTest, TheRoomsPlayersWithSlotsAreListedAndTheGameLinesGoAndCome) {
  ASSERT_TRUE(provider->IsAvailable());
  ASSERT_TRUE(protocol->IsAvailable());
  EXPECT_EQ(provider->GetTeamSize(), 2);
  const std::u16string ann(OwnPeer().GetNick());
  EXPECT_EQ(Entries(), (std::set<std::u16string>{ann, u"Bob", u"all", u"team"}));

  IMContact all(provider, kIMAllPlayersId);
  IMContact team(provider, kIMOwnTeamId);
  IMContact bob(provider, MakePeerContactId(202u));
  EXPECT_FALSE(protocol->SendMessage(bob, u"private")) << "a person is the peer protocol's";
  ASSERT_TRUE(protocol->SendMessage(all, u"to all"));
  ASSERT_TRUE(protocol->SendMessage(team, u"to team"));
  Pump();
  std::vector<std::u16string> toBob;
  // Keeps just the lines addressed to Bob, so that lines to other receivers cannot upset the exact
  // comparison. It also proves that the refused "private" line was never sent to him.
  for (const PeerHub::Sent& sent : Hub().SentBy(ann))
    if (sent.to == u"Bob") toBob.push_back(sent.text);
  // On the wire a line is the target word, a no-break space (U+00A0) and the text: "to team" for
  // the own team travels as "myteam", U+00A0, "to team".
  EXPECT_EQ(toBob, (std::vector<std::u16string>{u"all\u00A0to all", u"myteam\u00A0to team"}));

  // The own lines came back to the sender like anybody's.
  ASSERT_EQ(core->history.size(), 2u);
  EXPECT_EQ(core->history[0].color, IMMessenger::kColorAllPlayers);
  // Only the ending is compared, which leaves open what the history puts in front of the text.
  EXPECT_TRUE(core->history[0].text.ends_with(u"to all"));
  EXPECT_EQ(core->history[1].color, IMMessenger::kColorOwnTeam);
  EXPECT_TRUE(core->history[1].text.ends_with(u"to team"));

  Hub().Tell(u"Bob", ann, u"all\u00A0hi");
  // An unknown target word. Two lines are told but the history may grow only from 2 to 3; a size
  // of 4 would mean that this one was accepted or that both protocols showed "hi".
  Hub().Tell(u"Bob", ann, u"everyone\u00A0odd");
  Pump(2);
  ASSERT_EQ(core->history.size(), 3u) << "the game protocol takes \"all\", the peer protocol leaves it; nobody takes another target";
  EXPECT_EQ(core->history[2].color, IMMessenger::kColorAllPlayers);
  EXPECT_TRUE(core->history[2].text.ends_with(u"hi"));
}

}  // namespace
}  // namespace fieldrun_test
