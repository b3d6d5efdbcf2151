#pragma once
// The catalogue of purchasable reinforcements: one logic::BuyingInfo per company prototype that a
// combatant may call in, with its price and its availability per team; the off-map support kinds
// (aviation, artillery, paratroopers) add, per combatant, their reload progress, reload time and
// approach direction.
// Saved form (class by class through the buying-info factory, keys "BuyingInfo",
// "BuyingCompanyInfo", "BuyingAviationInfo", "BuyingArtilleryInfo", "BuyingParatroopsInfo"):
// the base writes its members without names in every archive: the company prototype reference,
// boughtCount, isAlwaysEnabled, price, the race ProtoID, teamCounters ("saleCounter",
// "enableCounter", "manualState"); the support kinds write a "BaseClass" node with that, then
// combatantInfos, each record without names (readiness, reloadTime, direction).
// Rules: logic thread only; owned by the scenario tracker.
#include <cstdint>
#include <map>

#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

class CompanyPrototype;

// Reinforcement types of a company prototype ("reinf_type").
inline constexpr int32_t RCT_AVIATION = 1;
inline constexpr int32_t RCT_ARTILLERY = 2;
inline constexpr int32_t RCT_COMPANY = 3;
inline constexpr int32_t RCT_PARATROOPERS = 4;
inline constexpr int32_t RCT_TECNICAL = 5;

class BuyingInfo : public kv::UsingClassFactory<BuyingInfo> {
 public:
  static constexpr const char* kTypeName = "class logic::BuyingInfo";

  struct TeamCounters {
    static constexpr const char* kTypeName = "struct logic::BuyingInfo::TeamCounters";
    int32_t saleCounter = 0;    // free purchases left
    int32_t enableCounter = 0;  // the team's control points that enable the entry
    int32_t manualState = 0;    // > 0 always, < 0 never, 0 by enableCounter
    void Serialize(kv::Archive& ar);
  };

  BuyingInfo() = default;
  virtual ~BuyingInfo() = default;
  virtual void Serialize(kv::Archive& ar);

  // Whether the team may buy the entry: always when isAlwaysEnabled; never without counters;
  // else by the team's manual state, and at 0 by its enabling control points.
  bool isEnabled(int32_t team) const;
  // The team's enableCounter > 0; false without counters.
  bool isEnabledByControlPoints(int32_t team) const;
  // The team's saleCounter > 0; false without counters.
  bool hasFreePurchase(int32_t team) const;
  // The team's saleCounter; 0 without counters.
  int32_t getSaleCounter(int32_t team) const;
  // The reinforcement type of the company offered (RCT_*); 0 without a prototype.
  int32_t getReinforcementType() const;
  // The entry as a new one offers the prototype: its price, the id of its race (named by "race").
  void initFrom(const CompanyPrototype& prototype);

  const CompanyPrototype* companyPrototype = nullptr;  // a reference into the prototype store
  int32_t boughtCount = 0;
  int32_t raceID = -1;  // only combatants of this race may buy
  int32_t price = 0;
  bool isAlwaysEnabled = false;
  std::map<int32_t, TeamCounters> teamCounters;  // by team id

 protected:
  // The base part: the members above without names.
  void SerializeBase(kv::Archive& ar);

 private:
  const TeamCounters* CountersOf(int32_t team) const;
};

class BuyingCompanyInfo : public BuyingInfo {
 public:
  static constexpr const char* kTypeName = "class logic::BuyingCompanyInfo";
};

class BuyingAviationInfo : public BuyingInfo {
 public:
  static constexpr const char* kTypeName = "class logic::BuyingAviationInfo";

  struct CombatantAviationInfo {
    static constexpr const char* kTypeName = "struct logic::BuyingAviationInfo::CombatantAviationInfo";
    float readiness = 1.0f;  // reload progress since the last use; 1 ready
    int32_t reloadTime = 0;  // ms from 0 to ready; 0 or less: always ready
    int32_t direction = 0;   // degrees
    void Serialize(kv::Archive& ar);
  };

  void Serialize(kv::Archive& ar) override;

  // The combatant's record's values; without a record 1.0, 0 and 0.
  float getReadiness(int32_t combatant) const;
  int32_t getReloadTime(int32_t combatant) const;
  int32_t getDirection(int32_t combatant) const;

  std::map<int32_t, CombatantAviationInfo> combatantInfos;  // by combatant id
};

class BuyingArtilleryInfo : public BuyingAviationInfo {
 public:
  static constexpr const char* kTypeName = "class logic::BuyingArtilleryInfo";
};

class BuyingParatroopsInfo : public BuyingAviationInfo {
 public:
  static constexpr const char* kTypeName = "class logic::BuyingParatroopsInfo";
};

}  // namespace logic
