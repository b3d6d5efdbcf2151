// The sample's unit models (data/Models/Sample) drawn by crv::RendererDX9 through the Direct3D 9
// layer on an offscreen OpenGL context, 640 x 480 (the smallest display mode the renderer takes),
// one at a time before a camera fixed on its centre: each covers the pixel its centre projects
// to and leaves it when removed, and the tank's turret, turned a quarter turn through its item
// controller, changes the pixels where its gun was. The tank over the water of
// tests/engine/Renderer/WaterScenePicture.h is probed as the Direct3D 10 build's test probes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/dx9/TextureDX9.h"
#include "tests/engine/Renderer/WaterScenePicture.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"
#include "zorez/Text/kvString.h"

namespace {

// A blue no model is drawn in.
constexpr uint32_t kClear = 0xFF3060C0u;

crvVec3 Cross(const crvVec3& a, const crvVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
crvVec3 Unit(const crvVec3& v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}

class SampleModelsOnOpenGl : public test::ProgramFrameTest {
 protected:
  SampleModelsOnOpenGl() : ProgramFrameTest(platform::d3d9::DrawBackEnd::OpenGl, kClear) {}

  // The camera at `eye` looking at `target`, the world's y up.
  static void LookAt(const crvVec3& eye, const crvVec3& target) {
    crvMat34 view;
    view.z = Unit({target.x - eye.x, target.y - eye.y, target.z - eye.z});
    view.x = Unit(Cross({0.0f, 1.0f, 0.0f}, view.z));
    view.y = Cross(view.z, view.x);
    view.translation = eye;
    corvidEngSetCameraTransformation(view);
  }
  // The reflection target's picture (A8R8G8B8 rows), empty with a failure when it cannot be read.
  std::vector<uint32_t> ReflectionPicture() {
    namespace d3d = platform::d3d9;
    auto* target = dynamic_cast<crv::TextureDX9*>(renderer->rendererTexture(crv::Renderer::TextureSlot::kReflectionTarget));
    const auto texture = target != nullptr ? std::dynamic_pointer_cast<d3d::Texture>(target->getD3DTexture()) : nullptr;
    EXPECT_NE(texture, nullptr);
    if (texture == nullptr) return {};
    const std::shared_ptr<d3d::Surface> level = texture->GetSurfaceLevel(0);
    const d3d::SurfaceDesc desc = level->GetDesc();
    std::shared_ptr<d3d::Surface> copy;
    EXPECT_EQ(Device().CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, d3d::Pool::SystemMemory, copy),
              d3d::Result::Ok);
    if (copy == nullptr || Device().GetRenderTargetData(*level, *copy) != d3d::Result::Ok) return {};
    return test::water_scene::PixelsOf(*copy);
  }
  // The pixel a world point is drawn at, with the renderer's current matrices.
  std::pair<uint32_t, uint32_t> Pixel(const crvVec3& point) const {
    crvVec3 screen;
    crv::projectToScreen(screen, point, renderer->viewMatrix(), renderer->projectionMatrix(), kWidth, kHeight);
    return {static_cast<uint32_t>(screen.x), static_cast<uint32_t>(screen.y)};
  }
  uint32_t At(const std::vector<uint32_t>& frame, std::pair<uint32_t, uint32_t> pixel) const {
    EXPECT_LT(pixel.first, kWidth);
    EXPECT_LT(pixel.second, kHeight);
    if (pixel.first >= kWidth || pixel.second >= kHeight || frame.size() != static_cast<size_t>(kWidth) * kHeight)
      return kClear;
    return frame[static_cast<size_t>(pixel.second) * kWidth + pixel.first];
  }
  // The model at the origin and the camera on a steep diagonal above its centre, at 2.5 times its
  // size: the centre is the world place of the node named `centreNode` or, without one, the centre
  // of the item's bounds (a skinned mesh's bounds are those of its vertices about their bones, so
  // the soldiers name their spine). Returns the controller and writes the centre.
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
    const float d = 2.5f * std::max(size, radius.x);
    LookAt({centre.x + 0.4f * d, centre.y + 0.8f * d, centre.z - 0.45f * d}, centre);
    return controller;
  }
};

