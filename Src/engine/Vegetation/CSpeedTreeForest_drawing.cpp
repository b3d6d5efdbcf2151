// A render pass through the drawing side a back end hands the group: the pass's values by the
// effect's names (SetParameter hands them to the drawing side), then per geometry kind one technique and, per tree with visible instances, one
// instanced draw per level of detail with the records of the instances that show it, then the
// cells' billboards. The levels and fades are the ones the Direct3D 9 passes take (StripLevel,
// LeafLevel).
#include <algorithm>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeInstancePool.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"
#include "zorez/Log/kvLog.h"

namespace {

// The drawing side's cull codes: branches cull their back faces (their front faces in the
// mirrored water reflection), leaves and fronds none.
constexpr uint32_t kCullNone = 0, kCullBack = 1, kCullFront = 2;
// The solid pictures (0xRRGGBBAA): white where a picture is missing, the flat normal map.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kFlatNormal = 0x7F7FFFFFu;

}  // namespace

void CSpeedTreeForest::MakeDrawing() {
  m_drawing.reset();
  if (DeviceContext().device != nullptr) return;
  crv::EngineBackEnd* backEnd = crv::EngineBackEnd::installed();
  if (backEnd != nullptr) m_drawing = backEnd->makeForestDrawing();
  if (m_drawing != nullptr && !m_drawing->hasDevice()) m_drawing.reset();
}

void CSpeedTreeForest::CreateDrawingGeometry(const std::string& folder) {
  for (size_t kind = 0; kind < m_buffers.size(); ++kind) {
    const CSpeedTreeBuffer& buffer = *m_buffers[kind];
    if (buffer.VertexCount() == 0) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.Vertices().data());
    const std::vector<uint32_t> none;
    // Leaf cards are drawn without indices.
    const std::vector<uint32_t>& indices = kind == 2 ? none : buffer.Indices();
    if (!m_drawing->createGeometry(static_cast<crv::ForestDrawing::Kind>(kind),
                                   {bytes, buffer.VertexCount() * sizeof(CSpeedTreeRT::SVertex)},
                                   sizeof(CSpeedTreeRT::SVertex), indices, m_instancing)) {
      kv::kvLog::ErrorA("CSpeedTreeForest::InitGraphics: the geometry of buffer %d was refused",
                        static_cast<int32_t>(kind));
    }
  }
  // The pictures, read now (the passes bind them): the group's, then each tree's bark. The
  // self-shadow map stays unread, as on the Direct3D 9 device; self-shadowed bark shows none.
  FindCompositeMaps(folder, m_drawingMaps);
  m_drawingMaps.selfShadow.clear();
  const std::string& diffuse = kParameterNames[kCompositeDiffuseLeafMapSlot];
  if (!m_drawing->setTexture(diffuse, m_drawingMaps.leafDiffuse)) {
    kv::kvLog::WarningA("Failed to load leaf & frond diffuse composite texture [%s]", m_drawingMaps.leafDiffuse.c_str());
  }
  if (!m_drawing->setTexture(kParameterNames[kBillboardDiffuseMapSlot], m_drawingMaps.billboardDiffuse)) {
    kv::kvLog::WarningA("Failed to load billboard diffuse composite texture [%s]", m_drawingMaps.billboardDiffuse.c_str());
  }
  m_drawingBarks.clear();
  for (const auto& tree : m_baseTrees) {
    const std::string& path = m_drawingBarks.emplace_back(BranchMapPath(folder, *tree));
    if (!m_drawing->setTexture(kParameterNames[kBranchDiffuseMapSlot], path) && !path.empty()) {
      kv::kvLog::WarningA("CSpeedTreeForest::LoadCompositeTextures: failed to load branch texture [%s]", path.c_str());
    }
  }
}

