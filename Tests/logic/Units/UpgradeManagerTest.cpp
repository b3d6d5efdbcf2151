// The upgrade manager read from a data tree: races, modifiers, dependencies resolved over the
// whole file, prototype names, repeated uids, exact lookups, and a tree without upgrades.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "logic/Units/Modifiers.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UpgradeManager.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/PrototypeTestData.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using logic::UpgradeInfo;
using logic::UpgradeManager;

// Feeds small XML texts to the upgrade manager through an in-memory data manager and checks what
// getUpgrade returns. The fixture first registers modifiers that do nothing, because only their
// index matters, and takes the races from the base fixture. A read resolves modifier and race
// names against these registries, so they must be filled before it. The returned upgrades belong
// to the manager, which each test keeps while it looks at them.
class NoEffect : public logic::modifier::ModifierBase {
 public:
  void Apply(logic::CombatState&, int32_t, int32_t, int32_t) override {}
};

// Races come from the prototype tests' data ("allies", "plain"); the upgrades from a tree of
// their own.
class UpgradeManagerTest : public prototype_test::PrototypeTest {
 protected:
  void SetUp() override {
    PrototypeTest::SetUp();
    // The registry is shared by the whole process, so it is emptied before and after each test;
    // entries left by another test would shift the indices.
    logic::modifier::ClearModifierRegistry();
    // Takes the first place so that "armour" gets a later index, and a lookup that just returned
    // the first modifier would be noticed.
    logic::modifier::AddModifier(std::make_unique<NoEffect>(), u"first");
    armour = logic::modifier::AddModifier(std::make_unique<NoEffect>(), u"armour");
  }
  void TearDown() override {
    logic::modifier::ClearModifierRegistry();
    PrototypeTest::TearDown();
  }
  // A manager read from "<root><preferences>" + preferences + "</preferences></root>".
  std::unique_ptr<UpgradeManager> Read(const std::string& preferences) {
    // Kept in a member because the reader below captures this object and copies the text from it
    // when the root is loaded.
    m_xml = "<root><preferences>" + preferences + "</preferences></root>";
    // Replaces the data manager of an earlier call, so a test should be done with one upgrade
    // manager before it reads the next.
    m_data = std::make_unique<kv::kvDataManager>();
    m_data->Initialize();
    // Ignores the requested path and hands out the member's text, so the name given to LoadRoot
    // needs no file on disk.
    m_data->SetResourceReader([this](const kv::kvString&, std::string& bytes) {
      bytes = m_xml;
      return true;
    });
    // An EXPECT and not an ASSERT, since an ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(m_data->LoadRoot(u"upgrades.xml"));
    return std::make_unique<UpgradeManager>(m_data.get());
  }
  static std::unique_ptr<UpgradeManager> ReadItems(UpgradeManagerTest& test, const std::string& items) {
    return test.Read("<campaigns><upgrades>" + items + "</upgrades></campaigns>");
  }

  int32_t armour = -1;
  std::string m_xml;
  std::unique_ptr<kv::kvDataManager> m_data;
};

TEST_F(UpgradeManagerTest, EveryItemWithAUidIsReadWithItsModifierAndNames) {
  const auto upgrades = ReadItems(*this, R"(
    <item text_uid="Tiger armour" campaign="allies">
      <modifier>armour</modifier>
      <prototypes><name>Tiger</name><name>King Tiger</name><name>Tiger</name></prototypes>
    </item>
    <group><item text_uid="Nested"><modifier>nothing registered</modifier></item></group>
    <item text_uid=""><modifier>armour</modifier></item>
    <item><modifier>armour</modifier></item>)");
  const UpgradeInfo* tiger = upgrades->getUpgrade(u"Tiger armour");
  ASSERT_NE(tiger, nullptr);
  EXPECT_EQ(tiger->m_textUid, u"Tiger armour");
  EXPECT_EQ(tiger->m_modifier, armour);
  // Three names were given, but the set keeps the repeated "Tiger" once.
  EXPECT_EQ(tiger->m_prototypeNames, (std::set<kv::kvString>{u"King Tiger", u"Tiger"}));
  EXPECT_EQ(tiger->m_races, (std::vector<const logic::RacePrototype*>{logic::GetRacePrototype(u"allies")}));
  EXPECT_TRUE(tiger->m_dependencies.empty());

  const UpgradeInfo* nested = upgrades->getUpgrade(u"Nested");
  ASSERT_NE(nested, nullptr) << "items are found at any depth";
  EXPECT_EQ(nested->m_modifier, -1) << "a name no modifier has";
  EXPECT_TRUE(nested->m_prototypeNames.empty());
  EXPECT_EQ(upgrades->getUpgrade(u""), nullptr) << "items without a uid are not read";
}

