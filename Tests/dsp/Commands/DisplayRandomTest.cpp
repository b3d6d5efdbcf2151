// The display's own random source: its state read and put back gives the same draws again, as a
// saved game's display needs; a seed gives a known sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/Commands/DisplayRandom.h"

namespace {

std::vector<int32_t> Draws(int count) {
  std::vector<int32_t> draws;
  for (int i = 0; i < count; ++i) draws.push_back(dsp::DisplayRandom15());
  return draws;
}

TEST(DisplayRandom, ARestoredStateDrawsWhatTheSourceDrewFromIt) {
  dsp::SeedDisplayRandom(7u);
  Draws(13);
  const uint32_t state = dsp::DisplayRandomState();
  const std::vector<int32_t> first = Draws(50);
  dsp::SeedDisplayRandom(99u);
  Draws(5);
  dsp::RestoreDisplayRandom(state);
  EXPECT_EQ(dsp::DisplayRandomState(), state);
  EXPECT_EQ(Draws(50), first);
}

TEST(DisplayRandom, OneSeedGivesOneSequence) {
  dsp::SeedDisplayRandom(12345u);
  const std::vector<int32_t> first = Draws(20);
  dsp::SeedDisplayRandom(12345u);
  EXPECT_EQ(Draws(20), first);
  for (int32_t draw : first) {
    EXPECT_GE(draw, 0);
    EXPECT_LE(draw, 32767);
  }
}

}  // namespace
