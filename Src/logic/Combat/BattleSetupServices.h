#pragma once
// logic::BattleSetupServices: what the battle's start asks of subsystems built later: the map-entity
// reader, the fortification caches and the prototype store's company data. The stand-in answers
// from what exists today (map entities from their file, companies from the prototype store) and
// loads no fortification cache, so every cache the scenario names is reported as not loaded;
// the subsystems that build these replace it with SetBattleSetupServices, and tests with fakes.
// Rules: logic thread only.
#include <cstdint>

#include "logic/Movement/MapEntitiesFileData.h"
#include "zorez/Text/kvString.h"

namespace logic {

class CombatState;

// What precaching reads of a company prototype.
struct CompanyPrecacheInfo {
  kv::kvString race;
  kv::kvString primaryUnit;
  kv::kvString transportCompany;  // empty when none
  kv::kvString loadModifier;      // empty when none
};

class BattleSetupServices {
 public:
  virtual ~BattleSetupServices() = default;
  // Loads the map-entity file into data and enters its entities into the state, their ids from
  // CombatState::NextMapEntityId. False when the file cannot be loaded.
  virtual bool LoadMapEntities(const kv::kvString& file, CombatState& state, MapEntitiesFileData& data) = 0;
  // The company prototype's data; an unknown name is logged by the store and reads as the dummy.
  virtual CompanyPrecacheInfo GetCompanyPrecacheInfo(const kv::kvString& company) = 0;
};

// The services in use: the replacement set last, else the stand-in.
BattleSetupServices& GetBattleSetupServices();
// Replaces the services (not owned; null brings the stand-in back).
void SetBattleSetupServices(BattleSetupServices* services);

}  // namespace logic
