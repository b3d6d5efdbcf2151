// The battle start parameters: payload reading and writing, the archive round trip, and the
// "_server" description built from them and a scenario's combatant entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Random/Random.h"
#include "logic/Game/CombatParams.h"
#include "logic/Game/ServerDescription.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::COMBAT_PARAMS;

// Gives the fields values that differ from an empty record, and the five plain numbers differ from
// each other, so two swapped fields would show up in ExpectSame.
COMBAT_PARAMS Filled() {
  COMBAT_PARAMS p;
  p.scenario = u"MyBattle";
  p.uri = u"tcp://host:1";
  p.mode = 3;
  p.difficulty = 2;
  p.victory = 4;
  p.resources_quantity = 5;
  p.resources_increase = 6;
  p.additional_flags = COMBAT_PARAMS::kFlagNoAi | COMBAT_PARAMS::kFlagNoDecorations;
  // Slot 15 is the highest one that reading accepts, so the pair covers both ends of the range 0
  // to 15.
  p.combatants = {{0, u"uid0"}, {15, u"uid15"}};
  p.races = {{1, u"german"}};
  p.modes = {{1, u"human"}, {2, u"ai"}};
  // The equals sign and the line break would split a plain key=value text, so this nick shows that
  // such characters survive the payload.
  p.nicks = {{0, u"Ann=1\nB"}};
  return p;
}

// Compares field by field without stopping, so a failed round trip names every field that differs.
// A field added to COMBAT_PARAMS must be added here and in Filled, or its loss goes unnoticed.
void ExpectSame(const COMBAT_PARAMS& a, const COMBAT_PARAMS& b) {
  EXPECT_EQ(a.scenario, b.scenario);
  EXPECT_EQ(a.uri, b.uri);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.difficulty, b.difficulty);
  EXPECT_EQ(a.victory, b.victory);
  EXPECT_EQ(a.resources_quantity, b.resources_quantity);
  EXPECT_EQ(a.resources_increase, b.resources_increase);
  EXPECT_EQ(a.additional_flags, b.additional_flags);
  EXPECT_EQ(a.combatants, b.combatants);
  EXPECT_EQ(a.races, b.races);
  EXPECT_EQ(a.modes, b.modes);
  EXPECT_EQ(a.nicks, b.nicks);
}

// A default record and one read from an empty payload are different things: the first has usable
// defaults such as difficulty 1, the second marks its texts EMPTY and reads its numbers as 0.
TEST(CombatParamsTest, DefaultsAndAnEmptyPayload) {
  const COMBAT_PARAMS fresh;
  EXPECT_EQ(fresh.scenario, u"UNKNOWN");
  EXPECT_EQ(fresh.uri, u"about:blank");
  EXPECT_EQ(fresh.difficulty, 1);
  EXPECT_EQ(fresh.resources_quantity, 1);

  // The braces matter: with parentheses this line would declare a function instead of a variable.
  const COMBAT_PARAMS empty{kv::kvDataStorage()};
  EXPECT_EQ(empty.scenario, u"EMPTY");
  EXPECT_EQ(empty.uri, u"EMPTY");
  EXPECT_EQ(empty.mode, 0);
  EXPECT_EQ(empty.difficulty, 0) << "a payload without difficulty reads 0, not the default 1";
  EXPECT_EQ(empty.resources_quantity, 0);
  EXPECT_TRUE(empty.combatants.empty() && empty.races.empty() && empty.modes.empty() && empty.nicks.empty());
}

TEST(CombatParamsTest, WriteThenReadGivesTheRecordBackAndCopiesKeepEveryField) {
  const COMBAT_PARAMS original = Filled();
  kv::kvDataStorage storage;
  original.Write(storage);
  ExpectSame(COMBAT_PARAMS(storage), original);
  // Starts from the defaults, so a field that assignment forgot would keep its default and differ
  // from the original.
  COMBAT_PARAMS assigned;
  assigned = original;
  ExpectSame(assigned, original);
  ExpectSame(COMBAT_PARAMS(original), original);
}

TEST(CombatParamsTest, SlotsFrom16AndEmptyTextsAreNotRead) {
  COMBAT_PARAMS p = Filled();
  p.combatants[16] = u"late";
  // An empty text counts as no entry at all, so slot 3 is missing after reading although it lies
  // within the range.
  p.races[3] = u"";
  p.nicks[20] = u"far";
  kv::kvDataStorage storage;
  // Writing has no slot limit, unlike reading: combatant16 lands in the storage and is dropped
  // only on the way back.
  p.Write(storage);
  EXPECT_EQ(storage.Get(u"combatant16"), u"late") << "written";
  const COMBAT_PARAMS back(storage);
  // The three additions are the sole differences between p and Filled, so a fresh Filled is the
  // expected result once they are dropped.
  EXPECT_EQ(back.combatants, Filled().combatants);
  EXPECT_EQ(back.races, Filled().races);
  EXPECT_EQ(back.nicks, Filled().nicks);
}

TEST(CombatParamsTest, ArchiveRoundTripAndDamagedData) {
  COMBAT_PARAMS original = Filled();
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateBinary();
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(ar, stream, original));
  std::vector<uint8_t> bytes = stream.ToBytes();
  COMBAT_PARAMS back;
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ASSERT_TRUE(kv::LoadRoot(ar, in, back));
  ExpectSame(back, original);

  // Half of the bytes cannot hold the whole record. The load must report failure, and the content
  // of the record is then left unchecked.
  bytes.resize(bytes.size() / 2);
  COMBAT_PARAMS cut;
  kv::kvMemStream half(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  EXPECT_FALSE(kv::LoadRoot(ar, half, cut));
}

