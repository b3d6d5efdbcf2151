// The sun's shadow map on the Direct3D 10 renderer, in the sample field as `fieldrun_DX10` draws
// it (tests/engine/dx10/ProgramFrameDX10Fixture.h), with a known caster: a pillar of 1 x 20 x 1
// whose material casts ("rd_w.msd"; the sample's own materials draw no shadow pass). The map,
// read back, holds the pillar's depths and is white wherever nothing was drawn (its clear covers
// the whole map); the lit frame with shadows on differs from the one with shadows off only by the
// pillar's shadow, which lies on the ground on the side away from the sun.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/SceneManager.h"
#include "engine/dx10/TextureDX9.h"
#include "platform/D3D10/D3D10Device.h"
#include "tests/engine/dx10/ProgramFrameDX10Fixture.h"
#include "zorez/Text/kvString.h"

namespace {

namespace d3d10 = platform::d3d10;
using Result = platform::d3d9::Result;

// The pillar's height: the sample's receivers take a point as shadowed 0.002 behind the map's
// depth, about ten metres along the light in the field's light camera, so a short caster darkens
// nothing.
constexpr float kPillarHeight = 20.0f;
// A box of 1 x height x 1 standing on (x, y, z), in a material with the shadow pass.
constexpr const char* kPillar = R"(
function pillar(x, y, z, height)
  local faces = {
    { { 0, 0, 1 }, { 1, 0, 0 } }, { { 0, 0, -1 }, { -1, 0, 0 } },
    { { 1, 0, 0 }, { 0, 0, -1 } }, { { -1, 0, 0 }, { 0, 0, 1 } },
    { { 0, 1, 0 }, { 1, 0, 0 } }, { { 0, -1, 0 }, { 1, 0, 0 } },
  }
  local box = CreateVertices(24, 36, 19)
  for f, face in ipairs(faces) do
    local n, u = face[1], face[2]
    local w = { n[2] * u[3] - n[3] * u[2], n[3] * u[1] - n[1] * u[3], n[1] * u[2] - n[2] * u[1] }
    for c, k in ipairs({ { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } }) do
      local v = 4 * (f - 1) + c - 1
      local p = { n[1] + u[1] * k[1] + w[1] * k[2], n[2] + u[2] * k[1] + w[2] * k[2], n[3] + u[3] * k[1] + w[3] * k[2] }
      box:SetPosition(v, p[1] * 0.5, (p[2] + 1) * height / 2, p[3] * 0.5)
      box:SetNormal(v, n[1], n[2], n[3])
      box:SetUV(v, (k[1] + 1) / 2, (1 - k[2]) / 2)
    end
    local v = 4 * (f - 1)
    box:SetTriangle(2 * (f - 1), v, v + 2, v + 1)
    box:SetTriangle(2 * (f - 1) + 1, v, v + 3, v + 2)
  end
  local surface = CreateShaderParametersSet()
  surface:SetTexture("data/scenes/crate.dds", TEXTURE_DIFFUSE, 0)
  local body = createGeometryBody()
  body:setVertices(box)
  body:setShader(GetMetaShader("rd_w.msd"))
  body:setShaderParametersSet(surface)
  local geometry = createGeometryNode(1)
  geometry:addBody(body, 10000)
  local node = CreateNode1()
  node:attachGeometry(geometry, -1)
  node:setTransformation(x, y, z, 0, 0, 0, 1)
  local item = CreateItem()
  item:insertNodesTree(node)
  getSceneManager():insertItem(item)
end
)";

