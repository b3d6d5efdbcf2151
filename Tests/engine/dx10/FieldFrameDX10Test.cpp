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

#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/dx10/RendererDX9.h"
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

// The rectangle the device's draws kept to last, as each water pass leaves it: smaller than its
// target when the pass's draws kept to the parts of the water that may show.
class ScissorAfterTheWaterPasses : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) override {
    if (kind != crv::EngineEvent::kWaterReflectionDrawn && kind != crv::EngineEvent::kScenePassesDone) return;
    auto* renderer = static_cast<crv::RendererDX9*>(crvMain::pRenderer);
    if (renderer == nullptr || renderer->device() == nullptr) return;
    d3d::DeviceCore& core = renderer->device()->Core();
    const d3d::SurfaceDesc size = core.GetRenderTarget(0)->GetDesc();
    const d3d::Rect rect = core.GetScissorRect();
    const bool cut = rect.left > 0 || rect.top > 0 || rect.right < static_cast<int32_t>(size.width) ||
                     rect.bottom < static_cast<int32_t>(size.height);
    (kind == crv::EngineEvent::kScenePassesDone ? sceneCut : reflectionCut) = cut;
  }
  bool sceneCut = false, reflectionCut = false;
};

// The ground hides most of the field's water from the start view: the surface's own draw and the
// reflection pass keep to rectangles of their targets, and the frame is still the golden one.
TEST_F(FieldFrameDX10, TheWaterAndItsReflectionAreDrawnOnlyWhereTheyMayShow) {
  ASSERT_NO_FATAL_FAILURE(LoadSampleField());
  ScissorAfterTheWaterPasses scissor;
  const std::vector<uint32_t> pixels = Frames(12);
  EXPECT_TRUE(scissor.sceneCut);
  EXPECT_TRUE(scissor.reflectionCut);
  const std::vector<uint8_t> golden = GoldenFrame();
  ASSERT_EQ(golden.size(), pixels.size() * 4);
  EXPECT_TRUE(test::CompareByGoldenRule(pixels, golden.data()).Agrees())
      << "the frame drawn is " << Save(pixels, "fieldrun_dx10_cut_field_frame");
}

}  // namespace
