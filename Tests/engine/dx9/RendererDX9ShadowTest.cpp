// The Direct3D 9 renderer's shadow maps: the format chosen from what the adapter renders, the
// textures' sizes, the shadow map pass and the static bake's requests and starting image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Core/crvEventHandler.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/SunLightCamera.h"
#include "engine/Renderer/ShaderDefines.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ShaderDX9_Ex.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/engine/dx9/RendererDX9ShadowFixture.h"

namespace {

namespace d3d = platform::d3d9;
using Slot = crv::Renderer::TextureSlot;

// Results are read in two ways here: from the bytes a surface holds after a pass, and from the
// executor's list of recorded device calls. Both helpers go through the running engine, so a test
// has to call Start() before it uses them.
class RendererDX9Shadows : public test::RendererDX9Passes {
 protected:
  // The first texel of a texture's top level (0 when it has none).
  uint32_t FirstTexel(Slot slot) {
    // Each step falls through to a null pointer, so a missing slot, a texture that is not a plain
    // 2D one and an unloaded one all end in 0. The tests expect white or a coloured texel, so a
    // missing map cannot pass for a cleared one.
    crv::TextureDX9* texture = Target(slot);
    const auto plain = texture != nullptr ? std::dynamic_pointer_cast<d3d::Texture>(texture->getD3DTexture()) : nullptr;
    const auto level = plain != nullptr ? plain->GetSurfaceLevel(0) : nullptr;
    // The size check keeps the four-byte copy below inside the surface's data.
    if (level == nullptr || level->Bytes().size() < 4) return 0;
    uint32_t texel = 0;
    std::memcpy(&texel, level->Bytes().data(), sizeof texel);
    return texel;
  }
  // The cast is unchecked: it relies on the started engine's device running on a
  // RecordingExecutor. The count grows with recorded calls, so a test compares it before and after
  // a step.
  size_t Records() { return static_cast<d3d::RecordingExecutor&>(Device().Executor()).Records().size(); }
  // A small one-colour DDS image for the overlay.
  std::vector<uint8_t> OverlayImage(uint32_t colour) {
    // The image is built on the engine's own device and saved through D3DX, so the engine must be
    // running before this is called.
    std::shared_ptr<d3d::Texture> image;
    EXPECT_TRUE(d3d::Succeeded(Device().CreateTexture(4, 4, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, image)));
    auto level = image->GetSurfaceLevel(0);
    std::vector<uint8_t>& bytes = level->MutableBytes();
    // Writes whole texels only: a 4x4 image at four bytes each takes 16 copies, and the bound
    // stops before a partial one.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) std::memcpy(&bytes[i], &colour, 4);
    std::vector<uint8_t> file;
    EXPECT_TRUE(d3d::Succeeded(d3d::SaveTextureToFileInMemory(d3d::ImageFileFormat::Dds, *image, file)));
    return file;
  }
};

// The cases walk down the order of preference by editing the adapter's list. With R32F present the
// type is 3; with it removed and G16R16 added the type is 4; with neither it falls to X8R8G8B8 and
// type 5.
TEST_F(RendererDX9Shadows, ChoosesTheFirstShadowFormatTheAdapterRenders) {
  struct Case {
    std::vector<d3d::Format> removed;
    std::vector<d3d::Format> added;
    int32_t type;
    d3d::Format format;
  };
  const Case cases[] = {
      {{}, {}, 3, d3d::Format::R32F},
      {{d3d::Format::R32F}, {d3d::Format::G16R16}, 4, d3d::Format::G16R16},
      {{d3d::Format::R32F}, {}, 5, d3d::Format::X8R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The old engine has to go first. Start() constructs the new crvMain before its assignment
    // would destroy the old one, and the tests reach the renderer and scene through crvMain's
    // static pointers.
    engine.reset();
    // Starting again from the default keeps one case's edits out of the next. The edits must come
    // before Start(), which is where the adapter takes the configuration.
    configuration = d3d::DefaultAdapterConfiguration();
    std::vector<d3d::Format>& formats = configuration.renderTargetFormats;
    // Erasing a format that is not in the list leaves the list as it was.
    for (d3d::Format f : c.removed) formats.erase(std::remove(formats.begin(), formats.end(), f), formats.end());
    formats.insert(formats.end(), c.added.begin(), c.added.end());
    ASSERT_TRUE(Start());
    EXPECT_EQ(Renderer().shadowType(), 0);  // the engine starts with shadows off
    Renderer().activateShadows(true, 0);
    EXPECT_EQ(Renderer().shadowType(), c.type);
    const crv::TextureDX9* map = Target(Slot::kShadowMap);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->spec(), nullptr);
    EXPECT_EQ(map->spec()->format, static_cast<int32_t>(c.format));
    EXPECT_TRUE(map->isLoaded());
  }
}

TEST_F(RendererDX9Shadows, AnUnknownShadowTypeMakesNoMapsAndSaysSo) {
  ASSERT_TRUE(Start());
  // The mode is written straight into the light camera, because activateShadows would choose a
  // valid type itself.
  Renderer().sunLightCamera().shadowMode = 7;
  EXPECT_FALSE(Renderer().createShadowMaps(false));
  // Logged() compares whole lines, so this text must match the log entry character for character.
  EXPECT_TRUE(Logged(u"0&&\"UNKNOWN Texture RENDER TYPE for Shadows\""));
  // The slot still has its texture object here; only the loaded surface is absent.
  EXPECT_FALSE(Target(Slot::kShadowMap)->isLoaded());
  // Every pass then finds no surface and draws nothing.
  Renderer().renderShadowMap(crvMain::pSceneManager);
  EXPECT_EQ(events.count(crv::EngineEvent::kShadowMapDrawn), 0);
}

TEST_F(RendererDX9Shadows, StaticAndTopDownTexturesAreNeverBelow2048) {
  struct Case {
    int32_t size;
    uint32_t staticSide;
  };
  // The static and top-down side is the larger of the requested size and 2048: 1024 gives 2048,
  // while 4096 stays 4096. The shadow map and its depth surface keep the requested size in both
  // cases.
  for (const Case c : {Case{1024, 2048}, Case{4096, 4096}}) {
    SCOPED_TRACE(c.size);
    engine.reset();
    ASSERT_TRUE(Start());
    Renderer().activateShadows(true, c.size);
    EXPECT_EQ(Width(Slot::kShadowMap), static_cast<uint32_t>(c.size));
    EXPECT_EQ(Width(Slot::kStaticShadowMap), c.staticSide);
    EXPECT_EQ(Height(Slot::kStaticShadowMap), c.staticSide);
    EXPECT_EQ(Width(Slot::kMaterialsTexture), c.staticSide);
    ASSERT_NE(Renderer().shadowDepthSurface(), nullptr);
    EXPECT_EQ(Renderer().shadowDepthSurface()->GetDesc().width, static_cast<uint32_t>(c.size));
    // A new texture holds nothing yet: the next frame bakes it.
    EXPECT_TRUE(Renderer().staticShadowsRefreshRequested());
  }
}

TEST_F(RendererDX9Shadows, ANewSizeReachesTheMapsAtTheirNextUse) {
  ASSERT_TRUE(Start());
  Renderer().activateShadows(true, 1024);
  // Shadows are already on at this call, so the size is all that changes. The map, the depth
  // surface and the light camera must all follow it, since a depth surface smaller than its render
  // target cannot be used with it.
  Renderer().activateShadows(true, 2048);
  EXPECT_EQ(Width(Slot::kShadowMap), 2048u);
  EXPECT_TRUE(Target(Slot::kShadowMap)->isLoaded());
  EXPECT_EQ(Renderer().shadowDepthSurface()->GetDesc().width, 2048u);
  EXPECT_EQ(Renderer().sunLightCamera().shadowMapSize, 2048u);
}

TEST_F(RendererDX9Shadows, TheShadowPassDrawsIntoTheMapFromTheLightAndPutsEverythingBack) {
  ASSERT_TRUE(Start());
  Renderer().activateShadows(true, 1024);
  // The target, depth surface and camera are noted before the pass, as the pass replaces them with
  // its own and has to restore them for the drawing that follows.
  const auto target = Device().GetRenderTarget(0);
  const auto depth = Device().GetDepthStencilSurface();
  crv::Camera1* main = Renderer().getCurrentCamera();
  Renderer().renderShadowMap(crvMain::pSceneManager);
  EXPECT_EQ(events.count(crv::EngineEvent::kShadowMapDrawn), 1);
  // The map and the shadow depth surface were cleared to the farthest depth.
  const auto map = std::dynamic_pointer_cast<d3d::Texture>(Target(Slot::kShadowMap)->getD3DTexture());
  ASSERT_NE(map, nullptr);
  const auto& records = static_cast<d3d::RecordingExecutor&>(Device().Executor()).Records();
  // The clear is recognised by the address of the map's top surface, so clears of the back buffer
  // or of other textures do not count.
  const auto clear = std::find_if(records.begin(), records.end(), [&](const d3d::RecordingExecutor::Record& r) {
    return r.kind == d3d::RecordingExecutor::Record::Kind::Clear && r.target == map->GetSurfaceLevel(0).get();
  });
  // Checked before the iterator is dereferenced below.
  ASSERT_NE(clear, records.end());
  EXPECT_EQ(clear->clear.color, 0xFFFFFFFFu);
  EXPECT_EQ(clear->clear.z, 1.0f);
  EXPECT_EQ(clear->clear.depthStencil, Renderer().shadowDepthSurface().get());
  EXPECT_EQ(Device().GetRenderTarget(0), target);
  EXPECT_EQ(Device().GetDepthStencilSurface(), depth);
  EXPECT_EQ(Renderer().getCurrentCamera(), main);
  EXPECT_EQ(Renderer().renderPass(), 0);

  // The event count runs on over the whole test, so staying at 1 shows that a pass with shadows
  // off raises no event.
  Renderer().activateShadows(false, 0);
  Renderer().renderShadowMap(crvMain::pSceneManager);
  EXPECT_EQ(events.count(crv::EngineEvent::kShadowMapDrawn), 1);
}

// A body the light camera draws through its own render (no device call of its own).
class LightDrawnBody : public crv::GeometryBody {
 public:
  // The body only counts its render calls, which gives the light something to draw without adding
  // device records that could disturb the counts.
  LightDrawnBody() { setFlags(crv::EN_FLAG_SKIP_RENDER_SORTING); }
  void render(crv::Camera1*, crv::Renderer*) override { ++renders; }
  int renders = 0;
};

TEST_F(RendererDX9Shadows, AMapNothingIsDrawnIntoIsClearedOnceUntilTheLightDrawsOrTheMapIsNew) {
  ASSERT_TRUE(Start());
  Renderer().activateShadows(true, 1024);
  // This is a reference to the executor's live list, so later passes show up in it. It belongs to
  // the current engine and would dangle after a restart.
  const auto& records = static_cast<d3d::RecordingExecutor&>(Device().Executor()).Records();
  const auto clearsOfMap = [&] {
    // The map is looked up again on each call because a new size brings another surface. The
    // result counts clears of the present map only, not of the ones before it.
    const auto map = std::dynamic_pointer_cast<d3d::Texture>(Target(Slot::kShadowMap)->getD3DTexture());
    return std::count_if(records.begin(), records.end(), [&](const d3d::RecordingExecutor::Record& r) {
      return r.kind == d3d::RecordingExecutor::Record::Kind::Clear && map != nullptr &&
             r.target == map->GetSurfaceLevel(0).get();
    });
  };
  crv::Camera1& light = Renderer().sunLightCamera().camera();
  light.clearRenderList();
  for (int frame = 0; frame < 3; ++frame) Renderer().renderShadowMap(crvMain::pSceneManager);
  EXPECT_EQ(clearsOfMap(), 1) << "the white of the first clear stands while nothing is drawn";
  EXPECT_EQ(events.count(crv::EngineEvent::kShadowMapDrawn), 3) << "the pass itself runs every frame";

  // While the light draws, the map is cleared for every frame, and once more after it.
  const crv::Pointer<LightDrawnBody> body(new LightDrawnBody());
  // The render list is given raw pointers, so these two locals must outlive their entry in it. The
  // engine lives on until TearDown, which is why the list is emptied again before the test ends.
  const crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode(1));
  // One clear stands from the empty frames, and each of these two frames adds one, giving 3. The
  // first empty pass afterwards must remove the body's drawing, giving 4; the second finds the map
  // white and adds none.
  for (int frame = 0; frame < 2; ++frame) {
    light.clearRenderList();
    light.addToRenderList(node.get(), body.get());
    Renderer().renderShadowMap(crvMain::pSceneManager);
  }
  EXPECT_EQ(body->renders, 2);
  EXPECT_EQ(clearsOfMap(), 3);
  light.clearRenderList();
  Renderer().renderShadowMap(crvMain::pSceneManager);
  Renderer().renderShadowMap(crvMain::pSceneManager);
  EXPECT_EQ(clearsOfMap(), 4) << "what the light drew last is cleared away, once";