void CSpeedTreeForest::SetDrawingLeafTextures() {
  // An empty composite path shows white, as a map that failed to load.
  const std::string& leaves = m_drawingMaps.leafDiffuse;
  if (leaves.empty()) {
    m_drawing->setSolidTexture(kParameterNames[kCompositeDiffuseLeafMapSlot], kWhite);
  } else {
    m_drawing->setTexture(kParameterNames[kCompositeDiffuseLeafMapSlot], leaves);
  }
  m_drawing->setSolidTexture(kParameterNames[kCompositeNormalLeafMapSlot], kFlatNormal);
}

void CSpeedTreeForest::SetDrawingBarkTextures(const CSpeedTreeWrapper& tree, bool branches) {
  const bool selfShadow = branches ? tree.Tree().GetBranchSelfShadow() : tree.Tree().GetFrondSelfShadow();
  if (selfShadow) {
    m_drawing->setTexture(kParameterNames[kSelfShadowMapSlot], m_drawingMaps.selfShadow);
  } else {
    m_drawing->setSolidTexture(kParameterNames[kSelfShadowMapSlot], kWhite);
  }
  if (!branches) return;
  const size_t index = static_cast<size_t>(tree.Index());
  const std::string bark = index < m_drawingBarks.size() ? m_drawingBarks[index] : std::string();
  if (bark.empty()) {
    m_drawing->setSolidTexture(kParameterNames[kBranchDiffuseMapSlot], kWhite);
  } else {
    m_drawing->setTexture(kParameterNames[kBranchDiffuseMapSlot], bark);
  }
  m_drawing->setSolidTexture(kParameterNames[kBranchNormalMapSlot], kFlatNormal);
}

void CSpeedTreeForest::RenderOnDrawingSide(uint32_t mask, int32_t mode) {
  // The drawing side shows branches, fronds and leaves; the shadow pass draws none of them.
  // Without a loaded effect (InitGraphics stopped before the pool) nothing is drawn.
  if ((mode != kMainPass && mode != kWaterPass) || m_instancePool == nullptr) return;
  SetLightAndFog();
  SetParameter(kModelViewProjSlot, m_modelViewProj, 16);
  std::vector<float> wind(16 * m_windMatrices.size(), 0.0f);
  for (size_t i = 0; i < m_windMatrices.size(); ++i) {
    if (m_windMatrices[i] != nullptr) std::copy_n(m_windMatrices[i], 16, wind.begin() + static_cast<std::ptrdiff_t>(16 * i));
  }
  if (!wind.empty()) SetParameter(kWindMatricesSlot, wind.data(), static_cast<uint32_t>(wind.size()));
  const bool main = mode == kMainPass;
  // The self-shadow map of the pass until a tree asks for white (SetDrawingBarkTextures).
  m_drawing->setTexture(kParameterNames[kSelfShadowMapSlot], m_drawingMaps.selfShadow);
  if ((mask & kDrawBranches) != 0) {
    DrawKindOnDrawingSide(0, main ? kBranchesTechnique : kBranchesWaterTechnique, main ? kCullBack : kCullFront, mode);
  }
  if ((mask & kDrawLeaves) != 0) {
    SetDrawingLeafTextures();
    // The wind's leaf angles, one table for cards and meshes.
    UploadLeafAngles(0);
    if (!m_leafAngleTable.empty()) {
      const auto count = static_cast<uint32_t>(m_leafAngleTable.size());
      SetParameter(kLeafAnglesSlot, m_leafAngleTable.data(), count);
      SetParameter(kLeafAnglesSlot + 1, m_leafAngleTable.data(), count);
    }
    DrawKindOnDrawingSide(2, main ? kLeafCardsTechnique : kLeafCardsWaterTechnique, kCullNone, mode);
    DrawKindOnDrawingSide(3, main ? kLeafMeshesTechnique : kLeafMeshesWaterTechnique, kCullNone, mode);
  }
  // Fronds are drawn in the main view only.
  if ((mask & kDrawFronds) != 0 && main) DrawKindOnDrawingSide(1, kFrondsTechnique, kCullNone, mode);
  if ((mask & kDrawBillboards) != 0) DrawBillboardsOnDrawingSide(mode);
}

