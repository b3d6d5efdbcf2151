// A felled tree's fall: the keyframes drawn from the cosmetic generator, the tilt between them,
// the darkening of a burning tree and the evaluator's saved form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Vegetation/FallEvalutor.h"
#include "engine/Vegetation/TreeInstance.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Degrees in one radian. The evaluator works in radians, and the tests convert so that expected
// angles can be read as degrees.
constexpr float kDegrees = 57.29578f;

// Answers the same number for every draw, and counts the draws.
class ConstantRandom final : public crv::CosmeticRandomSource {
 public:
  // The source installs itself as the generator in use and its destructor removes it. It must
  // therefore be made before the evaluator that draws from it, and two must not be alive at once.
  explicit ConstantRandom(int32_t value) : m_value(value) { Install(this); }
  ~ConstantRandom() override { Install(nullptr); }
  int32_t Draw() override {
    ++draws;
    return m_value;
  }
  void Seed(uint32_t) override {}
  int32_t draws = 0;

 private:
  int32_t m_value;
};

const float kEast[3] = {1, 0, 0};

// Angle takes absolute time, so the start time is added here and the tests can give seconds since
// the fall began.
float AngleAt(const FallEvalutor& fall, float t) {
  float angle = 0;
  fall.Angle(fall.StartTime() + t, angle);
  return angle * kDegrees;
}

TEST(FallEvalutor, KeyframesLeanOvershootReboundAndRestFromTheFourDraws) {
  // A draw of 0 gives every random part its smallest value, so these are the earliest times the
  // keys can have.
  ConstantRandom random(0);
  const FallEvalutor fall(kEast, 0.0f, false, 5.0f);
  EXPECT_EQ(random.draws, 4) << "a tree that does not burn draws no darkening time";
  const std::vector<FallEvalutor::EvalutorValue>& keys = fall.Keyframes();
  ASSERT_EQ(keys.size(), 6u);
  // The last two keys hold the same 90 degrees, so the tree lies still from 1.3 s on until the
  // far-off last key ends the fall.
  const float times[6] = {0.0f, 0.1f, 0.6f, 0.9f, 1.3f, 1000000.0f};
  const float degrees[6] = {0, 10, 100, 85, 90, 90};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(keys[i].fTime, times[i]) << i;
    EXPECT_NEAR(keys[i].fValue * kDegrees, degrees[i], 1e-4) << i;
  }
  EXPECT_FLOAT_EQ(AngleAt(fall, 0.0f), 0.0f);
  EXPECT_NEAR(AngleAt(fall, 0.6f), 100.0f, 1e-3) << "exactly the third key";
  // The angle runs in a straight line between keys: 0.75 is midway between 0.6 and 0.9, giving
  // (100 + 85) / 2 = 92.5.
  EXPECT_NEAR(AngleAt(fall, 0.75f), 92.5f, 1e-3) << "halfway to the fourth";
  EXPECT_EQ(fall.InvDarkenTime(), 0.0f);
  EXPECT_EQ(fall.MinBrightness(), 0.0f);
}

TEST(FallEvalutor, TheLargestDrawsGiveTheLatestKeys) {
  ConstantRandom random(32767);
  const FallEvalutor fall(kEast, 0.0f, true, 0.0f);
  // The fifth draw is the darkening time, taken only for a burning tree.
  EXPECT_EQ(random.draws, 5);
  // Against a draw of 0, the second key moves from 0.1 to 0.2, the fifth from 1.3 to 1.7, and the
  // darkening time from 20 s to 30 s.
  EXPECT_FLOAT_EQ(fall.Keyframes()[1].fTime, 0.2f);
  EXPECT_FLOAT_EQ(fall.Keyframes()[4].fTime, 1.7f);
  EXPECT_FLOAT_EQ(fall.InvDarkenTime(), 1.0f / 30.0f);
}

