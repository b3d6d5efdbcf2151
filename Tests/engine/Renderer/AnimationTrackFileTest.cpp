// Track files read by the renderer: tracks made, named and collected once per file, the header's
// checks, the key-count rule, the sequence shift, two files sharing a name, and files that lie.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/Renderer/AnimationTrackFile.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/AnimsCollectsContainer.h"
#include "tests/engine/Renderer/EngineFilesFixture.h"
#include "tests/engine/Renderer/RendererFileBytes.h"

namespace {

using test::TrackFile;

// A file with one track that passes the reader's checks: two translation, two rotation and two
// scaling keys, so 6 / 3 = 2 matches the translation count, and one sequence from 0.0 to 0.02.
// Tests alter a copy of it, so a refusal comes from the altered part.
TrackFile Walk(const std::string& name = "walk") {
  TrackFile f;
  f.tracks.push_back({name, 2, 2, 2, {{0, 1, 0.0f, 0.02f, "step"}}});
  return f;
}

// The base fixture starts the engine, empties Files() and clears the log before a test body runs.
// A file is therefore served once a test has put its bytes there, and the expected log lines hold
// nothing from the start-up.
class TrackFileTest : public test::EngineFilesTest {
 protected:
  crv::Renderer& R() { return *crvMain::pRenderer; }
  crv::AnimationTrack* Track(const char16_t* name) { return R().getAnimationTrack(name); }
  crv::AnimTracksCollection* Collection(const char16_t* path) { return R().animsCollects().findCollection(path); }
};

TEST_F(TrackFileTest, AFileIsReadOnceIntoNamedCollectedTracks) {
  Files()[u"anims/men.atr"] = Walk().bytes().data;
  R().loadAnimations(u"anims/men.atr");
  crv::AnimationTrack* walk = Track(u"walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->getType(), 45);
  EXPECT_EQ(walk->getFileName(), u"anims/men.atr");
  EXPECT_TRUE(walk->isDiscretized());
  ASSERT_NE(Collection(u"anims/men.atr"), nullptr);
  EXPECT_NE(Collection(u"anims/men.atr")->findClips(u"walk"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  // The second call returns before reading: a changed file makes no new track.
  Files()[u"anims/men.atr"] = Walk("run").bytes().data;
  R().loadAnimations(u"anims/men.atr");
  EXPECT_EQ(Track(u"run"), nullptr);
  EXPECT_EQ(R().animsCollects().collections().size(), 1u);
  // Once forgotten, the file is read again: directly, and when the render lists are cleared.
  R().forgetAnimationFiles();
  R().loadAnimations(u"anims/men.atr");
  EXPECT_NE(Track(u"run"), nullptr);
  // The served bytes change before the lists are cleared, so the appearance of "crawl" proves a
  // new read and not a track left over from the earlier ones.
  Files()[u"anims/men.atr"] = Walk("crawl").bytes().data;
  R().clearRenderLists();
  R().loadAnimations(u"anims/men.atr");
  EXPECT_NE(Track(u"crawl"), nullptr);
}

TEST_F(TrackFileTest, ANameWithoutTheExtensionIsReportedOnce) {
  R().loadAnimations(u"anims/men.bin");
  R().loadAnimations(u"anims/men.bin");
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"0&&\"Check Animations Bin file Extention\""}));
  // A null name has a message of its own, and it is appended although the extension message was
  // already given.
  R().loadAnimations(nullptr);
  EXPECT_EQ(log.Lines().back(), u"pFileName&&\"No file to LoadAnimations\"");
}

TEST_F(TrackFileTest, VersionTwoIsAcceptedAndVersionZeroRefused) {
  // Scaling keys are stored as (-2, 3, 1): version 1 takes them in the old form (|x|, y², z²).
  TrackFile one = Walk("old");
  one.version = 1;
  Files()[u"one.atr"] = one.bytes().data;
  R().loadAnimations(u"one.atr");
  ASSERT_NE(Track(u"old"), nullptr);
  // The point (0, 1, 0) turns the y scale into the resulting y: the stored 3 is squared to 9 for
  // version 1, while the version 2 file below keeps 3.
  EXPECT_FLOAT_EQ(Track(u"old")->getLocalTransformation(0)->transform({0, 1, 0}).y, 9.0f);
  TrackFile two = Walk();
  two.version = 2;
  Files()[u"two.atr"] = two.bytes().data;
  R().loadAnimations(u"two.atr");
  ASSERT_NE(Track(u"walk"), nullptr);
  EXPECT_FLOAT_EQ(Track(u"walk")->getLocalTransformation(0)->transform({0, 1, 0}).y, 3.0f);
  TrackFile zero = Walk("zero");
  zero.version = 0;
  Files()[u"zero.atr"] = zero.bytes().data;
  R().loadAnimations(u"zero.atr");
  EXPECT_EQ(Track(u"zero"), nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"0&&\"File version is not =1\""}));
  // A refused file leaves no collection behind, not even an empty one.
  EXPECT_EQ(Collection(u"zero.atr"), nullptr);
  std::vector<uint8_t> notRevodozo = Walk("other").bytes().data;
  // Byte 8 lies inside the header text that the reader compares, so this one change is enough to
  // have the file refused before its tracks count.
  notRevodozo[8] = 'X';
  Files()[u"bad.atr"] = notRevodozo;
  R().loadAnimations(u"bad.atr");
  EXPECT_EQ(log.Lines().back(), u"0&&\"File header is NOT 'REVODOZO'\"");
}

