// The particle system's tables (random values, directions, quad corners) and its two log sinks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Particles/PS_CornerTable.h"
#include "engine/Particles/PS_Random.h"
#include "tests/engine/Particles/ParticleFixture.h"

namespace {

using crv::PS_CornerTable;

class ParticleTables : public test::ParticleTest {};

TEST_F(ParticleTables, TheRootFillsTheRandomTableFromTheCosmeticSourceInOrder) {
  // The test's source counts upwards from its seed, so entry i holds (100 + i) / 32767 and each
  // expected value below names the entry it was read from.
  random.Seed(100);
  MakeRoot();
  const crv::PS_RandomTableData& table = crv::PS_RandomTable();
  EXPECT_EQ(table.values[0], 100.0f / 32767.0f);
  EXPECT_EQ(table.values[4095], 4195.0f / 32767.0f);
  EXPECT_EQ(table.index, 0u);
  EXPECT_EQ(crv::PS_Random01(), 102.0f / 32767.0f) << "the first draw reads entry (1 + 1)";
  EXPECT_EQ(crv::PS_RandomTable().index, 1u);
  // A draw first advances the index and then reads the entry after it, both wrapping at 4096. From
  // 4094 the index becomes 4095 and entry 0 is read. The range draw that follows wraps the index
  // to 0 and reads entry 1, which holds 101.
  crv::PS_RandomTable().index = 4094;
  EXPECT_EQ(crv::PS_Random01(), 100.0f / 32767.0f) << "index 4095 reads entry 0";
  EXPECT_FLOAT_EQ(crv::PS_RandomRange(2.0f, 4.0f), 2.0f + 2.0f * 101.0f / 32767.0f);
}

TEST_F(ParticleTables, WithoutASourceTheTableHoldsZeros) {
  // The source has to go before the root is made, because making the root is what fills the table.
  crv::CosmeticRandomSource::Install(nullptr);
  MakeRoot();
  EXPECT_EQ(crv::PS_Random01(), 0.0f);
}

TEST_F(ParticleTables, DirectionsComeEveryFiveDegrees) {
  const crv::PS_DirectionTableData& table = crv::PS_DirectionTable();
  ASSERT_EQ(table.entries.size(), 113u);
  // The count follows from pi * pi / (5 degrees in radians) = 113.097, rounded down. The table
  // therefore runs past a full turn: entry 18 is 90 degrees and entry 112 is 560.
  EXPECT_EQ(static_cast<size_t>(std::floor(M_PI * M_PI / (5.0 * M_PI / 180.0))), table.entries.size());
  EXPECT_FLOAT_EQ(table.entries[0].x, 1.0f);
  EXPECT_NEAR(table.entries[18].x, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(table.entries[18].y, 1.0f);
  EXPECT_FLOAT_EQ(table.entries[112].x, static_cast<float>(std::cos(112 * 5.0 * M_PI / 180.0)));
}

TEST_F(ParticleTables, CornerLookupsTakeWholeDegreesModulo360) {
  struct Case {
    float radians;
    int32_t degree;
  };
  const double degree400 = 400.0 * M_PI / 180.0;
  // The sign is dropped, the fraction cut off and the rest taken modulo 360: 1 radian is 57.3
  // degrees and gives 57, -1 gives the same, 6.3 is 360.96 and gives 0, -7 is 401.07 and gives 41.
  for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 57}, Case{-1.0f, 57}, Case{6.3f, 0},
                        Case{static_cast<float>(degree400), 40}, Case{-7.0f, 41}}) {
    SCOPED_TRACE(c.radians);
    EXPECT_EQ(PS_CornerTable::DegreeOf(c.radians), c.degree);
  }
  MakeRoot();
  const float c57 = static_cast<float>(std::cos(57 * M_PI / 180.0));
  const float s57 = static_cast<float>(std::sin(57 * M_PI / 180.0));
  // The expected values use exactly 57 degrees, since the lookup does not interpolate. Upright
  // corners lie in the x-y plane, flat ones in x-z.
  const crv::PS_Corners& upright = root->UprightCorners().Lookup(1.0f);
  EXPECT_FLOAT_EQ(upright[0].x, -c57);
  EXPECT_FLOAT_EQ(upright[0].y, -s57);
  EXPECT_FLOAT_EQ(upright[1].x, s57);
  EXPECT_FLOAT_EQ(upright[3].y, s57);
  EXPECT_EQ(upright[2].z, 0.0f);
  const crv::PS_Corners& flat = root->FlatCorners().Lookup(-1.0f);
  EXPECT_FLOAT_EQ(flat[0].z, -s57);
  EXPECT_FLOAT_EQ(flat[2].x, -s57);
  EXPECT_EQ(flat[1].y, 0.0f);
  EXPECT_EQ(PS_CornerTable::DegreeOf(std::nanf("")), 0) << "no angle: the first entry";
}

TEST_F(ParticleTables, ErrorsQueuedBeforeTheSinkArriveInOrder) {
  // Only errors wait for a sink, and only those between 1 and 511 characters: of the four errors
  // here two are queued, and the info text is lost.
  crv::PS_LogError("first");
  crv::PS_LogErrorF("texture not found :<%s>", "a.dds");
  crv::PS_LogError(std::string(512, 'x').c_str());  // too long: never passed on
  crv::PS_LogError("");
  crv::PS_LogInfo("discarded without a sink");
  EXPECT_EQ(crv::PS_QueuedErrorCount(), 2u);
  CatchSinks();
  EXPECT_EQ(test::SinkTexts().errors, (std::vector<std::string>{"first", "texture not found :<a.dds>"}));
  EXPECT_EQ(crv::PS_QueuedErrorCount(), 0u);
  crv::PS_LogError("later");
  crv::PS_LogInfo(std::string(511, 'y').c_str());
  EXPECT_EQ(test::SinkTexts().errors.back(), "later");
  EXPECT_EQ(test::SinkTexts().infos.size(), 1u);
  crv::PS_LogErrorF("long %s", std::string(600, 'z').c_str());
  EXPECT_EQ(test::SinkTexts().errors.back().size(), 511u) << "formatted texts are cut to the buffer";
}

}  // namespace
