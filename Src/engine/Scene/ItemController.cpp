/*
 * Drives one attached item: its placement, its function nodes, its visibility, its selection ring
 * and fire ranges, and its effects. Placement calls go through setOriented, which first fits the
 * transform to the land orientation type; setScale alone goes straight to the item. Effects whose
 * start lies ahead wait in m_pendingEffects until update reaches their time, and the root and
 * weapon scripts take that same path through playScript and playEffectAt. Without an item,
 * placement and node calls change nothing.
 */
#include "engine/Scene/ItemController.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Scene/ItemOrientation.h"
#include "engine/Landscape/crvFireRangeNode2.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Renderer/BoundVolume.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

namespace {

// A code below FN_NONE becomes FN_NONE and one from FN_TOTAL up becomes FN_TOTAL - 1, so lookups
// and log lines stay within the known codes.
int32_t ClampCode(int32_t code) { return std::clamp(code, static_cast<int32_t>(FN_NONE), static_cast<int32_t>(FN_TOTAL) - 1); }

}  // namespace

ItemController::~ItemController() {
  m_pendingEffects.clear();
  m_item = nullptr;
}

// ---- Attachment and plain access ----

void ItemController::attachItem(Item* item) {
  m_item = item;
  if (item == nullptr) return;
  const int32_t type = item->getType();
  // Other item types, and a null item, leave the selection radius as it was.
  if (type != CRV_ITEM && type != CRV_ITEM_CLOTHED && type != CRV_ITEM_DAMAGED && type != CRV_ITEM_DAMAGED_LEVELED) return;
  // The radius used when the item has no root or its volume has no extent along x.
  m_selectionRadius = 10.0f;
  if (item->roots().empty() || !item->roots().front()) return;
  BoundVolume volume;
  item->roots().front()->computeSubtreeBoundVolume(volume);
  if (volume.maximum.x > volume.minimum.x) m_selectionRadius = volume.radius;
}

const crvMat34& ItemController::getTransform() const {
  // Static, because the function returns a reference that must stay valid after the call when
  // there is no item.
  static const crvMat34 kIdentity;
  return m_item != nullptr ? m_item->getTransform() : kIdentity;
}

void ItemController::setUserData(void* data) {
  if (m_item != nullptr) m_item->setUserData(data);
}

void ItemController::markByFlag(uint32_t flags) {
  // Comes before the item check, so the controller's own flags are handled even when no item is
  // attached.
  setFlagsIfClear(flags);
  if (m_item == nullptr) {
    crvLogOutput(u"No item to Mark By Flag");
    return;
  }
  m_item->setItemObjectFlag(flags);
}

// ---- Placement ----

crvMat34 ItemController::applyLandOrientation(const crvMat34& transform, int32_t type) {
  crvMat34 out = transform;
  switch (type) {
    case kUpright:
      OrthoBasisFromDirection(out);
      break;
    case kAlignedWithLand: {
      SceneManager* scene = SceneManager::instance();
      // Without a scene the ground counts as level: the normal is straight up.
      const crvVec3 normal = scene != nullptr ? scene->getPointMapNormal(transform.translation.x, transform.translation.z)
                                              : crvVec3{0.0f, 1.0f, 0.0f};
      AlignRotationToNormal(out, normal);
      break;
    }
    case kFree:
      break;
    // An unknown type is logged and the transform is returned unchanged, as for kFree.
    default:
      crvLogOutput(u"\"Unknown land orientation type\" && 0");
      break;
  }
  return out;
}

void ItemController::setOriented(const crvMat34& transform) {
  if (m_item != nullptr) m_item->setTransform(applyLandOrientation(transform, m_landOrientationType));
}

void ItemController::setPosition(const crvVec3& position) {
  if (m_item == nullptr) return;
  crvMat34 transform = m_item->getTransform();
  // The new position must be in the transform before setOriented, because the land normal is
  // looked up at the transform's own x and z.
  transform.translation = position;
  setOriented(transform);
}

void ItemController::placeAt(const crvMat34& transform) { setOriented(transform); }

// Multiplies the current axes, so calls in a row add up: 2 and then 3 scale by 6. The translation
// stays, and the land orientation is not applied again.
void ItemController::setScale(float factor) {
  if (m_item == nullptr) return;
  crvMat34 transform = m_item->getTransform();
  transform.x = transform.x * factor;
  transform.y = transform.y * factor;
  transform.z = transform.z * factor;
  m_item->setTransform(transform);
}

