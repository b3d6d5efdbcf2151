// The combat state in an archive: what a saved battle keeps, and loads that must fail cleanly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/logic/Combat/SampleBattle.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/MovementReviewer.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Tactics/Tactics.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/SavedBattle.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/StringId.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test of the suite runs once per value. The kind has to be the same for saving and loading,
// as both sides build their archive from it.
enum class Kind { Binary, BinaryUnnamed, Simple };

// Callers do not delete the returned archive; they keep the holder alive for as long as they use
// it.
kv::Archive* Make(ArchiveHolder& holder, Kind kind) {
  switch (kind) {
    case Kind::Binary: return holder.CreateBinary();
    case Kind::BinaryUnnamed: return holder.CreateBinarySigned("", 0, false);
    case Kind::Simple: return holder.CreateSimple();
  }
  // Reached only with a value outside the enumeration, since each named kind returns from the
  // switch.
  return nullptr;
}

// Checks with EXPECT and not ASSERT, because a googletest ASSERT returns without a value and
// cannot be used in a function that returns one.
Bytes Save(Kind kind, logic::CombatState& cs) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  combat_test::SavedBattle game{cs};
  EXPECT_TRUE(kv::SaveRoot(*Make(holder, kind), stream, game));
  return stream.ToBytes();
}

bool Load(Kind kind, const Bytes& bytes, logic::CombatState& cs) {
  // The stream wants a writable pointer while the caller's bytes are const. The copy is declared
  // before the stream so that it outlives it.
  Bytes copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  ArchiveHolder holder;
  combat_test::SavedBattle game{cs};
  return kv::LoadRoot(*Make(holder, kind), stream, game);
}

class CombatStateArchive : public testing::TestWithParam<Kind> {};

// Walks the tables, then the links between objects, then the counters, and ends with a second save
// that must give the same bytes. The second save also covers members that are not checked by name.
TEST_P(CombatStateArchive, ALoadedBattleHasTheSameTablesLinksAndCountersAndSavesTheSameBytes) {
  Bytes saved;
  {
    // The inner scope ends the saved state before the loading one is built, because a state makes
    // itself the process's current one on construction.
    logic::CombatState cs;
    combat_test::FillSampleBattle(cs);
    saved = Save(GetParam(), cs);
  }
  logic::CombatState cs;
  ASSERT_TRUE(Load(GetParam(), saved, cs));
  EXPECT_EQ(cs.m_units.Count(), 5);
  EXPECT_EQ(cs.m_companies.Count(), 3);
  EXPECT_EQ(cs.m_groups.Count(), 1);
  EXPECT_EQ(cs.m_combatants.Count(), 3);
  const logic::Company* riflemen = cs.GetCompany(1000);
  ASSERT_NE(riflemen, nullptr);
  EXPECT_EQ(riflemen->m_units, (std::list<int32_t>{0, 1}));
  EXPECT_EQ(riflemen->m_transportCompany, 1010);
  EXPECT_EQ(riflemen->GetPrototype(), logic::GetDummyCompanyPrototype());
  EXPECT_EQ(cs.GetCompany(1001)->m_Tag, 7);
  EXPECT_EQ(cs.GetCompany(1001)->m_groupID, 0);
  EXPECT_EQ(cs.GetGroup(0)->m_companies, std::list<int32_t>{1001});
  ASSERT_NE(cs.GetGroup(0)->currentOrder(), nullptr);
  EXPECT_EQ(cs.GetCombatant(0)->m_PrimaryCompanyID, 1000);
  EXPECT_EQ(cs.GetCombatant(1)->m_Enemies, std::set<int32_t>{0});
  EXPECT_EQ(cs.GetCombatant(2)->m_combatantState, logic::Combatant::kStateNeutral);
  // Unit 4 is the one without a company, so -1 has to survive the trip as well.
  EXPECT_EQ(cs.GetUnit(4)->m_companyID, -1);
  // The height is 0.25 x 20.5 = 5.125, which a float holds exactly, so comparing for equality
  // works.
  EXPECT_EQ(cs.GetUnit(3)->m_position, (logic::Position{20.5f, -0.5f, 0.25f * 20.5f}));
  // The key packs 2 into the upper 16 bits and 1003 into the lower ones, 131072 + 1003 = 132075.
  // The value has to be the loaded state's own tactics object, not an address from the saved one.
  EXPECT_EQ(cs.m_ModifierDataMap.at((2u << 16) | 1003u), cs.m_tactics.get());
  // The sample's evaluation, the repeaters of the state controller, the tactics layer, the traffic
  // controller, the movement reviewer, the line-of-fire cache and the scenario tracker, which name
  // the loaded objects, and the battle's three updaters (weapons, the dead, idle units).
  const auto periodic = cs.m_evaluationQueue->PeriodicInRunOrder();
  // One evaluation of the sample, six repeaters and three updaters make ten. A load that
  // registered its repeaters a second time would show up here.
  ASSERT_EQ(periodic.size(), 10u);
  const logic::eval::Repeater<logic::Tactics>* tactics = nullptr;
  const logic::eval::Repeater<logic::TrafficController>* traffic = nullptr;
  const logic::eval::Repeater<logic::MovementReviewer>* reviewer = nullptr;
  const logic::eval::Repeater<logic::ScenarioTracker>* tracker = nullptr;
  // The casts pick the repeaters by type, so the test does not depend on their run order; a
  // pointer left null means that the repeater is missing.
  for (const logic::Evaluation* evaluation : periodic) {
    if (auto* repeater = dynamic_cast<const logic::eval::Repeater<logic::Tactics>*>(evaluation)) tactics = repeater;
    if (auto* repeater = dynamic_cast<const logic::eval::Repeater<logic::TrafficController>*>(evaluation)) traffic = repeater;
    if (auto* repeater = dynamic_cast<const logic::eval::Repeater<logic::MovementReviewer>*>(evaluation)) reviewer = repeater;
    if (auto* repeater = dynamic_cast<const logic::eval::Repeater<logic::ScenarioTracker>*>(evaluation)) tracker = repeater;
  }
  ASSERT_NE(tactics, nullptr);
  EXPECT_EQ(tactics->GetRunnable(), cs.m_tactics.get());
  ASSERT_NE(traffic, nullptr);
  EXPECT_EQ(traffic->GetRunnable(), cs.m_trafficCtrlr.get());
  ASSERT_NE(reviewer, nullptr);
  EXPECT_EQ(reviewer->GetRunnable(), cs.m_MovementReviewer.get());
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetRunnable(), cs.m_scenarioTracker.get());
  // The counters carry on where the saved battle stopped.
  EXPECT_EQ(cs.m_nextUnitID, 5);
  // The next id is below that of company 1010, which is allowed as long as 1002 itself is free.
  EXPECT_EQ(cs.m_nextCompanyID, 1002);
  // Has to come before the next line, which adds a company and so changes the state.
  EXPECT_EQ(Save(GetParam(), cs), saved);
  EXPECT_EQ(cs.AddCompany(std::make_unique<logic::Company>(), 0, -1), 1002);
}

