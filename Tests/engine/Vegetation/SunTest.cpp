// The sun: what it keeps of its set-up, its place on the sky sphere, the flares and the clean-up.
// Nothing draws it here, so it is never in view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Vegetation/tB_Sun.h"

namespace {

TEST(Sun, SetupKeepsItsValuesWithTheHorizonClampedAndScaled) {
  const struct {
    float horizon;
    float factor;
  } cases[] = {{50.0f, 0.5f}, {250.0f, 1.0f}, {-3.0f, 0.0f}, {NAN, 0.0f}};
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
  sun.setDirection({3.0f, -5.0f, 4.0f});
  EXPECT_FLOAT_EQ(sun.position().x, 10.0f - 600.0f);
  EXPECT_FLOAT_EQ(sun.position().y, 0.0f);
  EXPECT_FLOAT_EQ(sun.position().z, -800.0f);
  sun.setDirection({0.0f, 0.0f, 0.0f});  // a zero vector is used as it is
  EXPECT_EQ(sun.position(), (crvVec3{10.0f, 0.0f, 0.0f}));
}

TEST(Sun, FlaresNeedATextureNameCutTo127CharactersAndClearRemovesThem) {
  crv::tB_Sun sun;
  const float colour[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  const std::u16string longName(200, u'f');
  sun.addFlare(longName.c_str(), 0.5f, 40.0f, colour);
  sun.addFlare(nullptr, 0.5f, 40.0f, colour);
  sun.addFlare(u"", 0.5f, 40.0f, colour);
  ASSERT_EQ(sun.flares().size(), 1u);
  EXPECT_EQ(sun.flares()[0].texture.size(), crv::tB_Sun::kMaxFlareTexture);
  EXPECT_EQ(sun.flares()[0].size, 40.0f);
  sun.setUpdateParams(0.1f, 0.5f, -2.0f, 3.0f);
  EXPECT_EQ(sun.maxSpeed(), 3.0f);
  sun.update(nullptr, 0.0f);
  EXPECT_FALSE(sun.inView());
  EXPECT_EQ(sun.rate(), 0.04f) << "a rate of 0 counts as 0.04";
  sun.clear();
  EXPECT_TRUE(sun.flares().empty());
  EXPECT_FALSE(sun.created());
}

}  // namespace