void ItemController::setPlacementRotation(const crvMat33& rotation) {
  if (m_item == nullptr) return;
  crvMat34 transform = m_item->getTransform();
  transform.x = rotation.x;
  transform.y = rotation.y;
  transform.z = rotation.z;
  setOriented(transform);
}

void ItemController::setLandOrientationType(int32_t type) {
  m_landOrientationType = type;
  // An item in the scene is fitted again where it stands; one outside it takes the new type at its
  // next placement.
  if (m_item != nullptr && m_item->inScene()) setOriented(m_item->getTransform());
}

// ---- Node transformations ----

Node1* ItemController::functionNode(int32_t code, int32_t index) const {
  // A negative index has to be refused here, as the cast to size_t would turn it into a huge one.
  if (m_item == nullptr || index < 0) return nullptr;
  return m_item->getFunctionNode(static_cast<uint32_t>(ClampCode(code)), static_cast<size_t>(index));
}

void ItemController::reportMissingBone(const char16_t* caller, int32_t code, const Object* object) {
  const char16_t* name = object != nullptr ? object->getName() : nullptr;
  crvLogOutputF(u"%s: can't find bone %s for %s", caller != nullptr ? caller : u"", NodeFunctionNames::displayName(code),
                name != nullptr ? name : u"");
}

// Without an item, out keeps its old value. With an item but no such node, the miss is logged and
// out is reset to a default matrix.
void ItemController::getNodeWorldTransformation(crvMat34& out, int32_t code, int32_t index) {
  if (m_item == nullptr) return;
  if (Node1* node = functionNode(code, index)) {
    out = node->getWorldTransformation();
    return;
  }
  reportMissingBone(u"crv::ItemController::getNodeWorldTransformation", ClampCode(code), m_item);
  out = crvMat34();
}

const crvMat34& ItemController::getNodeLocalTransformation(int32_t code, int32_t index) {
  static const crvMat34 kIdentity;
  if (m_item == nullptr) return kIdentity;
  if (Node1* node = functionNode(code, index)) return node->localTransform();
  reportMissingBone(u"crv::ItemController::getNodeLocalTransformation", ClampCode(code), m_item);
  return kIdentity;
}

void ItemController::setNodeWorldTransformation(const crvMat34& transformation, int32_t code, int32_t index) {
  if (m_item == nullptr) return;
  if (Node1* node = functionNode(code, index)) {
    node->setWorldTransformation(transformation);
    return;
  }
  reportMissingBone(u"crv::ItemController::setNodeWorldTransformation", ClampCode(code), m_item);
}

// ---- Visibility ----

void ItemController::setHidden(bool hidden) {
  if (m_item == nullptr) return;
  // Hiding also empties the animation queue, and showing the item again does not refill it.
  if (hidden) m_item->clearAnimation();
  for (const Pointer<Node1>& root : m_item->roots()) root->setGeometryHidden(hidden);
}

void ItemController::setDistanceAlphaBlend(bool enable, float distance) {
  // The item takes the squared distance: 30 is handed on as 900.
  if (m_item != nullptr) m_item->changeDistanceAlphaBlend(distance * distance, enable);
}

void ItemController::setTransparency(float alpha, int32_t mode) {
  if (m_item == nullptr) return;
  // The item's own operation: it marks the item translucent, and full opacity gives the
  // materials back.
  m_item->setTransparency(alpha, mode);
}

// ---- Selection ring and fire ranges ----

void ItemController::setSelection(bool show, uint32_t colour) {
  if (m_item == nullptr) return;
  Node1* node = m_item->getFunctionNode(FN_SELECTION, 0);
  if (show && node != nullptr) {
    // A ring already in the tree is given the new colour, so repeated calls do not add a second
    // one.
    if (auto* ring = dynamic_cast<crvSelectionNode*>(node)) ring->animate(0.0f, colour);
    return;
  }
  if (show) {
    if (m_item->roots().empty()) return;
    if (EngineServices::running == nullptr) return;
    Pointer<crvSelectionNode> ring(EngineServices::running->createSelectionNode(m_selectionRadius, colour));
    if (!ring) return;
    // Set before the ring joins the tree, so that the item files it under FN_SELECTION, where the
    // next call looks for it.
    ring->setFunctionBit(FN_SELECTION);
    m_item->addChildNode(m_item->roots().front().get(), ring.get());
    return;
  }
  if (node != nullptr) m_item->removeChildNode(node);
}

