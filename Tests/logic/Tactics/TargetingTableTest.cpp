// The targeting table: name lists and defines, what is stored and reported, and the look-ups.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "logic/Tactics/TargetingTable.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/PrototypeTestData.h"
#include "zorez/Data/kvDataManager.h"

namespace {

// Prototypes of the store (weapons Cannon, MG, Bare; units Tank, Squad, WideCar) and a targeting
// node read from the test's own XML text.
class TargetingTableTest : public prototype_test::PrototypeTest {
 protected:
  // Loads the table from "<targeting>" + body + "</targeting>".
  void LoadBody(const std::string& body) {
    // The body sits under /root/preferences/targeting because that is the path looked up below.
    // The text is kept in a member, not a local, since the reader set below fetches it through the
    // captured this.
    m_xml = "<root><preferences><targeting>" + body + "</targeting></preferences></root>";
    m_targeting = std::make_unique<kv::kvDataManager>();
    m_targeting->Initialize();
    // Whatever path is asked for, the reader answers with m_xml and reports success, so the name
    // given to LoadRoot needs no file on disk.
    m_targeting->SetResourceReader([this](const kv::kvString&, std::string& bytes) {
      bytes = m_xml;
      return true;
    });
    // A fatal failure in this helper returns from LoadBody alone. The calling test carries on with
    // a table that was not loaded, so look at this failure before the ones that follow it.
    ASSERT_TRUE(m_targeting->LoadRoot(u"targeting.xml"));
    kv::kvDMNode* node = m_targeting->GetNode(u"/root/preferences/targeting");
    ASSERT_NE(node, nullptr);
    m_table.Load(node);
  }

  // The name must belong to a prototype in the store, because the result is dereferenced
  // unchecked. The prototypeID it yields is the key that the table's setters and look-ups take.
  static int32_t W(const char16_t* name) { return logic::GetWeaponPrototype(name)->prototypeID; }
  static int32_t U(const char16_t* name) { return logic::GetUnitPrototype(name, false)->prototypeID; }
  // The near value of the pair (the distance 0 is always near).
  float Near(const char16_t* weapon, const char16_t* unit) const { return m_table.GetPriority(W(weapon), U(unit), 0.0f); }
  // Gives the weapon's own hit chance when the pair has none stored, so it cannot tell a stored
  // value from a missing one. Tests that need the difference call FindHitChance.
  float Hit(const char16_t* weapon, const char16_t* unit) const { return m_table.GetHitChance(W(weapon), U(unit)); }

  // Counts matching lines, not occurrences: a line holding the text twice adds one.
  static size_t Count(const test::LogCapture& log, std::u16string_view text) {
    size_t n = 0;
    for (const auto& line : log.Lines())
      if (line.find(text) != std::u16string::npos) ++n;
    return n;
  }

