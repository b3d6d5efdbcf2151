// crv::ItemController: aiming guns, turning wheels, and animation clips, each handed to the
// item, and the item's place on the screen.
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/NodeFunctionNames.h"

namespace crv {
namespace {

// Any weapon above 0 means the second tower and the rest the first: 2 gives FN_GUNTOWER1, -1 gives
// FN_GUNTOWER0.
uint32_t GunTower(int32_t weapon) { return weapon > 0 ? FN_GUNTOWER1 : FN_GUNTOWER0; }

}  // namespace

void ItemController::setNodesHeading(uint32_t fn, float heading) {
  if (m_item != nullptr) m_item->turnFunctionNodes(fn, heading);
}

void ItemController::setNodesHeadingKeepElevation(uint32_t fn, float heading) {
  if (m_item != nullptr) m_item->setFunctionNodesHeading(fn, heading);
}

void ItemController::setNodesElevationKeepHeading(uint32_t fn, float elevation) {
  if (m_item != nullptr) m_item->setFunctionNodesElevation(fn, elevation);
}

void ItemController::aimWeapon(int32_t weapon, float heading, float elevation) {
  // The item takes elevation before heading, the reverse of this method's own order; both are
  // floats, so a swap would compile silently.
  if (m_item != nullptr) m_item->aimFunctionNodes(GunTower(weapon), elevation, heading);
}

void ItemController::setWheelsTurn(float angle) {
  if (m_item == nullptr) return;
  // Both lists go through the call that keeps each node's elevation, so only the heading of the
  // wheels changes.
  m_item->setFunctionNodesHeading(FN_TURNWHEEL0, angle);
  m_item->setFunctionNodesHeading(FN_TURNWHEEL1, angle);
}

void ItemController::setNodesDirection(uint32_t fn, float heading, float elevation) {
  // Elevation goes first here too, as in aimWeapon.
  if (m_item != nullptr) m_item->orientFunctionNodes(fn, elevation, heading);
}

void ItemController::aimWeaponAt(int32_t weapon, const crvVec3* direction) {
  if (m_item == nullptr || direction == nullptr) return;
  m_item->aimFunctionNodesAlong(GunTower(weapon), *direction);
}

void ItemController::playAnimation(int32_t index, float speed, float blendTime, bool immediate) {
  // Negative indices are refused before the cast to size_t below, which would turn -1 into a huge
  // value.
  if (m_item == nullptr || index < 0) return;
  // The bound comes from the clip table of the item's animator: a table of 3 clips accepts 0, 1
  // and 2, while 3 or a missing table returns without touching the current animation.
  const AnimationClips* clips = m_item->animator().clipTable();
  if (clips == nullptr || static_cast<size_t>(index) >= clips->size()) return;
  m_item->playAnimation(index, speed, blendTime, immediate);
}

void ItemController::stopAnimation() {
  if (m_item != nullptr) m_item->stopAnimation();
}

void ItemController::clearAnimations() {
  if (m_item != nullptr) m_item->clearAnimation();
}

void ItemController::setAnimationSpeed(float speed) {
  if (m_item != nullptr) m_item->setAnimationSpeed(speed);
}

void ItemController::insertBoxNode(float dX, float dY, float dZ, uint32_t colour) {
  if (m_item != nullptr) m_item->insertBoxNode(dX, dY, dZ, colour);
}

void ItemController::getScreenPosition(crvVec3& out) const {
  // Zeroed before the checks, so an early return leaves a defined result instead of the caller's
  // old value.
  out = {};
  const Renderer* renderer = Renderer::pRenderer;
  if (m_item == nullptr || renderer == nullptr) return;
  projectToScreen(out, m_item->getTransform().translation, renderer->viewMatrix(), renderer->projectionMatrix(),
                  renderer->getScreenWidth(), renderer->getScreenHeight());
}

}  // namespace crv