// Holds a scenario tree that AddCombatant fills and BuildServerDescription extends with a _server
// branch, which Combatants turns into short texts. Input and result share this one tree, so a
// description from an earlier build is still there when a later build refuses.
class ServerDescriptionTest : public testing::Test {
 protected:
  ServerDescriptionTest() : m_scenario(u"scenario") {}
  void AddCombatant(const char16_t* id, const char16_t* mode, const char16_t* race) {
    kv::kvDMNode* list = m_scenario.GetNode(u"combat/combatants");
    // The first call creates the combat/combatants path and later calls append to it, so the order
    // of calls is the scenario order.
    if (list == nullptr) list = m_scenario.AddChild(new kv::kvDMNode(u"combat"))->AddChild(new kv::kvDMNode(u"combatants"));
    kv::kvDMNode* entry = list->AddChild(new kv::kvDMNode(u"combatant"));
    entry->SetAttribute(u"id", id);
    entry->SetAttribute(u"mode", mode);
    entry->SetAttribute(u"race", race);
  }
  // Each combatant of the description as "id mode race difficulty".
  std::vector<std::u16string> Combatants() {
    std::vector<std::u16string> out;
    kv::kvDMNode* list = m_scenario.GetNode(u"_server/clients/client/combatants");
    // Without a description the result is an empty list, not a failure.
    if (list == nullptr) return out;
    for (kv::kvDMNode* c = list->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      const kv::kvString* difficulty = c->GetAttribute(u"difficulty");
      // The id, mode and race are dereferenced unchecked and must be present. The difficulty is
      // optional: a local game gives "1 ai german 3", a replay's observer just "2 observer
      // neutral".
      out.push_back(*c->GetAttribute(u"id") + u" " + *c->GetAttribute(u"mode") + u" " + *c->GetAttribute(u"race") +
                    (difficulty ? u" " + *difficulty : u""));
    }
    return out;
  }

  kv::kvDMNode m_scenario;
  // The fixed seed makes each run draw the same numbers.
  app::RandomCongruent m_random{7};
};

TEST_F(ServerDescriptionTest, PlayersComeFirstInReverseScenarioOrder) {
  AddCombatant(u"0", u"ai", u"russian");
  AddCombatant(u"1", u"ai", u"german");
  AddCombatant(u"2", u"ai", u"us");
  COMBAT_PARAMS p;
  p.mode = COMBAT_PARAMS::kModeLocal;
  p.difficulty = 3;
  // The slots named here are the players. Scenario order is 0, 1, 2, so players 2 and 0 come out
  // first in reverse, followed by the unclaimed 1.
  p.combatants = {{0, u"me"}, {2, u"you"}};
  // Modes and races override the scenario per slot: 2 turns human but keeps us, while 0 turns
  // british but keeps ai.
  p.modes = {{2, u"human"}};
  p.races = {{0, u"british"}};
  ASSERT_TRUE(logic::BuildServerDescription(p, &m_scenario, m_random));
  EXPECT_EQ(Combatants(), (std::vector<std::u16string>{u"2 human us 3", u"0 ai british 3", u"1 ai german 3"}));
  const std::u16string uid = m_scenario.GetNode(u"_server/clients/client/uid")->getValue().toWString();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The rest of the uid is left open.
  EXPECT_EQ(uid.rfind(u"LocalUID_", 0), 0u) << std::string(uid.begin(), uid.end());
}

TEST_F(ServerDescriptionTest, AReplayGetsOneObserverInTheFirstFreeSlot) {
  AddCombatant(u"0", u"human", u"german");
  AddCombatant(u"1", u"ai", u"russian");
  // Slots 0, 1 and 3 are taken, so the first gap is 2. The observer replaces the whole list,
  // including the player named in the parameters.
  AddCombatant(u"3", u"ai", u"us");
  COMBAT_PARAMS p;
  p.mode = COMBAT_PARAMS::kModeReplay;
  p.combatants = {{0, u"me"}};
  ASSERT_TRUE(logic::BuildServerDescription(p, &m_scenario, m_random));
  EXPECT_EQ(Combatants(), std::vector<std::u16string>{u"2 observer neutral"});
}

TEST_F(ServerDescriptionTest, OtherModesAndScenariosWithoutCombatantsKeepTheOldDescription) {
  AddCombatant(u"0", u"ai", u"german");
  COMBAT_PARAMS p;
  p.mode = COMBAT_PARAMS::kModeLocal;
  // Leaves the description "0 ai german 1" behind, with the default difficulty 1. The last check
  // of this test depends on it.
  ASSERT_TRUE(logic::BuildServerDescription(p, &m_scenario, m_random));
  for (int32_t mode : {0, 3, 4}) {
    p.mode = mode;
    EXPECT_FALSE(logic::BuildServerDescription(p, &m_scenario, m_random));
  }
  EXPECT_FALSE(logic::BuildServerDescription(p, nullptr, m_random));

  // Detach unhooks the node from the tree and leaves it to the caller to delete.
  delete m_scenario.GetChild(u"combat")->Detach();
  // Back to a mode that is built, so the refusal now comes from the missing combatants.
  p.mode = COMBAT_PARAMS::kModeLocal;
  // The same message goes to two channels, and each capture listens to one of them.
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  test::LogCapture status(kv::kLogChannelStatus, u"test://status");
  EXPECT_FALSE(logic::BuildServerDescription(p, &m_scenario, m_random));
  EXPECT_NE(file.Text().find(u"Invalid scenario preferences. RTFM"), std::u16string::npos);
  EXPECT_NE(status.Text().find(u"Invalid scenario preferences. RTFM"), std::u16string::npos);
  EXPECT_EQ(Combatants(), std::vector<std::u16string>{u"0 ai german 1"}) << "the old description stays";
}

}  // namespace