  // Declared before the manager and so destroyed after it: the reader the manager holds refers to
  // this string.
  std::string m_xml;
  std::unique_ptr<kv::kvDataManager> m_targeting;
  TargetingTable m_table;
};

TEST_F(TargetingTableTest, NameListsAndDefinesStandForEveryNamedPair) {
  // The lists are separated in different ways: a semicolon in the define, a comma with a space in
  // the first item, and a slash and a dot around WideCar. Three items give 2 weapons x 3 units = 6
  // stored pairs, the last two through all_guns -> guns -> Cannon;MG.
  LoadBody(R"(<defines>
      <item name="guns">Cannon;MG</item>
      <item name="all_guns">guns</item>
    </defines>
    <priorities>
      <item><weapon>Cannon, MG</weapon><target>Tank</target><range_near>2</range_near></item>
      <item><weapon>guns</weapon><target>Squad</target><range_near>3</range_near></item>
      <item><weapon>all_guns</weapon><target>/WideCar.</target><range_near>4</range_near></item>
    </priorities>)");
  EXPECT_EQ(Near(u"Cannon", u"Tank"), 2.0f);
  EXPECT_EQ(Near(u"MG", u"Tank"), 2.0f);
  EXPECT_EQ(Near(u"Cannon", u"Squad"), 3.0f);
  EXPECT_EQ(Near(u"MG", u"Squad"), 3.0f);
  EXPECT_EQ(Near(u"Cannon", u"WideCar"), 4.0f) << "a define naming a define";
  EXPECT_EQ(Near(u"MG", u"WideCar"), 4.0f);
  // No list names Bare, so its pair is not stored and the look-up gives the default of 1.
  EXPECT_EQ(Near(u"Bare", u"Tank"), 1.0f);
}

TEST_F(TargetingTableTest, TheLaterItemWinsAndMissingValuesTakeTheirDefaults) {
  // Created ahead of the load, since the messages counted at the end are written while the items
  // are read.
  test::LogCapture log;
  LoadBody(R"(<priorities>
      <item><weapon>Cannon</weapon><target>Tank</target><range_near>2</range_near><range_far>5</range_far></item>
      <item><weapon>Cannon</weapon><target>Tank</target><range_medium>7</range_medium></item>
      <item><weapon>MG</weapon><target>Tank</target></item>
    </priorities>
    <hit_chances>
      <item><weapon>Cannon</weapon><target>Tank</target><hit_chance>0.5</hit_chance></item>
      <item><weapon>Cannon</weapon><target>Tank</target><hit_chance>0.25</hit_chance></item>
      <item><weapon>MG</weapon><target>Tank</target><hit_chance>0</hit_chance></item>
      <item><weapon>MG</weapon><target>Squad</target></item>
      <item><weapon>Bare</weapon><target>Tank</target><hit_chance>-0.5</hit_chance></item>
    </hit_chances>)");
  using Values = std::array<float, 3>;
  // FindPriorities returns null for a pair that is not stored, whereas GetPriority would give 1
  // both for that and for a stored 1. The three values are near, medium and far.
  const Values* replaced = m_table.FindPriorities(W(u"Cannon"), U(u"Tank"));
  ASSERT_NE(replaced, nullptr);
  // The first item gave near 2 and far 5, the second only medium 7. Merging them would give {2, 7,
  // 5}; replacing the whole entry puts the default 1 in near and far.
  EXPECT_EQ(*replaced, (Values{1.0f, 7.0f, 1.0f})) << "the later item replaced all three";
  const Values* defaults = m_table.FindPriorities(W(u"MG"), U(u"Tank"));
  ASSERT_NE(defaults, nullptr) << "an item without ranges is stored";
  EXPECT_EQ(*defaults, (Values{1.0f, 1.0f, 1.0f}));

  EXPECT_EQ(Hit(u"Cannon", u"Tank"), 0.25f);
  // A stored 0 must stay distinct from a missing entry, or a weapon meant never to hit this unit
  // would fall back to its own hit chance.
  const float* zero = m_table.FindHitChance(W(u"MG"), U(u"Tank"));
  ASSERT_NE(zero, nullptr) << "a hit chance of 0 is stored";
  EXPECT_EQ(*zero, 0.0f);
  EXPECT_EQ(m_table.FindHitChance(W(u"MG"), U(u"Squad")), nullptr) << "a missing hit chance is not stored";
  EXPECT_EQ(m_table.FindHitChance(W(u"Bare"), U(u"Tank")), nullptr) << "nor a negative one";
  EXPECT_EQ(Hit(u"MG", u"Squad"), logic::GetWeaponPrototype(u"MG")->hit_chance) << "the weapon's own";
  // The message names the pair as weapon and unit joined without a separator, hence MGSquad.
  EXPECT_EQ(Count(log, u"MGSquad - Invalid hit_chance [targeting.xml]"), 1u);
  EXPECT_EQ(Count(log, u"BareTank - Invalid hit_chance [targeting.xml]"), 1u);
}

TEST_F(TargetingTableTest, BadNamesAreReportedOnceInTheSetsOrderAndTheOtherPairsStay) {
  test::LogCapture log;
  // Ghost is met with each of three weapons, yet is reported once. The pairs with Tank in the same
  // item are still stored, which the checks on the first and last weapon show.
  LoadBody(R"(<priorities>
      <item><weapon>Cannon MG Bare</weapon><target>Tank Ghost</target><range_near>2</range_near></item>
      <item><weapon>Laser</weapon><target>Tank</target></item>
    </priorities>)");
  EXPECT_EQ(Near(u"Cannon", u"Tank"), 2.0f);
  EXPECT_EQ(Near(u"Bare", u"Tank"), 2.0f);
  EXPECT_EQ(Count(log, u"Ghost - Invalid unit name [targeting.xml]"), 1u) << "three weapons, one message";
  EXPECT_EQ(Count(log, u"Laser - Invalid weapon name [targeting.xml]"), 1u);
  // Index 0 doubles as the starting value, so the comparison at the end means something only
  // because the counts above require both messages to be present.
  size_t ghost = 0, laser = 0;
  const auto lines = log.Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(u"Ghost - Invalid") != std::u16string::npos) ghost = i;
    if (lines[i].find(u"Laser - Invalid") != std::u16string::npos) laser = i;
  }
  EXPECT_LT(ghost, laser) << "the messages come in the set's order, not the items'";
}

