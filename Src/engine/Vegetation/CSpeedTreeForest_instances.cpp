/*
 * Keeps the trees of a forest group and holds the cull engine in step with them. m_instances owns
 * the trees, while m_falling and the cull engine work on raw pointers to them, so a tree has to
 * leave m_falling before it is destroyed. Adding a tree, removing one of several, or making a move
 * the engine cannot take in place just sets m_cullEngineDirty; UpdateCullEngine pays for the
 * rebuild later, when a fall starts, a box is queried or the main pass is drawn.
 */
#include <algorithm>
#include <cmath>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"
#include "zorez/Log/kvLog.h"

// The placements are changed in passing: AddInstance writes new ids back and takes the fall
// evaluators. A refused placement does not stop the ones after it.
void CSpeedTreeForest::AddInstances(std::vector<SInstanceParams>& placements) {
  m_instances.reserve(m_instances.size() + placements.size());
  for (SInstanceParams& placement : placements) AddInstance(placement);
  m_cullEngineDirty = true;
}

bool CSpeedTreeForest::AddInstance(SInstanceParams& placement) {
  // A record can name a tree the folder no longer has (its files changed since it was saved):
  // such a placement is dropped, never indexed.
  if (placement.m_nBaseIndex < 0 || placement.m_nBaseIndex >= BaseTreeCount()) {
    kv::kvLog::ErrorA("CSpeedTreeForest::AddInstance: base tree %d of instance %d is not loaded (%d trees); skipped",
                      placement.m_nBaseIndex, placement.m_nID, BaseTreeCount());
    // The evaluator passes to this method even when the placement is refused, so it is freed here
    // and the caller's pointer cleared.
    delete placement.m_pFallEvalutor;
    placement.m_pFallEvalutor = nullptr;
    return false;
  }
  auto instance = std::make_unique<TreeInstance>();
  instance->baseTree = m_baseTrees[static_cast<size_t>(placement.m_nBaseIndex)].get();
  instance->scale = placement.m_fScale;
  std::copy(placement.m_afPos, placement.m_afPos + 3, instance->position);
  instance->rotation = placement.m_fRotation;
  // Which of the wind's matrices bends this tree: a cosmetic draw, never the battle's.
  const int32_t r = crv::CosmeticRandom();
  // Scales the draw and cuts it to a whole number: 10000 gives 3.05, stored as 3.
  instance->windMatrixOffset = std::floor(static_cast<float>(r) / 32767.0f * 10.0f);
  // Id 0 asks for a new one. A given id lifts the counter instead, so later new ids cannot repeat
  // it: with the counter at 7, a placement with id 12 moves it to 12 and the next new tree gets
  // 13.
  if (placement.m_nID == 0) {
    placement.m_nID = ++m_nextInstanceId;
  } else {
    m_nextInstanceId = std::max(m_nextInstanceId, placement.m_nID);
  }
  instance->id = placement.m_nID;
  instance->fallEvaluator.reset(placement.m_pFallEvalutor);
  placement.m_pFallEvalutor = nullptr;
  instance->brightness = placement.m_fBrightness;
  instance->UpdateWorld();
  GrowExtents(instance->position);
  const float top[3] = {instance->position[0], instance->position[1] + instance->baseTree->BoundingBox()[4],
                        instance->position[2]};
  GrowExtents(top);
  // Take the raw pointer before the move below empties the unique_ptr; the tree itself stays at
  // the same address when the vector grows.
  if (instance->fallEvaluator != nullptr) m_falling.push_back(instance.get());
  m_instances.push_back(std::move(instance));
  m_cullEngineDirty = true;
  return true;
}

void CSpeedTreeForest::RemoveInstance(const TreeInstance& instance) {
  // The tree is matched by id, copied first because the reference may be to the very tree erased
  // below. Callers must not use it afterwards.
  const int32_t id = instance.id;
  const auto found = std::find_if(m_instances.begin(), m_instances.end(),
                                  [id](const std::unique_ptr<TreeInstance>& i) { return i->id == id; });
  if (found == m_instances.end()) return;
  std::erase(m_falling, found->get());
  m_instances.erase(found);
  if (m_instances.empty()) {
    m_cullEngine.Clear();
    m_cullEngineDirty = false;
  } else {
    m_cullEngineDirty = true;
  }
}

