// The Direct3D 9 renderer's water passes and their targets, the sun occlusion, the up-snapshot
// written as BMP and the terrain height texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Renderer/crvWaterGeometry.h"
#include "engine/Main/crvMain.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Vegetation/VegetationSwitches.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ShaderDX9_Ex.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/System/Files.h"
#include "tests/engine/dx9/RendererDX9ShadowFixture.h"

namespace {

namespace d3d = platform::d3d9;
using Slot = crv::Renderer::TextureSlot;

// The slots whose textures have the size of the screen; the reset test checks each of them before
// and after the size changes.
constexpr Slot kSnapshotTargets[] = {Slot::kReflectionTarget, Slot::kRefractionTarget, Slot::kHazeTarget,
                                     Slot::kWaterDepthTexture};

class RendererDX9Water : public test::RendererDX9Passes {
 protected:
  // A water main camera over a surface with both passes on.
  crv::CameraWater& InstallWaterCamera() {
    // The local pointer ends with this function while callers go on using the returned reference,
    // so the reference is good only as long as the renderer keeps this camera as its main one.
    crv::Pointer<crv::CameraWater> water(new crv::CameraWater());
    // Held by the fixture because the camera is handed only the bare pointer from get(). The 0.0f
    // passed along with it is the water's height.
    m_geometry = crv::Pointer<crv::crvWaterGeometry>(new crv::crvWaterGeometry());
    water->setWaterGeometry(m_geometry.get(), 0.0f, false);
    Renderer().setMainCamera(water.get());
    return *water;
  }
  // The cast is unchecked: the device must run on a RecordingExecutor. The count covers everything
  // recorded so far, so tests compare it before and after a call.
  size_t Records() { return static_cast<d3d::RecordingExecutor&>(Device().Executor()).Records().size(); }

