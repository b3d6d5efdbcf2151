// Timelines, the defaults of an emitter description and file blobs.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "engine/Particles/FileBlob.h"
#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/Timeline.h"
#include "tests/engine/Particles/ParticleFixture.h"

namespace {

using crv::tFloatTimeLine;

// The value is copied out because Lookup returns a pointer. Null becomes nullopt, so a table row
// can expect "no value" in the same comparison as a number.
std::optional<float> At(tFloatTimeLine& line, float t) {
  const float* value = line.Lookup(t);
  return value != nullptr ? std::optional<float>(*value) : std::nullopt;
}

TEST(ParticleTimeline, LooksValuesUpBetweenBelowAndBeyondItsKeys) {
  struct Case {
    const char* name;
    std::vector<float> times, values;
    float t;
    std::optional<float> expected;
  };
  // Between keys the value is linear: halfway from 2 to 4 is 3. Past the last key it holds at 4,
  // but below the first key it extrapolates: the slope is (4 - 2) / (1 - 0.5) = 4, so at time 0
  // the result is 2 - 0.5 * 4 = 0. With two keys at 0.5, time 0.5 still ends the segment from 1 to
  // 2, while 0.75 lies halfway from 6 to 8 and gives 7.
  const Case cases[] = {
      {"between", {0.0f, 1.0f}, {2.0f, 4.0f}, 0.5f, 3.0f},
      {"at the last key", {0.0f, 1.0f}, {2.0f, 4.0f}, 1.0f, 4.0f},
      {"beyond the last key", {0.0f, 1.0f}, {2.0f, 4.0f}, 1.7f, 4.0f},
      {"below the first key follows the first segment", {0.5f, 1.0f}, {2.0f, 4.0f}, 0.0f, 0.0f},
      {"one key", {0.3f}, {7.0f}, 0.9f, 7.0f},
      {"no keys", {}, {}, 0.5f, std::nullopt},
      {"a repeated key time is reached by the segment before it", {0.0f, 0.5f, 0.5f, 1.0f}, {1.0f, 2.0f, 6.0f, 8.0f},
       0.5f, 2.0f},
      {"past a repeated key time the next segment runs", {0.0f, 0.5f, 0.5f, 1.0f}, {1.0f, 2.0f, 6.0f, 8.0f}, 0.75f,
       7.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tFloatTimeLine line;
    // The row without keys passes through here too, so a count of zero has to be accepted and
    // leave a line whose Lookup gives null.
    ASSERT_TRUE(line.SetKeys(static_cast<uint32_t>(c.times.size()), c.times.data(), c.values.data()));
    EXPECT_EQ(At(line, c.t), c.expected);
  }
  // Here no earlier segment leads up to the repeated time, unlike the table's row, so the later
  // key's value is the one returned. A division by the zero span would give NaN or infinity, which
  // could not equal 6.
  tFloatTimeLine line;
  const float times[] = {0.5f, 0.5f};
  const float values[] = {2.0f, 6.0f};
  ASSERT_TRUE(line.SetKeys(2, times, values));
  EXPECT_EQ(At(line, 0.5f), 6.0f) << "a zero span never divides";
}

TEST(ParticleTimeline, ColoursInterpolatePerComponentAndCountsAreBounded) {
  crv::tColorTimeLine line;
  const float times[] = {0.0f, 1.0f};
  // Alpha falls while the other components rise, each at its own slope, so a single factor applied
  // to the whole colour would not give these midpoints. Blue, for example, goes from 0 to 0.25 and
  // reaches 0.125.
  const crv::tRGBA values[] = {{0, 0, 0, 1}, {1, 0.5f, 0.25f, 0}};
  ASSERT_TRUE(line.SetKeys(2, times, values));
  const crv::tRGBA* mid = line.Lookup(0.5f);
  ASSERT_NE(mid, nullptr);
  EXPECT_FLOAT_EQ(mid->r, 0.5f);
  EXPECT_FLOAT_EQ(mid->g, 0.25f);
  EXPECT_FLOAT_EQ(mid->b, 0.125f);
  EXPECT_FLOAT_EQ(mid->a, 0.5f);
  // One key over the limit. The line still holds two keys from above, so a count of 0 afterwards
  // shows that a refused SetKeys empties the line instead of keeping its old keys.
  std::vector<float> many(crv::tColorTimeLine::kMaxKeys + 1, 0.0f);
  std::vector<crv::tRGBA> colours(many.size());
  EXPECT_FALSE(line.SetKeys(static_cast<uint32_t>(many.size()), many.data(), colours.data()));
  EXPECT_EQ(line.Count(), 0u);
}

TEST(ParticleDescriptions, InitDefaultsGivesEveryFieldADefinedValue) {
  auto desc = std::make_unique<crv::ParticleEmitterDesc>();
  // The block is filled with a non-zero pattern and one timeline gets keys before the call, so a
  // field that InitDefaults skipped would show up as 0xABABABAB or leftover keys, not as a zero
  // that passes by luck.
  std::memset(desc->block.Bytes(), 0xAB, crv::ParticleEmitterDesc::kBlockSize);
  const float times[] = {0.0f, 1.0f};
  const float values[] = {1.0f, 2.0f};
  desc->floatLines[crv::ParticleEmitterDesc::kSizeLine].SetKeys(2, times, values);
  desc->InitDefaults();
  using D = crv::ParticleEmitterDesc;
  EXPECT_EQ(desc->block.Get<int32_t>(D::kRecordKind), 1001);
  EXPECT_EQ(desc->block.Get<int16_t>(D::kRecordVersion), 4);
  EXPECT_EQ(desc->ShaderId(), -1);
  EXPECT_EQ(desc->Name(), "emitter (default)");
  EXPECT_EQ(desc->block.Get<float>(D::kRotationMax), 6.28f);
  EXPECT_EQ(desc->block.Get<int32_t>(D::kParticleKindRecord), 999);
  EXPECT_EQ(desc->ParticleKind(), D::kSpriteParticle);
  EXPECT_EQ(desc->block.Get<float>(D::kSizeMax), 2.0f);
  EXPECT_EQ(desc->block.Get<float>(D::kVelocitySpread), 0.1f);
  EXPECT_EQ(desc->block.Get<int32_t>(D::kReserved796), 1005);
  // The offset counts bytes, so + 8 reads the third 4-byte float from kModelAngleSpread.
  EXPECT_EQ(desc->block.Get<float>(D::kModelAngleSpread + 8), 3.14f);
  EXPECT_EQ(desc->block.Get<int32_t>(D::kModelResourceId), -1);
  // Raw byte offsets into the block, each read as 32 bits. Every element is spelled size_t because
  // the braced list needs one common type.
  for (size_t offset : {size_t{120}, size_t{180}, size_t{420}, size_t{468}, size_t{708}, size_t{852}, size_t{1024}}) {
    EXPECT_EQ(desc->block.Get<uint32_t>(offset), 0u) << "offset " << offset << " starts at zero";
  }
  EXPECT_EQ(desc->floatLines[D::kSizeLine].Count(), 0u) << "the timelines start empty";
  EXPECT_EQ(desc->TextureFile(), "");
}

TEST(ParticleDescriptions, AnEffectDestroysItsEmitters) {
  crv::ParticleEffectDesc effect;
  effect.InitDefaults();
  EXPECT_EQ(effect.block.Get<int32_t>(crv::ParticleEffectDesc::kRecordKind), 1003);
  EXPECT_EQ(effect.block.Get<float>(crv::ParticleEffectDesc::kFarDistance), 8000.0f);
  EXPECT_EQ(effect.block.Text(crv::ParticleEffectDesc::kName, 64), "effect_f");
  for (int i = 0; i < 2; ++i) {
    // The vector owns each emitter through a unique_ptr, so emptying it also destroys them.
    effect.emitters.push_back(std::make_unique<crv::ParticleEmitterDesc>());
    effect.emitters.back()->InitDefaults();
  }
  effect.ClearEmitters();
  EXPECT_TRUE(effect.emitters.empty());
}

class ParticleFileBlob : public test::ParticleTest {};

TEST_F(ParticleFileBlob, ReadsCopyOnlyWhatRemains) {
  PutFile(u"data/blob.bin", "0123456789abcdef");
  crv::FileBlob blob;
  blob.Load(u"data/blob.bin", crv::FileBlob::kReadNow);
  ASSERT_TRUE(blob.IsLoaded());
  EXPECT_EQ(blob.Size(), 16);
  char bytes[16] = {};
  // A successful read moves the cursor by the bytes copied, here from 0 to 10 of 16.
  EXPECT_EQ(blob.Read(bytes, 10), 10);
  EXPECT_EQ(std::string(bytes, 10), "0123456789");
  // The dashes make any write by the next read visible.
  std::memset(bytes, '-', sizeof bytes);
  // A read is all or nothing: 10 bytes asked with 6 left copies none and leaves the cursor at 10,
  // so the exact request for 6 below still succeeds.
  EXPECT_EQ(blob.Read(bytes, 10), 0) << "6 bytes left";
  EXPECT_EQ(bytes[0], '-');
  EXPECT_EQ(blob.Cursor(), 10);
  EXPECT_EQ(blob.Read(bytes, 6), 6);
  EXPECT_EQ(std::string(bytes, 6), "abcdef");
  EXPECT_EQ(blob.Read(bytes, -1), 0);
}

TEST_F(ParticleFileBlob, AMissingFileOrNoReadGivesNoBytes) {
  crv::FileBlob blob;
  blob.Load(u"data/missing.bin", crv::FileBlob::kReadNow);
  EXPECT_FALSE(blob.IsLoaded());
  EXPECT_EQ(blob.Size(), 0);
  EXPECT_EQ(blob.Data(), nullptr);
  PutFile(u"data/blob.bin", "0123");
  // The same blob is loaded again after its failure. This time the file exists, so only the absent
  // flag can explain the empty result.
  blob.Load(u"data/blob.bin", 0);
  EXPECT_FALSE(blob.IsLoaded()) << "without the read flag there is no record";
  char byte = 0;
  EXPECT_EQ(blob.Read(&byte, 1), 0);
  blob.Load(u"data/blob.bin", crv::FileBlob::kReadNow | crv::FileBlob::kCallerKeepsBytes);
  ASSERT_TRUE(blob.IsLoaded());
  // With kCallerKeepsBytes the array passes to the caller, who must free it with delete[], as this
  // unique_ptr does. The pointer is taken before Release, while the blob still reports it.
  std::unique_ptr<uint8_t[]> kept(const_cast<uint8_t*>(blob.Data()));
  blob.Release();
  EXPECT_EQ(kept[0], '0') << "the caller's bytes outlive the blob";
}

}  // namespace