// The division is a whole-number one, so "legs" passes with 2, 4 and 1 keys although the counts
// differ. The rule works track by track: "arms" is dropped and logged while "legs" from the same
// file stays.
TEST_F(TrackFileTest, TheTranslationCountMustBeAThirdOfAllKeys) {
  TrackFile f;
  f.tracks.push_back({"legs", 2, 4, 1, {}});  // 7 / 3 = 2
  f.tracks.push_back({"arms", 3, 1, 1, {}});  // 5 / 3 = 1
  Files()[u"keys.atr"] = f.bytes().data;
  R().loadAnimations(u"keys.atr");
  EXPECT_NE(Track(u"legs"), nullptr);
  EXPECT_EQ(Track(u"arms"), nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"Wrong KeyNumber at keys.atr tr:3; rot:1; sc:1"}));
}

TEST_F(TrackFileTest, SequencesMoveByAHundredthUnlessThatTurnsThemRound) {
  TrackFile f;
  // The first sequence runs forward and both its ends move, to 1.01 and 2.01. The second ends
  // before it starts and comes back with the stored 2.0 and 1.0.
  f.tracks.push_back({"clip", 3, 3, 3, {{0, 1, 1.0f, 2.0f, "forth"}, {1, 0x100, 2.0f, 1.0f, "back"}}});
  Files()[u"clip.atr"] = f.bytes().data;
  R().loadAnimations(u"clip.atr");
  crv::AnimationTrack* clip = Track(u"clip");
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->sequenceInfos().size(), 2u);
  EXPECT_FLOAT_EQ(clip->sequenceInfos()[0].start, 1.0f + 0.01f);
  EXPECT_FLOAT_EQ(clip->sequenceInfos()[0].end, 2.0f + 0.01f);
  EXPECT_FLOAT_EQ(clip->sequenceInfos()[1].start, 2.0f);
  EXPECT_FLOAT_EQ(clip->sequenceInfos()[1].end, 1.0f);
}

TEST_F(TrackFileTest, OfTwoFilesWithTheSameTrackTheFirstKeepsIt) {
  Files()[u"a.atr"] = Walk().bytes().data;
  TrackFile b = Walk();
  // The second track shows that a name already taken costs the file that one track and not the
  // rest: "crawl" is still made and collected under b.atr.
  b.tracks.push_back({"crawl", 1, 1, 1, {}});
  Files()[u"b.atr"] = b.bytes().data;
  R().loadAnimations(u"a.atr");
  R().loadAnimations(u"b.atr");
  EXPECT_EQ(Track(u"walk")->getFileName(), u"a.atr");
  EXPECT_EQ(Track(u"crawl")->getFileName(), u"b.atr");
  ASSERT_NE(Collection(u"b.atr"), nullptr);
  EXPECT_EQ(Collection(u"b.atr")->findClips(u"walk"), nullptr);
  EXPECT_NE(Collection(u"b.atr")->findClips(u"crawl"), nullptr);
}