 private:
  crv::Pointer<crv::crvWaterGeometry> m_geometry;
};

TEST_F(RendererDX9Water, TheWaterPassesDrawOnlyWhatIsSwitchedOnAndPutTheTargetsBack) {
  struct Case {
    bool hazeOff;
    bool reflectionOff;
    int hazeEvents;
    int reflectionEvents;
  };
  // The two flags mean "off", so {false, true, 1, 0} has the haze pass on and the reflection off,
  // and expects one haze event and no reflection event.
  for (const Case c : {Case{true, true, 0, 0}, Case{false, true, 1, 0}, Case{true, false, 0, 1}, Case{false, false, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.hazeOff << c.reflectionOff);
    // Every case gets a fresh engine, so neither events nor recorded commands carry over from the
    // case before.
    engine.reset();
    test::PassEvents heard;  // the new engine's handlers
    ASSERT_TRUE(Start());
    crv::CameraWater& water = InstallWaterCamera();
    water.switchPassA(c.hazeOff);
    water.switchPassB(c.reflectionOff);
    // Taken after Start, since each case has its own device, and before the passes, which switch
    // to targets of their own.
    const auto target = Device().GetRenderTarget(0);
    const auto depth = Device().GetDepthStencilSurface();
    const size_t before = Records();
    Renderer().renderWaterPasses(crvMain::pSceneManager);
    EXPECT_EQ(heard.count(crv::EngineEvent::kWaterHazeDrawn), c.hazeEvents);
    EXPECT_EQ(heard.count(crv::EngineEvent::kWaterReflectionDrawn), c.reflectionEvents);
    // With both passes off not even a clear may reach the executor.
    if (c.hazeOff && c.reflectionOff) {
      EXPECT_EQ(Records(), before);
    }
    EXPECT_EQ(Device().GetRenderTarget(0), target);
    EXPECT_EQ(Device().GetDepthStencilSurface(), depth);
    EXPECT_EQ(Renderer().getCurrentCamera(), &water);
    EXPECT_EQ(Renderer().renderPass(), 0);
    // A pass type left behind would make later drawing with this camera count as a water pass.
    EXPECT_EQ(water.getPassType(), crv::SHT_DEFAULT);
  }
}

// The haze picture is for effects that sample it: while none does, the pass clears and draws
// nothing, yet still stores its matrix and raises its event.
TEST_F(RendererDX9Water, TheHazePassDrawsOnlyWhileAnEffectSamplesTheHaze) {
  // The technique draws nothing; what matters is that the effect declares a texture with the
  // haze's semantic. The file is put in place before Start and loaded only halfway through the
  // test.
  const std::string_view effect = "texture Haze : TextureWaterHaze;\ntechnique T { pass P0 { } }\n";
  test::DeviceOwnerFiles()[u"haze.fx"] = std::vector<uint8_t>(effect.begin(), effect.end());
  ASSERT_TRUE(Start());
  crv::CameraWater& water = InstallWaterCamera();
  water.switchPassA(false);
  water.switchPassB(true);
  // A reference to the live list, so each call of hazeClears sees the commands added since and
  // counts from the start of the run, not from the previous call.
  const auto& records = static_cast<d3d::RecordingExecutor&>(Device().Executor()).Records();
  const auto hazeClears = [&] {
    // Clears are told apart by the surface they hit: only those on the top level of the haze
    // texture count, not clears of the back buffer or of other targets.
    const auto haze = std::dynamic_pointer_cast<d3d::Texture>(Target(Slot::kHazeTarget)->getD3DTexture());
    return std::count_if(records.begin(), records.end(), [&](const d3d::RecordingExecutor::Record& r) {
      return r.kind == d3d::RecordingExecutor::Record::Kind::Clear && haze != nullptr &&
             r.target == haze->GetSurfaceLevel(0).get();
    });
  };
  Renderer().renderWaterPasses(crvMain::pSceneManager);
  EXPECT_EQ(hazeClears(), 0);
  EXPECT_EQ(events.count(crv::EngineEvent::kWaterHazeDrawn), 1);
  // Differs from a value-initialised matrix, so the pass stored its matrix although it drew
  // nothing.
  EXPECT_NE(water.underwaterMatrix(), crv::CameraWater::Matrix{});

  // The pointer keeps the effect alive during the second call; its existence is what turns the
  // drawing on.
  const crv::Pointer<crv::Shader> sampling(crv::ShaderDX9_Ex::makeShaderDX9_Ex(u"haze.fx", 0));
  ASSERT_NE(sampling.get(), nullptr);
  Renderer().renderWaterPasses(crvMain::pSceneManager);
  EXPECT_EQ(hazeClears(), 1);
  EXPECT_EQ(events.count(crv::EngineEvent::kWaterHazeDrawn), 2);
}

TEST_F(RendererDX9Water, EachWaterPassStoresItsViewProjectionInTheWaterCamera) {
  ASSERT_TRUE(Start());
  crv::CameraWater& water = InstallWaterCamera();
  water.switchPassA(false);
  water.switchPassB(false);
  // No rotation, and the last row is the position: 20 units above the surface, so the mirrored
  // camera is clearly elsewhere, 20 units below it.
  water.setTransformation(crvMat34{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 20, 0}});  // above the water at 0
  const crv::CameraWater::Matrix none{};
  // Both matrices start out value-initialised, which lets the later inequality checks prove that
  // each pass wrote its own.
  ASSERT_EQ(water.underwaterMatrix(), none);
  ASSERT_EQ(water.reflectionMatrix(), none);
  Renderer().renderWaterPasses(crvMain::pSceneManager);
  EXPECT_NE(water.underwaterMatrix(), none);
  EXPECT_NE(water.reflectionMatrix(), none);
  EXPECT_NE(water.underwaterMatrix(), water.reflectionMatrix()) << "the reflection is seen from the mirrored camera";
}

TEST_F(RendererDX9Water, TheTargetsFollowTheScreenThroughAReset) {
  ASSERT_TRUE(Start());
  for (Slot slot : kSnapshotTargets) {
    EXPECT_EQ(Width(slot), 1024u);
    EXPECT_EQ(Height(slot), 768u);
  }
  crv::CameraWater& water = InstallWaterCamera();
  Renderer().activateShadows(true, 1024);
  // Loss comes before reset, the order a Direct3D 9 device demands: resources in the default pool
  // must be released before the device can be reset.
  Renderer().onDeviceLost();
  // Only width and height are changed in the copied description. The new size reaches the renderer
  // through this argument, so the targets have to follow it.
  d3d::SurfaceDesc backBuffer = Device().GetBackBuffer()->GetDesc();
  backBuffer.width = 1280;
  backBuffer.height = 1024;
  Renderer().onDeviceReset(Device(), backBuffer);
  for (Slot slot : kSnapshotTargets) {
    SCOPED_TRACE(static_cast<int>(slot));
    EXPECT_EQ(Width(slot), 1280u);
    EXPECT_EQ(Height(slot), 1024u);
    EXPECT_TRUE(Target(slot)->isLoaded());
  }
  EXPECT_EQ(Target(Slot::kWaterDepthTexture)->spec()->format, static_cast<int32_t>(d3d::Format::D24S8));
  EXPECT_EQ(Target(Slot::kHazeTarget)->spec()->format, static_cast<int32_t>(d3d::Format::A8R8G8B8));
  // The water camera keeps the reciprocal of the screen size, which must follow the reset as well:
  // 1/1280 and 1/1024.
  EXPECT_FLOAT_EQ(water.invScaleU(), 1.0f / 1280.0f);
  EXPECT_FLOAT_EQ(water.invScaleV(), 1.0f / 1024.0f);
  EXPECT_FLOAT_EQ(water.mode(), 1.0f);
}

TEST_F(RendererDX9Water, TheSunsVisibilityIsItsPixelsOverItsProjectedSquare) {
  ASSERT_TRUE(Start());
  // No pixels: nothing is projected, whatever the sun.
  EXPECT_EQ(Renderer().sunVisibility(0), 0.0f);
  Renderer().addSun(u"sun.dds", 200.0f, 1.0f, 1.0f, 1.0f, 0.0f);
  Renderer().setSkyParams({0.0f, 0.0f, 0.0f}, 3000.0f);
  const float half = Renderer().sunVisibility(50);
  EXPECT_GE(half, 0.0f);
  // Sun and camera do not move between the two calls, so the projected square is the same and
  // twice the pixels give twice the visibility.
  EXPECT_FLOAT_EQ(Renderer().sunVisibility(100), 2.0f * half);
}

TEST_F(RendererDX9Water, TheCountedPixelsOfTheOccluderDriveTheGlowAndNoPixelsDrawNone) {
  ASSERT_TRUE(Start());
  // This switch is not a member of the renderer and would outlast the test, so the last line turns
  // it off again.
  crv::SetSunFlaresEnabled(true);
  Renderer().setSkyParams({0.0f, 0.0f, 0.0f}, 3000.0f);
  Renderer().addSun(u"sun.dds", 200.0f, 1.0f, 1.0f, 1.0f, 0.0f);
  // The light travels straight down, which puts the sun overhead.
  Renderer().setSunLightDir({0.0f, -1.0f, 0.0f});
  crv::tB_Sun& sun = Renderer().getSun();
  crv::Camera1* camera = Renderer().getCurrentCamera();
  ASSERT_NE(camera, nullptr);
  // The camera looks straight up at the sun.
  crvMat33 up;
  // With z pointing up the world's y axis, y is turned to (0, 0, -1) so that the axes stay
  // perpendicular; y cross z gives (1, 0, 0) for x.
  up.y = {0.0f, 0.0f, -1.0f};
  up.z = {0.0f, 1.0f, 0.0f};
  camera->setPositionAndRotation({0.0f, 0.0f, 0.0f}, up);
  auto& recorder = static_cast<d3d::RecordingExecutor&>(Device().Executor());
  // 40 comes last on purpose: the check for a brightness above 0 after the loop and the size
  // comparison both build on that state.
  for (const uint32_t pixels : {0u, 40u}) {
    SCOPED_TRACE(pixels);
    // The recording executor draws nothing, so the test sets the number of pixels its occlusion
    // queries report.
    recorder.SetOcclusionPixels(pixels);
    // Must precede the occlusion pass: it decides whether the sun is in view, and a sun out of
    // view gets no query.
    sun.update(camera, 1.0f);
    ASSERT_TRUE(sun.inView());
    Renderer().renderSunOcclusion(crvMain::pSceneManager);
    EXPECT_EQ(Renderer().sunVisiblePixels(), pixels);
    // At a rate of 1 the brightness takes the visibility at once.
    EXPECT_FLOAT_EQ(sun.brightness(), Renderer().sunVisibility(pixels));
  }
  EXPECT_GT(sun.brightness(), 0.0f);
  // Twice the disc, 200 units nearer (the sky's radius less the size): the same pixels are a
  // smaller part of its larger square on the screen.
  const float small = Renderer().sunVisibility(40);
  Renderer().addSun(u"sun.dds", 400.0f, 1.0f, 1.0f, 1.0f, 0.0f);
  // Places the new disc before its projected square is measured.
  sun.update(camera, 1.0f);
  // The side grows with size over distance: (400 / 2600) / (200 / 2800) is about 2.154, so the
  // square's area grows about 4.64 times and the visibility of the same 40 pixels shrinks by that
  // factor. The check allows 2 percent.
  const float side = (400.0f / 2600.0f) / (200.0f / 2800.0f);
  EXPECT_NEAR(small / Renderer().sunVisibility(40), side * side, 0.02f * side * side);
  recorder.SetOcclusionPixels(0);
  sun.update(camera, 1.0f);
  Renderer().renderSunOcclusion(crvMain::pSceneManager);
  EXPECT_EQ(sun.brightness(), 0.0f);
  EXPECT_EQ(sun.lastGlowFraction(), -1.0f) << "without counted pixels no glow is drawn";
  // The sample has no sun effects: that was said once, when the disc was made, not every frame.
  const auto& lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::u16string& line) { return line.find(u"no shader whith Name") != std::u16string::npos; }),
            0);
  crv::SetSunFlaresEnabled(false);
}

