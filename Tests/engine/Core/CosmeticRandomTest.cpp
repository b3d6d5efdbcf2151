// The engine's cosmetic random numbers: they come from the installed source, in its order; without
// one a draw answers 0 and says so once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

// Hands out 1, 2, 3, ... after each seed s, starting at s.
class CountingSource final : public crv::CosmeticRandomSource {
 public:
  int32_t Draw() override { return static_cast<int32_t>(m_next++ % (kMax + 1)); }
  void Seed(uint32_t seed) override { m_next = seed; }

 private:
  uint32_t m_next = 1;
};

// Installs a source for one test and removes it again.
class CosmeticRandom : public testing::Test {
 protected:
  void SetUp() override { crv::CosmeticRandomSource::Install(&m_source); }
  void TearDown() override { crv::CosmeticRandomSource::Install(nullptr); }

  std::vector<int32_t> Draws(int count) {
    std::vector<int32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(crv::CosmeticRandom());
    return draws;
  }

  CountingSource m_source;
};

TEST_F(CosmeticRandom, EngineDrawsComeFromTheInstalledSourceInOrder) {
  EXPECT_EQ(crv::CosmeticRandomSource::Installed(), &m_source);
  EXPECT_EQ(Draws(3), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(CosmeticRandom, AfterTheSameSeedTheDrawsRepeat) {
  crv::SeedCosmeticRandom(40);
  const std::vector<int32_t> first = Draws(4);
  crv::SeedCosmeticRandom(40);
  EXPECT_EQ(Draws(4), first);
  EXPECT_EQ(first, (std::vector<int32_t>{40, 41, 42, 43}));
}

TEST(CosmeticRandomWithoutSource, DrawsAnswerZeroAndTheEngineLogSaysSoOnce) {
  crv::CosmeticRandomSource::Install(nullptr);
  test::EngineLogCapture log;
  EXPECT_EQ(crv::CosmeticRandom(), 0);
  EXPECT_EQ(crv::CosmeticRandom(), 0);
  crv::SeedCosmeticRandom(7);
  EXPECT_EQ(crv::CosmeticRandom(), 0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"crv::CosmeticRandom: no random source is installed; cosmetic draws answer 0");
}

}  // namespace
