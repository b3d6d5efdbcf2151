// Branches and fronds: per base tree with visible instances its strip of each instance's level,
// one draw per instance, or with instancing one draw per tree and level.
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeInstancePool.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"
#include "platform/D3D9/D3D9Device.h"

namespace d3d = platform::d3d9;

void CSpeedTreeForest::RenderFronds(int32_t mode) {
  // Fronds are drawn in the main view only.
  if (mode != kMainPass) return;
  RenderStrips(EGeometryKind::Fronds, mode);
}

int32_t CSpeedTreeForest::StripLevel(const TreeInstance& instance, bool branches, int32_t mode, int32_t lowest) {
  int32_t level = branches ? instance.branchLod : instance.frondLod;
  // The reflection shows the simplest branches.
  if (branches && mode == kWaterPass) level = lowest;
  return level < 0 || level > lowest ? -1 : level;
}

void CSpeedTreeForest::RenderStrips(EGeometryKind kind, int32_t mode) {
  const bool branches = kind == EGeometryKind::Branches;
  const size_t bufferKind = branches ? 0 : 1;
  const CSpeedTreeBuffer& buffer = *m_buffers[bufferKind];
  if (buffer.VertexCount() == 0 || buffer.IndexCount() == 0) return;
  d3d::Device& device = *DeviceContext().device;
  d3d::Effect& effect = *m_effect.Get();
  bool begun = false;
  for (const auto& tree : m_baseTrees) {
    if (!(branches ? tree->HasBranches() : tree->HasFronds())) continue;
    const std::vector<TreeInstance*>& visible = m_cullEngine.VisibleInstances(tree->Index());
    if (visible.empty()) continue;
    if (!begun) {
      ++m_statistics.passes;
      size_t technique = kFrondsTechnique;
      if (branches) {
        if (mode != kMainPass && mode != kWaterPass) return;
        technique = mode == kMainPass ? kBranchesTechnique : kBranchesWaterTechnique;
      }
      if (!BeginTechnique(technique)) return;
      begun = true;
      BindGeometry(bufferKind, true);
    }
    const std::vector<CSpeedTreeWrapper::SLevelRange>& levels = branches ? tree->BranchLevels() : tree->FrondLevels();
    if (branches) {
      BindTexture(kBranchDiffuseMapSlot, 0, tree->BranchTexture().Texture());
      BindTexture(kBranchNormalMapSlot, 1, m_flatNormal.Texture());
    }
    SetParameter(kMaterialDiffuseSlot, branches ? tree->Tree().GetBranchMaterial() : tree->Tree().GetFrondMaterial(), 4);
    SelectSelfShadow(branches ? tree->Tree().GetBranchSelfShadow() : tree->Tree().GetFrondSelfShadow());
    if (m_instancing) {
      effect.CommitChanges();
      m_instancePool->ClearLists(levels.size());
    }
    const auto lowest = static_cast<int32_t>(levels.size()) - 1;
    for (TreeInstance* instance : visible) {
      const int32_t level = StripLevel(*instance, branches, mode, lowest);
      if (level < 0) continue;
      const float fade = (branches ? instance->branchFade : instance->frondFade) / 255.0f;
      if (m_instancing) {
        CSpeedTreeInstancePool::Record record;
        InstanceRecord(*instance, fade, record.data());
        m_instancePool->List(static_cast<size_t>(level)).push_back(record);
        continue;
      }
      const CSpeedTreeWrapper::SLevelRange& range = levels[static_cast<size_t>(level)];
      SetParameter(kClipAlphaSlot, &fade, 1);
      SetParameter(kTreeBrightnessSlot, &instance->brightness, 1);
      SetParameter(kWorldSlot, instance->world, 16);
      SetParameter(kTreeScaleSlot, &instance->scale, 1);
      SetParameter(kWindMatrixOffsetSlot, &instance->windMatrixOffset, 1);
      effect.CommitChanges();
      if (range.length < 3) continue;
      device.DrawIndexedPrimitive(d3d::PrimitiveType::TriangleStrip, 0, 0, static_cast<uint32_t>(buffer.VertexCount()),
                                  range.start, range.length - 2);
      ++m_statistics.drawCalls;
      m_statistics.triangles += range.length - 2;
      if (branches) ++m_statistics.instances;
    }
    if (!m_instancing) continue;
    for (size_t level = 0; level < levels.size(); ++level) {
      const CSpeedTreeWrapper::SLevelRange& range = levels[level];
      if (range.length < 3) continue;
      const uint32_t count = BindInstanceList(level);
      if (count == 0) continue;
      device.DrawIndexedPrimitive(d3d::PrimitiveType::TriangleStrip, 0, 0, static_cast<uint32_t>(buffer.VertexCount()),
                                  range.start, range.length - 2);
      ++m_statistics.drawCalls;
      m_statistics.triangles += count * (range.length - 2);
      if (branches) m_statistics.instances += count;
    }
    m_instancePool->ClearLists(levels.size());
  }
  if (m_instancing) ResetStreamFrequencies();
  if (begun) {
    EndTechnique();
    ++m_statistics.passes;
  }
}
