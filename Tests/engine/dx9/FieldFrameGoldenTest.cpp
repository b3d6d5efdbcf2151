// A frame of the program itself: the sample field's scene script run by the engine, drawn by
// crv::RendererDX9 with its render lists and passes through the Direct3D 9 layer on an offscreen
// OpenGL context (tests/engine/dx9/ProgramFrameFixture.h), from the scenario's start view, 640 x
// 480 (the smallest display mode), as `fieldrun` draws it. The frame is compared with a golden
// image by the golden rule (tests/engine/dx9/GoldenRule.h). On a failure the picture drawn is
// written to the test's temporary folder, named in the message.
//
// To make the golden image again after a deliberate change of the scene, the effects or the
// engine's drawing, run
//     FIELDRUN_UPDATE_GOLDEN=1 build/test/bin/engine_tests --gtest_filter='FieldFrameOnOpenGl.*'
// look at Tests/engine/dx9/Golden/field_frame.dds and commit it; the test then reports itself
// skipped. The Direct3D 10 build's field frame (engine_dx10_tests, FieldFrameDX10) is compared
// with the same image.
//
// Without an OpenGL context the test is skipped, except when CI=true: a machine that cannot draw
// must not pass for one that can.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/ItemController.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/ImageCodec.h"
#include "tests/engine/dx9/FieldStartView.h"
#include "tests/engine/dx9/GoldenRule.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"

namespace {

namespace d3d = platform::d3d9;
namespace fs = std::filesystem;

const fs::path kGolden = fs::path(FIELDRUN_GOLDEN_FOLDER) / "field_frame.dds";
const float* const kStartView = test::kFieldStartView;

class FieldFrameOnOpenGl : public test::ProgramFrameTest {
 protected:
  FieldFrameOnOpenGl() : ProgramFrameTest(d3d::DrawBackEnd::OpenGl) {}

  // The field's scene from the start view.
  void LoadField() {
    ASSERT_TRUE(corvidEngInsertItemFromFile(u"data/scenes/sample_field.lua"));
    corvidEngInvokeEvent(18, 0, nullptr);
    corvidEngInvokeEvent(12, 0, nullptr);
    PlaceCamera({kStartView[9], kStartView[10], kStartView[11]}, {kStartView[0], kStartView[1], kStartView[2]},
                {kStartView[3], kStartView[4], kStartView[5]}, {kStartView[6], kStartView[7], kStartView[8]});
  }
};

TEST_F(FieldFrameOnOpenGl, TheProgramsFrameOfTheSampleFieldMatchesItsGoldenImage) {
  LoadField();
  // The first frames load what the scene asks for (effects, textures).
  const std::vector<uint32_t> pixels = Frames(12);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);
  if (const char* update = std::getenv("FIELDRUN_UPDATE_GOLDEN"); update && *update && std::string(update) != "0") {
    ASSERT_EQ(d3d::SaveSurfaceToFile(kGolden.string(), d3d::ImageFileFormat::Dds, *m_shot, nullptr), d3d::Result::Ok);
    GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the golden image was written to " << kGolden.string()
                 << "; look at it and commit it";
  }
  std::vector<uint8_t> bytes;
  {
    std::error_code error;
    const auto size = fs::file_size(kGolden, error);
    ASSERT_FALSE(error) << "no golden image at " << kGolden.string() << " (FIELDRUN_UPDATE_GOLDEN=1 makes it)";
    bytes.resize(static_cast<size_t>(size));
    FILE* file = std::fopen(kGolden.string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
  }
  const std::optional<d3d::Image> golden = d3d::ReadDds(std::span<const uint8_t>(bytes));
  ASSERT_TRUE(golden.has_value());
  ASSERT_EQ(golden->format, d3d::Format::A8R8G8B8);
  ASSERT_EQ(golden->width, kWidth);
  ASSERT_EQ(golden->height, kHeight);
  const test::GoldenComparison compared = test::CompareByGoldenRule(pixels, golden->At(0, 0).data());
  if (compared.Agrees()) return;
  const fs::path drawn = fs::path(testing::TempDir()) / "fieldrun_field_frame.dds";
  d3d::SaveSurfaceToFile(drawn.string(), d3d::ImageFileFormat::Dds, *m_shot, nullptr);
  ADD_FAILURE() << compared.outliers << " pixels differ by more than " << test::kGoldenTolerance << " (at most "
                << compared.allowed << " may; the largest difference is " << compared.largest << "); the frame drawn is "
                << drawn.string();
}

// What of the water the frame's camera may see, taken once its scene passes are drawn (its list
// still full): the parts the renderer keeps of the surface.
class WaterPartsOfTheFrame : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) override {
    crv::Renderer* renderer = crv::Renderer::instance();
    crv::CameraWater* water = renderer != nullptr ? renderer->waterMainCamera() : nullptr;
    if (kind != crv::EngineEvent::kScenePassesDone || water == nullptr) return;
    float low = 0.0f, high = 0.0f;
    known = renderer->waterPartsShown(*water, 1.0f / 16777216.0f, parts, low, high);
  }
  bool Shows(float x, float z) const {
    return std::any_of(parts.begin(), parts.end(),
                       [x, z](const crv::GroundBox& b) { return x >= b.x0 && x <= b.x1 && z >= b.z0 && z <= b.z1; });
  }
  bool known = false;
  std::vector<crv::GroundBox> parts;
};

