// The forest's trees: groups by folder, placement, ids, queries and felling.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/EngineServices.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/SpeedTreeGeometryObject.h"
#include "engine/Vegetation/TreeInstance.h"
#include "engine/Vegetation/crvSpeedTreeAllocator.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "platform/SpeedTree/SpeedTreeRT.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvMemStream.h"

namespace crv {
namespace {

// Everything before the file name: "" for a path without separator.
std::string FolderOf(const std::string& path) {
  // The separator stays on the folder, so folder plus file name gives the path again:
  // "trees/oak.spt" splits into "trees/" and "oak.spt".
  const size_t last = path.find_last_of("/\\");
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string FileNameOf(const std::string& path) {
  const size_t last = path.find_last_of("/\\");
  return last == std::string::npos ? path : path.substr(last + 1);
}

// Two names are the same when neither sorts before the other, so this agrees with containers
// ordered by SpeedTreeNameLess.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  const SpeedTreeNameLess less;
  return !less(a, b) && !less(b, a);
}

// baseIndex must be valid, since the base tree is used without a test; callers rule out a negative
// index first.
float HeightOffsetOf(const CSpeedTreeForest& renderer, int32_t baseIndex) {
  const SSpeedTreeBaseTreeParams* params = renderer.GetBaseTree(baseIndex)->Params();
  return params != nullptr ? params->heightOffset : 0.0f;
}

}  // namespace

// The allocator is installed before setDevice, which already calls into the SpeedTree library. The
// forest becomes the current one last, when its device is set.
crvSpeedTreeForest::crvSpeedTreeForest() {
  CSpeedTreeRT::SetAllocator(&crvSpeedTreeAllocator::global());
  setDevice(
      (crv::EngineServices::heldRenderer() != nullptr ? crv::EngineServices::heldRenderer()->getDevice() : nullptr));
  currentSlot() = this;
}

crvSpeedTreeForest::~crvSpeedTreeForest() {
  clear();
  m_snapshot.reset();
  // The scene may still hold the node after the forest is gone, so the node must drop its pointer
  // back.
  if (m_sceneNode != nullptr) m_sceneNode->forgetForest();
  if (currentSlot() == this) currentSlot() = nullptr;
}

// Finds the group of a folder or creates it, which loads the folder's trees. The returned pointer
// stays good when m_groups grows, because the vector holds owning pointers and not the groups
// themselves; tree handles rely on this until clear.
crvSpeedTreeForest::ForestInfo* crvSpeedTreeForest::getForestInfo(const std::string& folder) {
  for (const auto& group : m_groups) {
    if (SameIgnoringCase(group->folder, folder)) return group.get();
  }
  auto renderer = std::make_shared<CSpeedTreeForest>();
  renderer->SetEffectPath(CSpeedTreeForest::kForestEffectPath);
  renderer->LoadWind(CSpeedTreeForest::kDefaultWind);
  auto group = std::make_unique<ForestInfo>(folder, std::move(renderer));
  if (!m_groups.empty()) kv::kvLog::WarningA("using more than one forest: %s", folder.c_str());
  m_groups.push_back(std::move(group));
  return m_groups.back().get();
}

// Records a tree in both directions, id to handle and handle to id. The two maps must change
// together: queries go from instance to id, the other calls from id to instance.
void crvSpeedTreeForest::enter(ForestInfo* group, uint32_t instanceId, int32_t id) {
  const TreeHandle handle{group, instanceId};
  m_ids.emplace(id, handle);
  m_handles[handle] = id;
}

// Places many trees of one file in a single batch. Scales are used as given; unlike addTree,
// nothing is drawn for a scale of zero.
void crvSpeedTreeForest::addTrees(const std::string& path, const std::vector<Placement>& placements,
                                  std::vector<int32_t>* ids) {
  ForestInfo* group = getForestInfo(FolderOf(path));
  CSpeedTreeForest& renderer = *group->renderer;
  const int32_t base = renderer.FindBaseTree(path);
  if (ids != nullptr) ids->clear();
  if (base < 0) {
    kv::kvLog::ErrorA("error loading spt %s", path.c_str());
    // On failure the caller still gets one entry per placement, each 0, the value that stands for
    // no tree.
    if (ids != nullptr) ids->assign(placements.size(), 0);
    return;
  }
  const float offset = HeightOffsetOf(renderer, base);
  std::vector<CSpeedTreeForest::SInstanceParams> records(placements.size());
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    CSpeedTreeForest::SInstanceParams& r = records[i];
    r.m_nBaseIndex = base;
    r.m_afPos[0] = p.x;
    // The type's height offset is added to the ground height: y 10 with offset -0.5 stores 9.5.
    r.m_afPos[1] = p.y + offset;
    r.m_afPos[2] = p.z;
    r.m_fScale = p.scale;
    r.m_fRotation = p.rotation;
  }
  renderer.AddInstances(records);
  // AddInstances has to run first, since the instance ids are read back from the records.
  for (const CSpeedTreeForest::SInstanceParams& r : records) {
    const int32_t id = m_nextId++;
    enter(group, static_cast<uint32_t>(r.m_nID), id);
    if (ids != nullptr) ids->push_back(id);
  }
}