class FieldShadowDX10 : public test::ProgramFrameDX10Test {
 protected:
  // The pillar standing on the ground at (x, z).
  void AddPillar(float x, float z) {
    m_at = {x, crv::SceneManager::instance()->getPointMapHeight(x, z), z};
    const std::string script = std::string(kPillar) + "pillar(" + std::to_string(m_at.x) + ", " +
                               std::to_string(m_at.y) + ", " + std::to_string(m_at.z) + ", " + std::to_string(kPillarHeight) + ")\n";
    corvidEngScriptEngineExecString(kv::kvString(script.c_str()).c_str());
  }
  // The shadow map's texels as the pass left them (empty when they cannot be read).
  std::vector<float> ShadowMapTexels(uint32_t& side) {
    auto* map = dynamic_cast<crv::TextureDX9*>(Renderer().rendererTexture(crv::Renderer::TextureSlot::kShadowMap));
    const std::shared_ptr<d3d10::Texture2D> resource = map != nullptr ? map->getD3DResource() : nullptr;
    if (resource == nullptr) return {};
    d3d10::Texture2DDesc desc = resource->GetDesc();
    EXPECT_EQ(desc.format, d3d10::DxgiFormat::R32_Float);
    side = desc.width;
    desc.usage = d3d10::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = d3d10::CpuAccess::Read;
    std::shared_ptr<d3d10::Texture2D> staging;
    d3d10::Device& device = *Renderer().device();
    if (device.CreateTexture2D(desc, nullptr, staging) != Result::Ok || !staging) return {};
    if (device.CopyResource(*staging, *resource) != Result::Ok) return {};
    d3d10::MappedSubresource mapped;
    if (staging->Map(0, d3d10::MapType::Read, 0, mapped) != Result::Ok) return {};
    std::vector<float> texels(static_cast<size_t>(desc.width) * desc.height);
    for (uint32_t y = 0; y < desc.height; ++y) {
      std::memcpy(texels.data() + static_cast<size_t>(y) * desc.width,
                  static_cast<const uint8_t*>(mapped.data) + static_cast<size_t>(y) * mapped.rowPitch, desc.width * 4);
    }
    staging->Unmap(0);
    return texels;
  }
  // Where a point of the world lies on the screen.
  crvVec3 OnScreen(const crvVec3& point) {
    crvVec3 screen;
    crv::projectToScreen(screen, point, Renderer().viewMatrix(), Renderer().projectionMatrix(), kWidth, kHeight);
    return screen;
  }

  crvVec3 m_at;
};

TEST_F(FieldShadowDX10, ThePillarsShadowIsReadBesideItAndTheRestOfTheFieldStaysLit) {
  // The program's graphics settings switch the shadows on, maps of 2048.
  ASSERT_TRUE(Renderer().shadowsActive());
  ASSERT_NO_FATAL_FAILURE(LoadSampleField());
  // Nothing in the sample field casts: the map is white all over (receivers read it as lit).
  Frames(12);
  uint32_t side = 0;
  std::vector<float> texels = ShadowMapTexels(side);
  ASSERT_EQ(texels.size(), static_cast<size_t>(side) * side);
  EXPECT_EQ(std::count(texels.begin(), texels.end(), 1.0f), static_cast<std::ptrdiff_t>(texels.size()));
  ASSERT_NO_FATAL_FAILURE(AddPillar(28.0f, -11.0f));
  const std::vector<uint32_t> shadowed = Frames(12);
  texels = ShadowMapTexels(side);
  ASSERT_EQ(texels.size(), static_cast<size_t>(side) * side);
  ASSERT_GT(side, 0u);
  const size_t drawn = static_cast<size_t>(std::count_if(texels.begin(), texels.end(), [](float t) { return t < 0.999f; }));
  EXPECT_GT(drawn, 100u) << "the pillar was not drawn into the map";
  EXPECT_LT(drawn, texels.size() / 20) << "the map is not white where nothing was drawn";
  // The corners lie far from the pillar: cleared white, however large the back buffer's depth buffer.
  for (const size_t corner : {size_t{0}, size_t{side - 1}, texels.size() - side, texels.size() - 1}) {
    EXPECT_EQ(texels[corner], 1.0f) << "texel " << corner % side << ", " << corner / side;
  }
  // The shadow's far end on the ground: the pillar's top moved along the light down to the ground.
  const crvVec3 sun = Renderer().sunLightCamera().getDirection();
  const float along = kPillarHeight / -sun.y;
  const crvVec3 pillar = OnScreen(m_at);
  const crvVec3 tip = OnScreen({m_at.x + sun.x * along, m_at.y, m_at.z + sun.z * along});
  corvidEngActivateShadows(false, 2048);
  const std::vector<uint32_t> lit = Frames(4);
  ASSERT_EQ(lit.size(), shadowed.size());
  ASSERT_EQ(lit.size(), static_cast<size_t>(kWidth) * kHeight);
  // The tip lies left of the pillar from this view: the sun shines from the right.
  ASSERT_LT(tip.x + 100.0f, pillar.x);
  size_t darker = 0, nearTheTip = 0, sunSide = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t a = shadowed[static_cast<size_t>(y) * kWidth + x], b = lit[static_cast<size_t>(y) * kWidth + x];
      const int green = static_cast<int>((b >> 8) & 0xFF) - static_cast<int>((a >> 8) & 0xFF);
      if (green <= 20) continue;
      ++darker;
      if (std::hypot(static_cast<float>(x) - tip.x, static_cast<float>(y) - tip.y) < 60.0f) ++nearTheTip;
      if (static_cast<float>(x) > pillar.x + 10.0f) ++sunSide;
    }
  }
  EXPECT_GT(darker, 500u) << "no shadow read";
  EXPECT_LT(darker, lit.size() / 20) << "the field is darkened away from the pillar's shadow";
  EXPECT_GT(nearTheTip, 200u) << "the shadow does not reach its far end at " << tip.x << ", " << tip.y;
  EXPECT_LT(sunSide, darker / 50) << "darkened on the sun's side of the pillar";
  if (HasFailure()) {
    ADD_FAILURE() << "the frames are " << Save(shadowed, "fieldrun_dx10_shadowed") << " and "
                  << Save(lit, "fieldrun_dx10_lit");
  }
}

