#pragma once
// A small scene with water that both renderers draw through the program's start (the sample's
// folder, the OpenGL executor offscreen): the sample's water effect at the sample field's level
// and colour under the sample's tank, seen at a grazing look across the water, cleared to a red
// that nothing in the scene has, so that the water shows the reflection pass's picture by its
// tone. The tests of each renderer probe the same things: the reflection target was drawn (it
// holds the clear colour: the sample's models have no reflection pass, their materials' names ask
// for none), and the water's pixels have the tone that only the reflection gives them. Under the
// sample's sky the reflection target holds the sky as the eye mirrored in the water sees it.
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

// The sample field's sky dome (its radius past the far plane a camera starts with) and fog colour,
// which the sky takes at its horizon, over the same scene, and an eye that looks down at the water
// more steeply, 24 degrees.
constexpr const char16_t* kSkyScript =
    u"setSkyBox(0, -100, 0, 1400, \"data/scenes/sky.dds\", 48)\n"
    u"setFogColor(0.72, 0.78, 0.86)\n";
inline const crvVec3 kHighEye{0.0f, 8.0f, -18.0f};

// The scene on the started engine: the clear colour, the light and the water, the tank at the
// origin and the camera at `eye` looking at kTarget. The tank's controller (null when it failed).
inline crv::ItemController* BuildScene(const crvVec3& eye = kEye) {
  corvidEngSetClearColor(kClear);
  corvidEngScriptEngineExecString(kSceneScript);
  crv::ItemController* tank = corvidEngCreateItemController(kTank);
  if (tank != nullptr) tank->setPosition({0.0f, 0.0f, 0.0f});
  const crvVec3 forward{kTarget.x - eye.x, kTarget.y - eye.y, kTarget.z - eye.z};
  crvMat34 view;
  view.z = forward * (1.0f / std::sqrt(forward.dot(forward)));
  const crvVec3 right = crvVec3{0.0f, 1.0f, 0.0f}.cross(view.z);
  view.x = right * (1.0f / std::sqrt(right.dot(right)));
  view.y = view.z.cross(view.x);
  view.translation = eye;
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

// The reflection target under the sky, seen from kHighEye mirrored under the water: that eye looks
// up as steeply as kHighEye looks down, so the dome fills the whole picture (the eye itself would
// see the dome's open bottom, the clear colour, below the top rows) and the sky rises towards the
// zenith upwards in the picture: the top rows are less red than the pale horizon of the bottom.
// The Direct3D 9 renderer draws only the part of the target the water surface can sample.
inline void ExpectMirroredSky(const std::vector<uint32_t>& reflection) {
  ASSERT_EQ(reflection.size(), static_cast<size_t>(kWidth) * kHeight);
  // A back end may leave the few rows at the edge that the surface cannot sample undrawn.
  EXPECT_GT(DrawnShare(reflection), 0.95) << "the mirrored eye sees the sky everywhere";
  const auto meanRed = [&reflection](uint32_t firstRow) {
    uint64_t sum = 0;
    for (uint32_t y = firstRow; y < firstRow + 40; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) sum += reflection[static_cast<size_t>(y) * kWidth + x] >> 16 & 0xFFu;
    }
    return static_cast<double>(sum) / (40.0 * kWidth);
  };
  EXPECT_LT(meanRed(0) + 40.0, meanRed(kHeight - 40)) << "the zenith's deep blue is at the top";
}

// The frame's water pixels (given by the caller at kWaterPoints' places) show the mirrored red.
inline void ExpectWaterTone(const std::vector<uint32_t>& waterPixels) {
  for (size_t i = 0; i < waterPixels.size(); ++i) {
    EXPECT_TRUE(Reddish(waterPixels[i])) << "water point " << i << ": " << std::hex << waterPixels[i];
    EXPECT_NE(waterPixels[i] | 0xFF000000u, kClear) << "water point " << i << " is drawn";
  }
}

}  // namespace test::water_scene