  // A map of a new size starts from its own clear.
  Renderer().activateShadows(true, 2048);
  // The count drops from 4 to 0 because the lookup now finds a surface that has not been cleared
  // yet. The two passes that follow add a single clear.
  ASSERT_EQ(clearsOfMap(), 0);
  Renderer().renderShadowMap(crvMain::pSceneManager);
  Renderer().renderShadowMap(crvMain::pSceneManager);
  EXPECT_EQ(clearsOfMap(), 1);
}

// A blank map lights every receiver, so an effect that samples it draws as its variant without
// the map's define (the same picture without a fetch for each pixel), and only then.
TEST_F(RendererDX9Shadows, WhileTheMapIsBlankAnEffectThatSamplesItDrawsAsItsVariantWithoutTheMapsDefine) {
  const auto bytes = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  // The two effects differ in the texture they declare: TextureShadow marks one that reads the
  // map, DiffuseTexture one that does not. This separates reading the map from merely being built
  // with the shadow define.
  test::DeviceOwnerFiles()[u"shadowed.fx"] = bytes("texture Shadow : TextureShadow;\ntechnique T { pass P0 { } }\n");
  test::DeviceOwnerFiles()[u"unshadowed.fx"] = bytes("texture Diffuse : DiffuseTexture;\ntechnique T { pass P0 { } }\n");
  ASSERT_TRUE(Start());
  Renderer().activateShadows(true, 1024);
  constexpr int32_t kRigid = crv::RIGID_MESH, kShadows = crv::SHADOWS_ENABLED;
  // A sibling is the same file with the same defines less SHADOWS_ENABLED. The first two shaders
  // form such a pair; the third carries the define but does not read the map, so it has to be left
  // alone.
  const crv::Pointer<crv::Shader> shadowed(crv::ShaderDX9_Ex::makeShaderDX9_Ex(u"shadowed.fx", kRigid | kShadows));
  const crv::Pointer<crv::Shader> sibling(crv::ShaderDX9_Ex::makeShaderDX9_Ex(u"shadowed.fx", kRigid));
  const crv::Pointer<crv::Shader> notSampling(crv::ShaderDX9_Ex::makeShaderDX9_Ex(u"unshadowed.fx", kShadows));
  ASSERT_NE(shadowed.get(), nullptr);
  ASSERT_NE(sibling.get(), nullptr);
  ASSERT_NE(notSampling.get(), nullptr);
  const auto drawnAs = [this](crv::Shader* shader) {
    // Unsetting first makes each query start from no shader, so the answer does not depend on what
    // an earlier check left current.
    Renderer().setShader(nullptr);
    Renderer().setShader(shader);
    return Renderer().currentShader();
  };
  EXPECT_EQ(drawnAs(shadowed.get()), shadowed.get()) << "no shadow pass has left the map white yet";

  crv::Camera1& light = Renderer().sunLightCamera().camera();
  light.clearRenderList();
  Renderer().renderShadowMap(crvMain::pSceneManager);
  EXPECT_EQ(drawnAs(shadowed.get()), sibling.get());
  EXPECT_EQ(drawnAs(sibling.get()), sibling.get());
  EXPECT_EQ(drawnAs(notSampling.get()), notSampling.get()) << "it does not read the map";
  // Its sibling would be the same file with NORMALMAP_ENABLED alone, and none exists. The renderer
  // must then keep the requested shader.
  const crv::Pointer<crv::Shader> lone(crv::ShaderDX9_Ex::makeShaderDX9_Ex(u"shadowed.fx", kShadows | crv::NORMALMAP_ENABLED));
  ASSERT_NE(lone.get(), nullptr);
  // Counted after the shader above was made, so an equal count later shows that setting it
  // compiled nothing.
  const int32_t effects = Renderer().countEffects();
  EXPECT_EQ(drawnAs(lone.get()), lone.get()) << "no sibling was made";
  EXPECT_EQ(Renderer().countEffects(), effects) << "none is compiled in the middle of a frame";

  const crv::Pointer<LightDrawnBody> body(new LightDrawnBody());
  const crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode(1));
  light.addToRenderList(node.get(), body.get());
  Renderer().renderShadowMap(crvMain::pSceneManager);
  EXPECT_EQ(drawnAs(shadowed.get()), shadowed.get()) << "the light drew into the map";
  light.clearRenderList();
  Renderer().renderShadowMap(crvMain::pSceneManager);
  EXPECT_EQ(drawnAs(shadowed.get()), sibling.get()) << "cleared white again";

  // The last pass left the map white, so it is the shadow switch alone that ends the substitution
  // here.
  Renderer().activateShadows(false, 0);
  EXPECT_EQ(drawnAs(shadowed.get()), shadowed.get()) << "shadows are off";
  // Unset while the local pointers still hold their shaders, so none of them is current when they
  // are released at the end of the test.
  Renderer().setShader(nullptr);
}