TEST(FallEvalutor, AtTheStartTheRotationIsTheTreesOwnAndLaterItTiltsTowardsTheDirection) {
  ConstantRandom random(0);
  const float turn = 0.7f;
  const FallEvalutor fall(kEast, turn, false, 2.0f);
  float r[9];
  float brightness = 1.0f;
  ASSERT_TRUE(fall.Evaluate(2.0f, r, brightness));
  const float c = std::cos(turn), s = std::sin(turn);
  // The tree's turn about its up axis, with the axes as rows. At the start the tilt is 0, so
  // nothing else may show in the result.
  const float base[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], base[i], 1e-6) << i;
  // Resting at 90° about up × direction, the fall applied to the tree's own turn: the second row
  // (the tree's up axis) lies flat, the negated first row of the turn.
  ASSERT_TRUE(fall.Evaluate(2.0f + 10.0f, r, brightness));
  EXPECT_NEAR(r[3], -c, 1e-5);
  EXPECT_NEAR(r[4], 0.0f, 1e-5);
  EXPECT_NEAR(r[5], s, 1e-5);
  EXPECT_EQ(brightness, 1.0f) << "a tree that does not burn keeps its brightness";
  // Reaching the last key's own time already counts as the end: Evaluate answers false at exactly
  // 1000000 s after the start.
  EXPECT_FALSE(fall.Evaluate(2.0f + 1000000.0f, r, brightness)) << "past the last key";
}

TEST(FallEvalutor, ABurningTreeDarkensOverItsDarkeningTimeDownToThirtyPercent) {
  ConstantRandom random(0);  // 20 s
  const FallEvalutor fall(kEast, 0.0f, true, 100.0f);
  struct Row {
    float t, brightness;
  };
  // Brightness falls as 1 - t / 20: 0.5 at 10 s and 0.3 at 14 s. At 60 s the formula would give
  // -2, so the floor of 0.3 holds.
  for (const Row& row : {Row{0.0f, 1.0f}, Row{10.0f, 0.5f}, Row{14.0f, 0.3f}, Row{60.0f, 0.3f}}) {
    float r[9];
    float brightness = 1.0f;
    fall.Evaluate(100.0f + row.t, r, brightness);
    EXPECT_NEAR(brightness, row.brightness, 1e-5) << row.t;
  }
}

TEST(FallEvalutor, AnInstanceTakesTheScaledRotationAndKeepsItsPlace) {
  ConstantRandom random(0);
  TreeInstance instance;
  instance.position[0] = 4;
  instance.scale = 2.0f;
  instance.UpdateWorld();
  // The instance owns its evaluator and drops it itself once the fall is over.
  instance.fallEvaluator = std::make_unique<FallEvalutor>(kEast, 0.0f, true, 0.0f);
  // False means the fall is still under way. After 10 s the tree already rests at 90 degrees, so
  // its up axis of length 2 lies flat, and the brightness is 1 - 10 / 20 = 0.5.
  EXPECT_FALSE(instance.UpdateFall(10.0f));
  EXPECT_NEAR(instance.world[4], -2.0f, 1e-5) << "the up axis along the fall's line, scaled";
  EXPECT_NEAR(instance.world[12], 4.0f, 1e-6);
  EXPECT_NEAR(instance.brightness, 0.5f, 1e-5);
  EXPECT_TRUE(instance.UpdateFall(2000000.0f)) << "the fall has run its course";
  EXPECT_EQ(instance.fallEvaluator, nullptr);
}

TEST(FallEvalutor, TheSavedFallReadsBackAndEvaluatesAsBefore) {
  // A draw near the middle of the range gives keys that are neither the earliest nor the latest,
  // so stored times cannot be confused with default ones.
  ConstantRandom random(16000);
  FallEvalutor fall(kEast, 0.3f, true, 7.0f);
  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, fall));
  // Saving leaves the stream at its end, so it has to go back to the start before the load.
  stream.Seek(0, kv::kvSeekBegin);
  FallEvalutor back;
  ArchiveHolder reader;
  ASSERT_TRUE(kv::LoadRoot(*reader.CreateBinary(), stream, back));
  ASSERT_EQ(back.Keyframes().size(), fall.Keyframes().size());
  // The times cover the start, two points while the tree is still moving, and one at rest while it
  // is still darkening.
  for (float t : {0.0f, 0.4f, 1.0f, 12.0f}) {
    float a[9], b[9], ba = 1, bb = 1;
    fall.Evaluate(7.0f + t, a, ba);
    back.Evaluate(7.0f + t, b, bb);
    // The comparison is exact on purpose: the floats must come back unchanged, so the same
    // arithmetic gives the same result.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a[i], b[i]) << t;
    EXPECT_EQ(ba, bb) << t;
  }
}

}  // namespace
