// A saved battle's combat state loaded through the binary archive, as a saved game restores it;
// what loads is walked, queried, partly removed, ended and saved again, as a restored battle would
// be used.
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "fuzz/Support/FuzzTarget.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Orders/Group.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  {
    logic::CombatState cs;
    if (kv::LoadRoot(*holder.CreateBinary(), stream, cs)) {
      std::vector<logic::Position> corners;
      for (auto [id, company] : cs.m_companies) {
        if (company == nullptr) continue;
        company->GetCenterAndDirection();
        company->GetStrength();
        company->MostUnitsHaveTargetInRange();
        company->GetCornerPositions(corners);
        company->getMapLayerIndex();
      }
      for (auto [id, group] : cs.m_groups)
        if (group != nullptr) group->getCombatantId();
      kv::kvMemStream again;
      kv::SaveRoot(*holder.CreateBinary(), again, cs);
      for (int32_t id = cs.m_units.Next(-1); id != -1; id = cs.m_units.Next(id)) cs.RemoveUnit(id);
      cs.EndGame(0, true, true, false, false, 0.0f);
    }
  }
  dsp::CmdQueue::getInstance()->Clear();
  logic::DispatchLogicMessages();
  return 0;
}
