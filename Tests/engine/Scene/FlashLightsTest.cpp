/*
 * Checks that lights put in by addFlashLight reach a table of floats on each update, lose
 * brightness over their frame count and then free their slot. The lights live in one shared
 * instance, so the first fixture clears it around each test. Nothing is shown or counted down
 * until a table is set; in a running engine the renderer sets it at start.
 */
#include <gtest/gtest.h>

#include "engine/Scene/FlashLights.h"
#include "tests/engine/Core/EngineMainFixture.h"

namespace test {
namespace {

class FlashLightsTest : public testing::Test {
 protected:
  // The test that begins without a table relies on clear() to drop the table pointer as well as
  // the lights, since the table is a member that dies with its fixture.
  void SetUp() override { lights.clear(); }
  void TearDown() override { lights.clear(); }
  float Red(size_t i) const { return table[i * crv::FlashLights::kRecordFloats + 4]; }

  crv::FlashLights& lights = crv::FlashLights::instance();
  float table[crv::FlashLights::kCount * crv::FlashLights::kRecordFloats] = {};
};

TEST_F(FlashLightsTest, ALightShowsForItsFramesFadingByItsCount) {
  lights.setLightTable(table);
  crv::addFlashLight({1, 2, 3}, {0.8f, 0.4f, 0.2f}, 6.0f, 2);
  lights.update();
  EXPECT_EQ(table[0], 1.0f);
  EXPECT_EQ(table[3], 6.0f);
  EXPECT_FLOAT_EQ(Red(0), 0.8f);
  EXPECT_EQ(table[7], 1.0f);
  // With a count of 2, red goes 0.8, 0.4, 0: a third update has to write the zero that puts the
  // light out.
  lights.update();
  EXPECT_FLOAT_EQ(Red(0), 0.4f);
  lights.update();
  EXPECT_EQ(Red(0), 0.0f);
  EXPECT_EQ(lights.lights()[0].framesLeft, 0);
}

TEST_F(FlashLightsTest, ANinthLightIsDroppedUntilASlotFrees) {
  lights.setLightTable(table);
  for (int i = 0; i < 7; ++i) crv::addFlashLight({}, {1, 1, 1}, 1.0f, 5);
  crv::addFlashLight({}, {1, 1, 1}, 1.0f, 1);  // slot 7, shown once
  crv::addFlashLight({9, 9, 9}, {1, 1, 1}, 1.0f, 5);
  for (const crv::FlashLight& light : lights.lights()) EXPECT_NE(light.position.x, 9.0f);
  // One update uses up the single frame of slot 7, so the light refused above now fits there.
  lights.update();
  crv::addFlashLight({9, 9, 9}, {1, 1, 1}, 1.0f, 5);
  EXPECT_EQ(lights.lights()[7].position.x, 9.0f);
}

TEST_F(FlashLightsTest, FramesOfZeroOrLessAreNeverShownAndStayFree) {
  lights.setLightTable(table);
  for (const int32_t frames : {0, -3}) {
    crv::addFlashLight({}, {1, 1, 1}, 1.0f, frames);
    EXPECT_EQ(lights.lights()[0].fade, 1.0f);
    lights.update();
    EXPECT_EQ(Red(0), 0.0f);
  }
  crv::addFlashLight({5, 0, 0}, {1, 1, 1}, 1.0f, 3);
  EXPECT_EQ(lights.lights()[0].position.x, 5.0f);  // the slot was free
}

TEST_F(FlashLightsTest, NothingShowsOrFadesBeforeTheTableIsAnnounced) {
  crv::addFlashLight({}, {1, 1, 1}, 1.0f, 2);
  lights.update();
  lights.update();
  // Two updates without a table leave the count at 2, so the light later starts at full colour.
  EXPECT_EQ(lights.lights()[0].framesLeft, 2);
  EXPECT_EQ(lights.lights()[0].colour.x, 1.0f);
  lights.setLightTable(table);
  lights.update();
  EXPECT_EQ(Red(0), 1.0f);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

using FlashLightsEngineTest = EngineMainTest;

TEST_F(FlashLightsEngineTest, TheRendererAnnouncesItsTableAndEachFrameFadesTheLights) {
  crv::FlashLights::instance().clear();
  ASSERT_TRUE(Start());
  EXPECT_EQ(crv::FlashLights::instance().lightTable(), Headless().getLights());
  crv::addFlashLight({1, 2, 3}, {0.5f, 0.5f, 0.5f}, 4.0f, 1);
  Headless().frame();
  EXPECT_EQ(Headless().getLights()[0], 1.0f);
  EXPECT_EQ(Headless().getLights()[4], 0.5f);
  Headless().frame();
  EXPECT_EQ(Headless().getLights()[4], 0.0f);
  engine.reset();
  EXPECT_EQ(crv::FlashLights::instance().lightTable(), nullptr);
  crv::FlashLights::instance().clear();
}

}  // namespace
}  // namespace test
