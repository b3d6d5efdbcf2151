// Branches, fronds and leaves of a pass: per base tree with visible instances, one draw per level
// of detail with the records of the instances that show it (the drawing side draws them instanced
// or one at a time). Leaves cross-fade between two levels; the reflection takes the simplest
// levels and leaves out leaves beyond a tree's shadow distance.
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeInstancePool.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"

int32_t CSpeedTreeForest::StripLevel(const TreeInstance& instance, bool branches, int32_t mode, int32_t lowest) {
  int32_t level = branches ? instance.branchLod : instance.frondLod;
  // The reflection shows the simplest branches.
  if (branches && mode == kWaterPass) level = lowest;
  return level < 0 || level > lowest ? -1 : level;
}

int32_t CSpeedTreeForest::LeafLevel(const TreeInstance& instance, size_t k, int32_t mode, int32_t lowest) {
  int32_t level = instance.leafLods[k];
  if (level < 0) return -1;
  // The reflection takes the simplest level.
  if (mode == kWaterPass) level = lowest;
  return level < 0 || level > lowest ? -1 : level;
}

void CSpeedTreeForest::DrawLeaves(int32_t mode) {
  const bool main = mode == kMainPass;
  // The wind's leaf angles, one table for cards and meshes; the cards face the camera.
  UploadLeafAngles();
  SetupBillboards(0, true);
  DrawKind(2, main ? kLeafCardsTechnique : kLeafCardsWaterTechnique, 0, mode);
  DrawKind(3, main ? kLeafMeshesTechnique : kLeafMeshesWaterTechnique, 0, mode);
}

void CSpeedTreeForest::DrawKind(size_t bufferKind, size_t technique, uint32_t cullCode, int32_t mode) {
  const CSpeedTreeBuffer& buffer = *m_buffers[bufferKind];
  const bool leaves = bufferKind >= 2;
  const bool branches = bufferKind == 0;
  if (buffer.VertexCount() == 0 || (bufferKind != 2 && buffer.IndexCount() == 0)) return;
  const auto kind = static_cast<crv::ForestDrawing::Kind>(bufferKind);
  bool begun = false;
  for (const auto& tree : m_baseTrees) {
    const bool has = bufferKind == 0   ? tree->HasBranches()
                     : bufferKind == 1 ? tree->HasFronds()
                     : bufferKind == 2 ? tree->HasLeafCards()
                                       : tree->HasLeafMeshes();
    if (!has) continue;
    const std::vector<TreeInstance*>& visible = m_cullEngine.VisibleInstances(tree->Index());
    if (visible.empty()) continue;
    if (!begun) {
      ++m_statistics.passes;
      if (!m_drawing->beginPass(kTechniqueNames[technique], cullCode)) return;
      begun = true;
    }
    const std::vector<CSpeedTreeWrapper::SLevelRange>& levels = bufferKind == 0   ? tree->BranchLevels()
                                                                : bufferKind == 1 ? tree->FrondLevels()
                                                                : bufferKind == 2 ? tree->LeafCardLevels()
                                                                                  : tree->LeafMeshLevels();
    const float* material = leaves     ? tree->Tree().GetLeafMaterial()
                            : branches ? tree->Tree().GetBranchMaterial()
                                       : tree->Tree().GetFrondMaterial();
    if (!leaves) SetDrawingBarkTextures(*tree, branches);
    SetParameter(kMaterialDiffuseSlot, material, 4);
    if (leaves) {
      SetParameter(kLeafAngleScalarsSlot + (bufferKind - 2), tree->Tree().GetLeafAngleScalars(), 2);
      const float adjust = tree->Tree().GetLeafLightingAdjustment();
      SetParameter(kLeafLightingAdjustSlot, &adjust, 1);
    }
    const size_t n = levels.size();
    const size_t lists = leaves ? 2 * n : n;
    m_instancePool->ClearLists(lists);
    const auto lowest = static_cast<int32_t>(n) - 1;
    for (TreeInstance* instance : visible) {
      if (!leaves) {
        const int32_t level = StripLevel(*instance, branches, mode, lowest);
        if (level < 0) continue;
        CSpeedTreeInstancePool::Record record;
        InstanceRecord(*instance, (branches ? instance->branchFade : instance->frondFade) / 255.0f, record.data());
        m_instancePool->List(static_cast<size_t>(level)).push_back(record);
        continue;
      }
      if (mode == kWaterPass && instance->distance > tree->ShadowDistance()) continue;
      for (size_t k = 0; k < 2; ++k) {
        const int32_t level = LeafLevel(*instance, k, mode, lowest);
        if (level < 0) continue;
        CSpeedTreeInstancePool::Record record;
        InstanceRecord(*instance, instance->leafFades[k] / 255.0f, record.data());
        m_instancePool->List(k * n + static_cast<size_t>(level)).push_back(record);
      }
    }
    // The first leaf level's records, then the second's.
    for (size_t list = 0; list < lists; ++list) {
      const CSpeedTreeWrapper::SLevelRange& range = levels[list % n];
      const std::vector<CSpeedTreeInstancePool::Record>& records = m_instancePool->List(list);
      if (range.length < 3 || records.empty()) continue;
      const auto* bytes = reinterpret_cast<const uint8_t*>(records.data());
      if (!m_drawing->drawLevel(kind, {range.length, range.start}, {bytes, records.size() * kInstanceRecordBytes})) {
        continue;
      }
      const auto count = static_cast<uint32_t>(records.size());
      // Without instancing each record is a draw of its own.
      m_statistics.drawCalls += m_instancing ? 1 : count;
      m_statistics.triangles += count * (leaves ? range.length / 3 : range.length - 2);
      if (branches || leaves) m_statistics.instances += count;
    }
    m_instancePool->ClearLists(lists);
  }
  if (begun) {
    m_drawing->endPass();
    ++m_statistics.passes;
  }
}
