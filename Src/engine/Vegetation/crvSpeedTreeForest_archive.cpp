// The forest's saved form (with a game, and as the snapshot that carries it across device loss
// and reset or an instancing switch).
#include <algorithm>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/FallEvalutor.h"
#include "engine/Vegetation/SpeedTreeGeometryObject.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Ids, instance ids and placements a loaded forest may hold: far above any battlefield.
constexpr size_t kMaxInstances = 1u << 20;

// A placement record as the archive writes it; a record made for reading starts as the
// renderer's SInstanceParams does (base index -1, no evaluator, brightness 1).
struct SavedPlacement {
  CSpeedTreeForest::SInstanceParams p;
  SavedPlacement() = default;
  SavedPlacement(const SavedPlacement&) = delete;
  SavedPlacement& operator=(const SavedPlacement&) = delete;
  SavedPlacement(SavedPlacement&& other) noexcept : p(other.p), owns(other.owns) {
    other.p.m_pFallEvalutor = nullptr;
    other.owns = false;
  }
  // While saving the instance lends its evaluator; a loaded one not handed on is freed.
  bool owns = false;
  ~SavedPlacement() {
    if (owns) delete p.m_pFallEvalutor;
  }
  void Serialize(kv::Archive& ar) {
    ar.Member("m_nBaseIndex", p.m_nBaseIndex)
        .Member("m_afPos", kv::Array(p.m_afPos, 3))
        .Member("m_fScale", p.m_fScale)
        .Member("m_fRotation", p.m_fRotation)
        .Member("m_nID", p.m_nID)
        .Member("kv::Owner( m_pFallEvalutor )", kv::Owner(p.m_pFallEvalutor))
        .Member("m_fBrightness", p.m_fBrightness);
    if (ar.IsLoading()) owns = true;
  }
};

}  // namespace

namespace crv {

void crvSpeedTreeForest::TreeHandle::Serialize(kv::Archive& ar) {
  ar.Member("kv::Cross( pForest )", kv::Cross(pForest)).Unnamed(id);
}

void crvSpeedTreeForest::ForestInfo::Serialize(kv::Archive& ar) {
  std::vector<std::string> baseTrees;
  std::vector<SavedPlacement> instances;
  if (ar.IsSaving() && renderer) {
    std::vector<CSpeedTreeForest::SInstanceParams> exported;
    renderer->ExportForest(baseTrees, exported);
    instances.reserve(exported.size());
    for (const auto& p : exported) instances.emplace_back().p = p;
  }
  ar.Member("m_sPath", folder).Member("vBaseTrees", baseTrees).Member("vInstances", instances);
  if (!ar.IsLoading() || ar.Failed()) return;
  if (instances.size() > kMaxInstances) {
    ar.MarkFailed("crvSpeedTreeForest::ForestInfo::Serialize", "more instances than a forest holds");
    return;
  }
  // The base trees are found again from the folder, in the order the renderer loads them.
  auto made = std::make_shared<CSpeedTreeForest>();
  made->SetEffectPath(CSpeedTreeForest::kForestEffectPath);
  made->LoadWind(CSpeedTreeForest::kDefaultWind);
  renderer = std::move(made);
  readPreferences();
  renderer->LoadTrees(folder, types);
  applyTypeParameters();
  std::vector<CSpeedTreeForest::SInstanceParams> records;
  records.reserve(instances.size());
  for (SavedPlacement& saved : instances) {
    records.push_back(saved.p);
    saved.owns = false;  // the renderer takes (or frees) the evaluator
  }
  renderer->AddInstances(records);
}

void crvSpeedTreeForest::Serialize(kv::Archive& ar) {
  std::vector<std::pair<int32_t, TreeHandle>> ids;
  std::vector<std::pair<TreeHandle, int32_t>> handles;
  if (ar.IsSaving()) {
    ids.assign(m_ids.begin(), m_ids.end());
    handles.assign(m_handles.begin(), m_handles.end());
  }
  if (ar.IsLoading()) clear();
  ar.Member("groups", m_groups);
  // A group entry that names nothing, or a group whose trees were never read, has no renderer to
  // ask: the load fails and the forest keeps only whole groups.
  if (ar.IsLoading()) {
    const bool broken = std::erase_if(m_groups, [](const auto& g) { return g == nullptr || g->renderer == nullptr; }) != 0;
    if (broken && !ar.Failed()) ar.MarkFailed("crvSpeedTreeForest::Serialize", "a group of the forest names no trees");
  }
  // The maps and the node are read into locals, gone when this returns: a reference among them
  // whose target is not read yet stays null instead of waiting for the end of the pass, which
  // would write into freed memory. The maps name the groups just read (checked below).
  SpeedTreeGeometryObject* node = m_sceneNode;
  if (ar.IsLoading()) ar.BlockWaiting(true);
  ar.Member("id map", ids).Member("handle map", handles);
  ar.Member("scene node", kv::Cross(node));
  if (ar.IsLoading()) ar.BlockWaiting(false);
  if (!ar.IsLoading()) return;
  if (ar.Failed()) return;
  const auto known = [&](const TreeHandle& h) {
    return std::any_of(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g.get() == h.pForest; });
  };
  for (const auto& [id, handle] : ids) {
    if (id <= 0 || !known(handle)) {
      ar.MarkFailed("crvSpeedTreeForest::Serialize", "a tree id names no loaded group");
      m_ids.clear();
      return;
    }
    m_ids.emplace(id, handle);
  }
  for (const auto& [handle, id] : handles) {
    if (id <= 0 || !known(handle)) {
      ar.MarkFailed("crvSpeedTreeForest::Serialize", "a tree handle names no loaded group");
      m_ids.clear();
      m_handles.clear();
      return;
    }
    m_handles[handle] = id;
  }
  if (!m_ids.empty()) m_nextId = m_ids.rbegin()->first + 1;
  if (node != nullptr) m_sceneNode = node;
}

void crvSpeedTreeForest::saveSnapshot() {
  if (m_snapshot == nullptr) {
    auto stream = std::make_unique<kv::kvMemStream>();
    ArchiveHolder holder;
    if (kv::SaveRoot(*holder.CreateSimple(), *stream, *this)) {
      m_snapshot = std::move(stream);
    } else {
      kv::kvLog::ErrorA("crvSpeedTreeForest::saveSnapshot: the forest could not be written; its trees are lost");
    }
  }
  clear();
}

void crvSpeedTreeForest::restoreSnapshot() {
  if (m_snapshot == nullptr) return;
  std::unique_ptr<kv::kvMemStream> stream = std::move(m_snapshot);
  stream->Seek(0, kv::kvSeekBegin);
  SpeedTreeGeometryObject* node = m_sceneNode;
  const int32_t nextId = m_nextId;
  ArchiveHolder holder;
  if (!kv::LoadRoot(*holder.CreateSimple(), *stream, *this)) {
    kv::kvLog::ErrorA("crvSpeedTreeForest::restoreSnapshot: the snapshot does not read back; the forest is empty");
    clear();
  }
  // The node is not the snapshot's: it keeps drawing the rebuilt groups. The next id is kept.
  m_sceneNode = node;
  m_nextId = std::max(m_nextId, nextId);
}

}  // namespace crv
