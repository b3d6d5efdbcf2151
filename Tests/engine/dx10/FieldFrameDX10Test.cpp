// The sample field's frame drawn by the Direct3D 10 renderer as `fieldrun_DX10` draws it
// (tests/engine/dx10/ProgramFrameDX10Fixture.h): the scene script run by the engine, the start
// view of the Direct3D 9 build's golden frame, 640 x 480, compared with that frame by the golden
// rule (tests/engine/dx9/GoldenRule.h).
//
// Disabled until this build draws the sky's cube map of clouds (the texture loader keeps no cube
// maps yet: some 48,000 pixels of the sky differ) and the pond's water passes (some 2,000); the
// ground, roads, crates and light agree already (under 900 pixels differ there).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "platform/D3D9/ImageCodec.h"
#include "tests/engine/dx9/GoldenRule.h"
#include "tests/engine/dx10/ProgramFrameDX10Fixture.h"

namespace {

namespace d3d = platform::d3d9;
namespace fs = std::filesystem;

using FieldFrameDX10 = test::ProgramFrameDX10Test;

TEST_F(FieldFrameDX10, DISABLED_TheFieldsFrameMatchesTheDirect3D9BuildsGoldenImage) {
  ASSERT_NO_FATAL_FAILURE(LoadSampleField());
  const std::vector<uint32_t> pixels = Frames(12);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);
  const fs::path goldenFile = fs::path(FIELDRUN_GOLDEN_FOLDER) / "field_frame.dds";
  std::ifstream file(goldenFile, std::ios::binary);
  ASSERT_TRUE(file) << goldenFile.string();
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::optional<d3d::Image> golden = d3d::ReadDds(std::span<const uint8_t>(bytes));
  ASSERT_TRUE(golden.has_value());
  ASSERT_EQ(golden->format, d3d::Format::A8R8G8B8);
  ASSERT_EQ(golden->width, kWidth);
  ASSERT_EQ(golden->height, kHeight);
  const test::GoldenComparison compared = test::CompareByGoldenRule(pixels, golden->At(0, 0).data());
  EXPECT_TRUE(compared.Agrees()) << compared.outliers << " pixels differ by more than " << test::kGoldenTolerance
                                 << " (at most " << compared.allowed << " may; the largest difference is "
                                 << compared.largest << "); the frame drawn is " << Save(pixels, "fieldrun_dx10_field_frame");
}

}  // namespace

