// The particle part of a saved game (its stored size, then the particle state) read through the
// binary archive into a root without a device, as the display layer's load reads it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Particles/PS_StateArchive.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/tPS_main.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static crv::tPS_main* root = new crv::tPS_main(nullptr, nullptr, 0);
  std::vector<uint8_t> copy(data, data + size);
  BinaryArchive archive;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  kv::Rebind(archive, stream, true);
  {
    kv::ArchiveScope scope(archive);
    crv::PS_SerializeState(archive);
  }
  root->PendingList().Clear();
  root->EffectList().Clear();
  root->SecondPassList().Clear();
  crv::PS_ClearRemapList();
  return 0;
}
