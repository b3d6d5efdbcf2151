/*
 * Keeps one billboard's transform and mirrors each change to the scene's billboard factory and to
 * the selection marker, if one is shown. Placement calls all end in SetPosition, which stores the
 * translation, then pushes the instance and moves the marker. A map shared by all controllers
 * leads from a billboard index back to its controller; the constructor taking an index enters it
 * and the destructor leaves it.
 */
#include "dsp/Controllers/BillboardController.h"

#include <cmath>
#include <map>

#include "engine/Scene/SceneManager.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "engine/Vegetation/crvSpeedTreeSelection.h"

namespace dsp {
namespace {

// Billboard index to the controller made for it (main thread only, like the controllers).
std::map<int32_t, BillboardController*>& Controllers() {
  static std::map<int32_t, BillboardController*> controllers;
  return controllers;
}

// The scene's factory; null without a scene (then the controller only keeps its transform).
crv::crvBillboardFactory* Factory() {
  // Looked up on every call rather than cached, so no pointer outlives the scene.
  crv::SceneManager* scene = crv::SceneManager::instance();
  return scene != nullptr ? &scene->billboardFactory() : nullptr;
}

}  // namespace

BillboardController::BillboardController() = default;

BillboardController::BillboardController(int32_t billboard) : m_nBillboard(billboard) {
  // A later controller for the same index replaces the earlier one in the map.
  Controllers()[billboard] = this;
  crvVec3 position;
  float angle = 0.0f;
  float scale = 1.0f;
  if (crv::crvBillboardFactory* factory = Factory()) factory->getBillboardTransform(billboard, &position, &angle, &scale);
  // Yaw and scale share the x and z rows, while the y row stays unscaled. Angle pi/2 with scale 2
  // gives x = (0, 0, -2) and z = (2, 0, 0), from which PushInstance recovers atan2(2, 0) = pi/2
  // and length 2. Without a scene, angle 0 and scale 1 give no rotation.
  const float c = std::cos(angle) * scale;
  const float s = std::sin(angle) * scale;
  m_transform.x = {c, 0.0f, -s};
  m_transform.y = {0.0f, 1.0f, 0.0f};
  m_transform.z = {s, 0.0f, c};
  m_transform.translation = position;
}

BillboardController::~BillboardController() {
  m_pSelection.reset();
  if (m_nBillboard == kNoBillboard) return;
  if (crv::crvBillboardFactory* factory = Factory()) factory->removeBillboard(m_nBillboard);
  auto it = Controllers().find(m_nBillboard);
  // Erases only its own entry; one since taken over by another controller must stay findable.
  if (it != Controllers().end() && it->second == this) Controllers().erase(it);
}

BillboardController* BillboardController::Find(int32_t billboard) {
  auto it = Controllers().find(billboard);
  return it != Controllers().end() ? it->second : nullptr;
}

bool BillboardController::AnyBillboardController() { return !Controllers().empty(); }

void BillboardController::SetRadius(float radius) {
  m_fSelectionRadius = radius;
  // The marker gets its radius only when constructed, so a visible one is rebuilt; a hidden one
  // picks the radius up when next shown.
  if (m_pSelection) MakeMarker();
}

void BillboardController::SetSelected(bool show, uint32_t color) {
  // Stored first because MakeMarker reads it.
  m_nSelectionColor = color;
  if (!show) {
    m_pSelection.reset();
  } else if (!m_pSelection) {
    MakeMarker();
  }
}

void BillboardController::SetPosition2D(float a, float b, float /*heading*/, int32_t /*unused*/) {
  const crv::SceneManager* scene = crv::SceneManager::instance();
  // Without a scene the height is 0. The rotation and scale are kept.
  const crvVec3 position{a, scene != nullptr ? scene->getPointMapHeight_Ext(a, b) : 0.0f, b};
  SetPosition(&position);
}

void BillboardController::GetPosition2D(float* a, float* b) {
  if (a != nullptr) *a = m_transform.translation.x;
  if (b != nullptr) *b = m_transform.translation.z;
}

void BillboardController::SetPosition(const crvVec3* position) {
  if (position == nullptr) return;
  m_transform.translation = *position;
  PushInstance();
  MoveMarker();
}

// The rows must be written before SetPosition, whose push derives yaw and scale from the x row;
// the other way round the factory would receive the old rotation.
void BillboardController::SetTransform(const crvMat34* transform) {
  if (transform == nullptr) return;
  m_transform.x = transform->x;
  m_transform.y = transform->y;
  m_transform.z = transform->z;
  SetPosition(&transform->translation);
}

void BillboardController::GetBoundingBox(crvVec3* min, crvVec3* max, bool local) {
  // Stays 1 also when there is a billboard but no scene to ask.
  float h = 1.0f;
  if (m_nBillboard != kNoBillboard) {
    if (crv::crvBillboardFactory* factory = Factory()) h = factory->getBillboardRadius(m_nBillboard);
  }
  crvVec3 low{-h, 0.0f, -h};
  crvVec3 high{h, 0.0f, h};
  if (!local) {
    low = m_transform.transform(low);
    high = m_transform.transform(high);
  }
  if (min != nullptr) *min = low;
  if (max != nullptr) *max = high;
}

void BillboardController::Serialize(kv::Archive& /*ar*/) {}

void BillboardController::PushInstance() {
  if (m_nBillboard == kNoBillboard) return;
  crv::crvBillboardFactory* factory = Factory();
  if (factory == nullptr) return;
  // Only the x row reaches the factory; tilt in the other rows is kept here but not sent.
  const crvVec3& row = m_transform.x;
  const float yaw = std::atan2(-row.z, row.x);
  const float scale = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
  factory->setBillboardTransform(m_nBillboard, m_transform.translation, yaw, scale);
}

void BillboardController::MoveMarker() {
  // Passes the address of x as the start of three consecutive floats.
  if (m_pSelection) m_pSelection->setPosition(&m_transform.translation.x);
}

void BillboardController::MakeMarker() {
  // Destroys the old marker before the new one is built, so two never exist together.
  m_pSelection.reset();
  m_pSelection = std::make_unique<crv::crvSpeedTreeSelection>(m_fSelectionRadius, m_nSelectionColor);
  // The constructor takes no position, so the new marker is placed here.
  MoveMarker();
}

}  // namespace dsp