TEST_F(SampleModelsOnOpenGl, EachModelCoversThePixelAtItsProjectedCentre) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.model).ToUtf8());
    crvVec3 centre;
    crv::ItemController* controller = Show(c.model, c.centreNode, c.size, centre);
    ASSERT_NE(controller, nullptr);
    // The first frames load what the model asks for (effects, textures).
    const std::vector<uint32_t> frame = Frames(4);
    ASSERT_EQ(frame.size(), static_cast<size_t>(kWidth) * kHeight);
    EXPECT_NE(At(frame, Pixel(centre)), kClear) << "nothing drawn at the centre";
    EXPECT_TRUE(corvidEngRemoveWithItemController(controller, false));
    EXPECT_EQ(At(Frames(1), Pixel(centre)), kClear) << "the model stayed after its removal";
  }
}

TEST_F(SampleModelsOnOpenGl, TheTanksTurretTurnedAQuarterTurnMovesItsGun) {
  crvVec3 centre;
  crv::ItemController* tank = Show(u"data/Models/Sample/Tank/TankEntity.lua", nullptr, 0.0f, centre);
  ASSERT_NE(tank, nullptr);
  // The middle of the gun: halfway from its mantlet to its muzzle.
  crvMat34 gun;
  crvMat34 muzzle;
  tank->getNodeWorldTransformation(gun, crv::FN_ROTATEGUN0, 0);
  tank->getNodeWorldTransformation(muzzle, crv::FN_FIRE0, 0);
  const crvVec3 middle{(gun.translation.x + muzzle.translation.x) / 2, (gun.translation.y + muzzle.translation.y) / 2,
                       (gun.translation.z + muzzle.translation.z) / 2};
  const std::vector<uint32_t> before = Frames(4);
  const auto where = Pixel(middle);
  const uint32_t drawn = At(before, where);
  EXPECT_NE(drawn, kClear) << "the gun is not drawn where its nodes are";
  tank->setNodesHeading(crv::FN_GUNTOWER0, std::numbers::pi_v<float> / 2);
  const std::vector<uint32_t> after = Frames(2);
  EXPECT_NE(At(after, where), drawn) << "the gun stayed where it was";
  // The muzzle went with the turret: it is a quarter turn away from where it was.
  crvMat34 turned;
  tank->getNodeWorldTransformation(turned, crv::FN_FIRE0, 0);
  const float moved = std::hypot(turned.translation.x - muzzle.translation.x, turned.translation.z - muzzle.translation.z);
  EXPECT_GT(moved, 1.0f);
}

TEST_F(SampleModelsOnOpenGl, TheWaterMirrorsTheTankAndTheClearColour) {
  namespace scene = test::water_scene;
  crv::ItemController* controller = scene::BuildScene();
  ASSERT_NE(controller, nullptr);
  const std::vector<uint32_t> frame = Frames(4);
  scene::ExpectReflection(ReflectionPicture());
  std::vector<uint32_t> water;
  for (const crvVec3& point : scene::kWaterPoints) water.push_back(At(frame, Pixel(point)));
  scene::ExpectWaterTone(water);
}

TEST_F(SampleModelsOnOpenGl, TheReflectionShowsTheSkyAsTheEyeMirroredInTheWaterSeesIt) {
  namespace scene = test::water_scene;
  corvidEngScriptEngineExecString(scene::kSkyScript);
  crv::ItemController* controller = scene::BuildScene(scene::kHighEye);
  ASSERT_NE(controller, nullptr);
  Frames(4);
  scene::ExpectMirroredSky(ReflectionPicture());
}

}  // namespace
