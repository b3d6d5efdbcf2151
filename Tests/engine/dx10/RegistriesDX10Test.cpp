// The Direct3D 10 renderer's registries: a static shadow texture made anew reaches the effects
// that held the old one, a shader or vertex set that goes stops being the current one, the scene's
// clean-ups forget the drawing state, a failed scene load frees what nothing holds, a material
// description that cannot be made is none, a scene load and the static shadows' and clouds'
// switches compile the effects again (so that they take the textures that exist now), the resource report is logged, the camera turns at its eye,
// and nothing of the headless stand-in is inherited.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/Pointer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SunLightCamera.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx10/ShaderDX9_Effect.h"
#include "engine/dx10/VerticesDX9.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

using Slot = crv::Renderer::TextureSlot;

std::u16string U16(const std::string& text) { return {text.begin(), text.end()}; }

// An effect that samples the static shadow texture and the materials texture.
constexpr const char* kStaticReceiver = R"(
Texture2D Statics : TextureStaticShadow;
Texture2D Materials : TextureMaterials;
float4x4 WorldViewProj : WorldViewProjection;
SamplerState Linear { Filter = MIN_MAG_MIP_LINEAR; };
float4 VS(float3 pos : POSITION) : SV_Position { return mul(float4(pos, 1), WorldViewProj); }
float4 PS(float4 p : SV_Position) : SV_Target {
  return Statics.Sample(Linear, p.xy) * Materials.Sample(Linear, p.xy);
}
technique10 Main { pass P {
  SetVertexShader(CompileShader(vs_4_0, VS()));
  SetGeometryShader(NULL);
  SetPixelShader(CompileShader(ps_4_0, PS()));
} }
)";

class RegistriesDX10 : public test::ResourcesDX10Test {
 protected:
  void SetUp() override {
    ResourcesDX10Test::SetUp();
    m_typeWas = Renderer().sunLightCamera().shadowMode;
    Renderer().sunLightCamera().shadowMode = crv::RendererDX9::kShadowTypeR32F;
  }
  void TearDown() override {
    if (engine) {
      Renderer().releaseShadowMaps(true);
      Renderer().disableStaticShadows();
      Renderer().sunLightCamera().shadowMode = m_typeWas;
    }
    ResourcesDX10Test::TearDown();
  }
  crv::ShaderDX9_Effect* Load(const char16_t* name, const std::string& text) {
    Files()[name] = Text(text);
    return dynamic_cast<crv::ShaderDX9_Effect*>(Renderer().loadShaderFromFile(name));
  }
  // The renderer textures the shader's slots hold, by stage (null for a stage without a slot).
  static crv::Texture* Held(const crv::ShaderDX9_Effect& shader, int32_t stage) {
    for (const crv::TextureSlotDX10& slot : shader.textureSlots()) {
      if (slot.stage == stage) return slot.texture.get();
    }
    return nullptr;
  }

 private:
  int32_t m_typeWas = 0;
};

// The static shadow texture and the materials texture are made anew (new objects) when their
// device textures are made: an effect compiled before must sample the new ones, not the objects
// replaced, which nothing draws into.
TEST_F(RegistriesDX10, ANewStaticShadowTextureReachesTheEffectsThatHeldTheOldOne) {
  // The shared part alone: the texture object without its device texture.
  Renderer().crv::Renderer::enableStaticShadows();
  Renderer().createShadowTextures();
  crv::ShaderDX9_Effect* shader = Load(u"shaders/statics.fx", kStaticReceiver);
  ASSERT_NE(shader, nullptr);
  const crv::Pointer<crv::Texture> oldStatics = Renderer().rendererTexture(Slot::kStaticShadowMap);
  ASSERT_NE(oldStatics, nullptr);
  ASSERT_EQ(Held(*shader, 13), oldStatics.get());
  ASSERT_TRUE(Renderer().createShadowMaps(true));
  crv::Texture* statics = Renderer().rendererTexture(Slot::kStaticShadowMap);
  ASSERT_NE(statics, oldStatics.get()) << "made anew";
  EXPECT_EQ(Held(*shader, 13), statics);
  EXPECT_EQ(Held(*shader, 14), Renderer().rendererTexture(Slot::kMaterialsTexture));
  const crv::Pointer<crv::Texture> other(new crv::Texture());
  EXPECT_EQ(Renderer().replaceTextureInShaders(statics, other.get()), Renderer().countEffects())
      << "every pooled effect is told";
  EXPECT_EQ(Held(*shader, 13), other.get());
}

