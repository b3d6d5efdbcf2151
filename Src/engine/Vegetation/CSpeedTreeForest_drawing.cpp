// The drawing side of a group: made by the installed back end, given the group's geometry and
// the pictures its passes show, and the pictures bound per pass and per tree.
#include "engine/Core/EngineBackEnd.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "zorez/Log/kvLog.h"

namespace {

// The solid pictures (0xRRGGBBAA): white where a picture is missing, the flat normal map.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kFlatNormal = 0x7F7FFFFFu;

}  // namespace

void CSpeedTreeForest::MakeDrawing() {
  m_drawing.reset();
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
  // self-shadow map and the billboards' normal map stay unread: self-shadowed bark shows none.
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

void CSpeedTreeForest::SetPicture(size_t slot, const std::string& path) {
  // An empty path shows white, as a picture that failed to load.
  if (path.empty()) {
    m_drawing->setSolidTexture(kParameterNames[slot], kWhite);
  } else {
    m_drawing->setTexture(kParameterNames[slot], path);
  }
}

void CSpeedTreeForest::SetDrawingLeafTextures() {
  SetPicture(kCompositeDiffuseLeafMapSlot, m_drawingMaps.leafDiffuse);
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
  SetPicture(kBranchDiffuseMapSlot, index < m_drawingBarks.size() ? m_drawingBarks[index] : std::string());
  m_drawing->setSolidTexture(kParameterNames[kBranchNormalMapSlot], kFlatNormal);
}