TEST_P(CombatStateArchive, EveryCutOfASavedBattleFailsOrLoadsWithoutHarm) {
  Bytes saved;
  {
    logic::CombatState cs;
    combat_test::FillSampleBattle(cs);
    saved = Save(GetParam(), cs);
  }
  test::LogCapture quiet;
  // Tries each length up to 64 and then takes growing steps: 2 bytes at 64, 11 at 640. This keeps
  // the number of loads small for a large save, and the full length is never reached.
  for (size_t size = 0; size < saved.size(); size += 1 + size / 64) {
    const Bytes cut(saved.begin(), saved.begin() + static_cast<long>(size));
    // A new state for each cut, so nothing left by an earlier load can hide or cause a failure.
    logic::CombatState cs;
    // A cut that still loads is accepted without further checks; the test is about the failed
    // ones.
    if (Load(GetParam(), cut, cs)) continue;
    // A failed load leaves a state that can still be walked and destroyed.
    for (auto [id, company] : cs.m_companies)
      if (company) company->GetCenterAndDirection();
  }
}

TEST_P(CombatStateArchive, AStateThatWouldHandOutUsedIdsOrNamesRecordsWronglyFailsTheLoad) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*forge)(logic::CombatState&);
  };
  // Each entry breaks one rule of the sample battle: a record's id equals its key, the next ids
  // are free and not negative, links name existing records, and both ends of a link agree. Company
  // 1000, for example, may not list unit 4, which belongs to no company.
  const Case cases[] = {
      {"company under another id", [](logic::CombatState& cs) { cs.GetCompany(1000)->m_companyID = 1001; }},
      {"unit under another id", [](logic::CombatState& cs) { cs.GetUnit(2)->m_unitID = 7; }},
      {"group under another id", [](logic::CombatState& cs) { cs.GetGroup(0)->m_groupID = 3; }},
      {"combatant under another id", [](logic::CombatState& cs) { cs.GetCombatant(1)->m_combatantID = 0; }},
      {"next unit id used", [](logic::CombatState& cs) { cs.m_nextUnitID = 4; }},
      {"next company id used", [](logic::CombatState& cs) { cs.m_nextCompanyID = 1010; }},
      {"negative counter", [](logic::CombatState& cs) { cs.m_nextMapEntityID = -5; }},
      {"company lists a missing unit", [](logic::CombatState& cs) { cs.GetCompany(1000)->m_units.push_back(99); }},
      {"company lists a unit without company", [](logic::CombatState& cs) { cs.GetCompany(1000)->m_units.push_back(4); }},
      {"company names a missing owner", [](logic::CombatState& cs) { cs.GetCompany(1000)->m_combatantID = 9; }},
      {"company names a missing group", [](logic::CombatState& cs) { cs.GetCompany(1000)->m_groupID = 5; }},
      {"empty combatant slot", [](logic::CombatState& cs) { cs.m_combatants.InsertAt(5, nullptr); }},
      {"group lists a company not in it", [](logic::CombatState& cs) { cs.GetGroup(0)->m_companies.push_back(1000); }},
  };
  for (const Case& c : cases) {
    Bytes saved;
    {
      logic::CombatState cs;
      combat_test::FillSampleBattle(cs);
      c.forge(cs);
      // Saving the damaged state is expected to succeed, so the rules are enforced by the load
      // alone.
      saved = Save(GetParam(), cs);
    }
    test::LogCapture log;
    logic::CombatState cs;
    EXPECT_FALSE(Load(GetParam(), saved, cs)) << c.what;
    // The name in the log shows that the state's own check refused the data, and not some earlier
    // failure in the stream.
    EXPECT_NE(log.Text().find(u"CombatState::Serialize"), std::u16string::npos) << c.what;
  }
}

