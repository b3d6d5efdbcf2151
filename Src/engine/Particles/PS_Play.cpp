/*
 * Turns a stored record into a running effect: the record's kind selects the reader and the
 * creation function, and a shared helper places the result and adds it to the root. Playing by id
 * only finds the resource's bytes and then takes the same path.
 */
#include "engine/Particles/PS_Play.h"

#include "engine/Particles/PS_Resources.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_main.h"

namespace crv {
namespace {

// Position, direction and flag are set before the root receives the effect. A null effect is
// passed back as null, and a null direction leaves the one the effect was created with.
template <class Effect>
tPS_Element* Hand(Effect* effect, float x, float y, float z, const crvVec3* direction) {
  if (effect == nullptr) return nullptr;
  effect->SetPosition(x, y, z);
  if (direction != nullptr) effect->SetDirection(direction->x, direction->y, direction->z);
  effect->SetFlagRecursive(tPS_Element::kLocalOffsetOrPlaced, true);
  PS_Root()->AddEmitter(effect);
  return effect;
}

}  // namespace

tPS_Element* PlayEffectRecord(const uint8_t* record, size_t size, float x, float y, float z,
                              const crvVec3* direction) {
  if (PS_IsFrameMovePaused()) return nullptr;
  switch (RecordKindOf(record, size)) {
    case ParticleEffectDesc::kKind: {
      ParticleEffectDesc desc;
      // A reader result of 0 means the record could not be read, so nothing is created.
      if (ReadEffectRecord(record, size, desc) == 0) return nullptr;
      return Hand(CreateEffectFromDesc(&desc, false), x, y, z, direction);
    }
    case ParticleLodEffectDesc::kKind: {
      ParticleLodEffectDesc desc;
      if (ReadLodEffectRecord(record, size, desc) == 0) return nullptr;
      // The copy is what a saved game rebuilds the effect from: without it the loaded effect
      // comes back with none of its effects running.
      return Hand(CreateLodEffectFromDesc(&desc, true), x, y, z, direction);
    }
    default:
      return nullptr;
  }
}

bool PlayEffect(int32_t id, float x, float y, float z, const crvVec3* direction) {
  if (PS_IsFrameMovePaused()) return false;
  const ParticleResource* resource = PS_Root()->Resources().ById(id);
  if (resource == nullptr) return false;
  // The result is not looked at, so true means that the resource was found, even if its record
  // could not be read.
  PlayEffectRecord(resource->bytes.data(), resource->bytes.size(), x, y, z, direction);
  return true;
}

}  // namespace crv
