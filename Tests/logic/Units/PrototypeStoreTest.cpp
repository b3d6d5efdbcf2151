// The prototype store: one object per name, lookups by index, dummies, clones and removal.
#include <gtest/gtest.h>

#include <memory>

#include "logic/Core/PatternFactory.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/PrototypeTestData.h"

namespace {

using prototype_test::PrototypeTest;

// How many records of the capture contain the text.
size_t Count(const test::LogCapture& log, std::u16string_view text) {
  size_t n = 0;
  for (const auto& line : log.Lines())
    if (line.find(text) != std::u16string::npos) ++n;
  return n;
}

// The index the next registration gets: the table's length.
int32_t NextIndex() {
  // The counter lives for the whole run and gives the probes new names, "index probe 1", then
  // "index probe 2". That matters because registered races survive RemoveModifiedPrototypes.
  static int probes = 0;
  auto race = std::make_unique<logic::RacePrototype>();
  race->name = kv::kvString::FromUtf8("index probe " + std::to_string(++probes));
  // Asking is not free: the probe takes the index it reports, so two calls with nothing registered
  // between them differ by exactly one.
  return logic::RegisterRacePrototype(std::move(race))->prototypeID;
}

TEST_F(PrototypeTest, OneNameAskedTwiceIsOneObjectWithOneTableEntry) {
  const logic::UnitPrototype* first = logic::GetUnitPrototype(u"Squad", false);
  ASSERT_NE(first, nullptr);
  const int32_t afterFirst = NextIndex();
  EXPECT_EQ(logic::GetUnitPrototype(u"Squad", false), first);
  // If the first probe got 12, this one must get 13. A higher number would mean that the repeated
  // request had appended an entry of its own.
  EXPECT_EQ(NextIndex(), afterFirst + 1) << "the second request added no entry";
  // Checked before the cast below, which would turn a negative index into a huge one.
  EXPECT_GE(first->prototypeID, 0);
  EXPECT_EQ(logic::GetUnitPrototypeByID(static_cast<uint32_t>(first->prototypeID)), first);
  EXPECT_EQ(first->name, u"Squad");
  // For a prototype read from the tree both names agree; they part only in a clone.
  EXPECT_EQ(first->m_baseName, u"Squad");
}

TEST_F(PrototypeTest, UnknownAndRefusedNamesAreReportedEveryTimeAndAnswerTheDummyOrNone) {
  test::LogCapture log;
  // The second argument chooses the answer for an unknown name: false gives null, true gives the
  // shared dummy.
  EXPECT_EQ(logic::GetUnitPrototype(u"Nobody", false), nullptr);
  EXPECT_EQ(logic::GetUnitPrototype(u"Nobody", true), logic::GetDummyUnitPrototype());
  // Two requests, two records: a failed lookup is not remembered, so the second one is reported
  // again.
  EXPECT_EQ(Count(log, u"CreateUnitPrototypeFromDataManager: Unknown unit prototype - Nobody"), 2u);
  EXPECT_EQ(logic::GetUnitPrototype(u"", false), nullptr) << "an empty name, silently";
  // The total is still two, so the empty name was refused without a record.
  EXPECT_EQ(Count(log, u"Unknown unit prototype"), 2u);

  // A name that would change what the search matches has no entry, whatever the tree holds.
  log.Clear();
  // Put between the quotes of a name search, this text would read as @name='Tank' or @name='Squad'
  // and match units that do exist. The dummy shows that the name was refused.
  EXPECT_EQ(logic::GetUnitPrototype(u"Tank' or @name='Squad", true), logic::GetDummyUnitPrototype());
  EXPECT_EQ(logic::GetUnitPrototype(u"x']//unit[@name='Tank", false), nullptr);
  EXPECT_EQ(logic::GetWeaponPrototype(u"MG' or '1"), logic::GetDummyWeaponPrototype());
  EXPECT_EQ(Count(log, u"Unknown unit prototype - Tank' or @name='Squad"), 1u);
  EXPECT_EQ(Count(log, u"Unknown Weapon prototype - MG' or '1"), 1u);
}

TEST_F(PrototypeTest, LookupsByIndexGiveTheAskedKindOrItsDummy) {
  const logic::UnitPrototype* tank = logic::GetUnitPrototype(u"Tank", false);
  ASSERT_NE(tank, nullptr);
  const uint32_t tankIndex = static_cast<uint32_t>(tank->prototypeID);
  // The index of an unregistered prototype, -1, becomes 0xFFFFFFFF as unsigned and so lies past
  // the end of the table.
  EXPECT_EQ(logic::GetWeaponPrototypeByID(static_cast<uint32_t>(-1)), logic::GetDummyWeaponPrototype());
  // This index is valid but belongs to a unit. One table serves several kinds, so a lookup has to
  // check the kind of the entry as well as the range.
  EXPECT_EQ(logic::GetWeaponPrototypeByID(tankIndex), logic::GetDummyWeaponPrototype());
  EXPECT_EQ(logic::GetRacePrototypeByID(tankIndex), logic::GetDummyRacePrototype());
  EXPECT_EQ(logic::GetUnitPrototypeByID(1u << 30), logic::GetDummyUnitPrototype());
  const logic::UnitWeaponInfo* cannon = logic::GetWeaponPrototype(u"Cannon");
  EXPECT_EQ(logic::GetWeaponPrototypeByID(static_cast<uint32_t>(cannon->prototypeID)), cannon);
}

TEST_F(PrototypeTest, ClonesAreCopiedFoundOrRefusedAndModifiedOnesAreRemoved) {
  const logic::UnitPrototype* tank = logic::GetUnitPrototype(u"Tank", false);
  ASSERT_NE(tank, nullptr);
  logic::CloneStatus status{};
  // The status decides who owns the result. With kCopied it is a new object for the caller to
  // hold; with kExisting or kNoSource it belongs to the store and must not be put in a unique_ptr.
  std::unique_ptr<logic::UnitPrototype> copy(logic::CloneUnitPrototype(tank, u"Tank+armour", status));
  EXPECT_EQ(status, logic::CloneStatus::kCopied);
  EXPECT_EQ(copy->name, u"Tank+armour");
  EXPECT_EQ(copy->m_baseName, u"Tank");
  // A copy has no index until it is registered.
  EXPECT_EQ(copy->prototypeID, -1);
  copy->max_HP = 99;
  // Registration takes the copy over and leaves the local pointer empty, so from here on only the
  // returned pointer may be used.
  const logic::UnitPrototype* registered = logic::RegisterUnitPrototype(std::move(copy));
  // Read before the removal, because afterwards the entry is checked through its index and not
  // through the pointer.
  const uint32_t copyIndex = static_cast<uint32_t>(registered->prototypeID);

  // The name is taken by now, so the answer is the registered object itself and nothing is copied.
  EXPECT_EQ(logic::CloneUnitPrototype(tank, u"Tank+armour", status), registered);
  EXPECT_EQ(status, logic::CloneStatus::kExisting);
  EXPECT_EQ(logic::CloneUnitPrototype(nullptr, u"Whatever", status), logic::GetDummyUnitPrototype());
  EXPECT_EQ(status, logic::CloneStatus::kNoSource);

  const logic::UnitWeaponInfo* mg = logic::GetWeaponPrototype(u"MG");
  std::unique_ptr<logic::UnitWeaponInfo> weaponCopy(logic::CloneWeaponPrototype(mg, u"MG+rate", status));
  const uint32_t weaponCopyIndex =
      static_cast<uint32_t>(logic::RegisterWeaponPrototype(std::move(weaponCopy))->prototypeID);
  // Here the probe serves to register a race, to be compared with the unit and weapon copies that
  // the removal takes away.
  const logic::RacePrototype* race = logic::GetRacePrototypeByID(static_cast<uint32_t>(NextIndex()));

  logic::RemoveModifiedPrototypes();
  // The old index may still be asked for and now answers with the dummy.
  EXPECT_EQ(logic::GetUnitPrototypeByID(copyIndex), logic::GetDummyUnitPrototype());
  EXPECT_EQ(logic::GetWeaponPrototypeByID(weaponCopyIndex), logic::GetDummyWeaponPrototype());
  EXPECT_EQ(logic::GetUnitPrototype(u"Tank", false), tank) << "prototypes read from the tree stay";
  EXPECT_EQ(logic::GetRacePrototypeByID(static_cast<uint32_t>(race->prototypeID)), race) << "races stay";
  // With the copy gone the name is unknown again, since the tree has no unit called "Tank+armour".
  EXPECT_EQ(logic::GetUnitPrototype(u"Tank+armour", false), nullptr);
}

TEST(PatternFactory, KeepsTheFirstPatternAndClonesOnlyWhatIsAskedFor) {
  using Factory = logic::PatternFactory<logic::rule::WeaponBase>;
  // The name already has a pattern, so the registration is refused; the successful request for a
  // WeaponUpdaterBase below shows that the first one stayed.
  EXPECT_FALSE(Factory::instance().Register(logic::rule::WeaponCalculatorBase(), "WeaponUpdaterBase"));
  EXPECT_FALSE(Factory::instance().Register(logic::rule::WeaponCalculatorBase(), ""));

  test::LogCapture log;
  logic::rule::WeaponUpdaterBase* updater = nullptr;
  // The instance comes back through the reference argument and belongs to the caller, hence the
  // unique_ptr right after.
  EXPECT_TRUE(Factory::instance().getPatternInstance(updater, "WeaponUpdaterBase"));
  std::unique_ptr<logic::rule::WeaponUpdaterBase> owned(updater);
  logic::rule::WeaponCalculatorBase* calculator = nullptr;
  // False does not mean that no object was made: the pattern is of another class, yet the pointer
  // is set and has to be owned all the same.
  EXPECT_FALSE(Factory::instance().getPatternInstance(calculator, "WeaponUpdaterBase"));
  std::unique_ptr<logic::rule::WeaponCalculatorBase> other(calculator);
  ASSERT_NE(calculator, nullptr);
  EXPECT_TRUE(log.Lines().empty()) << "another class is no error";

  logic::rule::WeaponCalculatorBase* unknown = nullptr;
  EXPECT_FALSE(Factory::instance().getPatternInstance(unknown, "Nope"));
  std::unique_ptr<logic::rule::WeaponCalculatorBase> fallback(unknown);
  ASSERT_NE(unknown, nullptr);
  // An unknown name also ends in false with an object set; what tells it from the case above is
  // this one record.
  EXPECT_EQ(Count(log, u"'logic::PatternFactory<class logic::rule::WeaponBase>::getPatternInstance' - "
                       u"Unknown pattern: Nope"),
            1u);
}

}  // namespace