TEST_F(TrackFileTest, TruncatedAndLyingFilesMakeNoTrackAndAreReportedOnceWithTheirName) {
  const std::vector<uint8_t> good = Walk().bytes().data;
  // Works on a copy of the good bytes, so a patched case differs from a readable file in a single
  // 32-bit value.
  const auto patched = [&](size_t at, uint32_t value) {
    test::Bytes b{good};
    b.patch32(at, value);
    return b.data;
  };
  const size_t record = TrackFile::kHeaderSize;
  // The cuts end inside the header's field at 24, inside the record and one byte before the end.
  // The large numbers aim at 32-bit sums: 0x10000000 keys of 16 bytes make 2^32, which would wrap
  // to 0, and an offset of 0xFFFFFFF0 plus a record would wrap to a small one. A rotation offset
  // equal to the file size points just past the last byte.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 27)},
      {"record cut", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
      {"last key cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"track count", patched(20, 0x7FFFFFFFu)},
      {"records offset", patched(24, 0xFFFFFFF0u)},
      {"translation count", patched(record, 0x10000000u)},
      {"rotation offset", patched(record + 152, static_cast<uint32_t>(good.size()))},
      {"sequence count", patched(record + 12, 0xFFFFFFFFu)},
  };
  for (const auto& c : cases) {
    // The label becomes part of the path because a path once handled is not read again; with a
    // shared name the later cases would return early and test nothing. Copying char by char into
    // char16_t is enough for these ASCII labels.
    const std::u16string path = u"lie_" + std::u16string(c.what, c.what + std::strlen(c.what)) + u".atr";
    Files()[path] = c.bytes;
    // Cleared per case, so that the count of one line below belongs to this file alone.
    log.Clear();
    R().loadAnimations(path.c_str());
    EXPECT_EQ(Track(u"walk"), nullptr) << c.what;
    EXPECT_EQ(Collection(path.c_str()), nullptr) << c.what;
    ASSERT_EQ(log.Lines().size(), 1u) << c.what;
    EXPECT_NE(log.Lines()[0].find(path), std::u16string::npos) << c.what;
    // Handled: a second call reads nothing and says nothing.
    R().loadAnimations(path.c_str());
    EXPECT_EQ(log.Lines().size(), 1u) << c.what;
  }
}

TEST(AnimationTrackFile, RecordsPointingManyTimesAtOneBlockAreALie) {
  TrackFile f;
  for (int i = 0; i < 8; ++i) f.tracks.push_back({"t" + std::to_string(i), 0, 0, 0, {}});
  test::Bytes file = f.bytes();
  // Every record claims the whole file as its translation block.
  const uint32_t keys = static_cast<uint32_t>(file.size() / 16);
  for (size_t t = 0; t < 8; ++t) {
    const size_t record = TrackFile::kHeaderSize + t * TrackFile::kRecordSize;
    file.patch32(record, keys);
    file.patch32(record + 144, 0);
  }
  crv::AnimationTrackFile reader;
  EXPECT_EQ(reader.read(file.data.data(), static_cast<int64_t>(file.size())),
            crv::AnimationTrackFile::Result::kCutShort);
  EXPECT_TRUE(reader.tracks().empty());
}

// A time that is no number would stop or derail every sequence played: the file is refused whole.
TEST_F(TrackFileTest, ATimeOrKeyThatIsNoFiniteNumberRefusesTheFile) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  TrackFile endless;
  endless.tracks.push_back({"walk", 2, 2, 2, {{0, 1, 0.0f, nan, "step"}}});
  TrackFile early;
  early.tracks.push_back({"walk", 2, 2, 2, {{0, 1, -inf, 0.02f, "step"}}});
  test::Bytes badKey = Walk().bytes();
  uint32_t infBits = 0;
  // Copies the bit pattern of the float, since patch32 takes an integer and a plain conversion of
  // infinity to one is undefined.
  std::memcpy(&infBits, &inf, 4);
  // The first key follows the header and the single record, a key takes 16 bytes and begins with
  // its time, so 16 bytes further on lies the time of the second.
  badKey.patch32(TrackFile::kHeaderSize + TrackFile::kRecordSize + 16, infBits);  // the second key's time
  for (const test::Bytes& file : {endless.bytes(), early.bytes(), badKey}) {
    crv::AnimationTrackFile reader;
    EXPECT_EQ(reader.read(file.data.data(), static_cast<int64_t>(file.size())),
              crv::AnimationTrackFile::Result::kNotFinite);
    EXPECT_TRUE(reader.tracks().empty());
  }
  // One of the three files also goes through the renderer, to pin the message and the missing
  // track; the reader alone logs nothing that is checked here.
  Files()[u"anims/men.atr"] = endless.bytes().data;
  R().loadAnimations(u"anims/men.atr");
  EXPECT_EQ(Track(u"walk"), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0],
            u"Renderer::loadAnimations: <anims/men.atr> holds a time or key that is not a finite number; no track is read");
}

TEST(AnimationTrackFile, ANameFillingItsFieldEndsThere) {
  TrackFile f;
  // 128 characters leave no room for a terminator, so the reader must stop at the field's width or
  // run on into the record's next bytes. Zero keys satisfy the key-count rule, as 0 / 3 = 0.
  f.tracks.push_back({std::string(128, 'n'), 0, 0, 0, {}});
  const test::Bytes file = f.bytes();
  crv::AnimationTrackFile reader;
  ASSERT_EQ(reader.read(file.data.data(), static_cast<int64_t>(file.size())), crv::AnimationTrackFile::Result::kRead);
  EXPECT_EQ(reader.tracks()[0].name, std::string(128, 'n'));
}

}  // namespace
