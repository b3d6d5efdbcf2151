// The campaign's medals and upgrades and the end of the mission: the medal set read at set-up and
// written back once at the end of a campaign mission, the stored upgrades taken over through
// "UserProfile", and the campaign upgrades applied to the catalogue.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "logic/Game/LGameCampaign.h"
#include "logic/Game/LGameSkirmish.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/UpgradeManager.h"
#include "tests/logic/Scenario/ScenarioDataFixture.h"

namespace {

using Names = std::set<kv::kvString>;

class MedalsTest : public scenario_test::ScenarioDataTest {
 protected:
  // A mission of combatants 0 and 1 set up in a campaign whose stored medals are given.
  void CampaignMission(const char16_t* medals, const char16_t* upgrades = nullptr) {
    // The rules and the stored profile have to be in place before set-up, because set-up is when
    // the campaign's medals are read. A null text leaves that node out of the profile.
    PlayUnder(logic::LGameCampaign::kRuleFlags);
    Profile(medals, upgrades);
    // A failed ASSERT_TRUE returns from this helper alone; the calling test goes on with its next
    // line.
    ASSERT_TRUE(SetUpFrom("<combat><combatants><item id=\"0\" enemies=\"1\"/><item id=\"1\" enemies=\"0\"/>"
                          "</combatants></combat>"));
  }
};

// Two records are kept: a set of medals held and a list of givings in order. Cross, Star, Cross
// gives two held medals but three list entries.
TEST_F(MedalsTest, AMedalGivenTwiceIsHeldOnceAndListedTwice) {
  Tracker().giveMedal(u"Cross");
  Tracker().giveMedal(u"Star");
  Tracker().giveMedal(u"Cross");
  EXPECT_EQ(Tracker().getPlayerMedals(), (Names{u"Cross", u"Star"}));
  EXPECT_EQ(Tracker().getLastGivenMedals(), (std::vector<kv::kvString>{u"Cross", u"Star", u"Cross"}));
  EXPECT_TRUE(Tracker().hasMedal(u"Star"));
  // Names are compared with their case, so "star" is not "Star".
  EXPECT_FALSE(Tracker().hasMedal(u"star"));
}

TEST_F(MedalsTest, ACampaignMissionStoresTheWholeSetOnceJoinedByCommas) {
  // The blank after the comma is not part of the name: "B, C" is read as B and C.
  CampaignMission(u"B, C");
  EXPECT_EQ(Tracker().getPlayerMedals(), (Names{u"B", u"C"})) << "read at set-up";
  Tracker().giveMedal(u"A");
  Tracker().endGame();
  EXPECT_TRUE(Tracker().isEndGame());
  // The text is rebuilt from the whole set and not appended to. A was given last but comes first
  // because the set is sorted, and the commas are written without blanks.
  EXPECT_EQ(Setting(u"settings/campaigns/c1/medals"), u"A,B,C");
  // Taking the mark also resets it; the check after the second end relies on that to see new saves
  // only.
  EXPECT_TRUE(TakeProfileSaved());

  Tracker().giveMedal(u"D");
  // D is given after the mission has ended. The second call leaves the stored text as it was, so D
  // does not reach the profile.
  Tracker().endGame();
  EXPECT_FALSE(TakeProfileSaved()) << "a second end saves nothing";
  EXPECT_EQ(Setting(u"settings/campaigns/c1/medals"), u"A,B,C");
}

TEST_F(MedalsTest, ASkirmishEndsWithoutTouchingTheProfile) {
  // The profile does hold a medal, so the empty set below shows that the rules kept it from being
  // read, not that there was nothing to read.
  Profile(u"B", nullptr);
  PlayUnder(logic::LGameSkirmish::kRuleFlags);
  ASSERT_TRUE(SetUpFrom("<combat><combatants><item id=\"0\" enemies=\"1\"/></combatants></combat>"));
  EXPECT_TRUE(Tracker().getPlayerMedals().empty()) << "no campaign: nothing read";
  Tracker().giveMedal(u"A");
  Tracker().endGame();
  EXPECT_TRUE(Tracker().isEndGame());
  EXPECT_FALSE(TakeProfileSaved());
  EXPECT_EQ(Setting(u"settings/campaigns/c1/medals"), u"B");
}

TEST_F(MedalsTest, ACampaignWithoutAMedalsNodeStoresNothingButSavesTheProfile) {
  CampaignMission(nullptr);
  EXPECT_TRUE(Tracker().getPlayerMedals().empty());
  Tracker().giveMedal(u"A");
  // The missing node is not created, so A is stored nowhere, yet the profile save still takes
  // place.
  Tracker().endGame();
  EXPECT_TRUE(TakeProfileSaved());
  EXPECT_EQ(Setting(u"settings/campaigns/c1/medals"), u"<none>");
}

TEST_F(MedalsTest, UserProfileTakesOverTheStoredUpgradesOnlyInACampaign) {
  CampaignMission(nullptr, u"a, b,c");
  // "UserProfile" stands for the stored list and is not kept as a name itself: "a, b,c" becomes
  // the three upgrades a, b and c, with the blank dropped.
  Tracker().addUpgrade(0, u"UserProfile");
  EXPECT_EQ(Tracker().getUpgrades(0), (Names{u"a", u"b", u"c"}));
  Tracker().addUpgrade(1, u"userprofile");
  EXPECT_EQ(Tracker().getUpgrades(1), (Names{u"userprofile"})) << "another case is a plain name";
  // The mission has combatants 0 and 1 only. Adding to 9 is ignored, and asking for its upgrades
  // or modifiers gives an empty set.
  Tracker().addUpgrade(9, u"UserProfile");
  Tracker().addUpgrade(9, u"armour");
  Tracker().addModifier(9, u"fast");
  EXPECT_TRUE(Tracker().getUpgrades(9).empty());
  EXPECT_TRUE(Tracker().getModifiers(9).empty());
  Tracker().addModifier(1, u"fast");
  EXPECT_EQ(Tracker().getModifiers(1), (Names{u"fast"}));

  PlayUnder(logic::LGameSkirmish::kRuleFlags);
  // Without a campaign the special name adds nothing, not even itself; combatant 1 keeps the
  // lower-case name added earlier.
  Tracker().addUpgrade(1, u"UserProfile");
  EXPECT_EQ(Tracker().getUpgrades(1), (Names{u"userprofile"}));
}

// A modifier whose copy of a company prototype carries the suffix in its name.
class RenamingModifier : public logic::modifier::ModifierBase {
 public:
  explicit RenamingModifier(const char16_t* suffix) : m_suffix(suffix) {}
  // The source prototype is left alone. A renamed copy is registered, and its id is handed back
  // through SetLastModifiedCompanyPrototypeId, so the names show which modifiers ran and in which
  // order: "ReinfTest Tanks" with "+u0" gives "ReinfTest Tanks+u0".
  void Apply(logic::CombatState&, int32_t targetId, int32_t target, int32_t) override {
    if (target != logic::modifier::MT_COMPANY_PROTOTYPE) return;
    const logic::CompanyPrototype* from = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(targetId));
    auto copy = std::make_unique<logic::CompanyPrototype>();
    copy->name = from->name + m_suffix;
    copy->m_baseName = from->m_baseName;
    copy->reinf_type = from->reinf_type;
    copy->race = from->race;
    // The id is read from the registered object that the call returns, because the local pointer
    // is empty once it has been moved.
    logic::modifier::SetLastModifiedCompanyPrototypeId(logic::RegisterCompanyPrototype(std::move(copy))->prototypeID);
  }

