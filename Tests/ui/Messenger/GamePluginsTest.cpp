// The LAN game's plug-ins on two real copies in a stage (Ann published, Bob, and a lobby client
// "ghost" that no browser lists): the lobby's scenario gives the team size, the clients' "Cbt"
// their teams. The provider lists the copies with a slot, the all-players entry and, when the own
// team has two or more, the own-team entry; the protocol's game lines go through the browsed
// entries only.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/Online/gsLobbyClient.h"
#include "tests/ui/Messenger/GameScenariosXml.h"
#include "tests/ui/Messenger/LanMessengerFixture.h"
#include "ui/Messenger/IMContactId.h"
#include "ui/Messenger/IMGameLANProtocol.h"
#include "ui/Messenger/IMGameLANProvider.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace fieldrun_test {
namespace {

using kv::kvString;

class GamePluginsTest : public LanMessengerFixture {
 protected:
  void SetUp() override {
    LanMessengerFixture::SetUp();
    data.Initialize();
    data.SetInstance(&data);
    const std::string xml = GameScenariosXml();
    data.SetResourceReader([xml](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = xml;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"main.xml"));
    Report(*ann, u"Ann", u"client_waiting");
    Report(*bob, u"Bob", u"client_waiting");
    ASSERT_TRUE(TickUntil([&] { return Listed(*ann, u"client_waiting") && Listed(*bob, u"client_waiting"); }));
    gs::LocableGuard hold(*ann);
    lobby = ann->GetLobbyClient();
    gs::LobbyClientTable clients;
    for (const kvString& uid : {ann->GetUniqueId(), bob->GetUniqueId(), kvString(u"ghost")}) clients[uid].uid = uid;
    lobby->ApplyClients(clients);
  }
  void TearDown() override {
    core.reset();
    data.SetInstance(nullptr);
    LanMessengerFixture::TearDown();
  }
  // The plug-ins, made once the lobby is set.
  void MakePlugins() {
    auto players = std::make_unique<IMGameLANProvider>(core.get());
    provider = players.get();
    core->AddProvider(std::move(players));
    auto chat = std::make_unique<IMGameLANProtocol>(core.get());
    protocol = chat.get();
    core->AddProtocol(std::move(chat));
    core->UpdatePlugins();
  }
  // The lobby's replies as they arrive, with the events a joined client raises.
  void SetScenario(const char16_t* name) {
    lobby->ApplyKeyChange(kvString(u"MN"), kvString(name));
    kv::kvDataStorage payload;
    payload.Set(u"key", u"MN");
    payload.Set(u"value", name);
    Raise(u"LobbyClient.KeyUpdated", payload.Data(), payload.ByteSize());
  }
  void SetSlot(const kvString& uid, const char16_t* slot) {
    lobby->ApplyClientKeyChange(uid, kvString(u"Cbt"), kvString(slot));
  }
  void ClientsUpdated() { Raise(u"LobbyClient.ClientsUpdated", nullptr, 0); }
  void Raise(const char16_t* name, const void* payload, uint32_t size) {
    if (!sender.IsRegistered()) sender.SetName(&sender, kvString(u"GamePluginsTest"));
    m_events->PostEventByName(kvString(name), sender.GetEventerId(), payload, size);
    Process();
    if (m_queue != 0) m_events->ProcessQueue(0);
  }
  // The listed identities: uids, "all", "team"; the uids of own-team marked "+".
  std::set<std::u16string> Entries() {
    std::set<std::u16string> listed;
    for (const IMContact& contact : provider->GetContacts()) {
      if (contact.GetId() == kIMAllPlayersId) listed.insert(u"all");
      else if (contact.GetId() == kIMOwnTeamId) listed.insert(u"team");
      else {
        const kvString* team = nullptr;
        listed.insert(contact.GetId().id + (contact.GetAttribute(IMContact::kAttrTeam, team) ? u"+" + *team : u""));
      }
    }
    return listed;
  }

