/*
 * Saves and loads scenario trackers, alone or inside a whole battle, and checks that nothing that
 * matters for play is lost. The plain form is pinned byte for byte, a loaded tracker must write
 * the same bytes again, and the checksum must react to a change in many kinds of record but not to
 * posted events. The last test runs one battle through and another with a save and load in the
 * middle, and compares their checksums step by step. FillSampleTracker supplies the common
 * content, so the tests depend on it giving the same tracker each time.
 */
#include <gtest/gtest.h>
#include <lua.hpp>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/SavedBattle.h"
#include "tests/logic/Scenario/SampleTracker.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The tracker's bytes as the checksum writes them (plain values, no names).
Bytes SaveTracker(logic::ScenarioTracker& tracker) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  // EXPECT rather than ASSERT: gtest's ASSERT returns without a value, which a function with a
  // result doesn't allow. A failed save thus marks the test failed and still returns the bytes
  // written so far.
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateSimple(), stream, tracker));
  return stream.ToBytes();
}

// Answers the load's own result instead of checking it, since one test wants the load to fail. The
// copy gives the stream writable memory and is declared before it, so it outlives the stream.
bool LoadTracker(const Bytes& bytes, logic::ScenarioTracker& tracker) {
  Bytes copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  ArchiveHolder holder;
  return kv::LoadRoot(*holder.CreateSimple(), stream, tracker);
}

// Two digits a byte, high half first: 0x2c gives "2c". The bytes are unsigned, so the shift and
// the mask both stay within 0 to 15, the indices of the digit table.
std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// The sample tracker's plain form: every record kind, a point without description, an empty
// race table. A change here changes saved games and checksums.
constexpr const char* kSampleTrackerBytes =
    "0100000002000000000000000b0101000200000041be148a000000000090bb44000000400000c8430100000005000000"
    "000000001100000000000000000000000000000000000040000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000100000006000000610072006d006f0075007200"
    "0c0000000000000000000000000000000000000000000000010000000400000066006100730074000000000001000000"
    "0b0201000300000041be148a010000000000000000000000000000000000000000000000110000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000ffffffff00000000000000000000000000000000010000000000000000000000"
    "02000000050000000b0101000400000059517e330000c8410000000000000000000000400000c8430200000000000000"
    "000000000100000000000000000000000000000000000000000b01010005000000a8afacbe05000000000000000000f0"
    "420000a042000040410000c8430000004000000000040000004d0069006c006c00000000000100000008000000520069"
    "0066006c0065006d0065006e0000ffffffff060000000b0201000600000059517e330000000000000000ffffffff0000"
    "0000000000000200000000000000000000000100000000000000ffffffff0000000000000000000401000000ffffffff"
    "0200000005000000060000000000000001000000010000000300000001000000c4090000090000004f006e0054006900"
    "6d0065006f0075007400000d00000048006f006c006400200074006800650020006d0069006c006c0001000000000000"
    "00010000000300000001000020410000a0410000000000000000010000000d0000006d006500640061006c005f006300"
    "6f0075007200610067006500010000000d0000006d006500640061006c005f0063006f00750072006100670065000002"
    "000000080000005200690066006c0065006d0065006e000b0101000700000082b9e8d00401010000000000002c010000"
    "000000000100000000000000010000000100000000000000050000005300740075006b0061000b020100080000004d65"
    "1f3204010100000000000084030000000000000000000001000000010000000000003f60ea00000e0100000100000001"
    "00000060ea0000c8af00000e0100005a000000010000000400000061007800690073000900000068006500610064005f"
    "006100780069007300080000006100720074005f006100780069007300080000006100690072005f0061007800690073"
    "0000000000";

TEST(ScenarioTrackerArchive, TheSampleTrackerWritesItsFixedBytes) {
  logic::CombatState cs;
  scenario_test::FillSampleTracker(*cs.m_scenarioTracker);
  // Compared as hex text, so that a failure prints both forms and the place where they part can be
  // found.
  EXPECT_EQ(Hex(SaveTracker(*cs.m_scenarioTracker)), kSampleTrackerBytes);
}