// Returns the new id, or 0 when the file is not loaded or the renderer refuses the instance. scale
// is also an output: a value that is not positive is replaced by the drawn size.
int32_t crvSpeedTreeForest::addTree(const std::string& path, const float position[3], float rotation, float& scale) {
  ForestInfo* group = getForestInfo(FolderOf(path));
  CSpeedTreeForest& renderer = *group->renderer;
  const int32_t base = renderer.FindBaseTree(path);
  if (base < 0) {
    kv::kvLog::ErrorA("error loading spt %s", path.c_str());
    return 0;
  }
  const myBaseTreeParams type = group->getTypeParams(FileNameOf(path));
  // Written as a negation so that NaN is replaced too.
  if (!(scale > 0.0f)) {
    // A cosmetic draw: the size varied by up to ± the type's variance in percent.
    const float r = static_cast<float>(CosmeticRandom());
    // With size 0.2 and variance 10, a draw of 0 gives 0.2 * 0.9 = 0.18 and a draw of 32767 gives
    // 0.2 * 1.1 = 0.22.
    const float v = type.sizeVariance;
    scale = type.size * (1.0f + (r / 32767.0f * 2.0f * v - v) / 100.0f);
  }
  CSpeedTreeForest::SInstanceParams record;
  record.m_nBaseIndex = base;
  record.m_afPos[0] = position[0];
  record.m_afPos[1] = position[1] + type.heightOffset;
  record.m_afPos[2] = position[2];
  record.m_fScale = scale;
  record.m_fRotation = rotation;
  // The id is taken only after the renderer accepts the tree, so a refusal uses up no number.
  if (!renderer.AddInstance(record)) return 0;
  const int32_t id = m_nextId++;
  enter(group, static_cast<uint32_t>(record.m_nID), id);
  return id;
}

// Turns an id into its handle and live instance. The index is looked up anew on each call, as the
// handle stores the instance id and not a position. Use the outputs only on true: handle may be
// filled although the instance was not found.
bool crvSpeedTreeForest::resolve(int32_t id, TreeHandle& handle, TreeInstance*& instance) {
  const auto found = m_ids.find(id);
  if (found == m_ids.end() || found->second.pForest == nullptr) return false;
  handle = found->second;
  CSpeedTreeForest& renderer = *handle.pForest->renderer;
  instance = renderer.Instance(renderer.FindInstanceIndex(static_cast<int32_t>(handle.id)));
  return instance != nullptr;
}

TreeInstance* crvSpeedTreeForest::findTree(int32_t id) {
  TreeHandle handle;
  TreeInstance* instance = nullptr;
  return resolve(id, handle, instance) ? instance : nullptr;
}

void crvSpeedTreeForest::removeTree(int32_t id) {
  TreeHandle handle;
  TreeInstance* instance = nullptr;
  if (!resolve(id, handle, instance)) return;
  handle.pForest->renderer->RemoveInstance(*instance);
  // handle is a copy, so it remains usable while both entries are erased.
  m_handles.erase(handle);
  m_ids.erase(id);
}

// Takes the ground position, as addTree does, and adds the type's height offset again; passing
// back a stored instance position would raise the tree twice.
void crvSpeedTreeForest::moveTree(int32_t id, const float position[3], float rotation, float scale) {
  TreeHandle handle;
  TreeInstance* instance = nullptr;
  if (!resolve(id, handle, instance)) return;
  const myBaseTreeParams* type = ForestInfo::typeOf(*instance);
  const float raised[3] = {position[0], position[1] + (type != nullptr ? type->heightOffset : 0.0f), position[2]};
  handle.pForest->renderer->MoveInstance(*instance, raised, rotation, scale);
}