TEST_F(RendererDX9Shadows, TheSceneUpdateFitsTheLightCameraOnlyWhileShadowsAreOn) {
  ASSERT_TRUE(Start());
  crv::Camera1* main = Renderer().getCurrentCamera();
  Renderer().setSunLightDir({1.0f, -2.0f, 0.5f});
  Renderer().updateScene(0.0f, 0.02f, crvMain::pSceneManager);
  // The direction set above would give another y either way: -2 as passed, or about -0.87 when
  // normalised (length about 2.29). Exactly -1 therefore means the update left the initial value
  // alone.
  EXPECT_EQ(Renderer().sunLightDirection()[1], -1.0f);  // still the initial (0, -1, 0, 1)
  EXPECT_EQ(Renderer().shadowProjMatrix()[1], 0.0f);

  Renderer().activateShadows(true, 1024);
  Renderer().updateScene(0.0f, 0.02f, crvMain::pSceneManager);
  // The light camera looks along its z axis, so the direction given to the shaders must equal that
  // axis after the fit.
  const crvVec3 forward = Renderer().sunLightCamera().camera().getWorldTransformation().z;
  EXPECT_FLOAT_EQ(Renderer().sunLightDirection()[0], forward.x);
  EXPECT_FLOAT_EQ(Renderer().sunLightDirection()[1], forward.y);
  EXPECT_FLOAT_EQ(Renderer().sunLightDirection()[2], forward.z);
  EXPECT_NE(Renderer().shadowProjMatrix()[0], 1.0f);  // the light's orthographic view-projection
  EXPECT_EQ(Renderer().getCurrentCamera(), main);
  // What the shaders read with the map: the light's texture matrix, and the ground under the eye
  // (row vector times the row-major projection).
  const crv::SunLightCamera& light = Renderer().sunLightCamera();
  EXPECT_TRUE(std::equal(light.shadowTextureMatrix.begin(), light.shadowTextureMatrix.end(),
                         Renderer().shadowScaleMatrix()));
  const crvVec3 eye = main->getWorldTransformation().translation;
  // The point takes the eye's x and z but the terrain's height, with w = 1 so that the
  // projection's translation row applies.
  const float ground[4] = {eye.x, crvMain::pSceneManager->getPointMapHeight(eye.x, eye.z), eye.z, 1.0f};
  const float* projection = Renderer().shadowProjMatrix();
  for (int column = 0; column < 4; ++column) {
    float expected = 0.0f;
    // Column 0, for example, sums x, height, z and 1 times elements 0, 4, 8 and 12.
    for (int row = 0; row < 4; ++row) expected += ground[row] * projection[row * 4 + column];
    EXPECT_NEAR(Renderer().cameraProjectedPosition()[column], expected, 1e-4f) << column;
  }
}