TEST(ScenarioTrackerArchive, ALoadedTrackerSavesTheSameBytesAndStartsWithAnEmptyRing) {
  logic::CombatState saved;
  scenario_test::FillSampleTracker(*saved.m_scenarioTracker);
  // Posted before the save, so that an event reaching the archive would turn up in the loaded
  // ring.
  saved.m_scenarioTracker->postEvent(new logic::ScEvent<14>(u"not saved", 1));
  const Bytes bytes = SaveTracker(*saved.m_scenarioTracker);

  logic::CombatState cs;
  logic::ScenarioTracker& loaded = *cs.m_scenarioTracker;
  // The target is given old content first, three events and a medal, to show that loading replaces
  // what was there and does not add to it.
  for (int32_t i = 0; i < 3; ++i) loaded.postEvent(new logic::ScEvent<14>(u"before", i));
  loaded.giveMedal(u"replaced");
  ASSERT_TRUE(LoadTracker(bytes, loaded));
  EXPECT_EQ(loaded.GetEventRingPos(), 0);
  for (int32_t slot = 0; slot < logic::ScenarioTracker::kEventRingSize; ++slot)
    EXPECT_EQ(loaded.GetRingEvent(slot), nullptr);
  // The whole set is compared: "replaced" must be gone as well as the saved medal present.
  EXPECT_EQ(loaded.getPlayerMedals(), std::set<kv::kvString>{u"medal_courage"});
  ASSERT_NE(loaded.getControlPoint(6), nullptr);
  // A point without a description must come back with a null info, not with an empty record.
  EXPECT_EQ(loaded.getControlPoint(6)->info, nullptr);
  EXPECT_EQ(loaded.getControlPointIds(), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(loaded.getTimer(1), 2.5f);
  // The entry is held through a base class, so the load must also restore its concrete type.
  ASSERT_NE(dynamic_cast<const logic::BuyingAviationInfo*>(loaded.getBuyingInfo(u"Stuka")), nullptr);
  // Saving once more covers the fields not checked one by one above: whatever the load dropped or
  // altered would change these bytes.
  EXPECT_EQ(SaveTracker(loaded), bytes);
}

TEST(ScenarioTrackerArchive, AnyChangedValueChangesTheChecksum) {
  using Change = std::function<void(logic::ScenarioTracker&)>;
  // Each entry makes one small change to the filled sample, and the entries are spread over the
  // kinds of record the tracker keeps. The timer entry only pauses, so the pause itself has to
  // count and not just the time left. A new kind of saved value needs an entry here, or its
  // absence from the checksum goes unnoticed.
  const std::vector<std::pair<const char*, Change>> changes = {
      {"money", [](logic::ScenarioTracker& t) { t.giveMoney(0, 1); }},
      {"a statistic", [](logic::ScenarioTracker& t) { t.insertCombatant(1).statistics[16] = 1.0f; }},
      {"a modifier", [](logic::ScenarioTracker& t) { t.insertCombatant(1).modifiers.insert(u"slow"); }},
      {"a new combatant", [](logic::ScenarioTracker& t) { t.insertCombatant(2); }},
      {"a point's presence", [](logic::ScenarioTracker& t) { t.getControlPoint(5)->units[1] = 1; }},
      {"a capture", [](logic::ScenarioTracker& t) { t.getControlPoint(5)->capturedInfo.percent = 0.5f; }},
      {"a description", [](logic::ScenarioTracker& t) { t.getControlPoint(5)->info->reinforcement.clear(); }},
      {"a timer", [](logic::ScenarioTracker& t) { t.PauseTimer(1, true); }},
      {"a reinforcement point", [](logic::ScenarioTracker& t) { t.EnableReinforcementPoint(0, 3, false); }},
      {"a catalogue entry", [](logic::ScenarioTracker& t) { t.insertBuyingInfo(u"Tiger", std::make_unique<logic::BuyingCompanyInfo>()); }},
      {"an off-map setting", [](logic::ScenarioTracker& t) { t.offMapReinfByCombatant(1).artilleryDirection = 91; }},
      {"a race's support", [](logic::ScenarioTracker& t) { t.offMapReinfByRace(0).aviationReloadTime = 1; }},
      {"a race's texts", [](logic::ScenarioTracker& t) { t.race2HeadInfo(u"axis").headTexture.clear(); }},
      {"a medal", [](logic::ScenarioTracker& t) { t.giveMedal(u"medal_honour"); }},
      {"the end", [](logic::ScenarioTracker& t) { t.endGame(); }},
  };
  logic::CombatState base;
  scenario_test::FillSampleTracker(*base.m_scenarioTracker);
  const uint32_t crc = base.CalcCRC(0x2);
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // A fresh battle for each change, so that changes don't pile up and each one is tested by
    // itself.
    logic::CombatState cs;
    scenario_test::FillSampleTracker(*cs.m_scenarioTracker);
    // Two battles filled alike must agree first; otherwise the difference expected after the
    // change would prove nothing.
    EXPECT_EQ(cs.CalcCRC(0x2), crc);
    change(*cs.m_scenarioTracker);
    EXPECT_NE(cs.CalcCRC(0x2), crc);
  }
  // Posted events are left out of the checksum, so two battles may differ in their rings and still
  // count as equal.
  base.m_scenarioTracker->postEvent(new logic::ScEvent<14>(u"events are not saved", -2));
  EXPECT_EQ(base.CalcCRC(0x2), crc);
}

// The combatant's set names point 77, which the sample lacks. Saving doesn't object; it is the
// load that looks the id up, logs one error and answers false.
TEST(ScenarioTrackerArchive, AControlPointIdNamingNoLoadedPointFailsTheLoad) {
  logic::CombatState saved;
  scenario_test::FillSampleTracker(*saved.m_scenarioTracker);
  saved.m_scenarioTracker->insertCombatant(1).controlPointSet.insert(77);
  const Bytes bytes = SaveTracker(*saved.m_scenarioTracker);
  // Capturing starts after the save, so the single line counted below comes from the load.
  test::LogCapture log;
  logic::CombatState cs;
  EXPECT_FALSE(LoadTracker(bytes, *cs.m_scenarioTracker));
  ASSERT_EQ(log.Lines().size(), 1u);
  // rfind with position 0 tests for a prefix, which leaves the rest of the message free to change.
  EXPECT_EQ(log.Lines()[0].rfind(u"ERROR: ScenarioTracker::serialize: ", 0), 0u);
}

