// The shared AI data of a saved battle, loaded through the binary archive and then queried and
// finalised as the scripts of a restored battle would.
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Combat/CombatState.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  logic::CombatState cs;
  logic::CommonAIData ai;
  ArchiveHolder holder;
  if (kv::LoadRoot(*holder.CreateBinary(), stream, ai)) {
    for (int32_t zone = -1; zone < 4; ++zone) {
      ai.GetZoneCenter(zone);
      ai.IsPointInZone({7.0f, 3.0f}, zone);
      ai.IsPointInZone({-4.0f, 1e20f}, zone);
    }
    cs.onDamageCompany(1000, 5, -1, 1);
    kv::kvMemStream again;
    kv::SaveRoot(*holder.CreateBinary(), again, ai);
    ai.FinalizeZones(60, 40, 5);
  }
  return 0;
}