// Starts the fall and gives up the id at once, so later calls with it find nothing. The instance
// is still read afterwards for the report, which depends on StartFall leaving it in place.
bool crvSpeedTreeForest::fellTree(int32_t id, const float direction[3], bool burn, FallReport& report) {
  TreeHandle handle;
  TreeInstance* instance = nullptr;
  if (!resolve(id, handle, instance)) return false;
  handle.pForest->renderer->StartFall(*instance, direction, burn);
  m_handles.erase(handle);
  m_ids.erase(id);
  const myBaseTreeParams* type = ForestInfo::typeOf(*instance);
  // A tree without a type record still falls; the report is then left untouched.
  if (type == nullptr) return true;
  report.leavesEffect = type->leavesEffect;
  report.soundEffect = type->soundEffect;
  std::copy(instance->position, instance->position + 3, report.position);
  if (burn) {
    report.fireEffect = type->fireEffect;
    // Offsets are given for a tree of the type's size and scaled to this one: 5 at scale 0.3 and
    // size 0.2 becomes 7.5. readPreferences keeps size above zero for the division. Values are
    // appended to what the report already holds.
    for (float e : type->fireEmitters) report.fireEmitterOffsets.push_back(e * instance->scale / type->size);
  }
  return true;
}

void crvSpeedTreeForest::getTreesInBox(const float minimum[3], const float maximum[3], std::vector<int32_t>& ids) {
  ids.clear();
  std::vector<TreeInstance*> found;
  for (const auto& group : m_groups) {
    found.clear();
    group->renderer->QueryInstances(minimum, maximum, found);
    for (const TreeInstance* instance : found) {
      // Instances without an entry, such as felled trees, are left out.
      const auto id = m_handles.find(TreeHandle{group.get(), static_cast<uint32_t>(instance->id)});
      if (id != m_handles.end()) ids.push_back(id->second);
    }
  }
}

// Tests the ray against the box of every tree that has an id. Results come in the order of m_ids,
// not by distance, and direction need not have unit length.
void crvSpeedTreeForest::pickTrees(const float origin[3], const float direction[3], std::vector<int32_t>& ids) {
  ids.clear();
  for (const auto& [id, handle] : m_ids) {
    const TreeInstance* instance = findTree(id);
    if (instance == nullptr || instance->baseTree == nullptr) continue;
    float box[6];
    instance->Box(box, true);
    // Slabs: the ray's parameter range inside each pair of planes, narrowed axis by axis.
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::max();
    bool hit = true;
    for (int axis = 0; axis < 3 && hit; ++axis) {
      const float o = origin[axis];
      const float d = direction[axis];
      // A ray parallel to the planes would divide by zero; it can hit only if its origin already
      // lies between them.
      if (d == 0.0f) {
        hit = o >= box[axis] && o <= box[axis + 3];
        continue;
      }
      // For origin 0, direction 2 and a box from 4 to 10, the range is 2 to 5. A negative
      // direction gives the far plane first, hence the swap. As enter starts at 0, boxes wholly
      // behind the origin miss.
      float t0 = (box[axis] - o) / d;
      float t1 = (box[axis + 3] - o) / d;
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      hit = enter <= leave;
    }
    if (hit) ids.push_back(id);
  }
}

// An unknown id gives 0, which cannot be told from a brightness of 0.
float crvSpeedTreeForest::getTreeBrightness(int32_t id) {
  const TreeInstance* instance = findTree(id);
  return instance != nullptr ? instance->brightness : 0.0f;
}

void crvSpeedTreeForest::setTreeBrightness(int32_t id, float value) {
  if (TreeInstance* instance = findTree(id)) instance->brightness = value;
}

float crvSpeedTreeForest::getTreeFootprint(int32_t id) {
  const TreeInstance* instance = findTree(id);
  if (instance == nullptr || instance->baseTree == nullptr) return 0.0f;
  float box[6];
  instance->baseTree->Tree().GetBoundingBox(box);
  const float dx = box[3] - box[0], dz = box[5] - box[2];
  // Diagonal of the ground rectangle times the scale: 3 by 4 at scale 2 gives 10.
  return std::sqrt(dx * dx + dz * dz) * instance->scale;
}

// Gives the box of the base tree, without the instance's position, rotation or scale. For an
// unknown id the outputs are not written.
void crvSpeedTreeForest::getTreeBounds(int32_t id, float minimum[3], float maximum[3]) {
  const TreeInstance* instance = findTree(id);
  if (instance == nullptr || instance->baseTree == nullptr) return;
  float box[6];
  instance->baseTree->Tree().GetBoundingBox(box);
  std::copy(box, box + 3, minimum);
  std::copy(box + 3, box + 6, maximum);
}

// Handles point into the groups, so the maps are emptied first. m_nextId runs on, so ids from
// before are not handed out again at once.
void crvSpeedTreeForest::clear() {
  m_ids.clear();
  m_handles.clear();
  m_groups.clear();
}

}  // namespace crv