TEST_F(UpgradeManagerTest, OnlyTheExactTextAllOffersAnUpgradeToEveryRace) {
  // If "allies" were itself the dummy, a real race and a failed lookup could not be told apart.
  ASSERT_NE(logic::GetRacePrototype(u"allies"), logic::GetDummyRacePrototype());
  // The comparison below is between vectors, so "all" must give the races in the same order as
  // this call, not just the same ones.
  std::vector<const logic::RacePrototype*> all;
  logic::AppendAllRacePrototypes(all);
  const auto upgrades = ReadItems(*this, R"(
    <item text_uid="every" campaign="all"/>
    <item text_uid="capital" campaign="All"/>
    <item text_uid="spaced" campaign="all "/>
    <item text_uid="unknown" campaign="nobody"/>
    <item text_uid="none"/>)");
  EXPECT_EQ(upgrades->getUpgrade(u"every")->m_races, all);
  // Any other text is taken as a race name. One that no race has, or a missing attribute, leaves a
  // single entry, the dummy, and not an empty list.
  const std::vector<const logic::RacePrototype*> dummy{logic::GetDummyRacePrototype()};
  for (const char16_t* uid : {u"capital", u"spaced", u"unknown", u"none"})
    EXPECT_EQ(upgrades->getUpgrade(uid)->m_races, dummy) << kv::kvString(uid).ToUtf8();
}

TEST_F(UpgradeManagerTest, DependenciesResolveOverTheWholeFileInTheirOwnOrder) {
  const auto upgrades = ReadItems(*this, R"(
    <item text_uid="b">
      <dependency><text_uid>c</text_uid></dependency>
      <dependency><text_uid>missing</text_uid></dependency>
      <dependency><text_uid>a</text_uid></dependency>
    </item>
    <item text_uid="a"/>
    <item text_uid="c"><dependency><text_uid>c</text_uid></dependency></item>)");
  const UpgradeInfo* a = upgrades->getUpgrade(u"a");
  const UpgradeInfo* b = upgrades->getUpgrade(u"b");
  const UpgradeInfo* c = upgrades->getUpgrade(u"c");
  ASSERT_TRUE(a && b && c);
  // The order is that of b's own dependency elements, not the file's b, a, c. Both c and a stand
  // after b in the file, so links can only be set once the items are read; the unknown uid keeps
  // its place as a null, which users of the list must expect.
  EXPECT_EQ(b->m_dependencies, (std::vector<const UpgradeInfo*>{c, nullptr, a}));
  // An item may name itself and is linked as written, so code that follows dependencies can come
  // back to where it started.
  EXPECT_EQ(c->m_dependencies, (std::vector<const UpgradeInfo*>{c}));
}

TEST_F(UpgradeManagerTest, TheFirstItemOfAUidWinsWithOneErrorForEachLaterOne) {
  // Must exist before the read, because the error is logged while the items are being read.
  test::LogCapture log;
  const auto upgrades = ReadItems(*this, R"(
    <item text_uid="a"><modifier>armour</modifier><prototypes><name>Tiger</name></prototypes></item>
    <item text_uid="b"/>
    <item text_uid="a" campaign="all"><dependency><text_uid>b</text_uid></dependency><prototypes><name>Panzer</name></prototypes></item>)");
  const UpgradeInfo* a = upgrades->getUpgrade(u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_modifier, armour);
  EXPECT_EQ(a->m_prototypeNames, (std::set<kv::kvString>{u"Tiger"}));
  EXPECT_TRUE(a->m_dependencies.empty()) << "the discarded item's dependencies go with it";
  size_t errors = 0;
  // The comparison counts as 0 or 1, and the whole line has to match, prefix included.
  for (const auto& line : log.Lines()) errors += line == u"ERROR: Upgrades duplicate TEXT_UID.";
  EXPECT_EQ(errors, 1u);
}

TEST_F(UpgradeManagerTest, LookupsMatchTheUidExactly) {
  const auto upgrades = ReadItems(*this, R"(<item text_uid="Field medics"/>)");
  EXPECT_NE(upgrades->getUpgrade(u"Field medics"), nullptr);
  // Each text differs in one respect: letter case in the first two, a missing last letter, a
  // trailing space.
  for (const char16_t* text : {u"field medics", u"Field Medics", u"Field medic", u"Field medics "})
    EXPECT_EQ(upgrades->getUpgrade(text), nullptr) << kv::kvString(text).ToUtf8();
  EXPECT_EQ(upgrades->getUpgrade(nullptr), nullptr);
}

TEST_F(UpgradeManagerTest, WithoutTheUpgradesNodeEveryLookupFindsNone) {
  // The node is missing at each depth in turn; the last tree has a matching item under another
  // parent, which must not be picked up.
  for (const char* preferences : {"", "<campaigns/>", "<campaigns><other><item text_uid=\"a\"/></other></campaigns>"}) {
    const auto upgrades = Read(preferences);
    EXPECT_EQ(upgrades->getUpgrade(u"a"), nullptr) << preferences;
  }
  EXPECT_EQ(UpgradeManager(nullptr).getUpgrade(u"a"), nullptr) << "no data manager";
}

}  // namespace
