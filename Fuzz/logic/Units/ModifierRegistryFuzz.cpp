// The modifier registry read from a saved game (the binary archive): the modifiers' own records,
// then the loading passes that make their copies again; what loaded is saved again.
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/logic/Units/ModifierRegistryFuzz.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PrepareModifierRegistry();
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  fuzz::SavedModifiers loaded;
  if (kv::LoadRoot(*holder.CreateBinary(), stream, loaded)) {
    kv::kvMemStream again;
    kv::SaveRoot(*holder.CreateBinary(), again, loaded);
  }
  return 0;
}