TEST_F(RendererDX9Water, ASunOutOfViewGivesUpItsQuery) {
  ASSERT_TRUE(Start());
  // The query is created by hand straight into the renderer's own slot, so that its release can be
  // seen although no sun was ever in view.
  ASSERT_TRUE(d3d::Succeeded(Device().CreateQuery(d3d::QueryType::Occlusion, &Renderer().sunOcclusionQuery())));
  ASSERT_FALSE(Renderer().getSun().inView());
  Renderer().renderSunOcclusion(crvMain::pSceneManager);
  EXPECT_EQ(Renderer().sunOcclusionQuery(), nullptr);
  EXPECT_FALSE(Renderer().sunOcclusionPending());
  EXPECT_EQ(Renderer().sunVisiblePixels(), 0u);
}

TEST_F(RendererDX9Water, TheUpSnapshotIsWrittenAsBmpAndEverythingComesBack) {
  ASSERT_TRUE(Start());
  // The device's largest texture side bounds the shot.
  EXPECT_EQ(Renderer().upSnapshot().maxSide, 4096);
  // Shadows are on before the shot, so the later check on shadowType can tell whether they were
  // brought back.
  Renderer().activateShadows(true, 1024);
  crv::UpSnapshotRequest request;
  request.side = 256;
  request.noOverlayEvent = 0;
  Renderer().requestUpSnapshot(request);
  // Fog, target, camera and projection are noted before the shot, which changes them for its own
  // view from above.
  const float fogStart = Renderer().fogStart();
  const auto target = Device().GetRenderTarget(0);
  crv::Camera1* main = Renderer().getMainCamera();
  const crv::Camera1::ProjectionBounds bounds = main->getProjectionBounds();
  Renderer().renderSceneUpSnapshot(crvMain::pSceneManager);
  // A request is used up by the shot, so the following frames take no further one.
  EXPECT_EQ(Renderer().upSnapshot().requested, 0);
  EXPECT_EQ(events.count(crv::EngineEvent::kScenePassesDone), 1);
  // The request names no file, hence the default name.
  const std::string file = InHome("upShot_defaultInner.bmp");
  ASSERT_TRUE(platform::FileExists(file));
  const std::optional<std::string> bytes = platform::ReadWholeFile(file);
  ASSERT_TRUE(bytes.has_value());
  // Decoding the file shows that it is a complete BMP and not just present; its side must be the
  // 256 asked for.
  const std::optional<d3d::Image> image =
      d3d::ReadBmp({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 256u);
  EXPECT_EQ(image->height, 256u);
  // Fog, shadows, the camera and the targets are as before the shot.
  EXPECT_EQ(Renderer().fogStart(), fogStart);
  EXPECT_NE(Renderer().shadowType(), 0);
  EXPECT_EQ(Device().GetRenderTarget(0), target);
  EXPECT_EQ(Renderer().getCurrentCamera(), main);
  EXPECT_EQ(main->getProjectionBounds().farZ, bounds.farZ);
  // The main camera must end up with its perspective projection again.
  EXPECT_FALSE(main->orthographic());
}

TEST_F(RendererDX9Water, AnUpSnapshotNameThatLeavesTheFolderIsRefused) {
  ASSERT_TRUE(Start());
  crv::UpSnapshotRequest request;
  request.side = 64;
  request.fileName = u"../outside.bmp";
  Renderer().requestUpSnapshot(request);
  Renderer().renderSceneUpSnapshot(crvMain::pSceneManager);
  EXPECT_TRUE(Logged(u"SceneUPSnapshot -> refused the file name ../outside.bmp"));
  // The path the picture would have landed on had the name been joined to the folder unchecked.
  EXPECT_FALSE(platform::FileExists(InHome("../outside.bmp")));
  // A refused request is used up too, so it is not tried and logged again in each frame.
  EXPECT_EQ(Renderer().upSnapshot().requested, 0);
}

TEST_F(RendererDX9Water, TheTerrainHeightTextureTakesAVertexTextureFormat) {
  struct Case {
    std::vector<d3d::Format> vertexFormats;
    bool made;
    d3d::Format format;
  };
  // The formats the device offers for vertex textures, whether a texture is expected, and its
  // format. With both offered R16F is taken, R32F serves when it is alone, and with none no
  // texture is made.
  const Case cases[] = {
      {{d3d::Format::R16F, d3d::Format::R32F}, true, d3d::Format::R16F},
      {{d3d::Format::R32F}, true, d3d::Format::R32F},
      {{}, false, d3d::Format::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertexFormats.size());
    // The old engine goes before the configuration changes, because the formats are taken up by
    // the device that the next Start makes.
    engine.reset();
    configuration.vertexTextureFormats = c.vertexFormats;
    ASSERT_TRUE(Start());
    crv::HeightMap main;
    main.makeFlat(64.0f, 64.0f);
    Renderer().setTerrainTextureSourceA(&main);
    Renderer().setTerrainTextureSourceB(&main);
    const crv::TextureDX9* texture = Target(Slot::kTerrainHeightTexture);
    // A missing texture and one that is not loaded both count as not made; past this check the
    // pointer may be used when c.made is true.
    ASSERT_EQ(texture != nullptr && texture->isLoaded(), c.made);
    if (c.made) {
      EXPECT_EQ(texture->spec()->format, static_cast<int32_t>(c.format));
      EXPECT_EQ(texture->spec()->width, crv::RendererDX9::kTerrainHeightSide);
    }
    // The renderer is given the address of a local height map, so both sources are cleared before
    // the map goes out of scope.
    Renderer().setTerrainTextureSourceA(nullptr);
    Renderer().setTerrainTextureSourceB(nullptr);
  }
}

TEST_F(RendererDX9Water, SourcesOf256And256SamplesFillEveryTexelDirectly) {
  configuration.vertexTextureFormats = {d3d::Format::R32F};
  ASSERT_TRUE(Start());
  crv::SceneManager& scene = *crvMain::pSceneManager;
  ASSERT_NE(scene.getPhysicsManager(), nullptr);
  // A main map rising along x and z, inside a flat extended one twice its size.
  std::vector<float> rising(256u * 256u);
  // The height is the column plus half the row: sample 258 is column 2 of row 1 and gets 2.5.
  // Different slopes along x and z would expose swapped axes.
  for (size_t i = 0; i < rising.size(); ++i) rising[i] = static_cast<float>(i % 256) + 0.5f * static_cast<float>(i / 256);
  auto main = std::make_unique<crv::HeightMap>();
  ASSERT_TRUE(main->setHeights(256, 256, rising));
  main->setArea(0.0f, 0.0f, 1024.0f, 1024.0f);
  auto extended = std::make_unique<crv::HeightMap>();
  ASSERT_TRUE(extended->setHeights(256, 256, std::vector<float>(256u * 256u, 3.0f)));
  extended->setArea(-512.0f, -512.0f, 1536.0f, 1536.0f);
  // Ownership moves to the scene and the local pointers are null from here on, so the renderer's
  // sources are fetched from the scene below.
  scene.setHeightMap(std::move(main));
  scene.setHeightMap_Ext(std::move(extended));
  Renderer().setTerrainTextureSourceA(scene.heightMap());
  Renderer().setTerrainTextureSourceB(scene.heightMap_Ext());
  crv::TextureDX9* texture = Target(Slot::kTerrainHeightTexture);
  ASSERT_NE(texture, nullptr);
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  // The pointer is good until UnlockData. Rows are pitch bytes apart, which need not equal width *
  // 4.
  const auto* bits = static_cast<const uint8_t*>(texture->GetLockData(&width, &height, &pitch, nullptr));
  ASSERT_NE(bits, nullptr);
  ASSERT_EQ(width, 2048);
  ASSERT_EQ(height, 2048);
  const auto texel = [&](int32_t row, int32_t column) {
    float value = 0.0f;
    // Copying the bytes reads the float without alignment or aliasing trouble; R32F holds one
    // 4-byte float per texel.
    std::memcpy(&value, bits + static_cast<size_t>(row) * static_cast<size_t>(pitch) + static_cast<size_t>(column) * 4u,
                sizeof value);
    return value;
  };
  // Each texel is the height at its own place: (-512, -512) plus its index times 2048 / 2048.
  int32_t unfilled = 0;
  for (int32_t row = 0; row < height; ++row) {
    // Heights here run from 0 to 382.5, so a value of -1000000 or less can only mark a texel that
    // was never filled. They are counted, which gives one result instead of a possible failure for
    // each of about 4.2 million texels.
    for (int32_t column = 0; column < width; ++column) unfilled += texel(row, column) <= -1000000.0f ? 1 : 0;
  }
  EXPECT_EQ(unfilled, 0);
  // Steps of 97 and 89 give 22 x 24 sample points across both maps. Row 582, column 534, for
  // example, is x = 22, z = 70 on the rising main map, while row 0, column 0 lies on the flat
  // extended one.
  for (int32_t row = 0; row < height; row += 97) {
    for (int32_t column = 0; column < width; column += 89) {
      const float x = -512.0f + static_cast<float>(column);
      const float z = -512.0f + static_cast<float>(row);
      // Compared exactly, without a tolerance: the texture must hold the very value the engine's
      // own height lookup returns at that place.
      ASSERT_EQ(texel(row, column), engine->getPointMapHeight_Ext_NoWaterOffset(x, z)) << row << ", " << column;
    }
  }
  texture->UnlockData();
  // The sources are dropped while the scene still owns both maps.
  Renderer().setTerrainTextureSourceA(nullptr);
  Renderer().setTerrainTextureSourceB(nullptr);
}

}  // namespace