void CSpeedTreeForest::StartFall(TreeInstance& instance, const float direction[3], bool& burn) {
  // The water distance and UpdateInstance below both need an engine built from the present
  // instances.
  UpdateCullEngine();
  if (burn) {
    // Fire does not catch at the water's edge; without a scene every point counts as water.
    if (m_cullEngine.WaterDistanceAt(instance.position[0], instance.position[2]) < 1.0f) burn = false;
  }
  // A tree that already has an evaluator keeps it, so a second call neither restarts the fall nor
  // lists the tree twice in m_falling.
  if (instance.fallEvaluator == nullptr) {
    instance.fallEvaluator = std::make_unique<FallEvalutor>(direction, instance.rotation, burn);
    m_falling.push_back(&instance);
  }
  m_cullEngine.UpdateInstance(instance);
}

void CSpeedTreeForest::UpdateFalls(float now) {
  for (size_t i = 0; i < m_falling.size();) {
    TreeInstance* instance = m_falling[i];
    if (!instance->UpdateFall(now)) {
      ++i;
      continue;
    }
    // i stays put, because the next tree slides into this place. A dirty engine needs no update
    // here, as its rebuild reads the tree anyway.
    m_falling.erase(m_falling.begin() + static_cast<std::ptrdiff_t>(i));
    if (!m_cullEngineDirty) m_cullEngine.UpdateInstance(*instance);
  }
}

void CSpeedTreeForest::MoveInstance(TreeInstance& instance, const float position[3], float rotation, float scale) {
  // Set ahead of the branch, since the engine's MoveInstance is not handed the rotation. Position
  // and scale still hold their old values while the engine decides and moves.
  instance.rotation = rotation;
  if (!m_cullEngineDirty && m_cullEngine.CanMoveInPlace(instance, position, scale)) {
    m_cullEngine.MoveInstance(instance, position, scale);
    return;
  }
  std::copy(position, position + 3, instance.position);
  instance.scale = scale;
  instance.UpdateWorld();
  m_cullEngineDirty = true;
}

void CSpeedTreeForest::InstanceBoundingBox(const TreeInstance& instance, float minimum[3], float maximum[3]) const {
  float box[6];
  instance.Box(box, false);
  std::copy(box, box + 3, minimum);
  std::copy(box + 3, box + 6, maximum);
}

// The index holds until a removal, which shifts later trees down by one. The -1 for an unknown id
// may go straight to Instance, which answers it with null.
int32_t CSpeedTreeForest::FindInstanceIndex(int32_t id) const {
  for (size_t i = 0; i < m_instances.size(); ++i) {
    if (m_instances[i]->id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

TreeInstance* CSpeedTreeForest::Instance(int32_t index) const {
  if (index < 0 || index >= InstanceCount()) return nullptr;
  return m_instances[static_cast<size_t>(index)].get();
}

void CSpeedTreeForest::QueryInstances(const float minimum[3], const float maximum[3],
                                      std::vector<TreeInstance*>& found) {
  UpdateCullEngine();
  m_cullEngine.QueryInstances(minimum, maximum, found);
}

void CSpeedTreeForest::ExportForest(std::vector<std::string>& paths, std::vector<SInstanceParams>& placements) const {
  paths.clear();
  for (const auto& tree : m_baseTrees) paths.push_back(tree->Path());
  placements.clear();
  placements.reserve(m_instances.size());
  for (const auto& instance : m_instances) {
    SInstanceParams& p = placements.emplace_back();
    // LoadTrees makes a tree's index its place in m_baseTrees, so this number also picks the
    // tree's entry in paths.
    p.m_nBaseIndex = instance->baseTree->Index();
    std::copy(instance->position, instance->position + 3, p.m_afPos);
    p.m_fScale = instance->scale;
    p.m_fRotation = instance->rotation;
    p.m_nID = instance->id;
    // Borrowed: the instance still owns the evaluator. AddInstance would take ownership, so an
    // exported placement must not be passed to it with this pointer set.
    p.m_pFallEvalutor = instance->fallEvaluator.get();
    p.m_fBrightness = instance->brightness;
  }
}

void CSpeedTreeForest::UpdateCullEngine() {
  if (!m_cullEngineDirty) return;
  std::vector<TreeInstance*> instances;
  instances.reserve(m_instances.size());
  for (const auto& instance : m_instances) instances.push_back(instance.get());
  constexpr float kMax = 3.4028235e38f;
  // The box is inverted, its lowest corner above its highest, which is the usual empty value for
  // growing by minimum and maximum.
  m_cullEngine.Init(instances, BaseTreeCount(), kCells, kCells, {kMax, kMax, kMax, -kMax, -kMax, -kMax});
  m_cullEngineDirty = false;
}
