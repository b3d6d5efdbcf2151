// The formation preview on screen: two phantoms of the sample field, drawn by the engine's
// Direct3D 9 back end on an offscreen OpenGL context, glide to their targets under an update
// command and lie there in the preview colour, the central marker between them; half a second
// after a disappear command the ground shows again where they were. Pixels are probed at the
// footprints' projected centres, within the tolerance of the sample scene's golden test (8 of 255
// per channel).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "dsp/Controllers/CrvController.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Units/UnitsPictureFixture.h"
#include "ui/Mission/DspPhantomUpdater.h"
#include "ui/Mission/Phantom.h"

namespace mission {
namespace {

constexpr int kTolerance = 8;
constexpr float kFacing = test::kHalfPi;  // north, +y

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kTolerance) return false;
  }
  return true;
}

class PhantomPictureTest : public test::UnitsPictureTest {
 protected:
  void SetUp() override {
    test::UnitsPictureTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    LookAt({32.0f, 46.0f, 8.0f}, {32.0f, 0.0f, 34.0f});
  }
  // Two rows of two, 7 x 7 with the margins, its front centre at (x, y).
  static std::unique_ptr<logic::Shape> Rows(float x, float y) {
    auto shape = std::make_unique<logic::RectangularShape>();
    shape->width = 6.0f;
    shape->space = 3.0f;
    shape->row_space = 2.0f;
    shape->setUnitCount(4, 2.0f);
    shape->setPosition(x, y, kFacing);
    return shape;
  }
  logic::Layout Targets() {
    logic::Layout layout;
    layout.setShape(1, Rows(22.0f, 40.0f));
    layout.setShape(2, Rows(42.0f, 40.0f));
    layout.transform(32.0f, 40.0f, kFacing, false);
    return layout;
  }
  // The pixel under the map point.
  uint32_t Pixel(const std::vector<uint32_t>& frame, float x, float y) {
    crvVec3 screen;
    graphics.GetScreenPosition(&screen, x, graphics.GetHeight(x, y), y);
    return At(frame, screen);
  }
};

TEST_F(PhantomPictureTest, PhantomsStandAtTheirTargetsInThePreviewColourAndTheGroundShowsAgainAfterTheFade) {
  test::LogCapture log;
  const std::vector<uint32_t> ground = Frames(3);
  logic::Layout start;
  start.setShape(1, Rows(18.0f, 22.0f));
  start.setShape(2, Rows(46.0f, 22.0f));
  start.transform(32.0f, 22.0f, kFacing, false);
  std::map<int32_t, Phantom*> phantoms;
  for (int32_t id : {1, 2}) {
    // A company prototype without a phantom model (the dummy): the footprint alone.
    phantoms[id] = new Phantom(start.getX(), start.getY(), start.getAngle(), 0, Phantom::kFrontCentre,
                               *start.getShape(id), kPhantomColour, true, -1, id, &graphics, &dispatcher);
    phantoms[id]->Update();
  }
  auto* marker = new CentralMarker(&graphics);
  marker->Create();
  marker->SetPosition(32.0f, 36.0f, kFacing);
  ASSERT_NE(dynamic_cast<dsp::CrvBaseController*>(marker->controller()), nullptr);
  EXPECT_EQ(log.Text().find(u"CreateItem"), std::u16string::npos) << "the pointer model is the sample's";

  const logic::Layout targets = Targets();
  dsp::CmdQueue::getInstance()->PushLocked(
      new DspPhantomUpdater(targets, phantoms, DspPhantomUpdater::kUpdate, nullptr, false));
  RunCommands();
  const std::vector<uint32_t> placed = Frames(3);
  for (const auto& [id, phantom] : phantoms) {
    const logic::Shape& target = *targets.getShape(id);
    EXPECT_EQ(phantom->current().x, target.getX());
    EXPECT_EQ(phantom->current().y, target.getY());
    // The footprint's centre lies half a depth behind the front centre.
    const float cy = target.getY() - phantom->depth() * 0.5f;
    const uint32_t on = Pixel(placed, target.getX(), cy);
    EXPECT_TRUE(Near(on, kPhantomColour)) << std::hex << on << " for company " << id << "; the frame: "
                                          << SaveShot("phantoms_placed");
    EXPECT_TRUE(Near(Pixel(placed, target.getX(), cy - 12.0f), Pixel(ground, target.getX(), cy - 12.0f)))
        << "the ground beyond the footprint is as it was";
  }
  const uint32_t pointer = Pixel(placed, 32.0f, 35.0f);
  EXPECT_FALSE(Near(pointer, Pixel(ground, 32.0f, 35.0f))) << std::hex << pointer << ": the marker between them";
  EXPECT_FALSE(Near(pointer, kPhantomColour)) << std::hex << pointer;

  dsp::CmdQueue::getInstance()->PushLocked(
      new DspPhantomUpdater(targets, phantoms, DspPhantomUpdater::kDisappear, marker, false));
  RunCommands();
  const std::vector<uint32_t> after = Frames(3);
  for (const auto& [id, phantom] : phantoms) {
    const logic::Shape& target = *targets.getShape(id);
    const float cy = target.getY() - 3.5f;
    EXPECT_TRUE(Near(Pixel(after, target.getX(), cy), Pixel(ground, target.getX(), cy)))
        << std::hex << Pixel(after, target.getX(), cy) << " for company " << id << "; the frame: "
        << SaveShot("phantoms_gone");
  }
  EXPECT_TRUE(Near(Pixel(after, 32.0f, 35.0f), Pixel(ground, 32.0f, 35.0f))) << "the marker went too";
}

}  // namespace
}  // namespace mission