TEST_F(RendererDX9Shadows, WithShadowsOffTheStaticBakeClearsBothRequestsAndDrawsNothing) {
  ASSERT_TRUE(Start());
  Renderer().activateShadows(true, 0);
  ASSERT_TRUE(Renderer().staticShadowsRefreshRequested());
  ASSERT_TRUE(Renderer().shadowsActive());
  // Setting the mode directly leaves both requests raised, which activateShadows(false, 0) might
  // not. The bake itself must then drop them, or they would still stand for the next frame.
  Renderer().sunLightCamera().shadowMode = 0;
  // Taken after activation, so the device calls that made the textures are not charged to the
  // bake.
  const size_t before = Records();
  Renderer().renderStaticShadowMap(crvMain::pSceneManager);
  EXPECT_FALSE(Renderer().staticShadowsRefreshRequested());
  EXPECT_FALSE(Renderer().shadowsActive());
  EXPECT_TRUE(Renderer().shadowPassPrepared());
  EXPECT_EQ(Records(), before);
}

TEST_F(RendererDX9Shadows, TheStaticTextureStartsFromTheOverlayImageOrWhite) {
  for (const bool addStatic : {false, true}) {
    SCOPED_TRACE(addStatic);
    engine.reset();
    ASSERT_TRUE(Start());
    // The file is stored after Start() because building it needs the device, and before the bake
    // that may read it. It is present in both rounds, so the white result without addStatic shows
    // the switch decides, not the file's absence.
    test::DeviceOwnerFiles()[u"data\\Landscape\\add_shadows.dds"] = OverlayImage(0xFF336699u);
    Renderer().setAddStaticShadows(addStatic);
    Renderer().activateShadows(true, 1024);
    const auto target = Device().GetRenderTarget(0);
    const bool fogWasOn = Renderer().fogEnabled();
    // An empty scene: the depth pass draws nothing, so the texture only gets its start.
    Renderer().renderStaticShadowMap(crvMain::pSceneManager);
    // The mask drops alpha and compares colour only: 0xFF336699 becomes 0x336699, and white
    // becomes 0xFFFFFF.
    EXPECT_EQ(FirstTexel(Slot::kStaticShadowMap) & 0xFFFFFFu, addStatic ? 0x336699u : 0xFFFFFFu);
    EXPECT_FALSE(Renderer().staticShadowsRefreshRequested());
    EXPECT_EQ(Device().GetRenderTarget(0), target);
    EXPECT_EQ(Renderer().fogEnabled(), fogWasOn);
    // The bake's own size went back to the shadow map's.
    EXPECT_EQ(Renderer().sunLightCamera().shadowMapSize, 1024u);
    EXPECT_EQ(Renderer().shadowDepthSurface()->GetDesc().width, 1024u);
  }
}

