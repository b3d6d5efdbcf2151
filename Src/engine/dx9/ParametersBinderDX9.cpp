#include "engine/dx9/ParametersBinderDX9.h"

#include <cmath>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

constexpr std::array<std::string_view, ParametersBinderDX9::kSemanticCount> kSemanticNames{
    "World", "WorldViewProjection", "HazeViewProjection", "ReflectViewProjection", "BonesToWorldArray",
    "Float4Param", "TrackShift", "User_1_Float4", "ColorMultiply", "GrassMotion", "Generic", "Root_Node_World",
    "WorldRootOffset", "DiffuseMaterialColor", "AmbientMaterialColor", "BonesToWorldArray2",
    "AnimationBlendWeight", "GlossValue", "View", "Projection", "ViewProjection", "CameraPosition",
    "CameraProjectedPosition", "ShadowProjMatrix", "ShadowScaleMatrix", "ShadowSecProjMatrix",
    "ShadowSecScaleMatrix", "SunLightDirection", "ShadowParams", "LuminosityPower", "CloudShiftVec",
    "GlobalAmbient", "GlobalShadowAmbient", "GlobalDiffuse", "CloudsParams", "LightProperties", "LightsActive",
    "ApplicationTime", "FogParameters", "FogColor", "WaterPlane", "WaterParams", "SkyBoxParamerters",
    "HeightMapSize"};

d3d::Matrix MatrixOf(const float* rowByRow) {
  d3d::Matrix out;
  for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = rowByRow[i];
  return out;
}

d3d::Matrix MatrixOf(const STRIDE_FLOAT16& m) { return MatrixOf(m.m); }

// A pose as a row-vector matrix: the axes are the rows, the translation the last one.
d3d::Matrix MatrixOf(const crvMat34& pose) {
  d3d::Matrix out;
  const crvVec3* rows[4] = {&pose.x, &pose.y, &pose.z, &pose.translation};
  for (int r = 0; r < 4; ++r) {
    out.m[r][0] = rows[r]->x;
    out.m[r][1] = rows[r]->y;
    out.m[r][2] = rows[r]->z;
    out.m[r][3] = r == 3 ? 1.0f : 0.0f;
  }
  return out;
}

d3d::Vector4 VectorOf(const float* v) { return {v[0], v[1], v[2], v[3]}; }
d3d::Vector4 VectorOf(const std::array<float, 4>& v) { return {v[0], v[1], v[2], v[3]}; }
d3d::Vector4 VectorOf(const crvQuat& q) { return {q.x, q.y, q.z, q.w}; }


}  // namespace

std::string_view ParametersBinderDX9::semanticName(Semantic semantic) {
  return semantic >= 0 && semantic < kSemanticCount ? kSemanticNames[static_cast<size_t>(semantic)] : std::string_view();
}

float ParametersBinderDX9::luminosityPower(float gameTime) {
  const auto whole = static_cast<int64_t>(gameTime);
  float fraction = gameTime - static_cast<float>(whole);
  if (whole % 2 != 0) fraction = 1.0f - fraction;
  const float value = 3.0f * fraction;
  return value < 0.5f ? 0.5f : value;
}

void ParametersBinderDX9::reset() {
  m_effect = nullptr;
  m_pairs.fill(Pair{});
}

void ParametersBinderDX9::bindHandles(d3d::Effect* effect) {
  m_effect = effect;
  if (effect == nullptr) return;
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    const d3d::EffectHandle found = effect->GetParameterBySemantic(0, kSemanticNames[i]);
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
    if (has(WaterParams)) e->SetVector(handle(WaterParams), {water->invScaleU(), water->invScaleV(), water->mode(), 1.0f});
    if (has(SkyBoxParamerters)) e->SetVector(handle(SkyBoxParamerters), VectorOf(renderer.skyBoxParameters()));
  }
  if (has(HeightMapSize)) {
    d3d::Vector4 size{};
    const HeightMap* a = renderer.getTerrainTextureSourceA();
    const HeightMap* b = renderer.getTerrainTextureSourceB();
    if (a != nullptr && b != nullptr) {
      const auto ax = static_cast<float>(static_cast<int32_t>(a->extentX()));
      const auto az = static_cast<float>(static_cast<int32_t>(a->extentZ()));
      const auto bx = static_cast<float>(static_cast<int32_t>(b->extentX()));
      const auto bz = static_cast<float>(static_cast<int32_t>(b->extentZ()));
      // A map smaller than one unit would divide by zero: it counts as missing.
      if (bx != 0.0f && bz != 0.0f) size = {1.0f / bx, 1.0f / bz, (bx - ax) / 2.0f, (bz - az) / 2.0f};
    }
    e->SetVector(handle(HeightMapSize), size);
  }
}

