// The effect files' record encodings: sizes, round trips, and the damaged and hostile records
// that must read as nothing without reading past their bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Particles/PS_Log.h"
#include "tests/engine/Particles/ParticleRecordMaker.h"

namespace {

using namespace test;
namespace rec = crv::ParticleRecord;

// Reading and writing records needs no engine, files or device, so this derives from the plain
// test class. Only the particle log, which is process-wide, is put back.
class ParticleRecords : public ::testing::Test {
 protected:
  void TearDown() override { crv::PS_ResetLog(); }
};

// An emitter record is a 12-byte header, a 1028-byte block and eight timelines that take 8 bytes
// each when empty: 12 + 1028 + 64 = 1104. An effect record is a 20-byte header and a 132-byte
// block, 152 in all, followed by its emitters.
TEST_F(ParticleRecords, EmptyRecordsHaveTheirFixedLengths) {
  auto emitter = EmitterDesc();
  EXPECT_EQ(EmitterRecord(*emitter).size(), 1104u);
  EXPECT_EQ(crv::EmitterRecordSize(*emitter), 1104u);
  auto effect = EffectDesc();
  effect->emitters.push_back(EmitterDesc("a"));
  effect->emitters.push_back(EmitterDesc("b"));
  const std::vector<uint8_t> bytes = EffectRecord(*effect);
  EXPECT_EQ(bytes.size(), 152u + 2u * 1104u);
  // The stored total covers the header, the block and the nested emitters: 152 + 2 * 1104 = 2360.
  EXPECT_EQ(Peek<int32_t>(bytes, 4), static_cast<int32_t>(bytes.size())) << "the stored total";
  EXPECT_EQ(Peek<int32_t>(bytes, 12), 2) << "the emitter count";
  EXPECT_EQ(Peek<int32_t>(bytes, 16), 132) << "the block length";
}

// A float key is a 4-byte time and a 4-byte value; a colour key is a time and four floats. Three
// size keys and two colour keys add 24 + 40 bytes, so the record grows from 1104 to 1168.
TEST_F(ParticleRecords, TimelinesAddEightBytesAKeyAndTwentyForColour) {
  auto emitter = EmitterDesc();
  const float times[3] = {0.0f, 0.5f, 1.0f};
  const float sizes[3] = {1.0f, 2.0f, 3.0f};
  const crv::tRGBA colours[2] = {{1, 0, 0, 1}, {0, 0, 1, 0}};
  emitter->floatLines[ParticleEmitterDesc::kSizeLine].SetKeys(3, times, sizes);
  emitter->colorLine.SetKeys(2, times, colours);
  const std::vector<uint8_t> bytes = EmitterRecord(*emitter);
  ASSERT_EQ(bytes.size(), 1104u + 3u * 8u + 2u * 20u);

  ParticleEmitterDesc back;
  // The reader returns the number of bytes it consumed, and 0 means failure. Comparing with the
  // full size therefore also proves that nothing was left over.
  ASSERT_EQ(crv::ReadEmitterRecord(bytes.data(), bytes.size(), back), bytes.size());
  ASSERT_EQ(back.floatLines[ParticleEmitterDesc::kSizeLine].Count(), 3u);
  EXPECT_EQ(back.floatLines[ParticleEmitterDesc::kSizeLine].Values()[2], 3.0f);
  ASSERT_EQ(back.colorLine.Count(), 2u);
  EXPECT_EQ(back.colorLine.Values()[1].b, 1.0f);
  EXPECT_EQ(std::memcmp(back.block.Bytes(), emitter->block.Bytes(), ParticleEmitterDesc::kBlockSize), 0);
  EXPECT_EQ(EmitterRecord(back), bytes) << "written again, the same bytes";
  // The colour line sits seventh: between rotation speed and the shader parameter.
  const size_t colourAt = 12 + 1028 + (8 + 24) + 5 * 8;
  // Six float lines come before the colour line, one of them holding the three size keys: 1040 +
  // 32 + 40 = 1112. Every line opens with its key count, then the marker.
  EXPECT_EQ(Peek<uint32_t>(bytes, colourAt), 2u);
  EXPECT_EQ(Peek<uint32_t>(bytes, colourAt + 4), rec::kTimelineMarker);
}

TEST_F(ParticleRecords, BadTimelinesReadAsNothing) {
  // The buffer really holds 2049 keys, so the first refusal below can come only from the key limit
  // and not from a lack of bytes.
  std::vector<uint8_t> line(8 + 2049 * 8);
  Poke<uint32_t>(line, 0, 2049);
  Poke<uint32_t>(line, 4, rec::kTimelineMarker);
  crv::tFloatTimeLine timeline;
  EXPECT_EQ(crv::ReadTimeline(line.data(), line.size(), timeline), 0u) << "more than 2048 keys";
  Poke<uint32_t>(line, 0, 2048);
  EXPECT_EQ(crv::ReadTimeline(line.data(), line.size(), timeline), 8u + 2048u * 8u);
  Poke<uint32_t>(line, 4, 0x50505051);
  EXPECT_EQ(crv::ReadTimeline(line.data(), line.size(), timeline), 0u) << "a bad marker";
  // The read before this one filled the timeline with 2048 keys, so a count of 0 shows that a
  // failed read empties its target.
  EXPECT_EQ(timeline.Count(), 0u);
  Poke<uint32_t>(line, 0, 0);
  Poke<uint32_t>(line, 4, rec::kTimelineMarker);
  EXPECT_EQ(crv::ReadTimeline(line.data(), line.size(), timeline), 8u) << "no keys";
  Poke<uint32_t>(line, 0, 10);
  // Ten keys need 88 bytes and the reader is told 87. The vector itself is much longer, so the
  // refusal must come from the size passed in.
  EXPECT_EQ(crv::ReadTimeline(line.data(), 8 + 10 * 8 - 1, timeline), 0u) << "keys past the end";
}

TEST_F(ParticleRecords, DamagedRecordsReadAsNothing) {
  auto effect = EffectDesc();
  effect->emitters.push_back(EmitterDesc());
  const std::vector<uint8_t> good = EffectRecord(*effect);
  // The emitter follows the 20-byte effect header and the 132-byte effect block.
  const size_t emitterAt = 152;
  // One 32-bit value to overwrite and where. Within the emitter, offset 8 is the block length and
  // 12 + 1028 is the first timeline, its key count first and its marker 4 bytes later. The huge
  // emitter count would wrap a 32-bit product with the record size.
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  } cases[] = {
      {"a wrong kind", 0, 1001},
      {"a wrong emitter kind", emitterAt, 1003},
      {"a bad marker in the emitter's first timeline", emitterAt + 12 + 1028 + 4, 0x12345678},
      {"a 2049-key timeline", emitterAt + 12 + 1028, 2049},
      {"a huge emitter count", 12, 0x7FFFFFFF},
      {"a negative emitter count", 12, -1},
      {"one emitter more than the bytes hold", 12, 2},
      {"an effect block longer than the record", 16, 0x40000000},
      {"a negative effect block", 16, -5},
      {"an emitter block longer than the record", emitterAt + 8, 1 << 30},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so exactly one field is wrong at a time.
    std::vector<uint8_t> bytes = good;
    Poke<int32_t>(bytes, c.offset, c.value);
    ParticleEffectDesc back;
    EXPECT_EQ(crv::ReadEffectRecord(bytes.data(), bytes.size(), back), 0u) << c.what;
    EXPECT_TRUE(back.emitters.empty()) << c.what;
    EXPECT_EQ(back.Name(), "effect_f") << c.what << ": back at the defaults";
  }
  // Every truncation fails cleanly.
  for (size_t size = 0; size < good.size(); size += 37) {
    // The good record has 1256 bytes, and steps of 37 try 0 to 1221. Sizes up to 148 end within
    // the effect's header or block, the later ones within the emitter.
    ParticleEffectDesc back;
    EXPECT_EQ(crv::ReadEffectRecord(good.data(), size, back), 0u) << size;
  }
  ParticleEffectDesc back;
  // The untouched bytes read in full, so the zeros above come from the damage and not from a
  // record that was bad to begin with.
  EXPECT_EQ(crv::ReadEffectRecord(good.data(), good.size(), back), good.size());
}