  kv::kvDataManager data;
  kv::kvEventer sender;
  gs::LobbyClient* lobby = nullptr;
  IMGameLANProvider* provider = nullptr;
  IMGameLANProtocol* protocol = nullptr;
};

TEST_F(GamePluginsTest, TheTeamSizeOfTheScenarioDecidesWhoIsListedAndTheOwnTeamEntry) {
  const std::u16string a = ann->GetUniqueId(), b = bob->GetUniqueId();
  struct Row {
    const char16_t* scenario;
    const char16_t* bobSlot;
    int32_t teamSize;
    std::set<std::u16string> listed;
  };
  const Row rows[] = {
      {u"duel", u"1", 1, {a + u"+0", b, u"all"}},             // each alone: no own-team entry
      {u"pairs", u"1", 2, {a + u"+0", b + u"+0", u"all", u"team"}},  // slots 0 and 1: team 0
      {u"pairs", u"2", 2, {a + u"+0", b, u"all"}},            // slot 2: team 1
      {u"crowd", u"1", 0, {u"all", u"team"}},                 // no teams: nobody, both entries
  };
  bool made = false;
  for (const Row& row : rows) {
    SetSlot(kvString(a), u"0");
    SetSlot(kvString(b), row.bobSlot);
    SetScenario(row.scenario);
    if (!made) MakePlugins();
    made = true;
    ClientsUpdated();
    EXPECT_EQ(provider->GetTeamSize(), row.teamSize) << kvString(row.scenario).ToUtf8();
    EXPECT_EQ(Entries(), row.listed) << kvString(row.scenario).ToUtf8() << " slot " << kvString(row.bobSlot).ToUtf8();
  }
  EXPECT_FALSE(protocol->SendToTeam(u"hi")) << "without teams the own-team entry cannot send";
  EXPECT_EQ(Chat().QueuedCount(), 0u);
}

TEST_F(GamePluginsTest, ASlotIsSeenAtTheNextUpdateAndANewScenarioRebuildsTheList) {
  const std::u16string a = ann->GetUniqueId(), b = bob->GetUniqueId();
  SetSlot(kvString(a), u"0");
  SetScenario(u"duel");
  MakePlugins();
  ASSERT_TRUE(provider->IsAvailable());
  EXPECT_EQ(Entries(), (std::set<std::u16string>{a + u"+0", u"all"})) << "Bob has no slot yet";
  SetSlot(kvString(b), u"1");
  EXPECT_EQ(Entries().count(b), 0u) << "not before the next update";
  ClientsUpdated();
  EXPECT_EQ(Entries(), (std::set<std::u16string>{a + u"+0", b, u"all"}));

  SetScenario(u"pairs");  // two against two: slots 0 and 1 are one team now
  EXPECT_EQ(provider->GetTeamSize(), 2);
  EXPECT_EQ(Entries(), (std::set<std::u16string>{a + u"+0", b + u"+0", u"all", u"team"}));

  SetScenario(u"");  // a cleared key changes nothing
  EXPECT_EQ(provider->GetTeamSize(), 2);
}

// The lines go to the lobby's clients through their browsed entries: Ann and Bob get one each,
// the unlisted "ghost" none, and the send still succeeds.
TEST_F(GamePluginsTest, GameLinesGoOnlyToBrowsedClientsAndArriveForTheirEntry) {
  SetSlot(ann->GetUniqueId(), u"0");
  SetSlot(bob->GetUniqueId(), u"1");
  SetSlot(kvString(u"ghost"), u"1");
  SetScenario(u"pairs");
  MakePlugins();
  // No lobby accepted this copy, so the protocol is not available: its team finder starts by hand.
  ASSERT_FALSE(protocol->IsAvailable());
  protocol->TeamFinderLAN::Start();
  EXPECT_EQ(protocol->GetMyTeam(), 0);
  EXPECT_TRUE(protocol->SendToAll(u"to all"));
  EXPECT_EQ(Chat().QueuedCount(), 2u) << "Ann and Bob; no line for the ghost";
  Pump();
  EXPECT_TRUE(protocol->SendToTeam(u"to team"));
  EXPECT_EQ(Chat().QueuedCount(), 2u) << "Ann and Bob are team 0; the ghost is too but unlisted";
  Pump();

  IMContact all(provider, kIMAllPlayersId);
  EXPECT_FALSE(protocol->SendMessage(all, u"x")) << "the copy was never accepted by a lobby";

  protocol->OnIncomingMessage(bob->GetUniqueId().c_str(), u"gg", u"all", 31);
  protocol->OnIncomingMessage(bob->GetUniqueId().c_str(), u"push", u"myteam", 32);
  protocol->OnIncomingMessage(bob->GetUniqueId().c_str(), u"odd", u"everyone", 33);
  ASSERT_EQ(core->history.size(), 2u);
  EXPECT_EQ(core->history[0].color, IMMessenger::kColorAllPlayers);
  EXPECT_TRUE(core->history[0].text.ends_with(u"gg"));
  EXPECT_EQ(core->history[1].color, IMMessenger::kColorOwnTeam);
  EXPECT_TRUE(core->history[1].text.ends_with(u"push"));
}

}  // namespace
}  // namespace fieldrun_test
