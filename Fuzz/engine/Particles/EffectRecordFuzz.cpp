// Effect file records (emitter, effect and LOD effect) read by the particle system's readers;
// whatever reads is written again and must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/Particles/ParticleRecords.h"

namespace {

template <class Desc, class Read, class Write>
void RoundTrip(const uint8_t* data, size_t size, Read read, Write write) {
  Desc desc;
  const size_t taken = read(data, size, desc);
  if (taken == 0) return;
  if (taken > size) std::abort();
  std::vector<uint8_t> written;
  write(desc, written);
  Desc again;
  if (read(written.data(), written.size(), again) != written.size()) std::abort();
  std::vector<uint8_t> rewritten;
  write(again, rewritten);
  if (rewritten != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  switch (crv::RecordKindOf(data, size)) {
    case crv::ParticleEmitterDesc::kKind:
      RoundTrip<crv::ParticleEmitterDesc>(data, size, crv::ReadEmitterRecord, crv::AppendEmitterRecord);
      break;
    case crv::ParticleEffectDesc::kKind:
      RoundTrip<crv::ParticleEffectDesc>(data, size, crv::ReadEffectRecord, crv::AppendEffectRecord);
      break;
    case crv::ParticleLodEffectDesc::kKind:
      RoundTrip<crv::ParticleLodEffectDesc>(data, size, crv::ReadLodEffectRecord, crv::AppendLodEffectRecord);
      break;
    default:
      break;
  }
  return 0;
}
