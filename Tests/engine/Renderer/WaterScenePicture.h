#pragma once
// A small scene with water that both renderers draw through the program's start (the sample's
// folder, the OpenGL executor offscreen): the sample's water effect at the sample field's level
// and colour under the sample's tank, seen at a grazing look across the water, cleared to a red
// that nothing in the scene has, so that the water shows the reflection pass's picture by its
// tone. The tests of each renderer probe the same things: the reflection target was drawn (it
// holds the clear colour: the sample's models have no reflection pass, their materials' names ask
// for none), and the water's pixels have the tone that only the reflection gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/ItemController.h"
#include "platform/D3D9/D3D9Resources.h"

namespace test::water_scene {

constexpr uint32_t kClear = 0xFFC02818u;
constexpr uint32_t kWidth = 640, kHeight = 480;
constexpr const char16_t* kTank = u"data/Models/Sample/Tank/TankEntity.lua";
// The light and the water as the sample field's script sets them.
constexpr const char16_t* kSceneScript =
    u"setSunLightDir(-0.45, -0.8, 0.4)\n"
    u"setSunLightDiffuse(0.85, 0.8, 0.72)\n"
    u"setSunLightAmbient(0.36, 0.38, 0.44)\n"
    u"local waterSurface = CreateShaderParametersSet()\n"
    u"waterSurface:SetName(\"test_scene_water\")\n"
    u"setWater(\"data/shaders/water.fx\", \"test_scene_water\", -0.6, 0.16, 0.32, 0.36, 0.3, 1, 1, 1, 1, 0.7)\n";
inline const crvVec3 kEye{0.0f, 2.5f, -18.0f};
inline const crvVec3 kTarget{0.0f, 0.0f, 0.0f};
// Points on the water where no mirror image of the tank falls: left and right of it, nearer.
inline const std::vector<crvVec3> kWaterPoints{{-9.0f, -0.6f, -6.0f}, {9.0f, -0.6f, -6.0f}, {-6.0f, -0.6f, -10.0f}};

// The scene on the started engine: the clear colour, the light and the water, the tank at the
// origin and the camera at kEye looking at kTarget. The tank's controller (null when it failed).
inline crv::ItemController* BuildScene() {
  corvidEngSetClearColor(kClear);
  corvidEngScriptEngineExecString(kSceneScript);
  crv::ItemController* tank = corvidEngCreateItemController(kTank);
  if (tank != nullptr) tank->setPosition({0.0f, 0.0f, 0.0f});
  const crvVec3 forward{kTarget.x - kEye.x, kTarget.y - kEye.y, kTarget.z - kEye.z};
  crvMat34 view;
  view.z = forward * (1.0f / std::sqrt(forward.dot(forward)));
  const crvVec3 right = crvVec3{0.0f, 1.0f, 0.0f}.cross(view.z);
  view.x = right * (1.0f / std::sqrt(right.dot(right)));
  view.y = view.z.cross(view.x);
  view.translation = kEye;
  corvidEngSetCameraTransformation(view);
  return tank;
}

// A read-back surface's pixels as A8R8G8B8 rows (a Direct3D 10 target holds them red first).
inline std::vector<uint32_t> PixelsOf(const platform::d3d9::Surface& copy) {
  const platform::d3d9::SurfaceDesc desc = copy.GetDesc();
  std::vector<uint32_t> pixels(static_cast<size_t>(desc.width) * desc.height);
  for (uint32_t y = 0; y < desc.height; ++y) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * desc.width, copy.Bytes().data() + y * copy.Pitch(),
                static_cast<size_t>(desc.width) * 4);
  }
  if (desc.format == platform::d3d9::Format::A8B8G8R8) {
    for (uint32_t& p : pixels) p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
  }
  return pixels;
}

// The clear colour's tone dominates where the water mirrors it: red above green and blue.
inline bool Reddish(uint32_t argb) {
  const uint32_t r = argb >> 16 & 0xFFu, g = argb >> 8 & 0xFFu, b = argb & 0xFFu;
  return r > g + 16 && r > b + 16;
}

// The share of the picture's pixels (A8R8G8B8) that are not the clear colour.
inline double DrawnShare(const std::vector<uint32_t>& picture) {
  if (picture.empty()) return 0.0;
  size_t drawn = 0;
  for (uint32_t p : picture) drawn += (p | 0xFF000000u) != kClear ? 1 : 0;
  return static_cast<double>(drawn) / static_cast<double>(picture.size());
}

// The reflection target's picture: the screen's size, cleared to the clear colour by its pass.
inline void ExpectReflection(const std::vector<uint32_t>& reflection) {
  ASSERT_EQ(reflection.size(), static_cast<size_t>(kWidth) * kHeight);
  EXPECT_EQ(DrawnShare(reflection), 0.0) << "the pass cleared the target to the clear colour";
}

// The frame's water pixels (given by the caller at kWaterPoints' places) show the mirrored red.
inline void ExpectWaterTone(const std::vector<uint32_t>& waterPixels) {
  for (size_t i = 0; i < waterPixels.size(); ++i) {
    EXPECT_TRUE(Reddish(waterPixels[i])) << "water point " << i << ": " << std::hex << waterPixels[i];
    EXPECT_NE(waterPixels[i] | 0xFF000000u, kClear) << "water point " << i << " is drawn";
  }
}

}  // namespace test::water_scene
