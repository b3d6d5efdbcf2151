#pragma once
// The sample oak drawn by a forest group's main pass, the same scene for both graphics interfaces
// (engine_tests draws it on the Direct3D 9 device, engine_dx10_tests on the Direct3D 10 one, both
// on the OpenGL executor offscreen) and the probes both pictures must pass: the crown's leaves
// green from the leaf picture, the trunk drawn below them, the sky around the tree the clear colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/engine/Vegetation/ForestCamera.h"

namespace test::tree_picture {

constexpr uint32_t kWidth = 64, kHeight = 32;
constexpr uint32_t kClear = 0xFF3060C0u;
// Where the group loads its trees from.
constexpr const char* kFolder = "data/models/plantsspt/sample";

// The sample's oak with its pictures and the forest effect, by the names the engine asks for.
inline std::vector<std::pair<std::u16string, std::vector<uint8_t>>> SampleFiles() {
  const auto read = [](const std::string& name) {
    std::ifstream file(std::string(FIELDRUN_SAMPLE_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  std::vector<std::pair<std::u16string, std::vector<uint8_t>>> files;
  for (const char* name : {"oak.spt", "oak_bark.dds", "sample_composite.dds", "sample_composite_normal.dds",
                           "sample_billboards.dds", "sample_billboards_normal.dds", "sample_selfshadow.dds"}) {
    const std::string wanted = std::string(kFolder) + "/" + name;
    files.emplace_back(std::u16string(wanted.begin(), wanted.end()),
                       read(std::string("Models/PlantsSPT/Sample/") + name));
  }
  files.emplace_back(u"Data/Shaders/SpeedTree/SpeedTree.fx", read("shaders/SpeedTree/SpeedTree.fx"));
  files.emplace_back(u"Data/Shaders/SpeedTree\\SpeedTree_common.fxh", read("shaders/SpeedTree/SpeedTree_common.fxh"));
  for (const auto& [name, bytes] : files) EXPECT_FALSE(bytes.empty()) << std::string(name.begin(), name.end());
  return files;
}

// One oak 15 units ahead of a camera 5 units above the ground, lit.
inline void Plant(CSpeedTreeForest& group) {
  std::vector<CSpeedTreeForest::SInstanceParams> placements(1);
  placements[0].m_nBaseIndex = 0;
  placements[0].m_afPos[2] = 15.0f;
  group.AddInstances(placements);
  // A sun from above and behind the camera, with some sky light.
  const float direction[3] = {0.3f, -0.8f, 0.5f}, diffuse[3] = {0.7f, 0.7f, 0.7f}, ambient[3] = {0.4f, 0.4f, 0.4f};
  group.SetLight(direction, diffuse, ambient);
  const Camera camera = LookFrom(0, 5, 0, 0, 0, 1);
  group.SetCamera(camera.position, camera.projection, camera.view, true, true);
}

// The top left kWidth x kHeight pixels of the back buffer of a device model (a Direct3D 9 device,
// or a Direct3D 10 one's Core()) as A8R8G8B8, rows top first; empty when it cannot be read.
template <class DeviceModel>
std::vector<uint32_t> Picture(DeviceModel& device) {
  namespace d3d9 = platform::d3d9;
  const std::shared_ptr<d3d9::Surface> back = device.GetBackBuffer();
  if (!back) return {};
  const d3d9::SurfaceDesc desc = back->GetDesc();
  std::shared_ptr<d3d9::Surface> copy;
  if (desc.width < kWidth || desc.height < kHeight ||
      device.CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, d3d9::Pool::SystemMemory, copy) !=
          d3d9::Result::Ok ||
      device.GetRenderTargetData(*back, *copy) != d3d9::Result::Ok) {
    return {};
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * kWidth, copy->Bytes().data() + y * copy->Pitch(), kWidth * 4);
  }
  // The Direct3D 10 back buffer holds red first.
  if (desc.format == d3d9::Format::A8B8G8R8) {
    for (uint32_t& p : pixels) p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
  }
  return pixels;
}

// The same oak with levels of detail so near that it shows its billboard alone.
inline void PlantAsBillboard(CSpeedTreeForest& group) {
  group.CullEngine().SetLodDistances(2.0f, 4.0f);
  Plant(group);
}

// Red, green and blue of an A8R8G8B8 pixel.
inline int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFFu); }

// `pixels`: kWidth x kHeight, A8R8G8B8, rows top first.
inline void ExpectProbes(const std::vector<uint32_t>& pixels) {
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight) << "no picture";
  const auto at = [&](uint32_t x, uint32_t y) { return pixels[static_cast<size_t>(y) * kWidth + x]; };
  size_t leaves = 0, drawn = 0, green = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t p = at(x, y) | 0xFF000000u;
      if (p == kClear) continue;
      ++drawn;
      if (Channel(p, 8) > Channel(p, 16) + 10 && Channel(p, 8) > Channel(p, 0) + 10) {
        ++leaves;
        green += static_cast<size_t>(Channel(p, 8));
      }
    }
  }
  // The crown covers a good part of the upper half; the sky stays around it.
  EXPECT_GT(leaves, 40u) << drawn << " pixels drawn";
  // The leaf picture's dark greens: the leaf material under white (a missing picture) would light
  // every leaf above 60 in green.
  if (leaves > 0) {
    EXPECT_LT(green / leaves, 55u);
  }
  EXPECT_LT(drawn, static_cast<size_t>(kWidth) * kHeight / 2);
  for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{kWidth - 1, 0u}, std::pair{0u, kHeight - 1}}) {
    EXPECT_EQ(at(x, y) | 0xFF000000u, kClear) << x << ", " << y;
  }
  // The trunk: drawn in the middle columns below the crown, and not leaf-green.
  size_t trunk = 0;
  for (uint32_t y = kHeight / 2 + 2; y < kHeight / 2 + 8; ++y) {
    for (uint32_t x = kWidth / 2 - 2; x < kWidth / 2 + 2; ++x) {
      const uint32_t p = at(x, y) | 0xFF000000u;
      if (p != kClear && !(Channel(p, 8) > Channel(p, 16) + 10 && Channel(p, 8) > Channel(p, 0) + 10)) ++trunk;
    }
  }
  EXPECT_GT(trunk, 3u);
}

// The billboard: one upright quad where the oak stands, about its size (11 units high, 6 wide),
// its bottom at the ground; the sky around it.
inline void ExpectBillboardProbes(const std::vector<uint32_t>& pixels) {
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight) << "no picture";
  const auto drawnAt = [&](uint32_t x, uint32_t y) {
    return (pixels[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u) != kClear;
  };
  size_t drawn = 0;
  uint32_t left = kWidth, right = 0, top = kHeight, bottom = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      if (!drawnAt(x, y)) continue;
      ++drawn;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GT(drawn, 0u) << "no billboard";
  // A solid quad (the effect draws it opaque), centred, as tall as the tree seen from 15 units.
  EXPECT_EQ(drawn, static_cast<size_t>(right - left + 1) * (bottom - top + 1));
  EXPECT_NEAR((left + right) / 2.0, kWidth / 2.0, 1.5);
  EXPECT_NEAR(bottom - top + 1, 22.0, 2.0);
  EXPECT_NEAR(right - left + 1, 24.0, 2.0);
}

}  // namespace test::tree_picture
