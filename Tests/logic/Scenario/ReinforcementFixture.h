#pragma once
// A tracker with the mission records of a purchase: two races, company prototypes of every
// reinforcement type, buyers of either race, and a game mode of a chosen rule word (team games,
// multiplayer) for the tests that need one.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "logic/Game/LGameBase.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"
#include "tests/logic/Scenario/ScenarioTrackerFixture.h"

namespace scenario_test {

inline constexpr const char16_t* kAllies = u"ReinfTest Allies";
inline constexpr const char16_t* kAxis = u"ReinfTest Axis";
inline constexpr const char16_t* kTanks = u"ReinfTest Tanks";          // company, 300
inline constexpr const char16_t* kBombers = u"ReinfTest Bombers";      // aviation, 200
inline constexpr const char16_t* kHowitzers = u"ReinfTest Howitzers";  // artillery, 200
inline constexpr const char16_t* kParas = u"ReinfTest Paras";          // paratroops, 200
inline constexpr const char16_t* kEngineers = u"ReinfTest Engineers";  // technical
inline constexpr const char16_t* kPanzers = u"ReinfTest Panzers";      // company of the axis

// A game mode of the rule word, current while it lives.
class RuleWordMode : public logic::LGameBase {
 public:
  explicit RuleWordMode(uint32_t rules) : LGameBase(nullptr, u"RuleWordMode") { m_ruleFlags = rules; }
  bool FillSaveInfo(logic::GAME_INFO&) override { return false; }
};

class ReinforcementTest : public TrackerTest {
 public:
  // Public, so that the table-driven cases arrange the records through them.
  ReinforcementTest() {
    allies = Race(kAllies);
    axis = Race(kAxis);
    Company(kTanks, logic::RCT_COMPANY, kAllies, 300);
    Company(kBombers, logic::RCT_AVIATION, kAllies, 200);
    Company(kHowitzers, logic::RCT_ARTILLERY, kAllies, 200);
    Company(kParas, logic::RCT_PARATROOPERS, kAllies, 200);
    Company(kEngineers, logic::RCT_TECNICAL, kAllies, 100);
    Company(kPanzers, logic::RCT_COMPANY, kAxis, 300);
  }
  ~ReinforcementTest() override {
    if (mode != nullptr) mode->Destroy();
  }

  // Makes the current game mode one of that rule word.
  void PlayUnder(uint32_t rules) {
    if (mode != nullptr) mode->Destroy();
    mode = new RuleWordMode(rules);
  }
  // A combatant of the battle with its mission record: race, team and money.
  logic::CombatantInfo& Buyer(int32_t raceId, int32_t team, float money) {
    const int32_t id = AddCombatant();
    logic::CombatantInfo& buyer = Tracker().insertCombatant(id);
    buyer.raceID = raceId;
    buyer.teamId = team;
    buyer.currentMoney = money;
    return buyer;
  }
  // The catalogue entry of the name, to be changed by the test.
  logic::BuyingInfo& Entry(const char16_t* name) {
    Tracker().addBuyingInfo(name);
    const logic::BuyingInfo* entry = Tracker().getBuyingInfo(name);
    EXPECT_NE(entry, nullptr);
    return const_cast<logic::BuyingInfo&>(*entry);
  }
  logic::BuyingAviationInfo& Support(const char16_t* name) {
    return dynamic_cast<logic::BuyingAviationInfo&>(Entry(name));
  }

  int32_t allies = -1;
  int32_t axis = -1;
  RuleWordMode* mode = nullptr;

 private:
  static int32_t Race(const char16_t* name) {
    auto race = std::make_unique<logic::RacePrototype>();
    race->name = name;
    return logic::RegisterRacePrototype(std::move(race))->prototypeID;
  }
  static void Company(const char16_t* name, int32_t type, const char16_t* race, int32_t price) {
    auto company = std::make_unique<logic::CompanyPrototype>();
    company->name = company->m_baseName = name;
    company->reinf_type = type;
    company->race = race;
    company->price = price;
    logic::RegisterCompanyPrototype(std::move(company));
  }
};

}  // namespace scenario_test
