// The unit animation tables built from the data tree against a controller's clip list: kinds and
// subsets, the transition table's clamps and gaps, the unknown-clip record and its silencing, the
// one build per prototype, a prototype without animations and one of more than eight states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Entities/UnitAnimationConfig.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"

namespace {

using dsp::AnimationEntry;
using dsp::UnitAnimationConfig;

// Answers the clip names of an engine item.
class Clips : public dsp::ActorController {
 public:
  explicit Clips(std::vector<std::u16string> names) : names(std::move(names)) {}
  int32_t GetAnimationCount() override { return static_cast<int32_t>(names.size()); }
  const char16_t* GetAnimationName(int32_t index) override {
    // Counts the name queries, so a test can show that a load did not read the clip list.
    ++asked;
    return index >= 0 && index < GetAnimationCount() ? names[static_cast<size_t>(index)].c_str() : nullptr;
  }
  std::vector<std::u16string> names;
  int asked = 0;
};

// Soldier gets as many states as asked for, named S0, S1 and so on; Crate has one. The caller
// passes only the content of the animations part, so an empty string leaves both units without
// any.
std::string Preferences(const std::string& animations, int states = 2) {
  std::string stateList;
  for (int i = 0; i < states; ++i) stateList += "<state name=\"S" + std::to_string(i) + "\"/>";
  return "<root><preferences><prototypes><units>"
         "<unit name=\"Soldier\"><states>" + stateList + "</states></unit>"
         "<unit name=\"Crate\"><states><state name=\"S0\"/></states></unit>"
         "</units></prototypes><animations><units>" + animations + "</units></animations></preferences></root>";
}

class UnitAnimationConfigTest : public test::DisplayDataTest {
 protected:
  // The tables know a clip by its index here: stand 0, Run 1, fire 2, death 3. The capital in
  // "Run" makes finding "run" depend on ignoring case.
  Clips clips{{u"stand", u"Run", u"fire", u"death"}};
  UnitAnimationConfig::Table table;
};

TEST_F(UnitAnimationConfigTest, ItemsLandInTheirKindAndSubsetLists) {
  Load(Preferences(R"(<unit prototype="Soldier"><states>
      <state name="S1"><items>
        <item name="fire" type="13" subset="5" speed="2" speed_deviation="0.5" blend="0.3"/>
        <item name="run" type="9"/>
        <item name="stand" type="1" subset="1"/>
      </items></state></states></unit>)"));
  const UnitAnimationConfig* config = UnitAnimationConfig::Load(table, UnitIndex(u"Soldier"), &clips);
  ASSERT_NE(config, nullptr);
  const UnitAnimationConfig::State* state = config->GetState(1);
  ASSERT_NE(state, nullptr);
  // Subset 5 lands in list 3 and counts six subsets.
  EXPECT_EQ(state->subsetCount, 6u);
  // An entry reads clip, speed, deviation, blend. A kind has four lists, so subset 5 is cut to the
  // last one, 3; taken modulo 4 it would land in 1.
  EXPECT_EQ(*config->GetList(1, 13, 3), (UnitAnimationConfig::List{{2, 2.0f, 0.5f, 0.3f}}));
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(config->GetList(1, 13, s)->empty());
  // No subset: every list of the kind, names matched ignoring case.
  for (int s = 0; s < 4; ++s) EXPECT_EQ(*config->GetList(1, 9, s), (UnitAnimationConfig::List{{1, 1.0f, 0.0f, 0.2f}}));
  EXPECT_EQ(config->GetList(1, 1, 1)->size(), 1u);
  // A state of no entry, and the readers' bounds.
  EXPECT_EQ(config->GetState(0)->subsetCount, 1u);
  // A valid cell without clips is an empty list, while a state, kind or subset out of range gives
  // null, so a caller has to tell the two apart.
  EXPECT_TRUE(config->GetList(0, 9, 0)->empty());
  EXPECT_EQ(config->GetState(8), nullptr);
  EXPECT_EQ(config->GetList(1, 26, 0), nullptr);
  EXPECT_EQ(config->GetList(1, 9, 4), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(UnitAnimationConfigTest, BlendsAreClampedAndAMissingClipLeavesTheCell) {
  Load(Preferences(R"(<unit prototype="Soldier"><blends>
      <blend from="stand" to="run" name="fire" speed="0.01" blend="12"/>
      <blend from="run" to="stand" name="death" speed="20" blend="-1"/>
      <blend from="stand" to="death" name="jump"/>
      <blend from="stand" to="" name="fire"/>
      <blend from="fire" to="stand" name="death" speed="2"/>
      <blend from="fire" to="stand" name="run" blend="0.5"/>
    </blends></unit>)"));
  // Cells are addressed by clip index, "from" first: stand to run is (0, 1). Speed is held to
  // 0.1..10 and blend to 0..10, so 0.01 and 12 become 0.1 and 10. Of the two blends from fire to
  // stand the second replaces the whole cell: its speed is 1.0 again, not the 2 of the first.
  const UnitAnimationConfig* config = UnitAnimationConfig::Load(table, UnitIndex(u"Soldier"), &clips);
  EXPECT_EQ(config->GetTransitionSize(), 4);
  EXPECT_EQ(*config->GetTransition(0, 1), (AnimationEntry{2, 0.1f, 0.0f, 10.0f}));
  EXPECT_EQ(*config->GetTransition(1, 0), (AnimationEntry{3, 10.0f, 0.0f, 0.0f}));
  // "jump" is no clip of the item: the cell keeps its start.
  EXPECT_EQ(*config->GetTransition(0, 3), (AnimationEntry{-1, 1.0f, 0.0f, 0.2f}));
  // A later blend of the same pair wins.
  EXPECT_EQ(*config->GetTransition(2, 0), (AnimationEntry{1, 1.0f, 0.0f, 0.5f}));
  // The table has one row for each of the four clips, so 4 is the first index outside it.
  EXPECT_EQ(config->GetTransition(4, 0), nullptr);
  EXPECT_EQ(Logged(u" Unknown unit animation - Soldier.jump"), 1u);
  EXPECT_EQ(Logged(u"'Soldier': Invalid blend specification"), 1u);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(UnitAnimationConfigTest, UnknownClipsAndKindsAreLoggedUnlessIgnored) {
  const char* items = R"(<states><state name="S0"><items>
      <item name="crawl" type="9"/><item name="run" type="26"/><item name="run" type="0"/><item name="run" type="9"/>
    </items></state></states>)";
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    Load(Preferences(std::string("<unit prototype=\"Soldier\"") + (ignore ? " ignore_missing=\"1\">" : ">") + items +
                     "</unit>"));
    // Configurations are kept per prototype; without the clear the second pass would get the one
    // built in the first and log nothing of its own.
    table.clear();
    const UnitAnimationConfig* config = UnitAnimationConfig::Load(table, UnitIndex(u"Soldier"), &clips);
    // Only the good "run" is left: an unknown clip or a bad kind drops its own item and not the
    // rest of the list.
    EXPECT_EQ(config->GetList(0, 9, 0)->size(), 1u);
    EXPECT_EQ(Logged(u" Unknown unit animation - Soldier.crawl"), ignore ? 0u : 1u);
    // A kind outside 1..25 is bad data, silenced or not.
    EXPECT_EQ(Logged(u" Invalid animation type - Soldier.26"), 1u);
    EXPECT_EQ(Logged(u" Invalid animation type - Soldier.0"), 1u);
  }
}

TEST_F(UnitAnimationConfigTest, OnePrototypeBuildsOnceWhateverModelsItsUnitsHave) {
  Load(Preferences(R"(<unit prototype="Soldier"><states><state name="S0"><items><item name="run" type="9"/></items></state></states></unit>)"));
  const int32_t soldier = UnitIndex(u"Soldier");
  UnitAnimationConfig* first = UnitAnimationConfig::Load(table, soldier, &clips);
  Clips other({u"walk", u"run"});
  EXPECT_EQ(UnitAnimationConfig::Load(table, soldier, &other), first);
  EXPECT_EQ(other.asked, 0);
  EXPECT_EQ(first->GetList(0, 9, 0)->front().animation, 1);
  // Four is the length of the first clip list; a rebuild against the other controller would give
  // two.
  EXPECT_EQ(first->GetTransitionSize(), 4);
  // No index: one shared empty configuration, never stored.
  EXPECT_EQ(UnitAnimationConfig::Load(table, -1, &clips), UnitAnimationConfig::Load(table, -5, nullptr));
  // Only Soldier is stored. The negative indices add nothing to the table, and they need no
  // controller either.
  EXPECT_EQ(table.size(), 1u);
}

TEST_F(UnitAnimationConfigTest, APrototypeWithoutAnimationsGetsAnEmptyConfigurationOnce) {
  Load(Preferences(""));
  const int32_t crate = UnitIndex(u"Crate");
  UnitAnimationConfig* config = UnitAnimationConfig::Load(table, crate, &clips);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->GetTransitionSize(), 0);
  EXPECT_EQ(config->GetTransition(0, 0), nullptr);
  // Even the empty configuration answers a list and not null for each kind of state 0, so a caller
  // can read it without a special case.
  for (int kind = 0; kind < UnitAnimationConfig::kKinds; ++kind) EXPECT_TRUE(config->GetList(0, kind, 0)->empty());
  EXPECT_EQ(UnitAnimationConfig::Load(table, crate, &clips), config);
  // With no animations to match, the clip list is not read, neither on the first load nor on the
  // second.
  EXPECT_EQ(clips.asked, 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(UnitAnimationConfigTest, StatesAfterTheEighthAreIgnoredWithOneRecord) {
  Load(Preferences(R"(<unit prototype="Soldier"><states>
      <state name="S7"><items><item name="run" type="9"/></items></state>
      <state name="S8"><items><item name="run" type="9"/></items></state>
    </states></unit>)", 10));
  // Ten states are declared, S0 to S9. S7 has index 7 and is the eighth, the last one animated;
  // the items of S8, the ninth, are dropped. Two states are over the limit, yet a single record is
  // expected.
  const UnitAnimationConfig* config = UnitAnimationConfig::Load(table, UnitIndex(u"Soldier"), &clips);
  EXPECT_EQ(config->GetList(7, 9, 0)->size(), 1u);
  EXPECT_EQ(Logged(u"those after the 8th are not animated"), 1u);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
