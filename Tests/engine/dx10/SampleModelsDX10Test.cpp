// The sample's unit models (data/Models/Sample) drawn by the Direct3D 10 crv::RendererDX9 through
// the OpenGL executor offscreen, 640 x 480, one at a time before a camera fixed on its centre, as
// the Direct3D 9 build's model test draws them: each covers the pixel its centre projects to and
// leaves it when removed. The tank over the water of tests/engine/Renderer/WaterScenePicture.h is
// probed as the Direct3D 9 build's test probes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/dx10/TextureDX9.h"
#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/Renderer/WaterScenePicture.h"
#include "tests/engine/dx10/RendererDX10Fixture.h"
#include "tests/engine/dx10/ProgramFrameDX10Fixture.h"
#include "zorez/Text/kvString.h"

namespace {

namespace d3d = platform::d3d9;

// The value the tests read as "no model here". The fixture hands it to its base, and AfterFrames
// compares in the same A8R8G8B8 layout: alpha 0xFF, red 0x30, green 0x60, blue 0xC0. AfterFrames
// also returns it when a pixel cannot be read, so a check that a model was drawn fails then too.
constexpr uint32_t kClear = 0xFF3060C0u;

// The order of the operands sets the sign: Cross of (0, 1, 0) and (0, 0, 1) is (1, 0, 0), and
// swapped it is (-1, 0, 0). LookAt relies on this for its axes.
crvVec3 Cross(const crvVec3& a, const crvVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Needs a vector of non-zero length, since it divides by that length.
crvVec3 Unit(const crvVec3& v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}

class SampleModelsOnDX10 : public test::ProgramFrameDX10Test {
 protected:
  SampleModelsOnDX10() : ProgramFrameDX10Test(kClear) {}
  // Builds the camera's axes in order: z towards the target, x from the world's up and z, y from
  // both. The eye must differ from the target and not stand straight above or below it, or a zero
  // vector reaches Unit. y needs no Unit, being the product of two perpendicular unit vectors.
  static void LookAt(const crvVec3& eye, const crvVec3& target) {
    crvMat34 view;
    view.z = Unit({target.x - eye.x, target.y - eye.y, target.z - eye.z});
    view.x = Unit(Cross({0.0f, 1.0f, 0.0f}, view.z));
    view.y = Cross(view.z, view.x);
    view.translation = eye;
    corvidEngSetCameraTransformation(view);
  }
  // Uses the matrices the renderer holds at the call. Written as an argument of AfterFrames, it is
  // evaluated before those frames are drawn. The casts cut the fraction off: 320.7 becomes column
  // 320.
  std::pair<uint32_t, uint32_t> Pixel(const crvVec3& point) {
    crvVec3 screen;
    crv::projectToScreen(screen, point, Renderer().viewMatrix(), Renderer().projectionMatrix(), kWidth, kHeight);
    return {static_cast<uint32_t>(screen.x), static_cast<uint32_t>(screen.y)};
  }
  // `count` frames, then the presented picture's pixel (A8R8G8B8).
  uint32_t AfterFrames(int count, std::pair<uint32_t, uint32_t> pixel) {
    // A count of 0 draws nothing and reads the picture presented last.
    for (int i = 0; i < count; ++i) Renderer().frame();
    EXPECT_LT(pixel.first, kWidth);
    EXPECT_LT(pixel.second, kHeight);
    // The EXPECT checks above record a failure but do not stop the function; this return keeps the
    // copy below inside the surface.
    if (pixel.first >= kWidth || pixel.second >= kHeight) return kClear;
    d3d::DeviceCore& core = Renderer().device()->Core();
    std::shared_ptr<d3d::Surface> shown;
    EXPECT_EQ(core.CreateOffscreenPlainSurface(kWidth, kHeight, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, shown),
              d3d::Result::Ok);
    if (!shown || core.GetFrontBufferData(*shown) != d3d::Result::Ok) return kClear;
    uint32_t value = 0;
    // Rows are Pitch() bytes apart, which may be more than four bytes per pixel. With a pitch of
    // 2560, pixel (320, 240) starts at 240 * 2560 + 320 * 4 = 615680.
    std::memcpy(&value, shown->Bytes().data() + pixel.second * shown->Pitch() + pixel.first * 4, 4);
    return value;
  }
  // A renderer target's picture as A8R8G8B8 rows (empty when it has none).
  std::vector<uint32_t> TargetPicture(crv::Renderer::TextureSlot slot) {
    // An empty slot or a texture of another class gives null here, and the null is passed on down
    // to the empty result.
    auto* texture = dynamic_cast<crv::TextureDX9*>(Renderer().rendererTexture(slot));
    const auto resource = texture != nullptr ? texture->getD3DResource() : nullptr;
    const std::shared_ptr<d3d::Surface> level = resource != nullptr ? resource->CoreLevel(0) : nullptr;
    if (level == nullptr) return {};
    d3d::DeviceCore& core = Renderer().device()->Core();
    const d3d::SurfaceDesc desc = level->GetDesc();
    std::shared_ptr<d3d::Surface> copy;
    // GetRenderTargetData copies only between surfaces of the same size and format, so the copy
    // takes both from the target's own description.
    if (core.CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, d3d::Pool::SystemMemory, copy) !=
            d3d::Result::Ok ||
        core.GetRenderTargetData(*level, *copy) != d3d::Result::Ok) {
      return {};
    }
    return test::water_scene::PixelsOf(*copy);
  }
  // Puts the model at the origin, aims the camera at it and returns its controller, which the
  // caller removes. `centre` receives the middle of the bounding box or, with `centreNode`, the
  // world position of the node found by that name fragment. Null means the model could not be
  // created; `centre` and the camera are then untouched.
  crv::ItemController* Show(const char16_t* model, const char16_t* centreNode, float size, crvVec3& centre) {
    crv::ItemController* controller = corvidEngCreateItemController(model);
    if (controller == nullptr) return nullptr;
    controller->setPosition({0.0f, 0.0f, 0.0f});
    crvVec3 radius;
    controller->getItem()->getBoundingBox(&centre, &radius, false);
    if (centreNode != nullptr) {
      crv::Node1* node = controller->getItem()->findNodeByNameFragment(centreNode, 0);
      EXPECT_NE(node, nullptr) << kv::kvString(centreNode).ToUtf8();
      if (node != nullptr) centre = node->getWorldTransformation().translation;
    }
    // `size` is a lower bound for the box's radius, and 0 leaves the radius alone. For a size of
    // 0.2 and a radius of 0.05, d is 0.5 and the eye is offset by (0.2, 0.4, -0.225), a distance
    // of about d.
    const float d = 2.5f * std::max(size, radius.x);
    LookAt({centre.x + 0.4f * d, centre.y + 0.8f * d, centre.z - 0.45f * d}, centre);
    return controller;
  }

};

TEST_F(SampleModelsOnDX10, EachModelCoversThePixelAtItsProjectedCentre) {
  struct Case {
    const char16_t* model;
    const char16_t* centreNode;
    float size;
  };
  const Case cases[] = {
      {u"data/Models/Sample/Tank/TankEntity.lua", nullptr, 0.0f},
      {u"data/Models/Sample/Truck/TruckEntity.lua", nullptr, 0.0f},
      {u"data/Models/Sample/Gun/GunFullEntity.lua", nullptr, 0.0f},
      {u"data/Models/Sample/Gun/Gun_gunner/Gun_gunnerEntity.lua", u"spine", 1.0f},
      {u"data/Models/Sample/Soldier/SoldierEntity.lua", u"spine", 1.0f},
      {u"data/Models/Sample/Soldier1/Soldier1Entity.lua", u"spine", 1.0f},
      {u"data/Models/Sample/Soldier2/Soldier2Entity.lua", u"spine", 1.0f},
      {u"data/Models/Sample/Aircraft/AircraftEntity.lua", nullptr, 0.0f},
      {u"data/Models/Sample/Parachute/ParachuteEntity.lua", nullptr, 0.0f},
      {u"data/Models/Sample/Shell/ShellEntity.lua", nullptr, 0.2f},
  };
  // The cases share one engine, so each model must be gone before the next is shown.
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.model).ToUtf8());
    crvVec3 centre;
    crv::ItemController* controller = Show(c.model, c.centreNode, c.size, centre);
    ASSERT_NE(controller, nullptr);
    // The first frames load what the model asks for (effects, textures).
    const uint32_t drawn = AfterFrames(4, Pixel(centre));
    EXPECT_NE(drawn, kClear) << "nothing drawn at the centre";
    EXPECT_TRUE(corvidEngRemoveWithItemController(controller, false));
    // The camera has not moved since the model was drawn, so this is the same pixel.
    EXPECT_EQ(AfterFrames(1, Pixel(centre)), kClear) << "the model stayed after its removal";
  }
}