TEST_F(ParticleRecords, ALongerStoredBlockIsReadPastAndItsExcessIgnored) {
  auto emitter = EmitterDesc("long block");
  std::vector<uint8_t> bytes = EmitterRecord(*emitter);
  // 16 extra bytes after the block, all 0xEE: they must neither land in the description nor be
  // taken for the first timeline.
  bytes.insert(bytes.begin() + 12 + 1028, 16, 0xEE);
  // The block length has to grow with the block, from 1028 to 1044. It is what tells the reader
  // where the first timeline starts.
  Poke<int32_t>(bytes, 8, 1028 + 16);
  ParticleEmitterDesc back;
  ASSERT_EQ(crv::ReadEmitterRecord(bytes.data(), bytes.size(), back), bytes.size());
  EXPECT_EQ(back.Name(), "long block");
  EXPECT_EQ(std::memcmp(back.block.Bytes(), emitter->block.Bytes(), 1028), 0);

  auto effect = EffectDesc("long effect");
  std::vector<uint8_t> effectBytes = EffectRecord(*effect);
  effectBytes.insert(effectBytes.begin() + 20 + 132, 8, 0xEE);
  Poke<int32_t>(effectBytes, 16, 132 + 8);
  ParticleEffectDesc effectBack;
  // The stored total at offset 4 still says 152 while the record now has 160 bytes. The expected
  // result is 160, so it follows the bytes read, not the stored total.
  ASSERT_EQ(crv::ReadEffectRecord(effectBytes.data(), effectBytes.size(), effectBack), effectBytes.size());
  EXPECT_EQ(effectBack.Name(), "long effect");
}

