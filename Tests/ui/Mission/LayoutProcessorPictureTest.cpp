// The move preview on screen: a move processor over the sample field, fed the screen points of a
// hover and a drag as the mouse would give them, fits two companies along the drag with the layout
// mapper; once the display commands ran, both footprints stand where the processor's layout puts
// them, in the preview colour, and after the accepted preview goes the ground shows again. Pixels
// are probed inside the footprints' projections (8 of 255 per channel, as the sample scene's
// golden test).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "tests/dsp/Units/UnitsPictureFixture.h"
#include "ui/Mission/LayoutMapper.h"
#include "ui/Mission/Phantom.h"
#include "ui/Mission/UILayoutProcessor.h"

namespace mission {
namespace {

constexpr int kTolerance = 8;

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kTolerance) return false;
  }
  return true;
}

class OpenField : public MapperHud {
 public:
  int32_t battleGridCell(float x, float y) const override { return (x < 0 || y < 0 || x >= 64 || y >= 64) ? -1 : 0; }
  bool isInPlayableZone(float, float) const override { return true; }
  std::optional<std::pair<float, float>> startPoint(int32_t, bool) const override { return std::nullopt; }
};

// The engine back end whose ground pick walks the pick ray down to the landscape's heights: the
// physics terrain the engine's own pick traces is built by a battle's start, which this test has not.
class RayPickGraphics : public dsp::CrvInterfaceGraphic {
 public:
  crvVec3* GetPickedLocation(crvVec3* out, int32_t x, int32_t y) override {
    crvVec3 p;
    crvVec3 d;
    GetPickRay(x, y, &p, &d);
    *out = {};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length == 0.0f) return out;
    const crvVec3 step{d.x * 0.05f / length, d.y * 0.05f / length, d.z * 0.05f / length};
    for (int i = 0; i < 40000; ++i) {
      if (p.y <= GetHeight(p.x, p.z)) {
        *out = p;
        return out;
      }
      p = {p.x + step.x, p.y + step.y, p.z + step.z};
    }
    return out;
  }
};

class LayoutProcessorPictureTest : public test::UnitsPictureTest {
 protected:
  void SetUp() override {
    test::UnitsPictureTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    LookAt({32.0f, 46.0f, 8.0f}, {32.0f, 0.0f, 34.0f});
  }
  // Two rows of two, 7 x 7 with the margins, facing east, front centre at (x, y).
  static std::unique_ptr<logic::Shape> Rows(float x, float y) {
    auto shape = std::make_unique<logic::RectangularShape>();
    shape->width = 6.0f;
    shape->space = 3.0f;
    shape->row_space = 2.0f;
    shape->setUnitCount(4, 2.0f);
    shape->setPosition(x, y, 0.0f);
    return shape;
  }
  kv::XPoint ScreenOf(float x, float y) {
    crvVec3 screen;
    graphics.GetScreenPosition(&screen, x, graphics.GetHeight(x, y), y);
    return kv::XPoint{int32_t(screen.x), int32_t(screen.y)};
  }
  uint32_t Pixel(const std::vector<uint32_t>& frame, float x, float y) {
    crvVec3 screen;
    graphics.GetScreenPosition(&screen, x, graphics.GetHeight(x, y), y);
    return At(frame, screen);
  }
  // The probe of a footprint: 2 m to the right of its centre (half a depth behind the shape's
  // front centre), off the central marker's arrow, which stands on the anchor and so on the
  // footprint of a company whose cell is the grid's middle one.
  static void Centre(const logic::Shape& shape, float& x, float& y) {
    const float half = shape.getSize().x * 0.5f;
    const float direction = shape.getDirection();
    x = shape.getX() - std::cos(direction) * half + std::sin(direction) * 2.0f;
    y = shape.getY() - std::sin(direction) * half - std::cos(direction) * 2.0f;
  }
  OpenField field;
  RayPickGraphics picker;
};

TEST_F(LayoutProcessorPictureTest, ADragFitsTheFootprintsWhereTheLayoutPutsThemAndTheAcceptedPreviewFades) {
  const std::vector<uint32_t> ground = Frames(3);
  logic::Layout selection;
  selection.setShape(1, Rows(12.0f, 10.0f));
  selection.setShape(2, Rows(12.0f, 20.0f));
  selection.transform(12.0f, 15.0f, 0.0f, false);

  auto processor = std::make_unique<UILayoutMoveProcessor>(nullptr, &picker, &dispatcher);
  processor->Init(selection, std::make_unique<LayoutMapper>(field, [](int32_t) { return 1; }));
  processor->Show();
  // Hover over (32, 34), press there and drag northwards to (32, 46).
  const kv::XPoint anchor = ScreenOf(32.0f, 34.0f);
  processor->DragTo(anchor, 0);
  processor->DragTo(anchor, 1);
  processor->DragTo(ScreenOf(32.0f, 46.0f), 1);
  RunCommands();
  const std::vector<uint32_t> placed = Frames(3);

  const logic::Layout& layout = processor->GetLayout();
  ASSERT_EQ(layout.size(), 2u);
  EXPECT_NEAR(processor->anchorGroundX(), 32.0f, 0.5f);
  EXPECT_NEAR(processor->anchorGroundY(), 34.0f, 0.5f);
  float xs[2] = {};
  float ys[2] = {};
  int i = 0;
  for (int32_t id : layout.getCompanyIds()) {
    const logic::Shape& shape = *layout.getShape(id);
    EXPECT_NEAR(shape.getDirection(), test::kHalfPi, 0.02f) << "facing along the drag";
    const Phantom& phantom = *processor->phantoms().at(id);
    EXPECT_NEAR(phantom.current().x, shape.getX(), 1e-3f);
    EXPECT_NEAR(phantom.current().y, shape.getY(), 1e-3f);
    float cx = 0.0f;
    float cy = 0.0f;
    Centre(shape, cx, cy);
    xs[i] = cx;
    ys[i++] = cy;
    EXPECT_FALSE(Near(Pixel(ground, cx, cy), kPhantomColour)) << "the bare ground differs";
    const uint32_t on = Pixel(placed, cx, cy);
    EXPECT_TRUE(Near(on, kPhantomColour)) << std::hex << on << " for company " << id << " at " << std::dec << cx
                                          << ", " << cy << "; the frame: " << SaveShot("preview_placed");
  }
  EXPECT_GT(std::fabs(xs[0] - xs[1]), 6.0f) << "side by side across the drag";

  processor->Accept();
  processor.reset();
  RunCommands();
  const std::vector<uint32_t> after = Frames(3);
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(Near(Pixel(after, xs[k], ys[k]), Pixel(ground, xs[k], ys[k])))
        << std::hex << Pixel(after, xs[k], ys[k]) << "; the frame: " << SaveShot("preview_gone");
  }
}

}  // namespace
}  // namespace mission