// The frame's fog reaches the model's effect: a fog full from the camera on paints the truck in
// the fog's colour, and the usual fog, far off, leaves it as it was. (The sample's models have
// TGA textures, which this build does not load, so only the light and the fog colour the truck.)
TEST_F(SampleModelsOnDX10, AFogFullFromTheCameraOnPaintsTheModelInItsColour) {
  crvVec3 centre;
  crv::ItemController* controller = Show(u"data/Models/Sample/Truck/TruckEntity.lua", nullptr, 0.0f, centre);
  ASSERT_NE(controller, nullptr);
  // Shift 16 takes red, 8 green and 0 blue: kClear with shift 16 gives 0x30.
  const auto channel = [](uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); };
  const uint32_t usual = AfterFrames(4, Pixel(centre));
  ASSERT_NE(usual, kClear);
  corvidEngSetFogColor(1.0f, 0.0f, 0.0f);
  corvidEngSetFogParams(0.0f, 0.001f);
  const uint32_t fogged = AfterFrames(1, Pixel(centre));
  EXPECT_GT(channel(fogged, 16), 240) << std::hex << fogged;
  EXPECT_LT(channel(fogged, 8) + channel(fogged, 0), 16) << std::hex << fogged;
  // The fog colour stays red here, so equality with the first picture shows that the distant fog
  // adds nothing to the truck.
  corvidEngSetFogParams(800.0f, 1900.0f);
  EXPECT_EQ(AfterFrames(1, Pixel(centre)), usual);
  EXPECT_TRUE(corvidEngRemoveWithItemController(controller, false));
}

