// The Direct3D 10 renderer's shadow textures: the shadow map of the light camera's size in 32-bit
// floats with its depth buffer, static shadow textures of at least 2048, an unknown shadow type
// logged with nothing made, a new map size written into the records that the next creation takes,
// and a new texture quality that makes them again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/Archive/EngineRecords.h"
#include "engine/Scene/SunLightCamera.h"
#include "engine/dx10/TextureDX9.h"
#include "platform/D3D10/D3D10Device.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d10 = platform::d3d10;
using Slot = crv::Renderer::TextureSlot;

class ShadowTexturesDX10 : public test::ResourcesDX10Test {
 protected:
  void SetUp() override {
    ResourcesDX10Test::SetUp();
    m_typeWas = Light().shadowMode;
    m_sizeWas = Light().shadowMapSize;
    // The shadow type first: switching the static shadows on makes their texture at once.
    Light().shadowMode = crv::RendererDX9::kShadowTypeR32F;
    Renderer().enableStaticShadows();
    Renderer().createShadowTextures();
  }
  void TearDown() override {
    if (engine) {
      Renderer().releaseShadowMaps(true);
      Renderer().disableStaticShadows();
      Light().shadowMode = m_typeWas;
      Light().shadowMapSize = m_sizeWas;
    }
    ResourcesDX10Test::TearDown();
  }
  crv::SunLightCamera& Light() { return Renderer().sunLightCamera(); }
  crv::TextureDX9* Texture(Slot slot) { return dynamic_cast<crv::TextureDX9*>(Renderer().rendererTexture(slot)); }
  // The device texture's description (width 0 without one).
  d3d10::Texture2DDesc Desc(Slot slot) {
    crv::TextureDX9* texture = Texture(slot);
    const std::shared_ptr<d3d10::Texture2D> resource = texture != nullptr ? texture->getD3DResource() : nullptr;
    return resource != nullptr ? resource->GetDesc() : d3d10::Texture2DDesc{};
  }

 private:
  int32_t m_typeWas = 0;
  uint32_t m_sizeWas = 0;
};

TEST_F(ShadowTexturesDX10, TheStaticTexturesAreAtLeast2048AndTheMapTakesTheLightsSize) {
  for (const auto& [size, staticSide] : {std::pair{1024u, 2048u}, std::pair{4096u, 4096u}}) {
    SCOPED_TRACE(size);
    Renderer().releaseShadowMaps(true);
    Light().shadowMapSize = size;
    ASSERT_TRUE(Renderer().createShadowMaps(true));
    EXPECT_EQ(Desc(Slot::kShadowMap).width, size);
    EXPECT_EQ(Desc(Slot::kShadowMap).format, d3d10::DxgiFormat::R32_Float);
    EXPECT_EQ(Desc(Slot::kStaticShadowMap).width, staticSide);
    EXPECT_EQ(Desc(Slot::kStaticShadowMap).height, staticSide);
    ASSERT_NE(Renderer().shadowDepth(), nullptr);
  }
}

TEST_F(ShadowTexturesDX10, AnUnknownShadowTypeIsLoggedAndMakesNoMap) {
  Renderer().releaseShadowMaps(true);
  Light().shadowMode = 7;
  EXPECT_FALSE(Renderer().createShadowMaps(false));
  EXPECT_TRUE(Logged(u"0&&\"UNKNOWN Texture RENDER TYPE for Shadows\""));
  ASSERT_NE(Texture(Slot::kShadowMap), nullptr);
  EXPECT_FALSE(Texture(Slot::kShadowMap)->isLoaded());
  EXPECT_EQ(Renderer().shadowDepth(), nullptr);
}

TEST_F(ShadowTexturesDX10, ANewSizeReachesTheRecordsAndTheStaticTexturesStayWithoutTheFlag) {
  Light().shadowMapSize = 1024;
  ASSERT_TRUE(Renderer().createShadowMaps(true));
  Light().shadowMapSize = 512;
  Renderer().setShadowMapSize(512, 0);
  crv::TextureDX9* map = Texture(Slot::kShadowMap);
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->isLoaded()) << "released";
  ASSERT_NE(map->params(), nullptr);
  EXPECT_EQ(map->params()->width, 512u);
  EXPECT_TRUE(Texture(Slot::kStaticShadowMap)->isLoaded()) << "flag 0 keeps the static textures";
  EXPECT_NE(Renderer().shadowDepth(), nullptr) << "made again at the new size";
  EXPECT_EQ(Desc(Slot::kShadowMap).width, 512u) << "the next load takes the record";
  Renderer().setShadowMapSize(512, 1);
  EXPECT_FALSE(Texture(Slot::kStaticShadowMap)->isLoaded()) << "flag 1 releases them too";
}

// The static bake needs the static texture's parameters: a texture object made without them (as the
// renderer's shared part makes it, before the back end gives it a device texture) switches the
// shadows off with its text.
TEST_F(ShadowTexturesDX10, StaticShadowsWithoutParametersSwitchTheShadowsOffWithTheirText) {
  Renderer().activateShadows(true, 0);
  ASSERT_TRUE(Renderer().shadowsActive());
  Renderer().disableStaticShadows();
  Renderer().crv::Renderer::enableStaticShadows();
  ASSERT_TRUE(Renderer().staticShadowsRefreshRequested());
  Renderer().renderStaticShadowMap(nullptr);
  EXPECT_TRUE(Logged(u"Error with Static Shadow Map Creating, SHADOWS SHITCHED OFF!!!"));
  EXPECT_FALSE(Renderer().shadowsActive());
}

// A new texture quality (the options' quality presets) makes the shadow textures and the water's
// targets again as a new device makes them: nothing drawn at the old quality (a reflection, a bake)
// is shown again.
TEST_F(ShadowTexturesDX10, ANewDivisorMakesTheShadowTexturesAndTheWaterTargetsAgain) {
  ASSERT_TRUE(Renderer().createShadowMaps(true));
  Renderer().createSnapshotTargets();
  Renderer().fitSnapshotTargets();
  const auto view = [this](Slot slot) {
    crv::TextureDX9* texture = Texture(slot);
    return texture != nullptr ? texture->getD3DTexture() : nullptr;
  };
  const auto reflection = view(Slot::kReflectionTarget), statics = view(Slot::kStaticShadowMap);
  ASSERT_NE(reflection, nullptr);
  ASSERT_NE(statics, nullptr);
  Renderer().setTextureDivideFactor(2);
  EXPECT_NE(view(Slot::kReflectionTarget), nullptr);
  EXPECT_NE(view(Slot::kReflectionTarget), reflection);
  EXPECT_NE(view(Slot::kStaticShadowMap), nullptr);
  EXPECT_NE(view(Slot::kStaticShadowMap), statics);
  EXPECT_TRUE(Renderer().staticShadowsRefreshRequested());
  EXPECT_NE(Renderer().shadowDepth(), nullptr);
  Renderer().setTextureDivideFactor(1);
}

TEST_F(ShadowTexturesDX10, WithoutAShadowTypeTheStaticBakeClearsItsRequestAndDrawsNothing) {
  Renderer().activateShadows(true, 0);
  Renderer().enableStaticShadows();
  Light().shadowMode = 0;
  Renderer().renderStaticShadowMap(nullptr);
  EXPECT_FALSE(Renderer().staticShadowsRefreshRequested());
  EXPECT_FALSE(Renderer().shadowsActive());
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
