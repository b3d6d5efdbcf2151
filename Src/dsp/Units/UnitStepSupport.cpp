/*
 * Gives the unit commands guarded access to a unit entity: an id becomes a live entity or null,
 * scratch blocks are copied out and in as floats, and the prototype and state record are looked up
 * with their ids range-checked. Reads test a block's presence and size before copying; writes
 * reuse a block that is large enough and otherwise go through SetSimpleData. The values move by
 * memcpy, so the byte blocks need no float alignment.
 */
#include "dsp/Units/UnitStepSupport.h"

#include <cstring>

#include "app/Hooks/AppTime.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"

namespace dsp::steps {

UnitEntity* LiveUnit(const CmdDispatcher& dispatcher, int32_t id) {
  UnitEntity* entity = dispatcher.GetUnitEntity(id);
  return entity != nullptr && entity->m_companyID != -1 ? entity : nullptr;
}

float Now() { return GetTimeSeconds(false); }

float FrameTime() { return corvidEngGetFrameTime(); }

bool ReadPlacement(UnitEntity& entity, float out[3]) {
  const uint8_t* block = entity.GetSimpleData(0);
  if (block == nullptr || entity.GetSimpleDataSize(0) < 3 * sizeof(float)) return false;
  std::memcpy(out, block, 3 * sizeof(float));
  return true;
}

void WritePlacement(UnitEntity& entity, const float placement[3]) {
  if (uint8_t* block = entity.GetSimpleData(0); block != nullptr && entity.GetSimpleDataSize(0) >= 3 * sizeof(float)) {
    std::memcpy(block, placement, 3 * sizeof(float));
    return;
  }
  entity.SetSimpleData(0, placement, 3 * sizeof(float));
}

bool HasBlock(UnitEntity& entity, int32_t index) {
  return entity.GetSimpleData(index) != nullptr && entity.GetSimpleDataSize(index) >= sizeof(float);
}

float ReadFloat(UnitEntity& entity, int32_t index, bool create, float fallback) {
  if (HasBlock(entity, index)) {
    float value = 0.0f;
    std::memcpy(&value, entity.GetSimpleData(index), sizeof(float));
    return value;
  }
  if (!create) return fallback;
  // Creating stores 0 and not the fallback, so the entity keeps the value that is answered here.
  WriteFloat(entity, index, 0.0f);
  return 0.0f;
}

void WriteFloat(UnitEntity& entity, int32_t index, float value) {
  if (HasBlock(entity, index)) {
    std::memcpy(entity.GetSimpleData(index), &value, sizeof(float));
    return;
  }
  entity.SetSimpleData(index, &value, sizeof(float));
}

const logic::UnitPrototype* Prototype(const UnitEntity& entity) {
  if (entity.m_prototypeID < 0) return nullptr;
  return logic::GetUnitPrototypeByID(static_cast<uint32_t>(entity.m_prototypeID));
}

const logic::UnitStateInfo* CurrentState(const UnitEntity& entity) {
  const logic::UnitPrototype* prototype = Prototype(entity);
  const int32_t state = entity.m_Animation.stateID;
  // The sign is tested before the cast, since -1 as size_t would be a huge index. With 4 states, 0
  // to 3 pass.
  if (prototype == nullptr || state < 0 || static_cast<size_t>(state) >= prototype->m_states.size()) return nullptr;
  return &prototype->m_states[static_cast<size_t>(state)];
}

}  // namespace dsp::steps
