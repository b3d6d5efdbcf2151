// The game server's records: slots made from the battle description, saved and loaded under
// their names; the game info finding its scenario node again.
#include <gtest/gtest.h>

#include <memory>

#include "logic/Lockstep/GameInfo.h"
#include "logic/Lockstep/TimeCommands.h"
#include "tests/Support/LogCapture.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::GameClientInfo;
using logic::GameCombatantInfo;
using logic::GameInfo;

// <client><uid>U1</uid><combatants><combatant id="1" mode="human" race="germans" difficulty="2"/>
//   <combatant id="4" mode="ai" race="allies"/></combatants></client>
std::unique_ptr<kv::kvDMNode> ClientNode() {
  // The two combatants differ on purpose: the first carries a difficulty and the second has none,
  // so one node covers both a value that is read and one that stays at its default.
  auto client = std::make_unique<kv::kvDMNode>(u"client");
  client->SetValueByPath(u"uid", Variant::fromWString(u"U1"));
  kv::kvDMNode* combatants = client->AddChild(new kv::kvDMNode(u"combatants"));
  kv::kvDMNode* first = combatants->AddChild(new kv::kvDMNode(u"combatant"));
  first->SetAttribute(u"id", u"1");
  first->SetAttribute(u"mode", u"human");
  first->SetAttribute(u"race", u"germans");
  first->SetAttribute(u"difficulty", u"2");
  kv::kvDMNode* second = combatants->AddChild(new kv::kvDMNode(u"combatant"));
  second->SetAttribute(u"id", u"4");
  second->SetAttribute(u"mode", u"ai");
  second->SetAttribute(u"race", u"allies");
  return client;
}

// Uses one archive and one in-memory stream for both directions. A failed save returns false
// before anything is loaded, so a false result can come from either half.
template <class T>
bool RoundTrip(kv::Archive& ar, T& saved, T& loaded) {
  kv::kvMemStream stream;
  if (!kv::SaveRoot(ar, stream, saved)) return false;
  // Saving leaves the stream position behind the written data, so loading has to start again from
  // the beginning.
  stream.Seek(0, 0);
  return kv::LoadRoot(ar, stream, loaded);
}

TEST(GameClientInfo, IsMadeFromAClientNodeThroughItsFieldTables) {
  ASSERT_TRUE(logic::GameInfoTypesRegistered());
  const auto node = ClientNode();
  const auto slot = GameClientInfo::FromNode(node.get());
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->m_uid, u"U1");
  // The node holds neither a client id nor a session, so both stay at -1.
  EXPECT_EQ(slot->m_ClientID, -1);
  EXPECT_EQ(slot->m_session, -1);
  // Stops the test unless there are exactly two entries, because front() and back() below need a
  // filled list and must be different combatants.
  ASSERT_EQ(slot->m_Combataints.size(), 2u);
  const GameCombatantInfo& first = slot->m_Combataints.front();
  const GameCombatantInfo& second = slot->m_Combataints.back();
  EXPECT_EQ(first.m_combatantID, 1);
  EXPECT_EQ(first.m_mode, u"human");
  EXPECT_EQ(first.m_race, u"germans");
  EXPECT_EQ(first.m_difficulty, 2);
  EXPECT_EQ(second.m_combatantID, 4);
  EXPECT_EQ(second.m_difficulty, -1) << "no @difficulty";
  EXPECT_EQ(GameClientInfo::FromNode(nullptr), nullptr);
}

