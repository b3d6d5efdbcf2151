/*
 * Keeps one pointer to the battle's set-up services and answers with a built-in implementation
 * while that pointer is null, so callers get a usable reference without checking.
 */
#include "logic/Combat/BattleSetupServices.h"

#include "logic/Combat/CombatState.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

class StandInServices final : public BattleSetupServices {
 public:
  bool LoadMapEntities(const kv::kvString& file, CombatState& state, MapEntitiesFileData& data) override {
    return data.Load(file, &state);
  }
  CompanyPrecacheInfo GetCompanyPrecacheInfo(const kv::kvString& company) override {
    CompanyPrecacheInfo info;
    const CompanyPrototype* prototype = GetCompanyPrototype(company);
    if (!prototype) {
      kv::kvLog::Error(u"%S: unknown company prototype '%s'", "logic::GetCompanyPrototype", company.c_str());
      prototype = GetDummyCompanyPrototype();
    }
    info.race = prototype->race;
    info.primaryUnit = prototype->GetPrimaryUnitPrototype()->name;
    info.transportCompany = prototype->transport_company;
    info.loadModifier = prototype->load_modifier;
    return info;
  }
};

BattleSetupServices* g_services = nullptr;

}  // namespace

BattleSetupServices& GetBattleSetupServices() {
  // Built on the first call and kept until the program ends, so its reference stays valid; a
  // replacement's reference is good only while its owner keeps the object alive.
  static StandInServices standIn;
  return g_services ? *g_services : standIn;
}

void SetBattleSetupServices(BattleSetupServices* services) { g_services = services; }

}  // namespace logic
