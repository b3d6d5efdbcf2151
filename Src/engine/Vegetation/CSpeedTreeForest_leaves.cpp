// Leaf cards and leaf meshes: each visible instance shows up to two leaf levels, cross-fading;
// the reflection takes the simplest level and leaves out trees beyond their shadow distance.
// Cards have no indices of their own: one at a time they are drawn as plain triangle lists, with
// instancing through the pool's leaf-card index buffer.
#include <algorithm>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeInstancePool.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/SpeedTreeDxCall.h"
#include "engine/Vegetation/TreeInstance.h"
#include "platform/D3D9/D3D9Device.h"

namespace d3d = platform::d3d9;

// Picks the level to draw for fade slot k, or -1 for none. An empty slot is tested first, so the
// reflection does not revive it. With three levels lowest is 2: a stored 1 gives 1 in the main
// pass and 2 in the reflection, while a stored 5 gives -1. Without levels lowest is -1 and the
// result is -1 in both passes.
int32_t CSpeedTreeForest::LeafLevel(const TreeInstance& instance, size_t k, int32_t mode, int32_t lowest) {
  int32_t level = instance.leafLods[k];
  if (level < 0) return -1;
  // The reflection takes the simplest level.
  if (mode == kWaterPass) level = lowest;
  return level < 0 || level > lowest ? -1 : level;
}

void CSpeedTreeForest::RenderLeafCards(int32_t mode) { RenderLeaves(true, mode); }
void CSpeedTreeForest::RenderLeafMeshes(int32_t mode) { RenderLeaves(false, mode); }

