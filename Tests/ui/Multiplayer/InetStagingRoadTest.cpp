// The road of an Internet match start through a staging page, with two copies of the program in
// one process (each an engine on the service hub's peer and statistics faces, the sessions over
// the in-process layers): the page's copy runs the sample's page under the Internet screen, the
// other copy plays the other side with its own pre-match queue. The host's page starts the game
// and, once both queues succeeded, raises "StartCombat"; the client's page hears the game start,
// resolves the host through its "STID" key (the Steam fake) and raises "StartCombat" too. Both
// carry the staging room's combatant and race maps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/ui/Multiplayer/InetStagingRoadFixture.h"
#include "ui/Multiplayer/PrepareForGameJobs.h"
#include "ui/Multiplayer/UIInet_ClientPage.h"
#include "ui/Multiplayer/UIInet_HostPage.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XComboBox.h"

namespace {

using kv::kvString;
using test::Machine;

// Hears the screen's "StartCombat" on queue 0.
struct StartHeard : kv::kvEventer {
  StartHeard() { SetName(this, kvString(u"StartHeard")); }
  ~StartHeard() override { Unregister(); }
  void Listen(int32_t eventId) {
    kv::kvEventManager::Instance()->AddListener(eventId, GetEventerId(), this, &StartHeard::On, 0);
  }
  void On() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    sent.emplace_back(kv::kvDataStorage(event->payload, event->size));
  }
  std::vector<logic::COMBAT_PARAMS> sent;
};

class InetStagingRoadTest : public test::InetStagingRoadFixture {
 protected:
  void SetUp() override {
    InetStagingRoadFixture::SetUp();
    for (Machine* machine : {hal, ann}) ASSERT_TRUE(EnterGroupRoom(*machine)) << machine->nick.ToUtf8();
  }
  void TearDown() override {
    heard.reset();
    InetStagingRoadFixture::TearDown();
  }
  void MakeScreen(Machine& machine) {
    InetStagingRoadFixture::MakeScreen(machine);
    heard = std::make_unique<StartHeard>();
    heard->Listen(screen->GetStartCombatEvent());
  }

  std::unique_ptr<StartHeard> heard;  // made once the event manager exists
};

const logic::COMBAT_PARAMS::SlotTexts kCombatants = {{0, u"Hal"}, {1, u"Ann"}};
const logic::COMBAT_PARAMS::SlotTexts kRaces = {{0, u"usa"}, {1, u"ger"}};

TEST_F(InetStagingRoadTest, TheHostsPageStartsTheRoomsGameAndRaisesStartCombatOnceBothQueuesSucceeded) {
  ASSERT_TRUE(HostStagingRoom(*hal));
  ASSERT_EQ(Peer(*hal).SetReady(true), 3);
  MakeScreen(*hal);
  auto* page = new UIInet_HostPage(screen->GetGuiPlace(), UIMultiplayer_HostPage::kCreateFromButton);
  ASSERT_NE(page->GetGameTypeList(), nullptr) << "the sample's page is complete";
  ASSERT_TRUE(FrameUntil(page, UIInet_HostPage::kWaitingName, [] { return true; }));
  page->GetGameTypeList()->SetSelected(0, true);  // one against one: the duel's races
  ASSERT_TRUE(AnnJoinsHal(page, UIInet_HostPage::kWaitingName));
  Activate(*ann);
  ASSERT_EQ(Peer(*ann).SetReady(true), 3);
  ASSERT_TRUE(FrameUntil(page, UIInet_HostPage::kWaitingName, [&] { return page->canStart(); }))
      << "Hal and Ann seated, both ready, the races known";

  page->onStartClicked();
  ASSERT_NE(page->FindChildByName(kvString(UIInet_HostPage::kWaitingName), false), nullptr) << "the game started";
  Activate(*ann);
  OtherRuns(*ann, new JobClientPrepareForGame(TransportURI(u"udp", u"", u"127.0.0.1", nullptr), ann->queue));
  ASSERT_TRUE(FrameUntil(page, UIInet_HostPage::kWaitingName, [&] { return !heard->sent.empty(); }))
      << State(page, UIInet_HostPage::kWaitingName);
  ASSERT_TRUE(FrameUntil(page, UIInet_HostPage::kWaitingName, [&] { return other->IsFinished(); }));
  EXPECT_FALSE(other->IsFailed()) << kvString(ErrorOf(*ann)).ToUtf8();
  ASSERT_EQ(heard->sent.size(), 1u);
  EXPECT_EQ(heard->sent[0].mode, logic::COMBAT_PARAMS::kModeHost);
  EXPECT_EQ(heard->sent[0].scenario, u"sample_mp_duel");
  EXPECT_EQ(heard->sent[0].combatants, kCombatants);
  EXPECT_EQ(heard->sent[0].races, kRaces);
  EXPECT_EQ(heard->sent[0].nicks, kCombatants);
  EXPECT_EQ(hal->players.list.size(), 2u) << "the match players list of the host's copy";
}