// Here the tracker travels inside a whole battle through the binary archive, not alone in the
// plain one.
TEST(ScenarioTrackerArchive, ACatalogueEntryKeepsItsCompanyPrototypeThroughASavedBattle) {
  logic::CombatState saved;
  auto entry = std::make_unique<logic::BuyingCompanyInfo>();
  entry->companyPrototype = logic::GetDummyCompanyPrototype();
  saved.m_scenarioTracker->insertBuyingInfo(u"Riflemen", std::move(entry));
  Bytes bytes;
  {
    ArchiveHolder holder;
    kv::kvMemStream stream;
    combat_test::SavedBattle game{saved};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, game));
    bytes = stream.ToBytes();
  }
  logic::CombatState cs;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  combat_test::SavedBattle game{cs};
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, game));
  ASSERT_NE(cs.m_scenarioTracker->getBuyingInfo(u"Riflemen"), nullptr);
  // Compares addresses: the loaded entry must point at the shared prototype itself, not at a copy
  // with equal values.
  EXPECT_EQ(cs.m_scenarioTracker->getBuyingInfo(u"Riflemen")->companyPrototype, logic::GetDummyCompanyPrototype());
}

// A battle whose tracker is the sample with its repeater, its timer's function recording the
// call in the battle's own script state.
struct TimedBattle {
  // Sets only the Lua side. Filling is a separate step because the battle that is loaded must
  // start without the sample and get its tracker and repeater from the archive.
  TimedBattle() {
    tracker().setTimerLuaState(&lua);
    EXPECT_TRUE(lua.ExecuteString("fired = false\nfunction OnTimeout(h) fired = true end", false));
  }
  logic::ScenarioTracker& tracker() { return *cs.m_scenarioTracker; }
  void Fill() {
    scenario_test::FillSampleTracker(tracker());
    auto repeater = std::make_unique<logic::eval::Repeater<logic::ScenarioTracker>>(&tracker());
    repeater->Init(-1, 0, -1);
    // The queue takes over the repeater, and RunUntil then ticks the tracker through it; without
    // it the game time would pass and the timer stand still.
    cs.m_evaluationQueue->Add(std::move(repeater));
  }
  // Reads the flag from this battle's own Lua state and pops it again, since it is called at each
  // step until the function has run and would otherwise fill the stack.
  bool Fired() {
    lua_State* state = lua.GetState();
    lua_getglobal(state, "fired");
    const bool fired = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return fired;
  }
  // Runs to the time; the tracker's checksum then, and the first time the function had run.
  void RunTo(int32_t time) {
    cs.m_evaluationQueue->RunUntil(time);
    crcs.push_back(cs.CalcCRC(0x2));
    if (firedAt == -1 && Fired()) firedAt = time;
  }

  logic::CombatState cs;
  LuaState lua;
  // One checksum for each RunTo, in order, so two battles compare only if they were run to the
  // same times.
  std::vector<uint32_t> crcs;
  // The end of the step in which the call was first seen, so exact to the 50 ms step; -1 until
  // then.
  int32_t firedAt = -1;
};

// The save comes at 1050 ms, long before the timer runs out at 2500, so the rest of the countdown
// and the time of the next tick must both come from the archive.
TEST(ScenarioTrackerArchive, ABattleSavedWhileATimerRunsGoesOnAsIfNeverSaved) {
  TimedBattle uninterrupted;
  uninterrupted.Fill();
  for (int32_t time = 50; time <= 4000; time += 50) uninterrupted.RunTo(time);
  ASSERT_EQ(uninterrupted.firedAt, 2500) << "ticks from 0 on: the one at 2500 finds the timer out";

  TimedBattle first;
  first.Fill();
  for (int32_t time = 50; time <= 1050; time += 50) first.RunTo(time);
  Bytes bytes;
  {
    ArchiveHolder holder;
    kv::kvMemStream stream;
    combat_test::SavedBattle game{first.cs};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinarySigned("", 0, false), stream, game));
    bytes = stream.ToBytes();
  }
  TimedBattle loaded;
  {
    kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ArchiveHolder holder;
    combat_test::SavedBattle game{loaded.cs};
    ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinarySigned("", 0, false), stream, game));
  }
  // Takes over the 21 checksums up to 1050; the 59 steps from 1100 to 4000 make 80, as many as in
  // the uninterrupted run. Comparing the lists then finds any step at which the loaded battle
  // strays.
  loaded.crcs = first.crcs;
  for (int32_t time = 1100; time <= 4000; time += 50) loaded.RunTo(time);
  EXPECT_EQ(loaded.crcs, uninterrupted.crcs);
  EXPECT_EQ(loaded.firedAt, uninterrupted.firedAt);
  // The saved battle stopped at 1050 and its function never ran, so the call seen above was made
  // in the loaded battle's own state.
  EXPECT_FALSE(first.Fired());
}

}  // namespace