// The static bake in the field, where nothing casts into the static map (no sample material has
// the static depth pass): the request is served once, the static texture is white, and the
// shadow map is back at the light's size after the bake drew at the static texture's.
TEST_F(FieldShadowDX10, TheStaticBakeOfAFieldWithoutStaticCastersLeavesItsTextureWhite) {
  ASSERT_NO_FATAL_FAILURE(LoadSampleField());
  corvidEngActivateShadows(true, 1024);
  Renderer().enableStaticShadows();
  Renderer().refreshShadowMaps();
  ASSERT_TRUE(Renderer().staticShadowsRefreshRequested());
  Frames(2);
  EXPECT_FALSE(Renderer().staticShadowsRefreshRequested());
  EXPECT_TRUE(Renderer().shadowsActive());
  for (const auto& line : log.Lines()) EXPECT_EQ(line.find(u"SHITCHED OFF"), std::u16string::npos);
  auto* statics = dynamic_cast<crv::TextureDX9*>(Renderer().staticShadowMap());
  ASSERT_NE(statics, nullptr);
  const std::shared_ptr<d3d10::Texture2D> resource = statics->getD3DResource();
  ASSERT_NE(resource, nullptr);
  d3d10::Texture2DDesc desc = resource->GetDesc();
  EXPECT_EQ(desc.width, 2048u);
  desc.usage = d3d10::Usage::Staging;
  desc.bindFlags = 0;
  desc.cpuAccessFlags = d3d10::CpuAccess::Read;
  std::shared_ptr<d3d10::Texture2D> staging;
  ASSERT_EQ(Renderer().device()->CreateTexture2D(desc, nullptr, staging), Result::Ok);
  ASSERT_EQ(Renderer().device()->CopyResource(*staging, *resource), Result::Ok);
  d3d10::MappedSubresource mapped;
  ASSERT_EQ(staging->Map(0, d3d10::MapType::Read, 0, mapped), Result::Ok);
  for (const uint32_t at : {0u, 1024u, 2047u}) {
    uint32_t texel = 0;
    std::memcpy(&texel, static_cast<const uint8_t*>(mapped.data) + static_cast<size_t>(at) * mapped.rowPitch + at * 4, 4);
    EXPECT_EQ(texel, 0xFFFFFFFFu) << "texel " << at;
  }
  staging->Unmap(0);
  uint32_t side = 0;
  EXPECT_FALSE(ShadowMapTexels(side).empty());
  EXPECT_EQ(side, 1024u) << "the shadow map keeps the light's size";
  EXPECT_EQ(Renderer().sunLightCamera().shadowMapSize, 1024u);
  Renderer().disableStaticShadows();
}

}  // namespace
