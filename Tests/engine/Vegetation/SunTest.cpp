// The sun: what it keeps of its set-up, its place on the sky sphere, the flares and the clean-up;
// in the started engine its disc, occluder and flare geometry, the per-frame update and the
// smoothed glow drawn along the line to the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Camera1.h"
#include "engine/Vegetation/VegetationSwitches.h"
#include "engine/Renderer/tB_Sun.h"
#include "tests/engine/Core/EngineMainFixture.h"

namespace {

// The horizon is a percentage held between 0 and 100 and kept as a fraction: 50 gives 0.5, while
// 150 and 250 both stop at 1.0. Negative values and NaN give 0. NaN has its own case because it
// compares false with every bound, so a clamp made of plain comparisons could let it through into
// the position.
TEST(Sun, SetupKeepsItsValuesWithTheHorizonClampedAndScaled) {
  const struct {
    float horizon;
    float factor;
  } cases[] = {{50.0f, 0.5f}, {150.0f, 1.0f}, {250.0f, 1.0f}, {-10.0f, 0.0f}, {NAN, 0.0f}};
  for (const auto& c : cases) {
    crv::tB_Sun sun;
    const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    sun.setup(u"sun.dds", 120.0f, colour, c.horizon);
    EXPECT_TRUE(sun.created());
    EXPECT_EQ(sun.horizonFactor(), c.factor) << c.horizon;
    EXPECT_EQ(sun.size(), 120.0f);
    EXPECT_EQ(sun.colour()[2], 0.25f);
    EXPECT_EQ(sun.texture(), u"sun.dds");
  }
}

TEST(Sun, ItSitsOnTheSkySphereAgainstTheDirectionLoweredByTheHorizonFactor) {
  crv::tB_Sun sun;
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  sun.setup(u"sun.dds", 100.0f, white, 0.0f);
  sun.place({10.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, 1100.0f);
  EXPECT_EQ(sun.position(), (crvVec3{10.0f, 1000.0f, 0.0f})) << "the centre less (1100 - 100) along the unit direction";
  EXPECT_EQ(sun.matrix().translation, sun.position());
  sun.setup(u"sun.dds", 100.0f, white, 100.0f);  // a full horizon factor flattens the height
  // The centre and the sky radius from the earlier place still hold, so the distance stays 1100 -
  // 100 = 1000. The height is flattened before the vector is made unit length: (3, -5, 4) becomes
  // (3, 0, 4) with length 5, then (0.6, 0, 0.8). Flattening after normalising would give about 424
  // along x instead of 600.
  sun.setDirection({3.0f, -5.0f, 4.0f});
  EXPECT_FLOAT_EQ(sun.position().x, 10.0f - 600.0f);
  EXPECT_FLOAT_EQ(sun.position().y, 0.0f);
  EXPECT_FLOAT_EQ(sun.position().z, -800.0f);
  sun.setDirection({0.0f, 0.0f, 0.0f});  // a zero vector is used as it is
  // Nothing is added to the centre. Dividing by the zero length would have filled the position
  // with NaN.
  EXPECT_EQ(sun.position(), (crvVec3{10.0f, 0.0f, 0.0f}));
}

TEST(Sun, FlaresNeedATextureNameCutTo127CharactersAndClearRemovesThem) {
  crv::tB_Sun sun;
  const float colour[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  const std::u16string longName(200, u'f');
  sun.addFlare(longName.c_str(), 0.5f, 40.0f, colour);
  sun.addFlare(nullptr, 0.5f, 40.0f, colour);
  sun.addFlare(u"", 0.5f, 40.0f, colour);
  // One flare out of three calls: the null name and the empty name add no entry at all.
  ASSERT_EQ(sun.flares().size(), 1u);
  EXPECT_EQ(sun.flares()[0].texture.size(), crv::tB_Sun::kMaxFlareTexture);
  EXPECT_EQ(sun.flares()[0].size, 40.0f);
  sun.setUpdateParams(0.1f, 0.5f, -2.0f, 3.0f);
  EXPECT_EQ(sun.maxSpeed(), 3.0f);
  // Without a camera the sun counts as out of view, yet the rate is still taken over, with 0
  // replaced by the default.
  sun.update(nullptr, 0.0f);
  EXPECT_FALSE(sun.inView());
  EXPECT_EQ(sun.rate(), 0.04f) << "a rate of 0 counts as 0.04";
  sun.clear();
  EXPECT_TRUE(sun.flares().empty());
  EXPECT_FALSE(sun.created());
}

// The renderer's sun on a sky of radius 3000 straight above a camera at the origin that looks up.
class SunDrawing : public test::EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    ASSERT_TRUE(Start());
    crv::SetSunFlaresEnabled(true);
    camera = crv::Pointer<crv::Camera1>(new crv::Camera1());
    Look({0.0f, 1.0f, 0.0f});
    Sun().place({0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 3000.0f);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Sun().setup(u"sun.dds", 200.0f, white, 0.0f);
    // With the size now 200 the sun ends 3000 - 200 = 2800 above the camera, the distance the
    // glow's expected height is worked out from.
    Sun().place({0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 3000.0f);
  }
  void TearDown() override {
    // The switch is global and would stay on for later tests. The camera is let go before the base
    // fixture's own clean-up runs.
    crv::SetSunFlaresEnabled(false);
    camera = nullptr;
    EngineMainTest::TearDown();
  }
  static crv::tB_Sun& Sun() { return crvMain::pRenderer->getSun(); }
  // The camera at the origin looking along the direction (up or down).
  void Look(const crvVec3& forward) {
    crvMat33 rotation;
    // This holds for straight up and straight down alone, where an axis along z is at right angles
    // to the forward one. Looking up gives y = (0, 0, -1) and z = (0, 1, 0), and with the side
    // axis at (1, 0, 0) x cross y is z. A slanted direction would give a skewed matrix.
    rotation.y = {0.0f, 0.0f, -forward.y};
    rotation.z = forward;
    camera->setPositionAndRotation({0.0f, 0.0f, 0.0f}, rotation);
  }
  // One frame at the rate with the visibility; answers the brightness.
  float Frame(float rate, float visibility) {
    // update decides whether the sun is in view and zeroes the brightness when the camera looks
    // away; draw moves the brightness toward the visibility. The order matters, since draw is
    // called on the answer update has just given.
    Sun().update(camera.get(), rate);
    if (Sun().inView()) Sun().draw(visibility, camera.get());
    return Sun().brightness();
  }

  crv::Pointer<crv::Camera1> camera;
};

TEST_F(SunDrawing, AFullyVisibleSunBrightensByAtMostFiveRatesAFrameAndGlowsAtEightPercentOfTheWay) {
  constexpr float kRate = 0.04f;
  float previous = 0.0f;
  int frames = 0;
  // The brightness climbs 5 * 0.04 = 0.2 a frame, so 1.0 takes five frames. The small tolerance
  // absorbs rounding in the sums, and the limit of 100 ends the loop if the brightness stalls.
  while (Sun().brightness() < 1.0f - 1e-6f && frames < 100) {
    const float now = Frame(kRate, 1.0f);
    EXPECT_LE(now - previous, 5.0f * kRate + 1e-6f);
    previous = now;
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  EXPECT_FLOAT_EQ(Sun().lastGlowFraction(), 0.08f);
  // The glow stands 8 % of the way from the camera toward the sun: (3000 - 200) * 0.08 up.
  EXPECT_NEAR(Sun().glowMatrix().translation.y, 224.0f, 1e-2f);
  EXPECT_EQ(Sun().glowMatrix().x, (crvVec3{-1.0f, 0.0f, 0.0f})) << "the camera's side axis turned over";
}

TEST_F(SunDrawing, TheGlowAndFlaresDrawFromBrightness055AndNotBelow) {
  const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  Sun().addFlare(u"flare.dds", 100.0f, 40.0f, colour);
  ASSERT_NE(Sun().flares()[0].node, nullptr);
  // A rate of 1 allows a step of 5, so the brightness reaches the visibility within a single
  // frame. A last glow fraction of -1 means that no glow was drawn.
  Frame(1.0f, 0.54f);
  EXPECT_EQ(Sun().lastGlowFraction(), -1.0f) << "below 0.55 the glow would stand beyond 45 % of the way";
  // A frame looking away puts the brightness back to 0, so the next one starts from nothing and
  // not from 0.54.
  Look({0.0f, -1.0f, 0.0f});
  Frame(1.0f, 0.54f);
  Look({0.0f, 1.0f, 0.0f});
  Frame(1.0f, 0.55f);
  EXPECT_FLOAT_EQ(Sun().brightness(), 0.55f);
  // The fraction here is one less the brightness, 1 - 0.55 = 0.45. At full brightness it is 0.08
  // and not 0, which keeps the glow off the camera itself.
  EXPECT_FLOAT_EQ(Sun().lastGlowFraction(), 0.45f);
  EXPECT_EQ(Sun().flares()[0].node->worldTransformation().translation, (crvVec3{0.0f, 100.0f, 0.0f}))
      << "the flare sits its distance from the camera toward the sun";
}

TEST_F(SunDrawing, TurningAwayResetsTheBrightnessAndTheSwitchStopsEverything) {
  Frame(0.04f, 1.0f);
  Frame(0.04f, 1.0f);
  EXPECT_GT(Sun().brightness(), 0.0f);
  Look({0.0f, -1.0f, 0.0f});
  Frame(0.04f, 1.0f);
  EXPECT_FALSE(Sun().inView());
  EXPECT_EQ(Sun().brightness(), 0.0f);
  Look({0.0f, 1.0f, 0.0f});
  EXPECT_FLOAT_EQ(Frame(0.04f, 1.0f), 0.2f) << "the glow fades in from nothing again";
  // Switching off differs from turning away: the sun goes out of view but the brightness stays at
  // 0.2. draw is called directly here, without asking inView first, and must leave the brightness
  // alone by itself.
  crv::SetSunFlaresEnabled(false);
  Sun().update(camera.get(), 0.04f);
  EXPECT_FALSE(Sun().inView());
  Sun().draw(1.0f, camera.get());
  EXPECT_FLOAT_EQ(Sun().brightness(), 0.2f);
  EXPECT_EQ(Sun().lastGlowFraction(), -1.0f);
}

TEST_F(SunDrawing, ASecondSetupRewritesOnlyTheDiscsPositionsAndColours) {
  crv::GeometryNode* disc = Sun().discNode();
  ASSERT_NE(disc, nullptr);
  const crv::Vertices* vertices = disc->getBody(0)->vertices.get();
  ASSERT_NE(vertices, nullptr);
  // The half size is 200 / 2 = 100, and opaque white packs to 0xFFFFFFFF, which prints as -1 when
  // read as a signed number. The padding is part of the name, so the lookup needs it exactly.
  ASSERT_NE(crvMain::pRenderer->getVertices(u"sun shape     10000000           -1"), nullptr)
      << "named after the half size and the packed colour";
  EXPECT_EQ(vertices->getPosition(0)[0], (crvVec3{-100.0f, 100.0f, 0.0f}));
  EXPECT_EQ(vertices->getUV(0)[1], (crvVec2{0.0f, 1.0f})) << "the disc's texture is turned";
  crv::GeometryNode* occluder = Sun().occluderNode();
  ASSERT_NE(occluder, nullptr);
  EXPECT_EQ(occluder->getBody(0)->vertices.get(), vertices) << "the occluder shares the disc's vertices";
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  Sun().setup(u"other.dds", 50.0f, red, 0.0f);
  // The second set-up keeps both nodes and the vertex object and writes new values into them, so
  // pointers taken before it stay good. Size 50 moves the corners to 25 from the middle, and red
  // packs as alpha, red, green, blue.
  EXPECT_EQ(Sun().discNode(), disc);
  EXPECT_EQ(Sun().occluderNode(), occluder);
  EXPECT_EQ(disc->getBody(0)->vertices.get(), vertices);
  EXPECT_EQ(vertices->getPosition(0)[2], (crvVec3{25.0f, -25.0f, 0.0f}));
  EXPECT_EQ(vertices->getColor(0)[3], 0xFFFF0000u);
  // After loading, the colour is written again and the occluder made once.
  Sun().refreshColour();
  Sun().makeOccluderGeometry();
  Sun().makeOccluderGeometry();
  EXPECT_EQ(Sun().occluderNode(), occluder);
  Sun().clear();
  EXPECT_EQ(Sun().discNode(), nullptr);
  EXPECT_EQ(Sun().occluderNode(), nullptr);
  // The log is emptied so that its last line can come from the next call alone. After clear there
  // is no disc whose vertices an occluder could share, so the call logs this and makes nothing.
  log.Clear();
  Sun().makeOccluderGeometry();
  EXPECT_EQ(Sun().occluderNode(), nullptr);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back(), u" tB_Sun::makeOccluderGeometry NO pSunGeom");
}

}  // namespace
