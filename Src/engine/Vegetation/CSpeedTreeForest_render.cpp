// One render pass of a forest group: device state and the pass's parameters, then each geometry
// kind with its technique, the billboards and, in the main pass, the debug overlay.
#include <algorithm>

#include "engine/Core/Timer.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeInstancePool.h"
#include "engine/Vegetation/SpeedTreeDxCall.h"
#include "engine/Vegetation/TreeInstance.h"
#include "engine/Vegetation/ForestSettings.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/FvfDeclaration.h"

namespace d3d = platform::d3d9;

namespace {
// Render state values of the platform.
constexpr uint32_t kZTrue = 1, kLessEqual = 4, kSolid = 3, kCullNone = 1, kCullCounterClockwise = 3;
}  // namespace

d3d::EffectStateManager& CSpeedTreeForest::States() {
  const CIdvEffect::Context& context = DeviceContext();
  if (context.stateManager != nullptr) return *context.stateManager;
  if (m_deviceStates == nullptr) m_deviceStates = std::make_shared<d3d::DeviceStateManager>(*context.device);
  return *m_deviceStates;
}

void CSpeedTreeForest::SetParameter(size_t slot, const float* values, uint32_t count) {
  if (m_drawing != nullptr) {
    m_drawing->setValue(kParameterNames[slot], {values, count});
    return;
  }
  d3d::Effect* effect = m_effect.Get();
  if (effect != nullptr && m_parameters[slot] != 0) effect->SetValue(m_parameters[slot], values, count);
}

void CSpeedTreeForest::BindTexture(size_t slot, uint32_t stage, const std::shared_ptr<d3d::BaseTexture>& texture) {
  d3d::Effect* effect = m_effect.Get();
  if (effect != nullptr && m_parameters[slot] != 0) effect->SetTexture(m_parameters[slot], texture);
  States().SetTexture(stage, texture);
}

void CSpeedTreeForest::SelectSelfShadow(bool selfShadow) {
  if (selfShadow && !m_selfShadowBound) {
    BindTexture(kSelfShadowMapSlot, 2, m_selfShadow.Texture());
    m_selfShadowBound = true;
  } else if (!selfShadow && m_selfShadowBound) {
    BindTexture(kSelfShadowMapSlot, 2, m_white.Texture());
    m_selfShadowBound = false;
  }
}

bool CSpeedTreeForest::BeginTechnique(size_t technique) {
  d3d::Effect* effect = m_effect.Get();
  if (effect == nullptr || m_techniques[technique] == 0) return false;
  effect->SetTechnique(m_techniques[technique]);
  uint32_t passes = 0;
  effect->Begin(&passes, 0);
  effect->BeginPass(0);
  return true;
}

void CSpeedTreeForest::EndTechnique() {
  d3d::Effect* effect = m_effect.Get();
  effect->EndPass();
  effect->End();
}

void CSpeedTreeForest::BindGeometry(size_t kind, bool indexed) {
  d3d::Device& device = *DeviceContext().device;
  const CSpeedTreeBuffer& buffer = *m_buffers[kind];
  if (m_instancing) {
    SPEEDTREE_DX_CALL(device.SetVertexDeclaration(m_declarations[kind]));
    m_effect.Get()->CommitChanges();
  } else {
    device.SetFVF(d3d::Fvf::Xyz | d3d::Fvf::Normal | (1u << d3d::Fvf::TexCountShift));
  }
  device.SetStreamSource(0, buffer.DeviceVertices(), 0, sizeof(CSpeedTreeRT::SVertex));
  if (indexed) device.SetIndices(buffer.DeviceIndices());
}

uint32_t CSpeedTreeForest::BindInstanceList(size_t list) {
  const std::vector<CSpeedTreeInstancePool::Record>& records = m_instancePool->List(list);
  if (records.empty()) return 0;
  d3d::Device& device = *DeviceContext().device;
  const auto count = static_cast<uint32_t>(records.size());
  SPEEDTREE_DX_CALL(device.SetStreamSource(1, m_instancePool->Fill(device, records), 0, kInstanceRecordBytes));
  SPEEDTREE_DX_CALL(device.SetStreamSourceFreq(0, d3d::StreamFrequency::IndexedData | count));
  SPEEDTREE_DX_CALL(device.SetStreamSourceFreq(1, d3d::StreamFrequency::InstanceData | 1u));
  return count;
}

void CSpeedTreeForest::ResetStreamFrequencies() {
  d3d::Device& device = *DeviceContext().device;
  SPEEDTREE_DX_CALL(device.SetStreamSourceFreq(0, 1));
  SPEEDTREE_DX_CALL(device.SetStreamSourceFreq(1, 1));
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
  if (m_drawing != nullptr) {
    RenderOnDrawingSide(mask, mode);
    return;
  }
  if (DeviceContext().device == nullptr || m_effect.Get() == nullptr) return;
  d3d::EffectStateManager& states = States();
  namespace rs = d3d::RenderState;
  states.SetRenderState(rs::ZEnable, kZTrue);
  states.SetRenderState(rs::ZFunc, kLessEqual);
  states.SetRenderState(rs::ZWriteEnable, 1);
  states.SetRenderState(rs::FogEnable, 0);
  states.SetRenderState(rs::AlphaBlendEnable, 0);
  if (mode != kShadowPass) {
    states.SetRenderState(rs::FillMode, kSolid);
    SetLightAndFog();
  }
  SetParameter(kModelViewProjSlot, m_modelViewProj, 16);
  UploadWindMatrices();
  states.SetRenderState(rs::AlphaTestEnable, 0);
  states.SetRenderState(rs::CullMode, kCullCounterClockwise);
  if ((mask & kDrawBranches) != 0 && mode != kShadowPass) {
    BindTexture(kSelfShadowMapSlot, 2, m_selfShadow.Texture());
    m_selfShadowBound = true;
    RenderBranches(mode);
  }
  BindTexture(kCompositeDiffuseLeafMapSlot, 0, m_leafComposite[0].Texture());
  BindTexture(kCompositeNormalLeafMapSlot, 1, m_flatNormal.Texture());
  states.SetRenderState(rs::CullMode, kCullNone);
  if (mode != kShadowPass) {
    if ((mask & kDrawLeaves) != 0) {
      RenderLeafCards(mode);
      RenderLeafMeshes(mode);
    }
    if ((mask & kDrawFronds) != 0) {
      BindTexture(kSelfShadowMapSlot, 2, m_selfShadow.Texture());
      m_selfShadowBound = true;
      RenderFronds(mode);
    }
  }
  if (m_instancePool != nullptr) m_instancePool->ReleaseUsed();
  states.SetTexture(1, nullptr);
  if ((mask & kDrawBillboards) != 0) {
    BindTexture(kBillboardDiffuseMapSlot, 0, m_billboardComposite[0].Texture());
    BindTexture(kBillboardNormalMapSlot, 1, m_billboardComposite[2].Texture());
    SetBillboardLightAdjust();
    if (!m_360Coords.empty()) SetParameter(k360TexCoordsSlot, m_360Coords.data(), static_cast<uint32_t>(m_360Coords.size()));
    RenderBillboards(0, mode);
    if (m_supports360) RenderBillboards(1, mode);
    RenderHorzBillboards(mode);
  }
  if (mode == kMainPass && crv::TheForestSettings().debugOverlay) RenderOverlay();
}