// A later shader or vertex set may be made at the address of one that went: the renderer must not
// take it for the current one and skip its bindings.
TEST_F(RegistriesDX10, AShaderOrVertexSetThatGoesIsNoLongerTheCurrentOne) {
  crv::ShaderDX9_Effect* shader = Load(u"shaders/statics.fx", kStaticReceiver);
  ASSERT_NE(shader, nullptr);
  Renderer().setShader(shader);
  ASSERT_EQ(Renderer().currentShader(), shader);
  Renderer().effectContainer().remove(shader);  // its last reference
  EXPECT_EQ(Renderer().currentShader(), nullptr);

  crv::Pointer<crv::VerticesDX9> vertices(new crv::VerticesDX9());
  vertices->setup(3, 3, crv::VertexStreams::kPosition1);
  Renderer().setVertices(vertices.get());
  ASSERT_EQ(Renderer().currentVertices(), vertices.get());
  vertices = nullptr;
  EXPECT_EQ(Renderer().currentVertices(), nullptr);
}

// An effect compiled before the static shadow texture existed has no slot for it; the reload that
// follows a scene load compiles it again, and it then samples the texture.
TEST_F(RegistriesDX10, AReloadCompilesTheEffectsAgainWithTheTexturesThatExistNow) {
  Renderer().disableStaticShadows();
  ASSERT_EQ(Renderer().rendererTexture(Slot::kStaticShadowMap), nullptr);
  crv::ShaderDX9_Effect* shader = Load(u"shaders/statics.fx", kStaticReceiver);
  ASSERT_NE(shader, nullptr);
  ASSERT_EQ(Held(*shader, 13), nullptr);
  Renderer().enableStaticShadows();
  Renderer().createShadowTextures();
  log.Clear();
  Renderer().reloadShaders();
  ASSERT_TRUE(shader->initialized());
  EXPECT_EQ(Held(*shader, 13), Renderer().rendererTexture(Slot::kStaticShadowMap));
  EXPECT_TRUE(Logged(u"shared textures count : " +
                     U16(std::to_string(Renderer().textureContainer().entries().size()))));
  EXPECT_TRUE(Logged(u"textures count : " + U16(std::to_string(Renderer().countTextures()))));
  EXPECT_EQ(Renderer().currentShader(), nullptr) << "the old effect's bindings are forgotten";
}