TEST_F(RendererDX9Shadows, TheTopDownMapIsClearedToWhiteFromAboveAndTheViewComesBack) {
  ASSERT_TRUE(Start());
  Renderer().activateShadows(true, 1024);
  crv::Camera1* camera = Renderer().getCurrentCamera();
  // The bounds and position are kept as copies, because the pass changes this same camera to look
  // down orthographically and has to undo it.
  const crv::Camera1::ProjectionBounds bounds = camera->getProjectionBounds();
  const crvVec3 position = camera->transformation().translation;
  const auto target = Device().GetRenderTarget(0);
  Renderer().renderTopDownMap(crvMain::pSceneManager);
  // Compared without a mask, so alpha must be white too.
  EXPECT_EQ(FirstTexel(Slot::kMaterialsTexture), 0xFFFFFFFFu);
  EXPECT_EQ(Device().GetRenderTarget(0), target);
  EXPECT_FALSE(camera->orthographic());
  EXPECT_EQ(camera->getProjectionBounds().farZ, bounds.farZ);
  EXPECT_EQ(camera->transformation().translation.y, position.y);
}

TEST_F(RendererDX9Shadows, StaticShadowsOffReleaseTheTextureAndOnBringItBack) {
  ASSERT_TRUE(Start());
  Renderer().activateShadows(true, 1024);
  Renderer().disableStaticShadows();
  EXPECT_EQ(Renderer().staticShadowMap(), nullptr);
  Renderer().enableStaticShadows();
  // The texture comes back at 2048, the least static side, although the shadow map is 1024. Being
  // new, it has no content, so a bake must be requested again.
  EXPECT_EQ(Width(Slot::kStaticShadowMap), 2048u);
  EXPECT_TRUE(Target(Slot::kStaticShadowMap)->isLoaded());
  EXPECT_TRUE(Renderer().staticShadowsRefreshRequested());
}

TEST_F(RendererDX9Shadows, ALostDeviceGivesUpTheShadowSurfacesAndTheResetBringsThemBack) {
  ASSERT_TRUE(Start());
  Renderer().activateShadows(true, 1024);
  // Direct3D 9 cannot reset a device while default-pool resources such as render targets are still
  // held, so the map and the depth surface must both be let go here.
  Renderer().onDeviceLost();
  EXPECT_EQ(Renderer().shadowDepthSurface(), nullptr);
  EXPECT_FALSE(Target(Slot::kShadowMap)->isLoaded());
  d3d::SurfaceDesc backBuffer = Device().GetBackBuffer()->GetDesc();
  // The back buffer's description is passed on unchanged, and the shadow size was not touched by
  // the loss, so the map must return at 1024.
  Renderer().onDeviceReset(Device(), backBuffer);
  EXPECT_TRUE(Target(Slot::kShadowMap)->isLoaded());
  EXPECT_EQ(Width(Slot::kShadowMap), 1024u);
  ASSERT_NE(Renderer().shadowDepthSurface(), nullptr);
}

}  // namespace
