#include "logic/Combat/BattleSetupServices.h"

#include <string>

#include "logic/Combat/CombatState.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// Whether the resource can be read whole.
bool Readable(const kv::kvString& file) {
  constexpr uint32_t kMaxBytes = 64u << 20;
  std::string bytes;
  return kv::ReadWholeResource(file, bytes, kMaxBytes);
}

class StandInServices final : public BattleSetupServices {
 public:
  bool LoadMapEntities(const kv::kvString& file, CombatState& state, MapEntitiesFileData& data) override {
    return data.Load(file, &state);
  }
  bool LoadFortificationCache(const kv::kvString& file) override { return Readable(file); }
  void PushFortificationStates() override {}
  CompanyPrecacheInfo GetCompanyPrecacheInfo(const kv::kvString& company) override {
    CompanyPrecacheInfo info;
    const CompanyPrototype* prototype = GetCompanyPrototype(company);
    if (!prototype) {
      kv::kvLog::Error(u"%S: unknown company prototype '%s'", "logic::GetCompanyPrototype", company.c_str());
      prototype = GetDummyCompanyPrototype();
    }
    info.primaryUnit = prototype->GetPrimaryUnitPrototype()->name;
    return info;
  }
};

BattleSetupServices* g_services = nullptr;

}  // namespace

BattleSetupServices& GetBattleSetupServices() {
  static StandInServices standIn;
  return g_services ? *g_services : standIn;
}

void SetBattleSetupServices(BattleSetupServices* services) { g_services = services; }

}  // namespace logic
