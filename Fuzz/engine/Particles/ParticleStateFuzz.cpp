// The particle state's root block read into a root without a device; whatever loads is saved
// again and must load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/Particles/PS_StateArchive.h"
#include "engine/Particles/tChunkStream.h"
#include "engine/Particles/tPS_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static crv::tPS_main* root = new crv::tPS_main(nullptr, nullptr, 0);
  std::unique_ptr<crv::tChunkStream> stream = crv::tChunkStream::FromBytes(data, size);
  if (crv::PS_LoadState(*stream)) {
    std::unique_ptr<crv::tChunkStream> saved = crv::PS_SaveState();
    if (!saved || !crv::PS_LoadState(*saved)) std::abort();
  }
  root->PendingList().Clear();
  root->EffectList().Clear();
  root->SecondPassList().Clear();
  crv::PS_ClearRemapList();
  return 0;
}
