/*
 * Gives one tree instance of the current forest the interface of an ordinary controller. Heading,
 * scale and translation are the values that count; the rotation rows are rebuilt from them. Init
 * stores the inputs and calls Reload, which makes the instance and enters it in the shared
 * registry, while later placement calls go through Update, which moves the existing instance. An
 * id above 0 means an instance is held.
 */
#include "dsp/Controllers/SpeedTreeController.h"

#include <cmath>
#include <map>

#include "engine/Facade/corvidEng.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "engine/Vegetation/crvSpeedTreeSelection.h"

namespace dsp {
namespace {

// Tree instance id to the controller that holds it (main thread only, like the controllers).
std::map<int32_t, SpeedTreeController*>& Registry() {
  // A function-local static is built on first use, so the registry does not depend on the
  // initialization order of other globals.
  static std::map<int32_t, SpeedTreeController*> controllers;
  return controllers;
}

crv::crvSpeedTreeForest* Forest() { return crv::crvSpeedTreeForest::current(); }

}  // namespace

SpeedTreeController::SpeedTreeController() = default;

SpeedTreeController::~SpeedTreeController() {
  // Unregister looks itself up by m_nTreeId, so the id must still be intact here.
  Unregister();
  if (m_nTreeId > 0) {
    if (crv::crvSpeedTreeForest* forest = Forest()) forest->removeTree(m_nTreeId);
  }
  m_pSelection.reset();
}

void SpeedTreeController::Unregister() {
  auto it = Registry().find(m_nTreeId);
  // The owner check keeps this controller from erasing an entry that another controller has since
  // made under the same id.
  if (it != Registry().end() && it->second == this) Registry().erase(it);
}

SpeedTreeController* SpeedTreeController::FindTreeController(int32_t treeId) {
  auto it = Registry().find(treeId);
  return it != Registry().end() ? it->second : nullptr;
}

bool SpeedTreeController::AnyTreeController() { return !Registry().empty(); }

bool SpeedTreeController::Init(const char* modelName, const crvVec3* position, float heading, float scale) {
  m_transform = crvMat34();
  if (position != nullptr) m_transform.translation = *position;
  m_sModelName = modelName != nullptr ? modelName : "";
  m_fHeading = heading;
  // A scale of 0 or less leaves m_fScale as it stands, which is kScaleNotChosen on a fresh
  // controller.
  if (scale > 0.0f) m_fScale = scale;
  Reload();
  if (m_nTreeId < 1) return false;
  crv::crvSpeedTreeForest* forest = Forest();
  // The footprint can be asked for only after Reload has set the id; a footprint of 3 gives a
  // radius of 1.5.
  m_fRadius = 0.5f * (forest != nullptr ? forest->getTreeFootprint(m_nTreeId) : 0.0f);
  return true;
}

void SpeedTreeController::Reload() {
  crv::crvSpeedTreeForest* forest = Forest();
  // Removal and Unregister both need the old id, so they come before it is reset to 0. An empty
  // model name or no forest then leaves the controller without an instance.
  if (m_nTreeId > 0 && forest != nullptr) forest->removeTree(m_nTreeId);
  Unregister();
  m_nTreeId = 0;
  if (forest != nullptr && !m_sModelName.empty()) {
    const float at[3] = {m_transform.translation.x, m_transform.translation.y, m_transform.translation.z};
    // The forest draws the size when none is chosen yet and writes it back.
    m_nTreeId = forest->addTree(m_sModelName, at, m_fHeading, m_fScale);
  }
  if (m_nTreeId > 0) Registry()[m_nTreeId] = this;
  // This must follow addTree, which may have just written the chosen size into m_fScale; earlier,
  // the rows would be built with the placeholder of -1.
  RebuildRotation();
  MoveMarker();
}

// The scale is part of the rows. A heading of 90 degrees and a scale of 2 give x = (0, 0, -2), y =
// (0, 2, 0) and z = (2, 0, 0).
void SpeedTreeController::RebuildRotation() {
  const float c = std::cos(m_fHeading) * m_fScale;
  const float s = std::sin(m_fHeading) * m_fScale;
  m_transform.x = {c, 0.0f, -s};
  m_transform.y = {0.0f, m_fScale, 0.0f};
  m_transform.z = {s, 0.0f, c};
}

void SpeedTreeController::Update() {
  RebuildRotation();
  if (m_nTreeId > 0) {
    if (crv::crvSpeedTreeForest* forest = Forest()) {
      const float at[3] = {m_transform.translation.x, m_transform.translation.y, m_transform.translation.z};
      forest->moveTree(m_nTreeId, at, m_fHeading, m_fScale);
    }
  }
  MoveMarker();
}

void SpeedTreeController::MoveMarker() {
  // The marker receives the address of x and reads the position as consecutive floats.
  if (m_pSelection) m_pSelection->setPosition(&m_transform.translation.x);
}

void SpeedTreeController::SetSelected(bool show, uint32_t color) {
  if (!show) {
    m_pSelection.reset();
    return;
  }
  // A marker that is already shown keeps its colour and radius; to change either, hide it and show
  // it again.
  if (m_pSelection) return;
  m_pSelection = std::make_unique<crv::crvSpeedTreeSelection>(m_fRadius, color);
  MoveMarker();
}

void SpeedTreeController::SetPosition2D(float a, float b, float /*heading*/, int32_t /*unused*/) {
  const float height = corvidEngIsCreated() ? corvidEngGetPointMapHeight(b, a) : 0.0f;
  // The plane coordinates are swapped against the engine axes: a = 10, b = 4 on terrain of height
  // 1.5 stands the tree at (4, 1.5, 10). GetPosition2D swaps them back.
  m_transform.translation = {b, height, a};
  Update();
}

void SpeedTreeController::GetPosition2D(float* a, float* b) {
  if (a != nullptr) *a = m_transform.translation.z;
  if (b != nullptr) *b = m_transform.translation.x;
}

void SpeedTreeController::SetRotation(const float* rotation) {
  if (rotation == nullptr) return;
  // Reverses RebuildRotation from its first row (c, 0, -s): (0, 0, -2) has length 2 and atan2(2,
  // 0), a heading of 90 degrees. Headings come back between -180 and 180 degrees.
  m_fScale = std::sqrt(rotation[0] * rotation[0] + rotation[1] * rotation[1] + rotation[2] * rotation[2]);
  m_fHeading = std::atan2(-rotation[2], rotation[0]);
  Update();
}

void SpeedTreeController::SetPosition(const crvVec3* position) {
  if (position == nullptr) return;
  m_transform.translation = *position;
  Update();
}

void SpeedTreeController::SetTransform(const crvMat34* transform) {
  if (transform == nullptr) return;
  // Only the first row and the translation are read, so a tilt or uneven scale in the matrix is
  // dropped when Update rebuilds the rows.
  const crvVec3& row = transform->x;
  m_fScale = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
  m_fHeading = std::atan2(-row.z, row.x);
  m_transform.translation = transform->translation;
  Update();
}

void SpeedTreeController::GetBoundingBox(crvVec3* min, crvVec3* max, bool local) {
  crv::crvSpeedTreeForest* forest = Forest();
  // Both outputs are needed; on an early return neither is written, so the caller must set them
  // beforehand if it reads them regardless.
  if (m_nTreeId < 1 || forest == nullptr || min == nullptr || max == nullptr) return;
  float low[3] = {0.0f, 0.0f, 0.0f};
  float high[3] = {0.0f, 0.0f, 0.0f};
  forest->getTreeBounds(m_nTreeId, low, high);
  *min = {low[0], low[1], low[2]};
  *max = {high[0], high[1], high[2]};
  // Only the translation is added: heights 0 to 8 for a tree standing at 1.5 become 1.5 to 9.5.
  if (local) return;
  *min = *min + m_transform.translation;
  *max = *max + m_transform.translation;
}

// The empty override is needed, since without it the inherited Serialize would run.
void SpeedTreeController::Serialize(kv::Archive& /*ar*/) {}

}  // namespace dsp