void CSpeedTreeForest::DrawBillboardsOnDrawingSide(int32_t mode) {
  const bool main = mode == kMainPass;
  const std::vector<int32_t>& cells = main ? m_cullEngine.VisibleBillboardCells() : m_cullEngine.WaterCells();
  if (cells.empty()) return;
  const std::string& billboards = m_drawingMaps.billboardDiffuse;
  if (billboards.empty()) {
    m_drawing->setSolidTexture(kParameterNames[kBillboardDiffuseMapSlot], kWhite);
  } else {
    m_drawing->setTexture(kParameterNames[kBillboardDiffuseMapSlot], billboards);
  }
  // The group reads no billboard normal map (the Direct3D 9 group binds none either).
  m_drawing->setTexture(kParameterNames[kBillboardNormalMapSlot], {});
  SetBillboardLightAdjust();
  if (!m_360Coords.empty()) SetParameter(k360TexCoordsSlot, m_360Coords.data(), static_cast<uint32_t>(m_360Coords.size()));
  for (int32_t index = 0; index < (m_supports360 ? 2 : 1); ++index) {
    SetupBillboards(index, false);
    const size_t technique = !main ? kBillboardsWaterTechnique : index == 0 ? kBillboards1Technique : kBillboards2Technique;
    DrawBillboardSetOnDrawingSide(cells, technique, false, index == 0);
  }
  // The horizontal billboards show from above, from a fade of 0.01 up.
  const float fade = CSpeedTreeRT::GetHorzBillboardFadeValue();
  if (!main || fade < 0.01f) return;
  const float shown = 1.0f - fade;
  SetParameter(kBillboardFadeValueSlot, &shown, 1);
  DrawBillboardSetOnDrawingSide(cells, kHorzBillboardsTechnique, true, false);
}

void CSpeedTreeForest::DrawBillboardSetOnDrawingSide(const std::vector<int32_t>& cells, size_t technique,
                                                     bool horizontal, bool counted) {
  ++m_statistics.passes;
  if (!m_drawing->beginPass(kTechniqueNames[technique], kCullNone)) return;
  for (const int32_t cell : cells) {
    const uint32_t n = m_cullEngine.CellBillboards(cell);
    if (n == 0) continue;
    const std::vector<CSpeedTreeRT::SVertex>& vertices = m_cullEngine.CellBillboardVertices(cell);
    const auto* bytes = reinterpret_cast<const uint8_t*>(vertices.data());
    // Each cell holds its camera-facing billboards, then the horizontal ones.
    if (!m_drawing->drawVertices({bytes, vertices.size() * sizeof(CSpeedTreeRT::SVertex)}, sizeof(CSpeedTreeRT::SVertex),
                                 horizontal ? 6 * n : 0, 6 * n)) {
      continue;
    }
    ++m_statistics.drawCalls;
    m_statistics.triangles += 2 * n;
    if (counted) m_statistics.billboards += n;
  }
  ++m_statistics.passes;
}

void CSpeedTreeForest::DrawKindOnDrawingSide(size_t bufferKind, size_t technique, uint32_t cullCode, int32_t mode) {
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
    SetParameter(kMaterialDiffuseSlot, material, 4);
    if (!leaves) SetDrawingBarkTextures(*tree, branches);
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
    for (size_t list = 0; list < lists; ++list) {
      const CSpeedTreeWrapper::SLevelRange& range = levels[list % n];
      const std::vector<CSpeedTreeInstancePool::Record>& records = m_instancePool->List(list);
      if (range.length < 3 || records.empty()) continue;
      const auto* bytes = reinterpret_cast<const uint8_t*>(records.data());
      if (!m_drawing->drawLevel(kind, {range.length, range.start}, {bytes, records.size() * kInstanceRecordBytes})) {
        continue;
      }
      const auto count = static_cast<uint32_t>(records.size());
      ++m_statistics.drawCalls;
      m_statistics.triangles += count * (leaves ? range.length / 3 : range.length - 2);
      if (branches || leaves) m_statistics.instances += count;
    }
    m_instancePool->ClearLists(lists);
  }
  if (begun) ++m_statistics.passes;
}