void ParametersBinderDX9::applyObjectParameters(const GeometryBody& body, const RendererDX9& renderer) {
  d3d::Effect* e = m_effect;
  GeometryNode* node = body.owner();
  if (e == nullptr || node == nullptr) return;
  const d3d::Matrix world = MatrixOf(node->getCombinedMatrix());
  if (has(World)) e->SetMatrix(handle(World), world);
  if (has(WorldViewProjection)) {
    const d3d::Matrix viewProjection =
        d3d::MatrixMultiply(MatrixOf(renderer.viewMatrix()), MatrixOf(renderer.projectionMatrix()));
    e->SetMatrix(handle(WorldViewProjection), d3d::MatrixMultiply(world, viewProjection));
  }
  if (const CameraWater* water = renderer.waterMainCamera()) {
    if (has(HazeViewProjection)) e->SetMatrix(handle(HazeViewProjection), MatrixOf(water->underwaterMatrix().data()));
    if (has(ReflectViewProjection)) {
      e->SetMatrix(handle(ReflectViewProjection), MatrixOf(water->reflectionMatrix().data()));
    }
  }
  if (has(BonesToWorldArray) || has(BonesToWorldArray2)) {
    m_bones.resize(node->boneCount());
    m_previousBones.resize(node->boneCount());
    for (size_t i = 0; i < node->boneCount(); ++i) {
      m_bones[i] = MatrixOf(node->bone(i).primary);
      m_previousBones[i] = MatrixOf(node->bone(i).secondary);
    }
    const auto count = static_cast<uint32_t>(m_bones.size());
    if (has(BonesToWorldArray)) e->SetMatrixArray(handle(BonesToWorldArray), m_bones.data(), count);
    if (has(BonesToWorldArray2)) e->SetMatrixArray(handle(BonesToWorldArray2), m_previousBones.data(), count);
  }
  if (has(AnimationBlendWeight)) e->SetFloat(handle(AnimationBlendWeight), node->shaderScalar());
  if (has(GlossValue)) e->SetFloat(handle(GlossValue), body.glossValue);
  if (has(TrackShift)) e->SetVector(handle(TrackShift), VectorOf(node->shaderVector()));
  if (has(Float4Param)) e->SetVector(handle(Float4Param), VectorOf(node->shaderVector()));
  if (has(User_1_Float4)) e->SetVector(handle(User_1_Float4), VectorOf(node->materialColor()));
  // A body without a parameter set draws in the colour a new set has (white), not in the colour
  // the effect was last given for another body.
  if (has(ColorMultiply)) {
    e->SetVector(handle(ColorMultiply),
                 VectorOf(body.parameters ? body.parameters->colorVector() : crvQuat{1.0f, 1.0f, 1.0f, 1.0f}));
  }
  if (const ShaderParametersSet* set = body.parameters.get()) {
    if (has(Generic) && !set->constants().empty()) {
      m_constants.clear();
      for (const ShaderParametersSet::Constant& c : set->constants()) m_constants.push_back({c.x, c.y, c.z, c.w});
      e->SetVectorArray(handle(Generic), m_constants.data(), static_cast<uint32_t>(m_constants.size()));
    }
  }
  if (has(Root_Node_World)) e->SetMatrix(handle(Root_Node_World), MatrixOf(*node->worldMatrix()));
  if (has(WorldRootOffset) && node->boneCount() > 0) {
    e->SetMatrix(handle(WorldRootOffset), MatrixOf(node->bone(0).primary));
  }
  if (has(DiffuseMaterialColor)) {
    const GeometryNode::Colour& c = node->diffuse();
    e->SetVector(handle(DiffuseMaterialColor), {c.r, c.g, c.b, c.a});
  }
  if (has(AmbientMaterialColor)) {
    const GeometryNode::Colour& c = node->ambient();
    e->SetVector(handle(AmbientMaterialColor), {c.r, c.g, c.b, c.a});
  }
  if (has(GrassMotion)) e->SetVector(handle(GrassMotion), VectorOf(getGrassMotion(&body)));
}

}  // namespace crv