TEST_F(ParticleRecords, NamesFillingTheirWholeFieldAreReadToTheirSize) {
  auto emitter = EmitterDesc();
  std::vector<uint8_t> bytes = EmitterRecord(*emitter);
  // All 64 bytes are filled, leaving no terminating zero, so the length of the field alone must
  // end the name. Field offsets count from the block, hence the 12 for the header.
  std::memset(bytes.data() + 12 + ParticleEmitterDesc::kName, 'n', 64);
  std::memset(bytes.data() + 12 + ParticleEmitterDesc::kTextureFile, 't', 64);
  ParticleEmitterDesc back;
  ASSERT_EQ(crv::ReadEmitterRecord(bytes.data(), bytes.size(), back), bytes.size());
  EXPECT_EQ(back.Name(), std::string(64, 'n'));
  EXPECT_EQ(back.TextureFile(), std::string(64, 't')) << "the next field does not run into it";

  ParticleLodEffectDesc lod;
  lod.InitDefaults();
  std::vector<uint8_t> lodBytes = LodRecord(lod);
  ASSERT_EQ(lodBytes.size(), 80u);
  // A LOD record without effects is a 16-byte header and a 64-byte name, 80 bytes in all, so this
  // fills the name to the last byte of the record.
  std::memset(lodBytes.data() + 16, 'L', 64);
  ParticleLodEffectDesc lodBack;
  ASSERT_EQ(crv::ReadLodEffectRecord(lodBytes.data(), lodBytes.size(), lodBack), 80u);
  EXPECT_EQ(lodBack.name.Text(0, 64), std::string(64, 'L'));
}

TEST_F(ParticleRecords, LodRecordsCarryTheirEffects) {
  ParticleLodEffectDesc lod;
  lod.InitDefaults();
  lod.effects.push_back(EffectDesc("near", 0.0f, 50.0f));
  lod.effects.push_back(EffectDesc("far", 50.0f, 8000.0f));
  lod.effects.back()->emitters.push_back(EmitterDesc());
  const std::vector<uint8_t> bytes = LodRecord(lod);
  EXPECT_EQ(bytes.size(), 80u + 152u + 152u + 1104u);
  ParticleLodEffectDesc back;
  ASSERT_EQ(crv::ReadLodEffectRecord(bytes.data(), bytes.size(), back), bytes.size());
  ASSERT_EQ(back.effects.size(), 2u);
  EXPECT_EQ(back.effects[1]->Name(), "far");
  EXPECT_EQ(back.effects[1]->emitters.size(), 1u);
  EXPECT_EQ(back.name.Text(0, 64), "lod_effect_f");
  std::vector<uint8_t> hostile = bytes;
  // Offset 12 holds the number of effects. It now claims three where the bytes hold two.
  Poke<int32_t>(hostile, 12, 3);
  EXPECT_EQ(crv::ReadLodEffectRecord(hostile.data(), hostile.size(), back), 0u) << "more effects than bytes";
  // `back` still held the two effects of the good read, so a failed read must also drop what its
  // target had before.
  EXPECT_TRUE(back.effects.empty());
}

TEST_F(ParticleRecords, CopiesGoThroughARecordSizedByTheDescription) {
  // One emitter with every timeline full: about 160 KB, more than any fixed scratch would take.
  auto emitter = EmitterDesc("full");
  std::vector<float> times(2048), values(2048);
  std::vector<crv::tRGBA> colours(2048);
  for (size_t i = 0; i < 2048; ++i) {
    // Dividing by 2047 spreads the times evenly from 0 to exactly 1. Each value equals its index,
    // so a lost or shifted key shows up, as in the check of the last value below.
    times[i] = static_cast<float>(i) / 2047.0f;
    values[i] = static_cast<float>(i);
    colours[i] = {values[i], 0, 0, 1};
  }
  for (auto& line : emitter->floatLines) line.SetKeys(2048, times.data(), values.data());
  emitter->colorLine.SetKeys(2048, times.data(), colours.data());
  EXPECT_GT(crv::EmitterRecordSize(*emitter), 150000u);
  ParticleEmitterDesc copy;
  crv::CopyEmitterDesc(*emitter, copy);
  EXPECT_EQ(copy.Name(), "full");
  EXPECT_EQ(copy.colorLine.Count(), 2048u);
  EXPECT_EQ(copy.floatLines[ParticleEmitterDesc::kShaderParameterLine].Values()[2047], 2047.0f);
  // Comparing the written bytes covers the block and all eight timelines at once, beyond the few
  // fields checked above.
  EXPECT_EQ(EmitterRecord(copy), EmitterRecord(*emitter));
}

}  // namespace
