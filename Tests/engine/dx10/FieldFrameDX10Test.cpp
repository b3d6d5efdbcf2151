// The sample field's frame drawn by the Direct3D 10 renderer as `fieldrun_DX10` draws it
// (tests/engine/dx10/ProgramFrameDX10Fixture.h): the scene script run by the engine, the start
// view of the Direct3D 9 build's golden frame, 640 x 480, compared with that frame by the golden
// rule (tests/engine/dx9/GoldenRule.h).
#include <gtest/gtest.h>

#include <cstddef>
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

// The golden frame's pixels (A8R8G8B8 bytes), empty with a failure when it cannot be read.
std::vector<uint8_t> GoldenFrame() {
  const fs::path goldenFile = fs::path(FIELDRUN_GOLDEN_FOLDER) / "field_frame.dds";
  std::ifstream file(goldenFile, std::ios::binary);
  EXPECT_TRUE(file) << goldenFile.string();
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::optional<d3d::Image> golden = d3d::ReadDds(std::span<const uint8_t>(bytes));
  const bool fits = golden.has_value() && golden->format == d3d::Format::A8R8G8B8 &&
                    golden->width == test::ProgramFrameDX10Test::kWidth &&
                    golden->height == test::ProgramFrameDX10Test::kHeight;
  EXPECT_TRUE(fits) << goldenFile.string() << " is no A8R8G8B8 frame of the test's size";
  return fits ? golden->At(0, 0) : std::vector<uint8_t>{};
}

TEST_F(FieldFrameDX10, TheFieldsFrameMatchesTheDirect3D9BuildsGoldenImage) {
  ASSERT_NO_FATAL_FAILURE(LoadSampleField());
  const std::vector<uint32_t> pixels = Frames(12);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);
  const std::vector<uint8_t> golden = GoldenFrame();
  ASSERT_EQ(golden.size(), pixels.size() * 4);
  const test::GoldenComparison compared = test::CompareByGoldenRule(pixels, golden.data());
  EXPECT_TRUE(compared.Agrees()) << compared.outliers << " pixels differ by more than " << test::kGoldenTolerance
                                 << " (at most " << compared.allowed << " may; the largest difference is "
                                 << compared.largest << "); the frame drawn is " << Save(pixels, "fieldrun_dx10_field_frame");
}

}  // namespace
