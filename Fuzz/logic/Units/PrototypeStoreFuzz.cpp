// The prototype store read from a saved game (the binary archive), then the references that came
// with it resolved and saved again, as a loaded game uses them.
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/logic/Units/PrototypeStoreFuzz.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  fuzz::SavedPrototypes loaded;
  if (kv::LoadRoot(*holder.CreateBinary(), stream, loaded)) {
    logic::GetUnitPrototypeByID(static_cast<uint32_t>(loaded.unitIndex));
    logic::GetWeaponPrototypeByID(static_cast<uint32_t>(loaded.weaponIndex));
    if (loaded.unit != nullptr) loaded.unit->getDefaultWeaponPrototype();
    kv::kvMemStream again;
    kv::SaveRoot(*holder.CreateBinary(), again, loaded);
  }
  return 0;
}