// The static shadows and the clouds switched off and on by their engine flags, as a scene script
// or the console does mid-battle: every effect compiles again at each switch and samples the
// textures that exist then, and the static texture switched back on has its device texture at
// once and asks for a bake (without one the bake switched every shadow off).
TEST_F(RegistriesDX10, TheStaticShadowsAndCloudsFlagsCompileTheEffectsAgainWithTheirTextures) {
  const bool staticsWereOff = engine->checkDebugFlag(256), cloudsWereOff = engine->checkDebugFlag(512);
  engine->clearDebugFlag(256);
  engine->clearDebugFlag(512);
  Renderer().createShadowTextures();
  ASSERT_TRUE(Renderer().createShadowMaps(true));
  crv::ShaderDX9_Effect* shader = Load(u"shaders/statics.fx", std::string("Texture2D Clouds : CloudsTexture;\n") +
                                                                   kStaticReceiver);
  ASSERT_NE(shader, nullptr);
  const crv::Texture* statics = Renderer().rendererTexture(Slot::kStaticShadowMap);
  ASSERT_NE(statics, nullptr);
  ASSERT_EQ(Held(*shader, 13), statics);
  ASSERT_NE(Held(*shader, 20), nullptr);

  engine->setDebugFlag(256);
  engine->setDebugFlag(512);
  EXPECT_EQ(Renderer().rendererTexture(Slot::kStaticShadowMap), nullptr);
  EXPECT_EQ(Held(*shader, 13), nullptr) << "compiled again without the static texture";
  EXPECT_EQ(Held(*shader, 20), nullptr) << "nor the clouds";

  engine->clearDebugFlag(256);
  engine->clearDebugFlag(512);
  auto* remade = dynamic_cast<crv::TextureDX9*>(Renderer().rendererTexture(Slot::kStaticShadowMap));
  ASSERT_NE(remade, nullptr);
  EXPECT_TRUE(remade->isLoaded());
  ASSERT_NE(remade->params(), nullptr);
  EXPECT_EQ(remade->params()->width, crv::RendererDX9::staticShadowSide(Renderer().sunLightCamera().shadowMapSize));
  EXPECT_TRUE(Renderer().staticShadowsRefreshRequested());
  EXPECT_EQ(Held(*shader, 13), remade);
  ASSERT_NE(Renderer().rendererTexture(Slot::kCloudsShadowMap), nullptr);
  EXPECT_EQ(Held(*shader, 20), Renderer().rendererTexture(Slot::kCloudsShadowMap));
  EXPECT_TRUE(shader->initialized());
  if (staticsWereOff) engine->setDebugFlag(256);
  if (cloudsWereOff) engine->setDebugFlag(512);
}

// The device goes and a new one comes (a display mode with other multisampling, as the options'
// quality presets ask for): the effects go with the old device and are compiled again on the new
// one, and so is the shadow maps' depth buffer (the static texture, made again, asks for a bake).
TEST_F(RegistriesDX10, ANewDeviceCompilesTheEffectsAgainAndMakesTheShadowDepthAgain) {
  Renderer().enableStaticShadows();
  Renderer().createShadowTextures();
  ASSERT_TRUE(Renderer().createShadowMaps(true));
  crv::ShaderDX9_Effect* shader = Load(u"shaders/statics.fx", kStaticReceiver);
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->initialized());
  platform::d3d10::Device* device = Renderer().device();
  ASSERT_NE(device, nullptr);
  platform::d3d10::SurfaceDesc backBuffer;
  backBuffer.width = Renderer().getScreenWidth();
  backBuffer.height = Renderer().getScreenHeight();
  Renderer().onDeviceDestroyed();
  EXPECT_FALSE(shader->initialized()) << "no effect outlives its device";
  EXPECT_EQ(Renderer().shadowDepth(), nullptr);
  Renderer().onDeviceCreated(*device, backBuffer);
  EXPECT_TRUE(shader->initialized());
  EXPECT_EQ(Held(*shader, 13), Renderer().rendererTexture(Slot::kStaticShadowMap));
  EXPECT_NE(Renderer().shadowDepth(), nullptr);
  EXPECT_TRUE(Renderer().staticShadowsRefreshRequested());
}

TEST_F(RegistriesDX10, TheResourceReportCountsTheVertexSetsAndTextures) {
  const crv::Pointer<crv::VerticesDX9> vertices(new crv::VerticesDX9());
  const int32_t live = Renderer().countVertices();
  Renderer().printResourceStats();
  EXPECT_TRUE(Logged(u"vertices - total : " + U16(std::to_string(live)) + u"; shared : " +
                     U16(std::to_string(Renderer().verticesContainer().entries().size()))));
  EXPECT_EQ(LoggedPart(u"textures - total : "), 1u);
}

// The renderer stands on the device back ends' shared registries, not on the headless stand-in:
// none of the stand-in's answers (its fixed text measure, its recording no-ops, its record of the
// calls that grew with every frame) can become this program's behaviour; a device slot it does
// not implement does not compile.
static_assert(!std::is_base_of_v<crv::HeadlessRenderer, crv::RendererDX9>);
static_assert(std::is_base_of_v<crv::BackEndRenderer, crv::RendererDX9>);