TEST_F(SampleModelsOnDX10, TheWaterMirrorsTheTankAndTheClearColour) {
  namespace scene = test::water_scene;
  crv::ItemController* controller = scene::BuildScene();
  ASSERT_NE(controller, nullptr);
  // Only the frames matter here; the pixel's value is dropped.
  AfterFrames(4, {0, 0});
  scene::ExpectReflection(TargetPicture(crv::Renderer::TextureSlot::kReflectionTarget));
  std::vector<uint32_t> water;
  // With no new frames, the points are all read from one presented picture, in the order of
  // kWaterPoints.
  for (const crvVec3& point : scene::kWaterPoints) water.push_back(AfterFrames(0, Pixel(point)));
  scene::ExpectWaterTone(water);
  EXPECT_TRUE(corvidEngRemoveWithItemController(controller, false));
}

TEST_F(SampleModelsOnDX10, TheReflectionShowsTheSkyAsTheEyeMirroredInTheWaterSeesIt) {
  namespace scene = test::water_scene;
  // Runs before the scene is built and before a frame is drawn, so all four frames come after the
  // script.
  corvidEngScriptEngineExecString(scene::kSkyScript);
  crv::ItemController* controller = scene::BuildScene(scene::kHighEye);
  ASSERT_NE(controller, nullptr);
  AfterFrames(4, {0, 0});
  scene::ExpectMirroredSky(TargetPicture(crv::Renderer::TextureSlot::kReflectionTarget));
  EXPECT_TRUE(corvidEngRemoveWithItemController(controller, false));
}

}  // namespace