// Rewrites every stored copy of one class id as another; the count of copies rewritten.
int ReplaceClassId(Bytes& bytes, const char* from, const char* to) {
  const uint32_t a = StringId::Of(from), b = StringId::Of(to);
  int replaced = 0;
  // Looks at every byte offset, since an id need not be aligned. Adding 4 on the left side avoids
  // the wrap that size minus 4 would give for fewer than four bytes.
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    uint32_t v = 0;
    // Reads the lowest byte first: 01 02 03 04 becomes 0x04030201. The replacement is written in
    // the same order.
    for (int k = 3; k >= 0; --k) v = (v << 8) | bytes[i + static_cast<size_t>(k)];
    if (v != a) continue;
    for (int k = 0; k < 4; ++k) bytes[i + static_cast<size_t>(k)] = static_cast<uint8_t>(b >> (8 * k));
    ++replaced;
  }
  return replaced;
}

TEST_P(CombatStateArchive, AUnitOfAnUnregisteredClassFailsTheLoadWhileItsSecondKeyLoads) {
  Bytes saved;
  {
    logic::CombatState cs;
    combat_test::FillSampleBattle(cs);
    saved = Save(GetParam(), cs);
  }
  Bytes otherKey = saved;
  // Five copies, one per unit. The exact count also shows that no other four bytes happened to
  // match the id.
  ASSERT_EQ(ReplaceClassId(otherKey, "logic::Unit", "class logic::Unit"), 5);
  {
    logic::CombatState cs;
    EXPECT_TRUE(Load(GetParam(), otherKey, cs));
    EXPECT_EQ(cs.m_units.Count(), 5);
  }
  Bytes unknown = saved;
  // The new id has the same length as the old one, so the rest of the save stays readable and only
  // the class lookup can fail.
  ASSERT_EQ(ReplaceClassId(unknown, "logic::Unit", "logic::UnitOfAnotherBuild"), 5);
  test::LogCapture log;
  logic::CombatState cs;
  EXPECT_FALSE(Load(GetParam(), unknown, cs));
  EXPECT_NE(log.Text().find(u"stored class id names no registered class"), std::u16string::npos);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CombatStateArchive, testing::Values(Kind::Binary, Kind::BinaryUnnamed, Kind::Simple),
                         [](const auto& info) {
                           // Gives each kind its own readable suffix; googletest requires these
                           // names to be unique and made of letters, digits or underscores.
                           return std::string(info.param == Kind::Binary ? "Binary"
                                              : info.param == Kind::BinaryUnnamed ? "BinaryUnnamed" : "Simple");
                         });

TEST(CombatStateArchiveForm, AStoredGroupWithoutOrdersFailsTheLoad) {
  struct Holder {
    // Uses the same member name as EmptyHolder below, so the forged save is read as if it were a
    // real group.
    logic::Group group;
    void Serialize(kv::Archive& ar) { ar.Member("group", group); }
  };
  logic::CombatState cs;
  Holder loaded;
  // An empty order list in place of the group's queue: count 0 where the queue's list starts.
  struct EmptyGroup {
    int32_t id = 0, lastUpdate = 0;
    std::list<int32_t> orders, companies;
    void Serialize(kv::Archive& ar) {
      // Names and order have to follow what a stored group looks like, or the load would fail for
      // another reason than the empty order list.
      ar.Member("m_groupID", id).Member("m_LastUpdateTime", lastUpdate).Member("m_Orders", orders).Member("m_companies", companies);
    }
  };
  struct EmptyHolder {
    EmptyGroup group;
    void Serialize(kv::Archive& ar) { ar.Member("group", group); }
  } empty;
  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateSimple(), stream, empty));
  // Kept in a named vector because the input stream reads straight from its memory.
  Bytes bytes = stream.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  test::LogCapture log;
  EXPECT_FALSE(kv::LoadRoot(*holder.CreateSimple(), in, loaded));
  EXPECT_NE(log.Text().find(u"Group::Serialize"), std::u16string::npos);
}

}  // namespace