Node1* ItemController::fireRangeNode(bool create) {
  if (m_item == nullptr) return nullptr;
  Node1* node = m_item->getFunctionNode(FN_FIRERANGE, 0);
  if (node != nullptr || !create || m_item->roots().empty()) return node;
  Pointer<crvFireRangeNode2> made(new crvFireRangeNode2());
  m_item->addChildNode(m_item->roots().front().get(), made.get());
  // The local reference ends here, so the returned raw pointer relies on the tree holding the
  // node.
  return made.get();
}

void ItemController::setFireRange(float a, float b, float c, int32_t cluster) {
  // The cluster number is the range's colour.
  if (auto* node = dynamic_cast<crvFireRangeNode2*>(fireRangeNode(true))) {
    node->setFireRange(a, b, c, static_cast<uint32_t>(cluster));
  }
}

void ItemController::showFireRange(bool show, int32_t cluster) {
  if (show) {
    setFireRange(m_fireRangeParams.x, m_fireRangeParams.y, m_fireRangeParams.z, cluster);
  } else {
    removeFireRange(cluster);
  }
}

void ItemController::removeFireRange(int32_t cluster) {
  auto* node = dynamic_cast<crvFireRangeNode2*>(fireRangeNode(false));
  if (node == nullptr) return;
  node->removeFireRange(static_cast<uint32_t>(cluster));
  // One node carries the ranges of all clusters, so it leaves the tree only when its last colour
  // is gone. The item cannot be null here, since fireRangeNode found a node in it.
  if (node->colours().empty()) m_item->removeChildNode(node);
}

// ---- Effects ----

bool ItemController::playEffect(int32_t effectId, int32_t flags) {
  EffectsFactory* factory = EffectsFactory::instance();
  return m_item != nullptr && factory != nullptr && factory->attachParticleEffects(effectId, this, flags);
}

void ItemController::playEffectAt(int32_t effectId, bool stopFlag, float currentTime, float startTime,
                                  const AnimationInstanceParams* params) {
  if (effectId < 0) return;
  // Only a start strictly ahead is queued; one equal to the current time plays at once.
  if (currentTime < startTime) {
    rEffectInfo request;
    request.effectId = effectId;
    request.startTime = startTime;
    request.stopFlag = stopFlag;
    // Copied because the request outlives the caller's pointer. update later passes a non-null
    // pointer for every request, and reserved marks those whose caller gave parameters.
    if (params != nullptr) {
      request.params = *params;
      request.params.reserved = true;
    }
    m_pendingEffects.push_back(request);
    return;
  }
  EffectsFactory* factory = EffectsFactory::instance();
  if (factory == nullptr) return;
  // The effect applies every stage at once and is not kept.
  Pointer<Effect> effect = factory->createEffect(effectId, stopFlag, this, currentTime, params);
  if (effect) effect->dispose();
}

void ItemController::update(float time) {
  // Walk a snapshot of the due requests: an effect that starts may queue further ones.
  std::list<rEffectInfo> due;
  for (rEffectInfo& request : m_pendingEffects) {
    if (request.startTime <= time) {
      due.push_back(request);
      // A start time of 0 marks the request as taken. At time 5, requests for 3 and 7 split: the
      // first is copied to due and marked, the second stays queued.
      request.startTime = 0.0f;
    }
  }
  // Must run before the effects start, so the queue holds only requests still waiting when they
  // add their own.
  m_pendingEffects.remove_if([](const rEffectInfo& request) { return request.startTime == 0.0f; });
  for (const rEffectInfo& request : due) {
    // With a start of 0 and a game time not below it, the request plays now instead of being
    // queued again.
    playEffectAt(request.effectId, request.stopFlag, time, 0.0f, &request.params);
  }
  advanceDamageFade(time);
}

