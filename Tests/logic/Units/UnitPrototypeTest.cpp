// Unit prototypes: derived sizes, the primary state, changeover times, patterns and copies.
#include <gtest/gtest.h>

#include <memory>

#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/PrototypeTestData.h"

namespace {

using prototype_test::PrototypeTest;

// Looks units up by name in the prototype store and checks what was worked out when they were
// built: sizes, primary state, changeover table, bound patterns and weapon links. Where a bad
// entry should be reported, a LogCapture is opened before the lookup and the helper here counts
// the captured lines that contain a text, a line counting once however often the text occurs in
// it. The last test clones a unit and checks which parts are its own and which are still shared
// with the source.
size_t Count(const test::LogCapture& log, std::u16string_view text) {
  size_t n = 0;
  for (const auto& line : log.Lines())
    if (line.find(text) != std::u16string::npos) ++n;
  return n;
}

TEST_F(PrototypeTest, AMissingSizeIsDerivedFromTheRadiusBothSidesAtOnce) {
  struct Case {
    const char16_t* unit;
    float width, height;
  };
  for (const Case& c : {Case{u"Tank", 4.0f, 10.0f}, Case{u"WideCar", 4.0f, 10.0f}}) {
    const logic::UnitPrototype* unit = logic::GetUnitPrototype(c.unit, false);
    // A failed ASSERT returns from the test at once, so the lines below may use the pointer.
    ASSERT_NE(unit, nullptr);
    EXPECT_FLOAT_EQ(unit->width, c.width) << kv::kvString(c.unit).ToUtf8();
    EXPECT_FLOAT_EQ(unit->height, c.height) << kv::kvString(c.unit).ToUtf8();
  }
}

TEST_F(PrototypeTest, TheUnitTakesTheValuesOfItsEntry) {
  const logic::UnitPrototype* tank = logic::GetUnitPrototype(u"Tank", false);
  ASSERT_NE(tank, nullptr);
  // The second hex digit from the right, 4, is the target class by which weapons read their damage
  // tables.
  EXPECT_EQ(tank->unit_class, 0xA44042);
  EXPECT_EQ(tank->m_layerClass, 2);
  // The layer index is not the layer class itself: class 2 gives index 1.
  EXPECT_EQ(tank->getMapLayerIndex(), 1);
  EXPECT_EQ(tank->statistic_class, 2);
  EXPECT_EQ(tank->dead_body, u"burnt_tank");
  EXPECT_EQ(tank->traj_builder, u"wheel");
  EXPECT_NE(tank->m_pTrajBuilder, nullptr);
  ASSERT_EQ(tank->m_states.size(), 3u);
  // The addresses are compared, since a mount points to the store's one weapon prototype and holds
  // no copy of it.
  EXPECT_EQ(tank->m_states[1].m_weapons.at(0).m_pWeapon, logic::GetWeaponPrototype(u"Cannon"));
  EXPECT_EQ(tank->getDefaultWeaponPrototype(), logic::GetWeaponPrototype(u"MG"));
  EXPECT_EQ(logic::GetUnitPrototype(u"Squad", false)->getMapLayerIndex(), 0);
}

TEST_F(PrototypeTest, ThePrimaryStateIsTheLastArmedDefaultElseTheFirstArmed) {
  const logic::UnitPrototype* tank = logic::GetUnitPrototype(u"Tank", false);   // C default and armed
  const logic::UnitPrototype* squad = logic::GetUnitPrototype(u"Squad", false); // C default, unarmed
  ASSERT_TRUE(tank && squad);
  // The tank's state C is default and armed, so its index 2 wins. The squad's default C carries no
  // weapon, so the choice falls back to its first armed state, index 1.
  EXPECT_EQ(tank->m_primaryState, 2);
  EXPECT_EQ(squad->m_primaryState, 1);
  EXPECT_EQ(&squad->getDefaultStateInfo(), &squad->m_states[1]);
}

TEST_F(PrototypeTest, ChangeoverTimesIgnoreUnknownStatesKeepTheLaterPairAndAreZeroOutside) {
  const logic::UnitPrototype* tank = logic::GetUnitPrototype(u"Tank", false);
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->getStateChangeoverTime(0, 2), 200);
  EXPECT_EQ(tank->getStateChangeoverTime(1, 0), 500);
  EXPECT_EQ(tank->getStateChangeoverTime(2, 0), 500) << "the entry with an empty 'from' is ignored";
  // The tank has states 0 to 2, so 3 is one past the end. It is tried as 'from' and as 'to',
  // because either one alone must already give 0.
  EXPECT_EQ(tank->getStateChangeoverTime(3, 0), 0);
  EXPECT_EQ(tank->getStateChangeoverTime(0, 3), 0);
  EXPECT_EQ(logic::GetUnitPrototype(u"Squad", false)->getStateChangeoverTime(0, 1), 0);
}

