// The effect mapper over the test's preferences and a back end that knows a few effect names:
// the three tables, loaded at the first query; decoration names cut to their model; a modified
// prototype answering from its base's entry; kinds beyond the lists; duplicates; effects off.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dsp/Commands/GameTweakables.h"
#include "dsp/Entities/EffectMapper.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"

namespace {

using dsp::EffectMapper;

class NamedEffects : public test::NullGraphics {
 public:
  int32_t FindEffect(const char16_t* name, int32_t flag) override {
    EXPECT_EQ(flag, 0);
    const auto found = ids.find(name);
    return found != ids.end() ? found->second : -1;
  }
  std::map<std::u16string, int32_t> ids{{u"flash", 4}, {u"tracer", 5}, {u"splash", 6}, {u"smoke", 7}, {u"fire", 8}};
};

constexpr const char* kPreferences = R"(<root><preferences>
  <prototypes>
    <weapons><weapon name="Rifle"/><weapon name="Cannon"/></weapons>
    <units><unit name="Tank"><states><state name="Drive"/></states></unit></units>
  </prototypes>
  <effects>
    <units>
      <unit prototype="Tank"><item path="smoke" type="11"/><item path="fire" type="3"/><item path="nowhere" type="3"/></unit>
      <unit prototype="Tank"><item path="flash" type="11"/></unit>
    </units>
    <weapons>
      <weapon prototype="Rifle"><item path="flash" type="9"/><item path="tracer" type="8"/><item path="splash" type="12"/></weapon>
      <weapon prototype="Cannon"><item path="flash" type="-2"/></weapon>
    </weapons>
    <decorations>
      <decoration prototype="House_01"><item path="fire" type="14"/><item path="smoke" type="3"/></decoration>
      <decoration prototype="house_01"><item path="flash" type="3"/></decoration>
    </decorations>
  </effects>
</preferences></root>)";

class EffectMapperTest : public test::DisplayDataTest {
 protected:
  void SetUp() override { Load(kPreferences); }
  void TearDown() override {
    dsp::GetGameTweakables().effects = true;
    test::DisplayDataTest::TearDown();
  }
  static int32_t Weapon(const char16_t* name) { return logic::GetWeaponPrototype(name)->prototypeID; }

  NamedEffects graphics;
  EffectMapper mapper{&graphics};
};

TEST_F(EffectMapperTest, TheTablesLoadAtTheFirstQueryAndAnswerTheirKinds) {
  EXPECT_FALSE(mapper.IsLoaded());
  const int32_t tank = UnitIndex(u"Tank");
  EXPECT_EQ(mapper.GetUnitEffect(tank, 11), 7);
  EXPECT_TRUE(mapper.IsLoaded());
  EXPECT_EQ(mapper.GetUnitEffect(tank, 3), 8);
  EXPECT_EQ(mapper.GetUnitEffect(tank, 1), -1);
  const int32_t rifle = Weapon(u"Rifle");
  EXPECT_EQ(mapper.GetWeaponEffect(rifle, 8), 5);
  EXPECT_EQ(mapper.GetWeaponEffect(Weapon(u"Cannon"), 9), 4);
  // Type 12 of a weapon (ten lists) lands in the last list, as does a negative type.
  EXPECT_EQ(mapper.Weapons().at(rifle).size(), 10u);
  EXPECT_EQ(mapper.Weapons().at(rifle)[9], (std::vector<int32_t>{4, 6}));
  EXPECT_EQ(mapper.Weapons().at(Weapon(u"Cannon"))[9], (std::vector<int32_t>{4}));
  // Kinds outside the lists and prototypes without an index answer nothing.
  EXPECT_EQ(mapper.GetUnitEffect(tank, 14), -1);
  EXPECT_EQ(mapper.GetUnitEffect(-1, 11), -1);
  EXPECT_EQ(mapper.GetWeaponEffect(rifle, 10), -1);
  EXPECT_EQ(mapper.GetWeaponEffect(-1, 9), -1);
  // Bad data was logged once at the load: the first duplicate wins.
  EXPECT_EQ(Logged(u"Unknown effect: 'nowhere'"), 1u);
  EXPECT_EQ(Logged(u"EffectMapper: duplicated prototype found 'Tank"), 1u);
  EXPECT_EQ(Logged(u"EffectMapper: duplicated decoration found 'house_01"), 1u);
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(EffectMapperTest, ADecorationIsLookedUpByItsModelsFileName) {
  EXPECT_EQ(mapper.GetDecorationEffect(u"Models/Houses/House_01.high.mdl", 14), 8);
  EXPECT_EQ(mapper.GetDecorationEffect(u"data\\models\\house_01", 3), 7);
  EXPECT_EQ(mapper.GetDecorationEffect(u"house_01", 15), -1);
  EXPECT_EQ(mapper.GetDecorationEffect(u"house_01", 16), -1);
  EXPECT_EQ(mapper.GetDecorationEffect(u"barn", 3), -1);
  EXPECT_EQ(mapper.GetDecorationEffect(nullptr, 3), -1);
}

TEST_F(EffectMapperTest, AModifiedWeaponAnswersFromACopyOfItsBasesEntry) {
  const int32_t rifle = Weapon(u"Rifle");
  logic::CloneStatus status{};
  logic::UnitWeaponInfo* copy = logic::CloneWeaponPrototype(logic::GetWeaponPrototype(u"Rifle"), u"Rifle_sniper", status);
  ASSERT_EQ(status, logic::CloneStatus::kCopied);
  const int32_t sniper = logic::RegisterWeaponPrototype(std::unique_ptr<logic::UnitWeaponInfo>(copy))->prototypeID;
  ASSERT_NE(sniper, rifle);
  EXPECT_EQ(mapper.Weapons().count(sniper), 0u);
  EXPECT_EQ(mapper.GetWeaponEffect(sniper, 8), 5);
  // Stored under its own index from then on.
  ASSERT_EQ(mapper.Weapons().count(sniper), 1u);
  EXPECT_EQ(mapper.Weapons().at(sniper), mapper.Weapons().at(rifle));
  // An index of nothing the data knows gets an empty entry.
  EXPECT_EQ(mapper.GetUnitEffect(UnitIndex(u"Tank") + 40, 11), -1);
}

TEST_F(EffectMapperTest, EffectsOffStillLoadTheTablesAndAnswerNothing) {
  dsp::GetGameTweakables().effects = false;
  EXPECT_EQ(mapper.GetUnitEffect(UnitIndex(u"Tank"), 11), -1);
  EXPECT_TRUE(mapper.IsLoaded());
  EXPECT_EQ(mapper.Units().size(), 1u);
  EXPECT_EQ(Logged(u"Unknown effect: 'nowhere'"), 1u);
  EXPECT_EQ(mapper.GetDecorationEffect(u"house_01", 14), -1);
  dsp::GetGameTweakables().effects = true;
  EXPECT_EQ(mapper.GetDecorationEffect(u"house_01", 14), 8);
}

TEST_F(EffectMapperTest, RepeatedQueriesChooseAmongTheListedEffects) {
  const int32_t rifle = Weapon(u"Rifle");
  std::map<int32_t, int> seen;
  for (int i = 0; i < 200; ++i) ++seen[mapper.GetWeaponEffect(rifle, 9)];
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_GT(seen[4], 0);
  EXPECT_GT(seen[6], 0);
}

}  // namespace