TEST_F(InetStagingRoadTest, TheClientsPageFollowsTheGameStartToTheHostsSteamAddressAndRaisesStartCombat) {
  // Hal's copy hosts the duel: the keys its host page and rows would write.
  Activate(*hal);
  steam.SetLocalUser(steam.AddUser());
  const char* steamId = gs::GetLocalSteamIdString();
  ASSERT_NE(steamId, nullptr);
  const kvString halSteam = kvString::FromUtf8(steamId);
  steam.SetLocalUser(1);
  Peer(*hal).SetKey(kGroup, u"Hal", u"STID", halSteam.c_str());
  // Ann's copy published its own, as every copy does when it joins the group room; it is what
  // Hal's services know her Steam connection by.
  Activate(*ann);
  Peer(*ann).SetKey(kGroup, u"Ann", u"STID", kOtherSteamId);
  ASSERT_TRUE(HostStagingRoom(*hal));
  ASSERT_EQ(Peer(*hal).SetReady(true), 3);
  ASSERT_TRUE(JoinStagingRoom(*ann, *hal));
  Activate(*hal);
  for (const auto& [key, value] : {std::pair{u"MN", u"sample_mp_duel"}, std::pair{u"RI", u"1"},
                                   std::pair{u"RQ", u"1"}, std::pair{u"SlSt0", u"0"}, std::pair{u"SlSt1", u"0"},
                                   std::pair{u"Race0", u"usa"}, std::pair{u"Race1", u"ger"}})
    Peer(*hal).SetRoomKey(kStaging, key, value);
  Peer(*hal).SetKey(kStaging, u"Hal", u"Cbt", u"0");
  Peer(*hal).SetKey(kStaging, u"Ann", u"Cbt", u"1");
  Pump(4);

  MakeScreen(*ann);
  auto* page = new UIInet_ClientPage(screen->GetGuiPlace());
  ASSERT_NE(page->GetReadyButton(), nullptr) << "the sample's page is complete";
  ASSERT_TRUE(FrameUntil(page, UIInet_ClientPage::kWaitingName, [&] {
    return screen->m_CombatParams.combatants == kCombatants && screen->m_CombatParams.races == kRaces;
  })) << "the watcher follows the room";
  EXPECT_EQ(screen->m_CombatParams.scenario, u"sample_mp_duel");
  ASSERT_EQ(Peer(*ann).SetReady(true), 3);
  ASSERT_TRUE(FrameUntil(page, UIInet_ClientPage::kWaitingName, [&] {
    Activate(*hal);
    const bool ready = Peer(*hal).IsGameReady();
    Activate(*ann);
    return ready;
  }));

  Activate(*hal);
  OtherRuns(*hal, new JobHostPrepareForGame(false, 0, hal->queue));
  Activate(*hal);
  ASSERT_EQ(Peer(*hal).StartGame(), 3);
  Activate(*ann);
  ASSERT_TRUE(FrameUntil(page, UIInet_ClientPage::kWaitingName, [&] {
    return page->FindChildByName(kvString(UIInet_ClientPage::kWaitingName), false) != nullptr;
  })) << "the game start opened the dialog";
  EXPECT_TRUE(std::u16string_view(screen->m_CombatParams.uri).starts_with(u"steam://"))
      << screen->m_CombatParams.uri.ToUtf8();
  ASSERT_TRUE(FrameUntil(page, UIInet_ClientPage::kWaitingName, [&] { return !heard->sent.empty(); }))
      << State(page, UIInet_ClientPage::kWaitingName);
  ASSERT_TRUE(FrameUntil(page, UIInet_ClientPage::kWaitingName, [&] { return other->IsFinished(); }));
  EXPECT_FALSE(other->IsFailed()) << kvString(ErrorOf(*hal)).ToUtf8();
  ASSERT_EQ(heard->sent.size(), 1u);
  EXPECT_EQ(heard->sent[0].mode, logic::COMBAT_PARAMS::kModeJoin);
  EXPECT_EQ(heard->sent[0].combatants, kCombatants);
  EXPECT_EQ(heard->sent[0].races, kRaces);
  EXPECT_EQ(ann->players.list.size(), 2u) << "the match players list of the client's copy";
}

}  // namespace