AnimationInstanceParams ItemController::scriptParams(const crvVec3& axisOrTarget, float value, bool turnMode,
                                                     float beginTime, float endTime) const {
  // The three coordinates hold a target point for a move and a rotation axis for a turn; turnMode
  // tells which. For a turn, value is the heading.
  AnimationInstanceParams params;
  params.x = axisOrTarget.x;
  params.y = axisOrTarget.y;
  params.z = axisOrTarget.z;
  params.value = value;
  params.beginTime = beginTime;
  params.endTime = endTime;
  params.turnMode = turnMode;
  // Taken at the time of the call, so a later setLandOrientationType does not change a script
  // already queued.
  params.orientType = m_landOrientationType;
  return params;
}

void ItemController::playScript(int32_t effectId, const AnimationInstanceParams& params) {
  if (effectId < 0) return;
  // Starts at the begin time, measured against the game time now.
  playEffectAt(effectId, false, crv::getEngineTimer()->getGameTime(), params.beginTime, &params);
}

void ItemController::moveRoot(const crvVec3& target, float beginTime, float endTime, bool forward) {
  // Stored first, because playScript may start the effect within this call.
  m_forwardDirection = forward;
  playScript(findEffectByName(kMoveRootScript, false), scriptParams(target, 0.0f, false, beginTime, endTime));
}

void ItemController::rotateRoot(float heading, float beginTime, float endTime) {
  playScript(findEffectByName(kRotateRootScript, false),
             scriptParams({0.0f, 1.0f, 0.0f}, heading, true, beginTime, endTime));
}

void ItemController::rotateWeapon(int32_t weapon, float heading, float beginTime, float endTime) {
  // Weapons 0 and 1 are looked up by script name; any other value is used directly as the effect
  // id, hence the range check below.
  int32_t id = weapon;
  if (weapon == 0) id = findEffectByName(kRotateWeapon0Script, false);
  if (weapon == 1) id = findEffectByName(kRotateWeapon1Script, false);
  EffectsFactory* factory = EffectsFactory::instance();
  if (factory == nullptr || id < 0 || static_cast<size_t>(id) >= factory->descriptionCount()) return;
  playScript(id, scriptParams({0.0f, 1.0f, 0.0f}, heading, true, beginTime, endTime));
}

// ---- Screen projection ----

void projectToScreen(crvVec3& out, const crvVec3& point, const STRIDE_FLOAT16& view, const STRIDE_FLOAT16& projection,
                     uint32_t width, uint32_t height) {
  // Row vector times view, then times projection.
  const float in[4] = {point.x, point.y, point.z, 1.0f};
  float viewed[4];
  float clip[4];
  for (int c = 0; c < 4; ++c) {
    // The matrices are stored row by row, so column c is read at c, 4 + c, 8 + c and 12 + c.
    viewed[c] = in[0] * view.m[c] + in[1] * view.m[4 + c] + in[2] * view.m[8 + c] + in[3] * view.m[12 + c];
  }
  for (int c = 0; c < 4; ++c) {
    clip[c] = viewed[0] * projection.m[c] + viewed[1] * projection.m[4 + c] + viewed[2] * projection.m[8 + c] +
              viewed[3] * projection.m[12 + c];
  }
  const float w = clip[3];
  // A pixel outside the int32 range (or not a number) is no pixel: 0.
  const auto pixel = [](float value) -> float {
    // Converting a float outside the int32 range is undefined in C++, so the bounds are tested
    // first. The cast then cuts toward zero: 12.9 gives 12 and -0.5 gives 0.
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f) return 0.0f;
    return static_cast<float>(static_cast<int32_t>(value));
  };
  // Dividing by such a w gives no usable position, so all three outputs become 0.
  if (w == 0.0f || !std::isfinite(w)) {
    out = {};
    return;
  }
  // Maps -1..1 to 0..width: at width 800, a ratio of 0.5 gives 800 * 1.5 * 0.5 = 600. Points
  // beyond the edges are not clipped.
  out.x = pixel(static_cast<float>(width) * (clip[0] / w + 1.0f) * 0.5f);
  // Screen y grows downward, so the sign is turned: at height 600, a ratio of 0.5 gives 600 * 0.5
  // * 0.5 = 150.
  out.y = pixel(static_cast<float>(height) * (1.0f - clip[1] / w) * 0.5f);
  const float z = clip[2] / w;
  // The depth stays as z / w, neither scaled nor rounded like the pixels.
  out.z = std::isfinite(z) ? z : 0.0f;
}

}  // namespace crv