TEST_F(TargetingTableTest, ASelfReferencingDefineEnds) {
  // Two cycles at once: loop names itself, and loop -> other -> loop closes over two steps.
  // Expansion has to stop at a name already being expanded and still collect Cannon and MG from
  // around the cycles.
  LoadBody(R"(<defines>
      <item name="loop">Cannon loop other</item>
      <item name="other">loop MG</item>
    </defines>
    <priorities><item><weapon>loop</weapon><target>Tank</target><range_near>6</range_near></item></priorities>)");
  EXPECT_EQ(Near(u"Cannon", u"Tank"), 6.0f);
  EXPECT_EQ(Near(u"MG", u"Tank"), 6.0f);
}

TEST_F(TargetingTableTest, PriorityBandsEndAtTheirBoundsAndHitChancesFallBackToTheWeapon) {
  const int32_t cannon = W(u"Cannon");
  const int32_t tank = U(u"Tank");
  // The bands are fractions of the weapon's max_range. For a range of 100, near would reach 20,
  // medium 70 and far 100.
  const float range = logic::GetWeaponPrototype(u"Cannon")->max_range;
  m_table.SetPriority(cannon, tank, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(m_table.GetPriority(cannon, tank, 0.2f * range), 2.0f);
  // nextafter gives the very next float above the bound, so this and the line before pin the bound
  // as inclusive: at 0.2 of the range the value is near, one step further it is medium.
  EXPECT_EQ(m_table.GetPriority(cannon, tank, std::nextafter(0.2f * range, range)), 3.0f);
  EXPECT_EQ(m_table.GetPriority(cannon, tank, 0.7f * range), 3.0f);
  EXPECT_EQ(m_table.GetPriority(cannon, tank, range), 4.0f);
  // The second argument only sets the direction of the step. Just past max_range the stored values
  // no longer apply and the priority is the default 1.
  EXPECT_EQ(m_table.GetPriority(cannon, tank, std::nextafter(range, 2.0f * range)), 1.0f);
  EXPECT_EQ(m_table.GetPriority(cannon, U(u"Squad"), 0.0f), 1.0f);
  // Setting priorities stores no hit chance for the pair, so the weapon's own is returned.
  EXPECT_EQ(m_table.GetHitChance(cannon, tank), logic::GetWeaponPrototype(u"Cannon")->hit_chance);
}

TEST_F(TargetingTableTest, AUnitIndexOf1024DoesNotAliasTheNextWeapon) {
  // With a key packed as weapon * 1024 + unit, both (0, 1024) and (1, 0) would become 1024, and
  // the second call would overwrite the first. The values differ so that such a clash shows.
  m_table.SetHitChance(0, 1024, 0.25f);
  m_table.SetHitChance(1, 0, 0.75f);
  m_table.SetPriority(0, 1024, 2.0f, 2.0f, 2.0f);
  m_table.SetPriority(1, 0, 3.0f, 3.0f, 3.0f);
  EXPECT_EQ(m_table.GetHitChance(0, 1024), 0.25f);
  EXPECT_EQ(m_table.GetHitChance(1, 0), 0.75f);
  EXPECT_EQ(m_table.GetPriority(0, 1024, 0.0f), 2.0f);
  EXPECT_EQ(m_table.GetPriority(1, 0, 0.0f), 3.0f);
}

TEST_F(TargetingTableTest, WithoutATargetingNodeTheLoadIsReportedAndEveryPriorityIsOne) {
  // Stored beforehand so that the load has something to clear; on an empty table the check for 1
  // would pass either way.
  m_table.SetPriority(W(u"Cannon"), U(u"Tank"), 2.0f, 2.0f, 2.0f);
  test::LogCapture log;
  m_table.Load();  // the preferences of the prototype tests hold no targeting node
  // A load that finds no node still counts as done.
  EXPECT_TRUE(m_table.IsLoaded());
  EXPECT_EQ(Count(log, u"targeting.xml not found"), 1u);
  EXPECT_EQ(Near(u"Cannon", u"Tank"), 1.0f) << "the load cleared the table";
  EXPECT_EQ(Hit(u"Cannon", u"Tank"), logic::GetWeaponPrototype(u"Cannon")->hit_chance);
}

}  // namespace