TEST_F(PrototypeTest, AUnitWithoutStatesGetsADefaultOneAndOnlyRealUnitsReportIt) {
  // The capture has to be open before either lookup, or the report about 'Empty' would be missed
  // and both counts at the end would fail.
  test::LogCapture log;
  const logic::UnitPrototype* dummy = logic::GetDummyUnitPrototype();
  ASSERT_EQ(dummy->m_states.size(), 1u);
  EXPECT_EQ(dummy->name, u"DummyUnitPrototype");
  const logic::UnitPrototype* empty = logic::GetUnitPrototype(u"Empty", false);
  ASSERT_NE(empty, nullptr);
  ASSERT_EQ(empty->m_states.size(), 1u);
  ASSERT_EQ(empty->m_states[0].m_weapons.size(), 1u);
  EXPECT_EQ(empty->m_states[0].m_weapons[0].m_pWeapon, logic::GetDummyWeaponPrototype());
  EXPECT_EQ(empty->m_states[0].m_weapons[0].parentID, -1);
  // The state that was filled in does not count as a primary one: -1 stays although m_states has
  // an entry. Code that indexes by m_primaryState has to allow for this.
  EXPECT_EQ(empty->m_primaryState, -1);
  EXPECT_EQ(Count(log, u"logic::UnitPrototype::pvt_PostInit: 'Empty' - empty states"), 1u);
  // This shorter text would match a report about any unit, so a line about the dummy would raise
  // the count to 2.
  EXPECT_EQ(Count(log, u"empty states"), 1u) << "the dummy unit is not reported";
}

TEST_F(PrototypeTest, PatternsAreBoundByNameAndTheHitPatternAlwaysByItsFixedName) {
  test::LogCapture log;
  const logic::UnitPrototype* odd = logic::GetUnitPrototype(u"Odd", false);
  ASSERT_NE(odd, nullptr);
  // Every pattern pointer is set, even m_pFire, whose name NoSuchFire is not registered. An
  // unknown name costs a log line, not a null pointer.
  ASSERT_TRUE(odd->m_pCreate && odd->m_pDestroy && odd->m_pWeaponHitUnit && odd->m_pFire && odd->m_pIdle &&
              odd->m_pMove && odd->m_pChangeState);
  EXPECT_EQ(odd->dsp_WeaponHit, u"NoSuchHit");
  // The unknown hit name is kept as text in dsp_WeaponHit but never looked up, so it causes no
  // report.
  EXPECT_EQ(Count(log, u"Unknown pattern: NoSuchHit"), 0u);
  EXPECT_EQ(Count(log, u"'logic::PatternFactory<class dsp::CmdBase>::getPatternInstance' - Unknown pattern: NoSuchFire"),
            1u);
  EXPECT_EQ(Count(log, u"Unknown pattern"), 1u) << "the default names are all registered";
}

TEST_F(PrototypeTest, AUnitCopyHasOwnPatternsAndKeepsItsSourcesSize) {
  const logic::UnitPrototype* tank = logic::GetUnitPrototype(u"Tank", false);
  logic::CloneStatus status{};
  // The clone comes back as a bare pointer that the caller owns. It is not registered here, so
  // this unique_ptr is what deletes it.
  std::unique_ptr<logic::UnitPrototype> copy(logic::CloneUnitPrototype(tank, u"Tank+copy", status));
  ASSERT_EQ(status, logic::CloneStatus::kCopied);
  EXPECT_EQ(copy->width, tank->width);
  EXPECT_EQ(copy->height, tank->height);
  EXPECT_EQ(copy->m_layerClass, tank->m_layerClass);
  EXPECT_EQ(copy->m_primaryState, tank->m_primaryState);
  EXPECT_EQ(copy->getStateChangeoverTime(0, 2), 200);
  // Patterns and the trajectory builder must be separate objects in the copy, while the weapon
  // below is the same store prototype in both.
  EXPECT_NE(copy->m_pFire.get(), tank->m_pFire.get());
  EXPECT_NE(copy->m_pTrajBuilder.get(), tank->m_pTrajBuilder.get());
  EXPECT_EQ(copy->m_states[1].m_weapons[0].m_pWeapon, tank->m_states[1].m_weapons[0].m_pWeapon);
}

}  // namespace
