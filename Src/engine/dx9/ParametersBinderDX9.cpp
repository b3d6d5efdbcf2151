#include "engine/dx9/ParametersBinderDX9.h"

#include <cmath>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/dx9/ObjectParameters.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

using effectvalues::MatrixOf;
using effectvalues::VectorOf;

}  // namespace

std::string_view ParametersBinderDX9::semanticName(Semantic semantic) { return effectSemanticName(semantic); }

float ParametersBinderDX9::luminosityPower(float gameTime) { return luminosityPowerAt(gameTime); }

void ParametersBinderDX9::reset() {
  m_effect = nullptr;
  m_pairs.fill(Pair{});
}

void ParametersBinderDX9::bindHandles(d3d::Effect* effect) {
  m_effect = effect;
  if (effect == nullptr) return;
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    const d3d::EffectHandle found = effect->GetParameterBySemantic(0, effectSemanticName(static_cast<int32_t>(i)));
    if (found == 0) continue;
    m_pairs[i].handle = found;
    m_pairs[i].present = true;
  }
}

void ParametersBinderDX9::applyFrameParameters(RendererDX9& renderer) {
  d3d::Effect* e = m_effect;
  if (e == nullptr) return;
  const d3d::Matrix view = MatrixOf(renderer.viewMatrix());
  const d3d::Matrix projection = MatrixOf(renderer.projectionMatrix());
  if (has(View)) e->SetMatrix(handle(View), view);
  if (has(Projection)) e->SetMatrix(handle(Projection), projection);
  if (has(CameraPosition)) {
    d3d::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    if (const Camera1* camera = renderer.getMainCamera()) {
      const crvVec3 t = camera->viewTransformation().translation;
      position = {t.x, t.y, t.z, 1.0f};
    }
    e->SetVector(handle(CameraPosition), position);
  }
  if (has(ViewProjection)) e->SetMatrix(handle(ViewProjection), d3d::MatrixMultiply(view, projection));
  if (has(ShadowParams)) e->SetVector(handle(ShadowParams), VectorOf(renderer.shadowParams()));
  if (has(CameraProjectedPosition)) {
    e->SetVector(handle(CameraProjectedPosition), VectorOf(renderer.cameraProjectedPosition()));
  }
  if (has(ShadowProjMatrix)) e->SetMatrix(handle(ShadowProjMatrix), MatrixOf(renderer.shadowProjMatrix()));
  if (has(ShadowScaleMatrix)) e->SetMatrix(handle(ShadowScaleMatrix), MatrixOf(renderer.shadowScaleMatrix()));
  if (has(ShadowSecProjMatrix)) e->SetMatrix(handle(ShadowSecProjMatrix), MatrixOf(renderer.shadowSecProjMatrix()));
  if (has(ShadowSecScaleMatrix)) {
    e->SetMatrix(handle(ShadowSecScaleMatrix), MatrixOf(renderer.shadowSecScaleMatrix()));
  }
  if (has(SunLightDirection)) e->SetVector(handle(SunLightDirection), VectorOf(renderer.sunLightDirection()));
  const float gameTime = corvidEngGetGameTime();
  if (has(LuminosityPower)) e->SetFloat(handle(LuminosityPower), luminosityPower(gameTime));
  if (has(CloudShiftVec)) e->SetVector(handle(CloudShiftVec), VectorOf(renderer.cloudShiftVec()));
  if (has(GlobalDiffuse)) e->SetVector(handle(GlobalDiffuse), VectorOf(renderer.globalDiffuse()));
  if (has(CloudsParams)) e->SetVector(handle(CloudsParams), VectorOf(renderer.cloudsParams()));
  if (has(GlobalAmbient)) e->SetVector(handle(GlobalAmbient), VectorOf(renderer.globalAmbient()));
  if (has(GlobalShadowAmbient)) e->SetVector(handle(GlobalShadowAmbient), VectorOf(renderer.globalShadowAmbient()));
  constexpr int32_t kLightVectors = 2 * Renderer::getLightsCount();
  if (has(LightProperties)) {
    const float* lights = renderer.getLights();
    std::array<d3d::Vector4, kLightVectors> table;
    for (size_t i = 0; i < table.size(); ++i) table[i] = VectorOf(lights + 4 * i);
    e->SetVectorArray(handle(LightProperties), table.data(), static_cast<uint32_t>(table.size()));
  }
  if (has(LightsActive)) e->SetInt(handle(LightsActive), kLightVectors);
  if (has(ApplicationTime)) e->SetFloat(handle(ApplicationTime), gameTime);
  if (has(FogParameters)) e->SetVector(handle(FogParameters), VectorOf(renderer.fogParameters()));
  if (has(FogColor)) e->SetVector(handle(FogColor), VectorOf(renderer.fogColorVector()));
  if (const CameraWater* water = renderer.waterMainCamera()) {
    if (has(WaterPlane)) e->SetVector(handle(WaterPlane), VectorOf(water->activePlane().data()));
    if (has(WaterParams))
      e->SetVector(handle(WaterParams), {water->invScaleU(), water->invScaleV(), water->mode(), 1.0f});
    if (has(SkyBoxParamerters)) e->SetVector(handle(SkyBoxParamerters), VectorOf(renderer.skyBoxParameters()));
  }
  if (has(HeightMapSize)) {
    e->SetVector(handle(HeightMapSize),
                 VectorOf(heightMapSizeOf(renderer.getTerrainTextureSourceA(), renderer.getTerrainTextureSourceB())));
  }
}

void ParametersBinderDX9::applyObjectParameters(const GeometryBody& body, const RendererDX9& renderer) {
  if (m_effect == nullptr) return;
  // The device calls of this interface: the effect's parameters by handle.
  class EffectSink final : public ParameterSink {
   public:
    explicit EffectSink(ParametersBinderDX9& binder) : m_binder(binder) {}
    bool has(Semantic semantic) const override { return m_binder.has(semantic); }
    void matrix(Semantic semantic, const d3d::Matrix& value) override {
      m_binder.m_effect->SetMatrix(m_binder.handle(semantic), value);
    }
    void vector(Semantic semantic, const d3d::Vector4& value) override {
      m_binder.m_effect->SetVector(m_binder.handle(semantic), value);
    }
    void scalar(Semantic semantic, float value) override {
      m_binder.m_effect->SetFloat(m_binder.handle(semantic), value);
    }
    void matrices(Semantic semantic, const d3d::Matrix* values, uint32_t count) override {
      m_binder.m_effect->SetMatrixArray(m_binder.handle(semantic), values, count);
    }
    void vectors(Semantic semantic, const d3d::Vector4* values, uint32_t count) override {
      m_binder.m_effect->SetVectorArray(m_binder.handle(semantic), values, count);
    }

   private:
    ParametersBinderDX9& m_binder;
  };
  EffectSink sink(*this);
  writeObjectParameters(body, renderer, sink, m_scratch);
}

}  // namespace crv