// Both clean-ups of a scene forget the current shader and vertex set, also when something outside
// the registries still holds them: the next scene's first draw binds its own.
TEST_F(RegistriesDX10, TheSceneCleanUpsForgetTheDrawingState) {
  const std::vector<std::pair<const char*, void (crv::RendererDX9::*)()>> cleanUps{
      {"clearScene", &crv::RendererDX9::clearScene}, {"clearRenderLists", &crv::RendererDX9::clearRenderLists}};
  for (const auto& [name, cleanUp] : cleanUps) {
    const crv::Pointer<crv::ShaderDX9_Effect> shader(Load(u"shaders/statics.fx", kStaticReceiver));
    ASSERT_NE(shader, nullptr) << name;
    const crv::Pointer<crv::VerticesDX9> vertices(new crv::VerticesDX9());
    vertices->setup(3, 3, crv::VertexStreams::kPosition1);
    Renderer().setShader(shader.get());
    Renderer().setVertices(vertices.get());
    ASSERT_EQ(Renderer().currentShader(), shader.get()) << name;
    ASSERT_EQ(Renderer().currentVertices(), vertices.get()) << name;
    (Renderer().*cleanUp)();
    EXPECT_EQ(Renderer().currentShader(), nullptr) << name;
    EXPECT_EQ(Renderer().currentVertices(), nullptr) << name;
  }
}

// After a scene load that failed, the textures, effects and vertex sets it made that nothing came
// to hold are freed (they leave the pools as they die), as the Direct3D 9 renderer frees them.
TEST_F(RegistriesDX10, AFailedSceneLoadFreesTheResourcesNothingHolds) {
  const int32_t textures = Renderer().countTextures();
  const int32_t vertices = Renderer().countVertices();
  const int32_t effects = Renderer().countEffects();
  // As a scene read makes them: pooled, held by nobody.
  new crv::TextureDX9();
  new crv::VerticesDX9();
  new crv::ShaderDX9_Effect();
  const crv::Pointer<crv::TextureDX9> held(new crv::TextureDX9());
  ASSERT_EQ(Renderer().countTextures(), textures + 2);
  ASSERT_EQ(Renderer().countVertices(), vertices + 1);
  ASSERT_EQ(Renderer().countEffects(), effects + 1);
  Renderer().releaseUnheldResources();
  EXPECT_EQ(Renderer().countTextures(), textures + 1) << "the held one stays";
  EXPECT_EQ(Renderer().countVertices(), vertices);
  EXPECT_EQ(Renderer().countEffects(), effects);
}

// A material description that neither a registered one, its script nor its name's grammar makes is
// none, as on the Direct3D 9 renderer: callers then take their fallback (grass takes
// "default.msd"), rather than an empty description registered under the name.
TEST_F(RegistriesDX10, AMaterialDescriptionThatCannotBeMadeIsNone) {
  for (const char16_t* name : {u"_missing.msd", u"materials/stone"}) {
    EXPECT_EQ(Renderer().loadShaderFromFile(name), nullptr);
    EXPECT_EQ(Renderer().metaShaders().findByName(name), nullptr);
  }
  const crv::Pointer<crv::MetaShader> described(new crv::MetaShader());
  described->setName(u"registered.fx");
  Renderer().metaShaders().add(described.get());
  EXPECT_EQ(Renderer().loadShaderFromFile(u"registered.fx"), described.get()) << "a registered description first";
}

// The camera handler rolls the view through this call: the current camera turns.
TEST_F(RegistriesDX10, TheCurrentCameraTurnsAtItsEye) {
  crv::Camera1* previous = Renderer().getCurrentCamera();
  const crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  Renderer().setCurrentCamera(camera.get());
  const crvVec3 before = camera->transformation().z;
  Renderer().rotateAtEye(0.0f, 30.0f);
  const crvVec3 after = camera->transformation().z;
  Renderer().setCurrentCamera(previous);
  EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.y - before.y) + std::abs(after.z - before.z), 0.1f);
}

}  // namespace