// The scene's ground mesh hides the water under the field from the start view; the pond (dug below
// the water at 94, 54) and the water beyond the ground's far edge stay.
TEST_F(FieldFrameOnOpenGl, TheWaterUnderTheFieldIsLeftOutAndThePondKept) {
  LoadField();
  WaterPartsOfTheFrame water;
  Frames(3);
  ASSERT_TRUE(water.known);
  EXPECT_TRUE(water.Shows(94.0f, 54.0f));
  EXPECT_TRUE(water.Shows(100.0f, 1000.0f));
  EXPECT_FALSE(water.Shows(32.0f, 32.0f));
  EXPECT_FALSE(water.Shows(0.0f, 10.0f));
}

// Where a pixel of the start view meets the level plane at `height`, for a vertical field of view
// of 60 degrees; false above the horizon.
bool OnThePlane(float x, float y, float height, crvVec3& ground) {
  const crvVec3 right{kStartView[0], kStartView[1], kStartView[2]};
  const crvVec3 up{kStartView[3], kStartView[4], kStartView[5]};
  const crvVec3 ahead{kStartView[6], kStartView[7], kStartView[8]};
  const crvVec3 eye{kStartView[9], kStartView[10], kStartView[11]};
  const float top = std::tan(30.0f * 3.14159265f / 180.0f);
  const float aspect = static_cast<float>(test::ProgramFrameTest::kWidth) / test::ProgramFrameTest::kHeight;
  const float across = (2.0f * x / test::ProgramFrameTest::kWidth - 1.0f) * top * aspect;
  const float along = (1.0f - 2.0f * y / test::ProgramFrameTest::kHeight) * top;
  const crvVec3 ray = ahead + right * across + up * along;
  if (ray.y >= 0.0f) return false;
  ground = eye + ray * ((height - eye.y) / ray.y);
  return true;
}

// The marks the "sample_field" scenario's start-up commands put beside the crates change the
// ground's pixels where they lie and nowhere else (the ground does not move between frames; the
// sky's clouds and the pond's ripples do, so only the ground around the crates is compared). They stand where the display layer puts them:
// on items, through the items' controllers (a small cube each, as a unit would be, drawn in both
// frames). The fire range is red, the ring green.
TEST_F(FieldFrameOnOpenGl, TheSelectionRingAndTheFireRangeDrawBesideTheCrates) {
  LoadField();
  const crvVec3 kCrates{25.0f, 0.0f, -8.0f};
  const crvVec3 ringAt{28.5f, 0.0f, -6.5f};
  const crvVec3 rangeAt{20.5f, 0.0f, -2.0f};
  crv::ItemController* selected = corvidEngCreateCubeItemController(0.3f, 0.3f, 0.3f, 0xFF808080u);
  ASSERT_NE(selected, nullptr);
  selected->setPosition(ringAt);
  selected->setSelectionRadius(1.5f);
  crv::ItemController* firing = corvidEngCreateCubeItemController(0.3f, 0.3f, 0.3f, 0xFF808080u);
  ASSERT_NE(firing, nullptr);
  firing->setPosition(rangeAt);
  const std::vector<uint32_t> without = Frames(12);
  const std::shared_ptr<d3d::Surface> shotWithout = m_shot;
  selected->setSelection(true, 0xFF20E040u);
  firing->setFireRange(2.0f, 4.0f, 6.2831855f, static_cast<int32_t>(0xFFE04020u));
  const std::vector<uint32_t> with = Frames(4);
  ASSERT_EQ(without.size(), with.size());
  ASSERT_EQ(with.size(), static_cast<size_t>(kWidth) * kHeight);
  const auto channel = [](uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); };
  const auto distance = [](const crvVec3& a, const crvVec3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
  size_t redderOnTheRange = 0, greenerOnTheRing = 0, changedElsewhere = 0;
  // The marks float above the ground (the ring by 0.5 to 1, the range's outline by 0.5): a pixel
  // is taken for a mark's when the mark's area holds the point it shows on the ground or on the
  // plane 1.05 above it.
  const auto within = [&](float x, float y, const crvVec3& centre, float from, float to) {
    for (const float height : {0.0f, 1.05f}) {
      crvVec3 at;
      if (!OnThePlane(x, y, height, at)) return false;
      const float d = distance(at, centre);
      if (d > from && d < to) return true;
    }
    return false;
  };
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      crvVec3 ground;
      if (!OnThePlane(px, py, 0.0f, ground)) continue;
      const uint32_t before = without[static_cast<size_t>(y) * kWidth + x];
      const uint32_t after = with[static_cast<size_t>(y) * kWidth + x];
      if ((before & 0xFFFFFFu) == (after & 0xFFFFFFu)) continue;
      // The range's bands lie along its edges, 2 and 4 from its unit; the ring's band inside its
      // radius, the faint disc within.
      if (within(px, py, rangeAt, 1.4f, 4.8f)) {
        if (channel(after, 16) - channel(before, 16) > 20) ++redderOnTheRange;
      } else if (within(px, py, ringAt, -1.0f, 1.7f)) {
        if (channel(after, 8) - channel(before, 8) > 20) ++greenerOnTheRing;
      } else if (distance(ground, kCrates) < 20.0f) {
        ++changedElsewhere;
      }
    }
  }
  EXPECT_GT(redderOnTheRange, 150u) << "the fire range did not draw";
  EXPECT_GT(greenerOnTheRing, 40u) << "the selection ring did not draw";
  EXPECT_LT(changedElsewhere, 20u) << "the marks drew away from their units";
  if (HasFailure()) {
    const std::string after = SaveShot("fieldrun_field_marks");
    m_shot = shotWithout;
    ADD_FAILURE() << "the frames drawn are " << SaveShot("fieldrun_field_without_marks") << " and " << after;
  }
}

}  // namespace
