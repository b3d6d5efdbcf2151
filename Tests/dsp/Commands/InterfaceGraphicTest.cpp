// The graphics back-end interface: a back end that implements none of the optional operations
// answers as one without those services, without touching any engine.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "app/Main/MainProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Commands/NullGraphics.h"

namespace {

TEST(InterfaceGraphic, TheOptionalOperationsGiveTheirDefaults) {
  test::NullGraphics graphics;
  EXPECT_STREQ(graphics.GetTypeName(), "dsp::InterfaceGraphic");
  EXPECT_EQ(graphics.GetHeight(10.0f, 20.0f), 0.0f);
  EXPECT_EQ(graphics.FindEffect(u"explosion", 0), -1);
  dsp::BaseController controller;
  EXPECT_EQ(graphics.GetIntegralDistanceDelta(&controller), -1.0f);
  // A null controller gets the same -1 as a real one, so the default does not depend on its
  // argument.
  EXPECT_EQ(graphics.GetIntegralDistanceDelta(nullptr), -1.0f);

  // The vector starts with values other than the default, so the comparison with crvVec3{} shows
  // that the call wrote to it. The call also returns the pointer it was given, which for a null
  // output is null.
  crvVec3 picked{1.0f, 2.0f, 3.0f};
  EXPECT_EQ(graphics.GetPickedLocation(&picked, 5, 6), &picked);
  EXPECT_EQ(picked, crvVec3{});
  crvVec3 screen{1.0f, 2.0f, 3.0f};
  EXPECT_EQ(graphics.GetScreenPosition(&screen, 4.0f, 5.0f, 6.0f), &screen);
  EXPECT_EQ(screen, crvVec3{});
  EXPECT_EQ(graphics.GetPickedLocation(nullptr, 0, 0), nullptr);
  // The pick ray behaves differently from the two calls above: start and direction keep what the
  // caller put in, so a caller must fill them before reading them afterwards.
  crvVec3 start{1.0f, 1.0f, 1.0f}, direction{2.0f, 2.0f, 2.0f};
  graphics.GetPickRay(3, 4, &start, &direction);
  EXPECT_EQ(start, (crvVec3{1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(direction, (crvVec3{2.0f, 2.0f, 2.0f}));
  // One entry is put in first, so the empty list below proves that the call clears it.
  std::vector<dsp::BaseController*> under{&controller};
  graphics.PickObjects(3, 4, &under);
  EXPECT_TRUE(under.empty());

  EXPECT_FALSE(graphics.SetCursor(2));
  EXPECT_EQ(graphics.CreateParticleController(3, 0), nullptr);
  EXPECT_FALSE(graphics.ApplyEffect(3, &controller));
  const crvVec3 at{1.0f, 0.0f, 1.0f};
  graphics.PlayGlobalEffect(3, &at, nullptr);
  graphics.InsertToSimulation(&controller, "body.phs", 1, false, true);
  const crvVec3 push{0.0f, 5.0f, 0.0f};
  graphics.ApplyForce(&controller, &push);
  graphics.RemoveFromSimulation(&controller);
  EXPECT_EQ(controller.m_nOwnerTag, 0);
}

TEST(InterfaceGraphic, ActivationWithoutTheMainProcessFailsNamingIt) {
  // The failure tested here needs the main process to be absent, so an instance left by another
  // test stops this one at once.
  ASSERT_EQ(app::MainProcess::Instance(), nullptr);
  test::NullGraphics graphics;
  test::LogCapture log;
  EXPECT_FALSE(graphics.Initialize());
  const auto lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], u"ERROR: dsp::InterfaceGraphic::Initialize: subsystem activation failed (app::MainProcess)");
}

TEST(InterfaceGraphic, AnItemDescriptionStartsAsTheBackEndsExpect) {
  const dsp::ItemCreateInfo info;
  EXPECT_EQ(info.m_szModel, nullptr);
  EXPECT_EQ(info.m_nReserved, 0);
  EXPECT_EQ(info.m_nFlags, 0);
  // The orientation is 1, unlike the zeros around it, so filling the struct with zero bytes would
  // not give the same start.
  EXPECT_EQ(info.m_nLandOrientation, 1);
  EXPECT_EQ(info.m_transform, crvMat34{});
  EXPECT_EQ(info.m_transform.x, (crvVec3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(info.m_nMarkFlags, 0u);
}

}  // namespace
