// The sample's vehicles on the sample field, driven by their display commands: a tank, a truck and
// a gun made by the engine graphics back end at known points, the truck's leg stepped
// to its end and the tank's turret turned by a weapon turn, drawn by the Direct3D 9 renderer on an
// offscreen OpenGL context before a fixed camera at 640 x 480 (the smallest display mode the
// renderer takes). Each unit covers the pixels at its screen position (they change when it is
// hidden), and the picture, each 2 x 2 block averaged into a 320 x 240 one, is compared with its
// golden image: every channel within 8, at most 0.5 % of the pixels off.
//
// To make the golden image again after a deliberate change of the models, the scene or the
// drawing, run
//     FIELDRUN_UPDATE_GOLDEN=1 build/test/bin/dsp_tests --gtest_filter='UnitsPicture.*'
// look at Tests/dsp/Golden/units_on_the_field.dds and commit it; the test then reports itself
// skipped. Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "tests/Platform/D3D9/GoldenImage.h"
#include "tests/dsp/Units/UnitsPictureFixture.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"

namespace {

namespace fs = std::filesystem;

using test::kHalfPi;
constexpr int kTolerance = 8;
constexpr double kOutlierShare = 0.005;
const fs::path kGolden = fs::path(FIELDRUN_GOLDEN_FOLDER) / "units_on_the_field.dds";

class UnitsPicture : public test::UnitsPictureTest {
 protected:
  // The frame with each 2 x 2 block of pixels averaged, channel by channel, on a surface of its own.
  std::shared_ptr<platform::d3d9::Surface> HalfSize(const std::vector<uint32_t>& frame) {
    namespace d3d = platform::d3d9;
    std::shared_ptr<d3d::Surface> half;
    EXPECT_EQ(Device().CreateOffscreenPlainSurface(kWidth / 2, kHeight / 2, d3d::Format::A8R8G8B8,
                                                  d3d::Pool::SystemMemory, half),
              d3d::Result::Ok);
    if (!half || frame.size() != static_cast<size_t>(kWidth) * kHeight) return nullptr;
    for (uint32_t y = 0; y < kHeight / 2; ++y) {
      for (uint32_t x = 0; x < kWidth / 2; ++x) {
        const size_t at = static_cast<size_t>(2 * y) * kWidth + 2 * x;
        const uint32_t block[4] = {frame[at], frame[at + 1], frame[at + kWidth], frame[at + kWidth + 1]};
        uint32_t pixel = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          uint32_t sum = 0;
          for (const uint32_t p : block) sum += (p >> shift) & 0xFF;
          pixel |= ((sum + 2) / 4) << shift;
        }
        std::memcpy(half->MutableBytes().data() + y * half->Pitch() + x * 4, &pixel, 4);
      }
    }
    return half;
  }
};

TEST_F(UnitsPicture, TheSampleUnitsStandWhereTheirCommandsPutThem) {
  dsp::BaseController* tank = Place(2, u"data/Models/Sample/Tank/TankEntity.lua", 7.5f, 8.0f, kHalfPi);
  dsp::BaseController* truck = Place(3, u"data/Models/Sample/Truck/TruckEntity.lua", 12.0f, 0.0f, kHalfPi);
  dsp::BaseController* gun = Place(4, u"data/Models/Sample/Gun/GunEntity.lua", 6.5f, 2.0f, -0.5f);
  ASSERT_TRUE(tank != nullptr && truck != nullptr && gun != nullptr);

  // The truck drives north and bends right; the tank's turret turns to the east.
  auto* leg = new dsp::cmd::MoveWheelVehicle();
  leg->m_zLogicalID = 3;
  leg->m_fStepTime = 0.5f;
  leg->m_MoveKindFlags = 0x05;
  leg->m_Steps = {{12.0f, 0.0f, kHalfPi}, {12.0f, 2.0f, kHalfPi}, {12.3f, 4.0f, 1.2f}, {13.0f, 5.5f, 0.9f}};
  auto* turn = new dsp::cmd::RotateWeapon();
  turn->m_zLogicalID = 2;
  turn->m_zWeaponID = 0;
  turn->m_fAbsAngleTo = 0.0f;
  turn->m_fLifeTime = 1.0f;
  turn->m_Bucket = 1;
  dsp::CmdQueue::getInstance()->PushLocked(leg);
  dsp::CmdQueue::getInstance()->PushLocked(turn);
  RunCommands();
  float a = 0.0f, b = 0.0f;
  truck->GetPosition2D(&a, &b);
  EXPECT_NEAR(a, 5.5f, 1e-4f) << "the leg's last step";
  EXPECT_NEAR(b, 13.0f, 1e-4f);
  EXPECT_NEAR(dynamic_cast<dsp::UnitController*>(tank)->GetWeaponYaw(0), kHalfPi, 1e-3f)
      << "the turret faces east: display heading pi/2, the hull's 0";

  const std::vector<uint32_t> picture = Frames(4);
  ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth) * kHeight);
  // Each unit is drawn at its screen position: hiding it changes pixels within 6 of it.
  for (dsp::BaseController* unit : {tank, truck, gun}) {
    crvVec3 screen;
    unit->GetScreenPosition(&screen);
    unit->SetVisible(false);
    const std::vector<uint32_t> without = Frames(2);
    unit->SetVisible(true);
    int changed = 0;
    for (float dy = -6.0f; dy <= 6.0f; dy += 1.0f) {
      for (float dx = -6.0f; dx <= 6.0f; dx += 1.0f) {
        const crvVec3 near{screen.x + dx, screen.y + dy, 0.0f};
        changed += At(picture, near) != At(without, near) ? 1 : 0;
      }
    }
    EXPECT_GT(changed, 0) << "nothing of the unit drawn at " << screen.x << ", " << screen.y;
  }
  const std::shared_ptr<platform::d3d9::Surface> half = HalfSize(Frames(2));
  ASSERT_NE(half, nullptr);
  if (tests::d3d9::CompareWithGolden(Device(), *half, kGolden, kTolerance, kOutlierShare, "dsp_units_picture") ==
      tests::d3d9::GoldenOutcome::Updated) {
    GTEST_SKIP() << "wrote the golden image " << kGolden.string();
  }
}

}  // namespace
