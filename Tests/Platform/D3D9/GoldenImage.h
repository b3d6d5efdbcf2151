#pragma once
// tests::d3d9::CompareWithGolden: a picture drawn through the Direct3D 9 layer against its golden
// image (an uncompressed A8R8G8B8 DDS file of the same size). Every channel of every pixel must lie
// within the tolerance, except at most the given share of the pixels (the freedom OpenGL leaves
// drivers in filtering and interpolation). On a failure the picture drawn and a difference image
// (each channel's difference times four) are written to a folder of that name in the test's
// temporary folder and named in the failure. With FIELDRUN_UPDATE_GOLDEN set (not "0") the
// picture is written as the golden image instead; the caller then skips its test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/ImageCodec.h"

namespace tests::d3d9 {

enum class GoldenOutcome { Matched, Updated, Failed };

inline GoldenOutcome CompareWithGolden(platform::d3d9::Device& device, const platform::d3d9::Surface& shot,
                                       const std::filesystem::path& goldenFile, int tolerance, double outlierShare,
                                       const std::string& folderName) {
  namespace d3d = platform::d3d9;
  namespace fs = std::filesystem;
  if (const char* update = std::getenv("FIELDRUN_UPDATE_GOLDEN"); update && *update && std::string(update) != "0") {
    const d3d::Result saved = d3d::SaveSurfaceToFile(goldenFile.string(), d3d::ImageFileFormat::Dds, shot, nullptr);
    EXPECT_EQ(saved, d3d::Result::Ok) << "the golden image " << goldenFile.string() << " could not be written";
    return saved == d3d::Result::Ok ? GoldenOutcome::Updated : GoldenOutcome::Failed;
  }
  const d3d::SurfaceDesc desc = shot.GetDesc();
  const uint32_t width = desc.width, height = desc.height;
  std::ifstream file(goldenFile, std::ios::binary);
  if (!file) {
    ADD_FAILURE() << "no golden image at " << goldenFile.string() << " (FIELDRUN_UPDATE_GOLDEN=1 makes it)";
    return GoldenOutcome::Failed;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::optional<d3d::Image> golden = d3d::ReadDds(std::span<const uint8_t>(bytes));
  if (!golden || golden->format != d3d::Format::A8R8G8B8 || golden->width != width || golden->height != height ||
      desc.format != d3d::Format::A8R8G8B8) {
    ADD_FAILURE() << goldenFile.string() << " is no A8R8G8B8 image of " << width << " x " << height
                  << " (or the picture drawn is not one)";
    return GoldenOutcome::Failed;
  }
  std::shared_ptr<d3d::Surface> difference;
  EXPECT_EQ(device.CreateOffscreenPlainSurface(width, height, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, difference),
            d3d::Result::Ok);
  size_t outliers = 0;
  int largest = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t drawn = 0, expected = 0;
      std::memcpy(&drawn, shot.Bytes().data() + y * shot.Pitch() + x * 4, 4);
      std::memcpy(&expected, golden->At(0, 0).data() + (static_cast<size_t>(y) * width + x) * 4, 4);
      uint32_t shown = 0xFF000000u;
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int delta = std::abs(static_cast<int>((drawn >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF));
        most = std::max(most, delta);
        if (shift < 24) shown |= static_cast<uint32_t>(std::min(delta * 4, 255)) << shift;
      }
      if (difference) std::memcpy(difference->MutableBytes().data() + y * difference->Pitch() + x * 4, &shown, 4);
      largest = std::max(largest, most);
      if (most > tolerance) ++outliers;
    }
  }
  const auto allowed = static_cast<size_t>(outlierShare * width * height);
  if (outliers <= allowed) return GoldenOutcome::Matched;
  const fs::path folder = fs::path(testing::TempDir()) / folderName;
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path drawnFile = folder / "drawn.dds", differenceFile = folder / "difference.dds";
  d3d::SaveSurfaceToFile(drawnFile.string(), d3d::ImageFileFormat::Dds, shot, nullptr);
  if (difference) d3d::SaveSurfaceToFile(differenceFile.string(), d3d::ImageFileFormat::Dds, *difference, nullptr);
  ADD_FAILURE() << outliers << " pixels differ from " << goldenFile.string() << " by more than " << tolerance
                << " in a channel (at most " << allowed << " may; the largest difference is " << largest
                << "); the picture drawn is " << drawnFile.string() << ", the difference " << differenceFile.string();
  return GoldenOutcome::Failed;
}

}  // namespace tests::d3d9