 private:
  kv::kvString m_suffix;
};

class CatalogueUpgradeTest : public MedalsTest {
 protected:
  CatalogueUpgradeTest() {
    // Both registries outlive a single test, so they are emptied before filling as well as in the
    // destructor.
    Clear();
    const kv::kvString dummyUnit = logic::GetDummyUnitPrototype()->name;
    for (const char16_t* name : {u"+u0", u"+u1", u"+u2", u"+other"}) {
      auto upgrade = std::make_unique<logic::UpgradeInfo>();
      upgrade->m_textUid = name;
      upgrade->m_modifier = logic::modifier::AddModifier(std::make_unique<RenamingModifier>(name), name);
      // "+other" is tied to a unit that does not exist. The buyer owns this upgrade, but its
      // suffix must not appear in the expected names.
      upgrade->m_prototypeNames = {kv::kvString(name) == u"+other" ? kv::kvString(u"NoSuchUnit") : dummyUnit};
      EXPECT_TRUE(logic::UpgradeManager::Instance().addUpgrade(std::move(upgrade)));
    }
  }
  ~CatalogueUpgradeTest() override { Clear(); }
  static void Clear() {
    logic::modifier::ClearModifierRegistry();
    logic::UpgradeManager::Instance().clear();
  }
};

TEST_F(CatalogueUpgradeTest, OnlyTheLowestIdOfARaceChangesTheCatalogueAndUpgradesApplyInTurn) {
  // 0 and 1 share a race, 2 has another; entries do not compare races.
  Buyer(allies, 0, 0.0f).upgrades = {u"+u0", u"+other"};
  // This buyer has the same race as the one before and a higher id, so "+u1" must not appear in
  // the catalogue.
  Buyer(allies, 0, 0.0f).upgrades = {u"+u1"};
  Buyer(axis, 1, 0.0f).upgrades = {u"+u2"};
  Entry(scenario_test::kTanks);
  Entry(scenario_test::kPanzers);
  EXPECT_EQ(Tracker().getBuyingInfo(scenario_test::kTanks)->companyPrototype->name, u"ReinfTest Tanks+u0+u2")
      << "a new entry is made upgraded";

  const logic::BuyingInfo& panzers = *Tracker().getBuyingInfo(scenario_test::kPanzers);
  // The entry is put back to its plain prototype, so the pass below starts from "ReinfTest
  // Panzers" and adds "+u0+u2" once. The tanks entry is not put back and gets the suffixes a
  // second time.
  const_cast<logic::BuyingInfo&>(panzers).companyPrototype = logic::GetCompanyPrototype(scenario_test::kPanzers);
  cs.ApplyAllUpgrades();
  EXPECT_EQ(panzers.companyPrototype->name, u"ReinfTest Panzers+u0+u2");
  EXPECT_EQ(Tracker().getBuyingInfo(scenario_test::kTanks)->companyPrototype->name,
            u"ReinfTest Tanks+u0+u2+u0+u2")
      << "every pass upgrades the entry's current prototype";
}

}  // namespace
