/*
 * Carries other controllers on the nodes of one engine item and passes movement and animation on
 * to them. The shared state is m_attachedUnits, lists of units keyed by node function. Placement
 * and aiming overrides run the base class first and then UpdateAttachedUnits, which reads the node
 * matrices that result; the animation overrides also run the base first and then walk the same
 * map. AttachUnit adds entries and evens out the group's fade distance. DestroyAll, used by the
 * destructor and by loading, is the one place that deletes units.
 */
#include "dsp/Controllers/CrvMultiUnitController.h"

#include <algorithm>
#include <cmath>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "zorez/Archive/Archive.h"

namespace dsp {

// The body runs before the base class destructor, so the units are deleted while the carrier's own
// controller part still exists.
CrvMultiUnitController::~CrvMultiUnitController() { DestroyAll(); }

// AttachedUnit_t holds a plain pointer and no destructor, so clearing the map alone would leak the
// units; the loop has to delete them first. A null entry passes through, since delete accepts
// null.
void CrvMultiUnitController::DestroyAll() {
  for (auto& [function, units] : m_attachedUnits) {
    for (AttachedUnit_t& entry : units) delete entry.m_pUnit;
  }
  m_attachedUnits.clear();
}

// Takes over the unit and returns its position in this node function's list: the third unit on a
// node gets 2. The number is no lasting handle, since DetachUnit closes the gap behind an erased
// entry.
int32_t CrvMultiUnitController::AttachUnit(BaseController* unit, int32_t nodeFunction, int32_t flags,
                                           const crvMat34* local) {
  std::vector<AttachedUnit_t>& units = m_attachedUnits[nodeFunction];
  AttachedUnit_t entry;
  entry.m_pUnit = unit;
  entry.m_nFlags = flags;
  if (local != nullptr) entry.m_localTransform = *local;
  units.push_back(entry);
  // The first placement uses the bare node matrix, whatever the flags. The stored local transform
  // comes in with the next UpdateAttachedUnits, and then for kFollowsNode entries.
  if (unit != nullptr && m_pItemController != nullptr) {
    crvMat34 node;
    m_pItemController->getNodeWorldTransformation(node, nodeFunction, 0);
    unit->SetTransform(&node);
  }
  // The new unit may have a larger or taller box than the group so far, so the shared radius is
  // worked out again over all items.
  ShareLevelOfDetailRadius();
  return static_cast<int32_t>(units.size()) - 1;
}

namespace {

// The engine item behind a unit's controller, when it is engine-bound.
crv::Item* EngineItem(BaseController* unit) {
  // Engine-bound units come as two different instances of CrvController, so both casts are tried.
  // A null unit fails both, and the null result keeps it out of the shared fade.
  crv::ItemController* engine = nullptr;
  if (auto* single = dynamic_cast<CrvController<UnitController>*>(unit)) engine = single->GetItemController();
  else if (auto* carrier = dynamic_cast<CrvController<MultiUnitController>*>(unit)) engine = carrier->GetItemController();
  return engine != nullptr ? engine->getItem() : nullptr;
}

}  // namespace

void CrvMultiUnitController::ShareLevelOfDetailRadius() {
  std::vector<crv::Item*> items;
  if (m_pItemController != nullptr && m_pItemController->getItem() != nullptr) items.push_back(m_pItemController->getItem());
  for (auto& [function, units] : m_attachedUnits) {
    for (AttachedUnit_t& entry : units) {
      if (crv::Item* item = EngineItem(entry.m_pUnit)) items.push_back(item);
    }
  }
  // The largest half-diagonal and the highest top of the local boxes, both at least -1.
  float radius = -1.0f;
  float top = -1.0f;
  // All boxes are measured before any item is set, because the maximum is known only after the
  // last one. A local box of 2 by 2 by 1 has a diagonal of 3 and so puts forward a radius of 1.5.
  for (const crv::Item* item : items) {
    crvVec3 low;
    crvVec3 high;
    item->getBoundingBox(&low, &high, true);
    const crvVec3 d{high.x - low.x, high.y - low.y, high.z - low.z};
    radius = std::max(radius, 0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    top = std::max(top, high.y);
  }
  bool enabled = true;
  float minimumHeight = 0.0f;
  // When this call answers false, the items keep the fade distances they had. The height test
  // below is strict: a group whose top equals minimumHeight passes false.
  if (!corvidEngGetDistanceBlending(enabled, minimumHeight)) return;
  // Every item fades at the same distance, so the group changes its level of detail as one.
  for (crv::Item* item : items) item->setFadeDistance(radius, top < minimumHeight);
}

void CrvMultiUnitController::DetachUnit(int32_t nodeFunction, int32_t index) {
  auto it = m_attachedUnits.find(nodeFunction);
  if (it == m_attachedUnits.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return;
  // Erasing drops the last pointer held here, so a caller that wants the unit must fetch it with
  // GetAttachedUnit first. The map key stays even when the list runs empty, and Serialize then
  // writes that function with a count of 0.
  it->second.erase(it->second.begin() + index);
}

BaseController* CrvMultiUnitController::GetAttachedUnit(int32_t nodeFunction, int32_t index, crvMat34* outLocal) {
  auto it = m_attachedUnits.find(nodeFunction);
  // The lookup uses find, as operator[] would add an empty list for each function asked about. On
  // a miss outLocal is left untouched.
  if (it == m_attachedUnits.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return nullptr;
  const AttachedUnit_t& entry = it->second[static_cast<size_t>(index)];
  if (outLocal != nullptr) *outLocal = entry.m_localTransform;
  return entry.m_pUnit;
}

int32_t CrvMultiUnitController::GetAttachedUnitCount(int32_t nodeFunction) {
  auto it = m_attachedUnits.find(nodeFunction);
  return it != m_attachedUnits.end() ? static_cast<int32_t>(it->second.size()) : 0;
}

void CrvMultiUnitController::UpdateAttachedUnits() {
  if (m_pItemController == nullptr) return;
  for (auto& [function, units] : m_attachedUnits) {
    crvMat34 node;
    // One node matrix serves all units in the list, so it is fetched once per function.
    m_pItemController->getNodeWorldTransformation(node, function, 0);
    for (AttachedUnit_t& entry : units) {
      // Units without kFollowsNode stay where they were last put.
      if ((entry.m_nFlags & kFollowsNode) == 0 || entry.m_pUnit == nullptr) continue;
      const crvMat34& l = entry.m_localTransform;
      // Rows of local × node; the node translation seen through the local rotation, plus the
      // local translation.
      crvMat34 t;
      t.x = node.x * l.x.x + node.y * l.x.y + node.z * l.x.z;
      t.y = node.x * l.y.x + node.y * l.y.y + node.z * l.y.z;
      t.z = node.x * l.z.x + node.y * l.z.y + node.z * l.z.z;
      // With identity rotations in both matrices the two translations simply add up: a node at
      // (10, 0, 5) and a local offset of (0, 2, 0) put the unit at (10, 2, 5).
      const crvVec3& p = node.translation;
      t.translation = {l.x.x * p.x + l.x.y * p.y + l.x.z * p.z + l.translation.x,
                       l.y.x * p.x + l.y.y * p.y + l.y.z * p.z + l.translation.y,
                       l.z.x * p.x + l.z.y * p.y + l.z.z * p.z + l.translation.z};
      // SetTransform is virtual, so a unit that is itself a carrier moves its own units in turn.
      entry.m_pUnit->SetTransform(&t);
    }
  }
}

int32_t CrvMultiUnitController::Group(int32_t flags) {
  // The lowest group bit wins when several are set: flags 0x601 hold 0x200 and 0x400 and give
  // group 1.
  for (int32_t g = 0; g < 4; ++g) {
    if ((flags & (0x100 << g)) != 0) return g;
  }
  return -1;
}

// The order matters in this and the following overrides: updating the units before the base call
// would place them by the old node matrices.
void CrvMultiUnitController::SetPosition2D(float a, float b, float heading, int32_t unused) {
  CrvController::SetPosition2D(a, b, heading, unused);
  UpdateAttachedUnits();
}
void CrvMultiUnitController::SetRotation(const float* rotation) {
  CrvController::SetRotation(rotation);
  UpdateAttachedUnits();
}
void CrvMultiUnitController::SetPosition(const crvVec3* position) {
  CrvController::SetPosition(position);
  UpdateAttachedUnits();
}
void CrvMultiUnitController::SetTransform(const crvMat34* transform) {
  CrvController::SetTransform(transform);
  UpdateAttachedUnits();
}
// Turning a weapon can move nodes that units stand on, so the aiming calls end with the same
// update as the placement calls.
void CrvMultiUnitController::SetWeaponDirection(int32_t weapon, float yaw) {
  CrvController::SetWeaponDirection(weapon, yaw);
  UpdateAttachedUnits();
}
void CrvMultiUnitController::SetWeaponYaw(int32_t weapon, float yaw) {
  CrvController::SetWeaponYaw(weapon, yaw);
  UpdateAttachedUnits();
}
void CrvMultiUnitController::SetWeaponPitch(int32_t weapon, float pitch) {
  CrvController::SetWeaponPitch(weapon, pitch);
  UpdateAttachedUnits();
}
void CrvMultiUnitController::AimWeaponAngles(int32_t weapon, float yaw, float pitch) {
  CrvController::AimWeaponAngles(weapon, yaw, pitch);
  UpdateAttachedUnits();
}
void CrvMultiUnitController::SetWheelsTurn(float angle) {
  CrvController::SetWheelsTurn(angle);
  UpdateAttachedUnits();
}
void CrvMultiUnitController::SetWeaponAngles(int32_t weapon, float yaw, float pitch) {
  CrvController::SetWeaponAngles(weapon, yaw, pitch);
  UpdateAttachedUnits();
}
void CrvMultiUnitController::AimWeapon(int32_t weapon, const crvVec3* direction) {
  CrvController::AimWeapon(weapon, direction);
  UpdateAttachedUnits();
}

void CrvMultiUnitController::PlayAnimation(int32_t index, bool immediately, float speed, float fade) {
  CrvController::PlayAnimation(index, immediately, speed, fade);
  // The carrier's clip count is the block size: a unit's clips are expected in blocks of that
  // length, one block per group.
  const int32_t own = GetAnimationCount();
  for (auto& [function, units] : m_attachedUnits) {
    for (AttachedUnit_t& entry : units) {
      const int32_t g = Group(entry.m_nFlags);
      auto* actor = dynamic_cast<ActorController*>(entry.m_pUnit);
      // With 10 clips on the carrier, index 3 plays clip 23 on a group 2 unit. Units without a
      // group bit, and those that are no ActorController, keep what they are playing.
      if (g >= 0 && actor != nullptr) actor->PlayAnimation(index + g * own, immediately, speed, fade);
    }
  }
}

void CrvMultiUnitController::StopAnimation() {
  CrvController::StopAnimation();
  for (auto& [function, units] : m_attachedUnits) {
    for (AttachedUnit_t& entry : units) {
      auto* actor = dynamic_cast<ActorController*>(entry.m_pUnit);
      if (Group(entry.m_nFlags) >= 0 && actor != nullptr) actor->StopAnimation();
    }
  }
}

void CrvMultiUnitController::ResetAnimation() {
  CrvController::ResetAnimation();
  for (auto& [function, units] : m_attachedUnits) {
    for (AttachedUnit_t& entry : units) {
      auto* actor = dynamic_cast<ActorController*>(entry.m_pUnit);
      if (Group(entry.m_nFlags) >= 0 && actor != nullptr) actor->ResetAnimation();
    }
  }
}

void CrvMultiUnitController::SetWaitAnimation(bool wait) {
  CrvController::SetWaitAnimation(wait);
  for (auto& [function, units] : m_attachedUnits) {
    for (AttachedUnit_t& entry : units) {
      // Unlike the calls above, this one needs neither a group bit nor an ActorController, so it
      // reaches every unit that is not null.
      if (entry.m_pUnit != nullptr) entry.m_pUnit->SetWaitAnimation(wait);
    }
  }
}

void CrvMultiUnitController::Serialize(kv::Archive& ar) {
  // The base part comes first in both directions; saving and loading must keep the same sequence
  // of values, as they are unnamed.
  ar.BaseClass<CrvController<MultiUnitController>>(*this);
  if (ar.IsSaving()) {
    auto functions = static_cast<int32_t>(m_attachedUnits.size());
    ar.Unnamed(functions);
    for (auto& [function, units] : m_attachedUnits) {
      // The map key is const, while the archive call also serves loading and fills its argument,
      // so a copy is passed.
      int32_t code = function;
      auto count = static_cast<int32_t>(units.size());
      ar.Unnamed(code);
      ar.Unnamed(count);
      for (AttachedUnit_t& entry : units) {
        ar.Unnamed(kv::Owner(entry.m_pUnit));
        ar.Unnamed(entry.m_nFlags);
        crv::archive::embedded(ar, entry.m_localTransform);
      }
    }
    return;
  }
  // Units held before loading are deleted here, or the loaded entries would be appended to the old
  // lists.
  DestroyAll();
  int32_t functions = 0;
  ar.Unnamed(functions);
  for (int32_t f = 0; f < functions && !ar.Failed(); ++f) {
    int32_t code = 0;
    int32_t count = 0;
    ar.Unnamed(code);
    ar.Unnamed(count);
    // A failed read or a negative count ends loading before a list is made for this function; the
    // functions read so far stay.
    if (ar.Failed() || count < 0) break;
    std::vector<AttachedUnit_t>& units = m_attachedUnits[code];
    for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
      AttachedUnit_t entry;
      ar.Unnamed(kv::Owner(entry.m_pUnit));
      ar.Unnamed(entry.m_nFlags);
      crv::archive::embedded(ar, entry.m_localTransform);
      // The entry is stored even if the archive failed partway through it, so a unit already read
      // is still owned by the map and deleted with it.
      units.push_back(entry);
    }
  }
}

}  // namespace dsp
