// One render pass of a forest group through its drawing side: the pass's states and values, then
// each geometry kind with its technique, the billboards and, in the main pass, the debug overlay.
#include <algorithm>

#include "engine/Core/Timer.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/ForestSettings.h"
#include "engine/Vegetation/TreeInstance.h"

namespace {

// The drawing side's cull codes: branches cull their back faces (their front faces in the
// mirrored water reflection).
constexpr uint32_t kCullBack = 1, kCullFront = 2;

}  // namespace

void CSpeedTreeForest::SetParameter(size_t slot, const float* values, uint32_t count) {
  if (m_drawing != nullptr) m_drawing->setValue(kParameterNames[slot], {values, count});
}

void CSpeedTreeForest::InstanceRecord(const TreeInstance& instance, float fade, float record[16]) {
  const float* w = instance.world;
  const float values[16] = {w[0],  w[1],  w[2],  w[4],           w[5],                     w[6], w[8],
                            w[9],  w[10], w[12], w[13],          w[14],                    instance.scale,
                            instance.windMatrixOffset, fade, instance.brightness};
  std::copy(values, values + 16, record);
}

void CSpeedTreeForest::SetLightAndFog() {
  SetParameter(kLightDiffuseSlot, m_lightDiffuse, 3);
  SetParameter(kLightAmbientSlot, m_lightAmbient, 3);
  SetParameter(kLightDirSlot, m_lightDir, 3);
  SetParameter(kFogColorSlot, m_fogColour, 4);
  const float fog[3] = {m_fogStart, m_fogEnd, m_fogEnd - m_fogStart};
  SetParameter(kFogParamsSlot, fog, 3);
}

void CSpeedTreeForest::Render(uint32_t mask, int32_t mode) {
  if (mode < kMainPass || mode > kWaterPass) return;
  // Only the main pass may rebuild the engine: the others draw what it culled.
  if (m_cullEngineDirty && mode != kMainPass) return;
  UpdateCullEngine();
  UpdateFalls(crv::getEngineTimer()->getGameTime());
  m_statistics = {};
  // Without a loaded effect (InitGraphics stopped before the pool) nothing is drawn.
  if (m_drawing == nullptr || !m_effectLoaded || m_instancePool == nullptr) return;
  const bool shadow = mode == kShadowPass;
  m_drawing->setPassStates(shadow);
  if (!shadow) SetLightAndFog();
  SetParameter(kModelViewProjSlot, m_modelViewProj, 16);
  UploadWindMatrices();
  // Branches and leaves show in the main view and the reflection; fronds in the main view only.
  const bool main = mode == kMainPass, water = mode == kWaterPass;
  if ((mask & kDrawBranches) != 0 && (main || water)) {
    // The self-shadow map of the pass until a tree asks for white (SetDrawingBarkTextures).
    m_drawing->setTexture(kParameterNames[kSelfShadowMapSlot], m_drawingMaps.selfShadow);
    DrawKind(0, main ? kBranchesTechnique : kBranchesWaterTechnique, main ? kCullBack : kCullFront, mode);
  }
  SetDrawingLeafTextures();
  if ((mask & kDrawLeaves) != 0 && (main || water)) DrawLeaves(mode);
  if ((mask & kDrawFronds) != 0 && main) {
    m_drawing->setTexture(kParameterNames[kSelfShadowMapSlot], m_drawingMaps.selfShadow);
    DrawKind(1, kFrondsTechnique, 0, mode);
  }
  if ((mask & kDrawBillboards) != 0) DrawBillboards(mode);
  if (main && crv::TheForestSettings().debugOverlay) RenderOverlay();
}