TEST(GameClientInfo, ASavedSlotKeepsItsIdStateCommandsAndCombatantsOnly) {
  const auto node = ClientNode();
  auto slot = GameClientInfo::FromNode(node.get());
  ASSERT_NE(slot, nullptr);
  slot->m_ClientID = 1;
  slot->m_State = 0x20;
  slot->m_session = 3;
  slot->m_checksum = 99;
  slot->m_Cmds.Add(std::make_unique<logic::cmd::protocol::AdjustClientTime>(5000));
  // Both archive kinds must give the same result. The holder and the target slot are made anew in
  // each pass, so nothing carries over from the first to the second.
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary archive" : "simple archive");
    ArchiveHolder holder;
    kv::Archive* ar = binary ? holder.CreateBinary() : holder.CreateSimple();
    GameClientInfo loaded;
    // These three values differ from both the saved ones and the defaults, which tells a reset
    // from a field left alone. The session, for example, is 3 in the saved slot and 8 here, and
    // must end as -1.
    loaded.m_uid = u"stale";
    loaded.m_session = 8;
    loaded.m_checksum = 5;
    ASSERT_TRUE(RoundTrip(*ar, *slot, loaded));
    EXPECT_EQ(loaded.m_ClientID, 1);
    EXPECT_EQ(loaded.m_State, 0x20u);
    ASSERT_EQ(loaded.m_Cmds.Size(), 1u);
    // The list hands out its commands by a base type, so the cast proves that loading rebuilt the
    // concrete command and not just some entry.
    const auto* time = dynamic_cast<const logic::cmd::protocol::AdjustClientTime*>(&loaded.m_Cmds.At(0));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->m_time, 5000);
    ASSERT_EQ(loaded.m_Combataints.size(), 2u);
    EXPECT_EQ(loaded.m_Combataints.front().m_combatantID, 1);
    EXPECT_EQ(loaded.m_Combataints.front().m_mode, u"human");
    EXPECT_EQ(loaded.m_Combataints.front().m_race, u"germans");
    // The saved slot had difficulty 2 from its node, so -1 here shows the value was dropped on the
    // way.
    EXPECT_EQ(loaded.m_Combataints.front().m_difficulty, -1) << "not saved";
    EXPECT_EQ(loaded.m_Combataints.back().m_combatantID, 4);
    EXPECT_TRUE(loaded.m_uid.empty());
    EXPECT_EQ(loaded.m_session, -1);
    EXPECT_EQ(loaded.m_checksum, 0u);
  }
}

class GameInfoTest : public test::DataManagerTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, since the lines below rely on the file table and manager it
    // provides.
    DataManagerTest::SetUp();
    Files()["game.xml"] =
        "<root><game><scenarios><single><scenario name=\"Arnhem\"/></single>"
        "<multi><scenario name=\"Bridge\"/></multi></scenarios></game></root>";
    ASSERT_TRUE(Manager().LoadRoot(u"game.xml"));
    ASSERT_NE(Manager().GetNode(u"/root/game/scenarios/multi/scenario"), nullptr);
  }
  // A game info saved with the name and loaded into a fresh one.
  GameInfo Reload(const char16_t* name, int32_t time) {
    // This node is a local outside the manager's data and dies on return. A loaded game info must
    // therefore get its node from the manager's tree by name.
    kv::kvDMNode description(u"scenario");
    description.SetAttribute(u"name", name);
    GameInfo saved(&description);
    EXPECT_EQ(saved.m_scenarioNode, &description);
    EXPECT_EQ(saved.m_sScenarioName, name);
    EXPECT_EQ(saved.m_Time, 0);
    saved.m_Time = time;
    ArchiveHolder holder;
    GameInfo loaded;
    // An EXPECT is used because gtest's fatal ASSERT macros cannot appear in a function that
    // returns a value; after a failure the loaded object is still returned.
    EXPECT_TRUE(RoundTrip(*holder.CreateSimple(), saved, loaded));
    return loaded;
  }
};

TEST_F(GameInfoTest, ALoadedGameInfoFindsItsScenarioByName) {
  const GameInfo loaded = Reload(u"Bridge", 4500);
  EXPECT_EQ(loaded.m_sScenarioName, u"Bridge");
  EXPECT_EQ(loaded.m_Time, 4500);
  EXPECT_EQ(loaded.m_scenarioNode, Manager().GetNode(u"/root/game/scenarios/multi/scenario"));
  // An unknown name does not make the load fail: Reload still expects success, and only the node
  // pointer is null.
  EXPECT_EQ(Reload(u"Nowhere", 0).m_scenarioNode, nullptr);
}

TEST_F(GameInfoTest, ANameThatWouldChangeTheQueryFindsNothing) {
  // Placed inside a quoted query condition, the first name would close the quote and add a second
  // path matching any scenario. The second starts with the real name Arnhem, so a cut-off match
  // would find a node.
  for (const char16_t* name : {u"x'] | //scenario['", u"Arnhem']", u"a]b"}) {
    // A new capture for each name keeps the first line checked below from belonging to an earlier
    // name.
    test::LogCapture log;
    EXPECT_EQ(Reload(name, 0).m_scenarioNode, nullptr) << kv::kvString(name).ToUtf8();
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().front().find(u"kvDMQuery::Build"), std::u16string::npos);
  }
}

}  // namespace