// Draws one leaf kind for the main or water pass and ignores other modes. The trees come from the
// cull engine's visible lists, so culling has to be done before. Without instancing each level is
// drawn on its own; with it, the visible trees are first sorted into lists by fade slot and level,
// then each filled list is one draw call.
void CSpeedTreeForest::RenderLeaves(bool cards, int32_t mode) {
  if (mode != kMainPass && mode != kWaterPass) return;
  const size_t bufferKind = cards ? 2 : 3;
  const size_t slot = cards ? 0 : 1;  // of "g_avLeafAngles" and "g_vLeafAngleScalars"
  const CSpeedTreeBuffer& buffer = *m_buffers[bufferKind];
  // Cards pass with vertices alone, while meshes also need indices.
  if (buffer.VertexCount() == 0 || (!cards && buffer.IndexCount() == 0)) return;
  d3d::Device& device = *DeviceContext().device;
  d3d::Effect& effect = *m_effect.Get();
  if (cards) device.SetIndices(nullptr);
  const auto allVertices = static_cast<uint32_t>(buffer.VertexCount());
  bool begun = false;
  for (const auto& tree : m_baseTrees) {
    if (!(cards ? tree->HasLeafCards() : tree->HasLeafMeshes())) continue;
    const std::vector<TreeInstance*>& visible = m_cullEngine.VisibleInstances(tree->Index());
    if (visible.empty()) continue;
    const std::vector<CSpeedTreeWrapper::SLevelRange>& levels = cards ? tree->LeafCardLevels() : tree->LeafMeshLevels();
    // The technique opens at the first tree with something in view, so a pass without visible
    // leaves changes no technique or geometry.
    if (!begun) {
      ++m_statistics.passes;
      const size_t technique = cards ? (mode == kMainPass ? kLeafCardsTechnique : kLeafCardsWaterTechnique)
                                     : (mode == kMainPass ? kLeafMeshesTechnique : kLeafMeshesWaterTechnique);
      if (!BeginTechnique(technique)) return;
      begun = true;
      UploadLeafAngles(m_parameters[kLeafAnglesSlot + slot]);
      if (cards) {
        SetupBillboards(0, true);
      } else {
        const float adjust = tree->Tree().GetLeafLightingAdjustment();
        SetParameter(kLeafLightingAdjustSlot, &adjust, 1);
      }
      BindGeometry(bufferKind, !cards);
    }
    SetParameter(kMaterialDiffuseSlot, tree->Tree().GetLeafMaterial(), 4);
    SetParameter(kLeafAngleScalarsSlot + slot, tree->Tree().GetLeafAngleScalars(), 2);
    const size_t n = levels.size();
    if (m_instancing) {
      // The material and angle values above must reach the effect before the draws. This one
      // commit per tree is enough with instancing, because scale, wind offset, fade and brightness
      // travel in the records.
      effect.CommitChanges();
      m_instancePool->ClearLists(2 * n);
    }
    const auto lowest = static_cast<int32_t>(n) - 1;
    for (TreeInstance* instance : visible) {
      if (mode == kWaterPass && instance->distance > tree->ShadowDistance()) continue;
      if (!m_instancing) {
        SetParameter(kTreeScaleSlot, &instance->scale, 1);
        SetParameter(kWindMatrixOffsetSlot, &instance->windMatrixOffset, 1);
        SetParameter(kWorldSlot, instance->world, 16);
      }
      for (size_t k = 0; k < 2; ++k) {
        const int32_t level = LeafLevel(*instance, k, mode, lowest);
        if (level < 0) continue;
        // Turns the stored 0 to 255 fade into 0 to 1: 51 becomes 0.2.
        const float fade = instance->leafFades[k] / 255.0f;
        if (m_instancing) {
          CSpeedTreeInstancePool::Record record;
          InstanceRecord(*instance, fade, record.data());
          // Slot 0 fills lists 0 to n - 1 and slot 1 the next n. With three levels, slot 1 at
          // level 2 goes to list 5, and the draw loop gets the level back as 5 % 3 = 2.
          m_instancePool->List(k * n + static_cast<size_t>(level)).push_back(record);
          continue;
        }
        const CSpeedTreeWrapper::SLevelRange& range = levels[static_cast<size_t>(level)];
        SetParameter(kClipAlphaSlot, &fade, 1);
        SetParameter(kTreeBrightnessSlot, &instance->brightness, 1);
        effect.CommitChanges();
        // Fewer than three vertices or indices make no triangle, and a draw of zero primitives is
        // not worth issuing.
        if (range.length < 3) continue;
        if (cards) {
          device.DrawPrimitive(d3d::PrimitiveType::TriangleList, range.start, range.length / 3);
        } else {
          device.DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, 0, 0, allVertices, range.start,
                                      range.length / 3);
        }
        ++m_statistics.drawCalls;
        m_statistics.triangles += range.length / 3;
        ++m_statistics.instances;
      }
    }
    if (!m_instancing) continue;
    if (cards) {
      // One index buffer serves the levels of this tree, so it is asked for at the length of the
      // longest.
      uint32_t largest = 0;
      for (const auto& range : levels) largest = std::max(largest, range.length);
      if (std::shared_ptr<d3d::IndexBuffer> indices = m_instancePool->LeafCardIndices(device, largest)) {
        SPEEDTREE_DX_CALL(device.SetIndices(indices));
      }
    }
    // The first leaf level's records, then the second's.
    for (size_t list = 0; list < 2 * n; ++list) {
      const CSpeedTreeWrapper::SLevelRange& range = levels[list % n];
      if (range.length < 3) continue;
      const uint32_t count = BindInstanceList(list);
      if (count == 0) continue;
      if (cards) {
        // The indices start at 0 for every level and the base vertex moves them to the level's
        // cards: with start 600 and length 300, index 0 reads vertex 600 and 100 triangles are
        // drawn.
        device.DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, static_cast<int32_t>(range.start), 0,
                                    range.length, 0, range.length / 3);
      } else {
        device.DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, 0, 0, allVertices, range.start,
                                    range.length / 3);
      }
      ++m_statistics.drawCalls;
      // The range is drawn once per record: 40 trees with a range of 300 count as 4000 triangles.
      m_statistics.triangles += count * (range.length / 3);
      m_statistics.instances += count;
    }
    // Drop this tree's records, so that they cannot be drawn with the next tree's ranges.
    m_instancePool->ClearLists(2 * n);
  }
  // Stream frequencies stay set on the device, and later draws without instancing would go wrong
  // under them.
  if (m_instancing) ResetStreamFrequencies();
  if (begun) {
    EndTechnique();
    ++m_statistics.passes;
  }
}
