// Animation tracks: keys, finalize into frames, sequence records, world frames, and the
// renderer's live list and named tracks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Renderer/ResourcesContainer.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Scene/AnimationFixture.h"

namespace {

using test::AnimationTest;
using test::MakeTrack;

using AnimationTrackTest = AnimationTest;

// Frames follow the number of keys, not the time between them: keys at 0, 5 and 9 give three
// frames, where frame i is built from the i-th key of each map. The end time is the last key's
// time, 9. The key maps are empty afterwards, so keys cannot be read back from a finalized track.
TEST_F(AnimationTrackTest, KeysAtZeroFiveAndNineFinalizeToThreeFramesBuiltFromKeyIAndFreeTheMaps) {
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  const float times[] = {0.0f, 5.0f, 9.0f};
  constexpr float kHalfSqrt2 = 0.70710678f;
  for (int i = 0; i < 3; ++i) {
    track->AddTranslatingKey(times[i], 10.0f * i, 1.0f, 2.0f);
    // A quarter turn about y has the half angle 45 degrees, so the middle quaternion is (0,
    // 0.7071, 0, 0.7071); the outer two are identities.
    track->AddRotatingKey(times[i], 0.0f, i == 1 ? kHalfSqrt2 : 0.0f, 0.0f, i == 1 ? kHalfSqrt2 : 1.0f);
    track->AddScalingKey(times[i], i == 2 ? 2.0f : 1.0f, 1.0f, 1.0f, false);
  }
  track->finalize(u"t", 0.0f);

  ASSERT_EQ(track->keysN(), 3);
  EXPECT_EQ(track->getFramesPerSecond(), 25.0f);
  EXPECT_EQ(track->getEndTime(), 9.0f);
  EXPECT_TRUE(track->translatingKeys().empty());
  EXPECT_TRUE(track->rotatingKeys().empty());
  EXPECT_TRUE(track->scalingKeys().empty());
  EXPECT_TRUE(test::Near(*track->getLocalTransformation(0), test::Moved({0.0f, 1.0f, 2.0f})));
  EXPECT_TRUE(test::Near(*track->getLocalTransformation(1), test::QuarterTurnY({10.0f, 1.0f, 2.0f})));
  // The scale multiplies the first column only.
  crvMat34 scaled = test::Moved({20.0f, 1.0f, 2.0f});
  scaled.x = {2.0f, 0.0f, 0.0f};
  EXPECT_TRUE(test::Near(*track->getLocalTransformation(2), scaled));
  // Three frames make 2 the last valid index. Asking for 3 gives null and a record whose name is
  // empty, because the name passed to finalize does not become the track's own.
  EXPECT_EQ(track->getLocalTransformation(3), nullptr);
  EXPECT_TRUE(Logged(u"transformationArray(key<keysN) animTrack <>"));
}

// Three translation keys meet one rotation key and no scale key. The translations set the frame
// count, and the missing parts fall back to neutral values: frame 1 does not hold on to the
// quarter turn of frame 0.
TEST_F(AnimationTrackTest, AFrameBeyondTheRotationOrScaleKeysTakesTheIdentityRotationAndUnitScale) {
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  for (int i = 0; i < 3; ++i) track->AddTranslatingKey(static_cast<float>(i), static_cast<float>(i), 0.0f, 0.0f);
  track->AddRotatingKey(0.0f, 0.0f, 0.70710678f, 0.0f, 0.70710678f);
  track->finalize(u"short", 0.0f);

  ASSERT_EQ(track->keysN(), 3);
  EXPECT_TRUE(test::Near(*track->getLocalTransformation(0), test::QuarterTurnY({0.0f, 0.0f, 0.0f})));
  EXPECT_TRUE(test::Near(*track->getLocalTransformation(1), test::Moved({1.0f, 0.0f, 0.0f})));
  EXPECT_TRUE(test::Near(*track->getLocalTransformation(2), test::Moved({2.0f, 0.0f, 0.0f})));
}

// Three frames at 25 per second cover 0.12 s. An end of 0.13 lies past them and 0.11 does not,
// while a negative end is reported as well. The first sequence fits in each case, so the record
// depends on the last one.
TEST_F(AnimationTrackTest, TheTimelineMessageNamesALastSequenceThatEndsPastTheFrames) {
  struct Case {
    float end;
    bool logged;
  };
  const Case cases[] = {{0.13f, true}, {0.11f, false}, {-0.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    log.Clear();
    MakeTrack(u"walk.atr", 3, {{0.0f, 0.04f, false, "first"}, {0.0f, c.end, false, "last"}});
    EXPECT_EQ(Logged(u"walk.atr - wrong animation info - animations outside of timeline"), c.logged);
  }
  log.Clear();
  // A track without sequences has no last end time to compare and must stay silent.
  MakeTrack(u"walk.atr", 3);
  EXPECT_TRUE(log.Lines().empty());
}

// The flag treats the components differently: x takes its absolute value, y and z are squared, so
// (-2, -2, 3) becomes (2, 4, 9). Without the flag the signs and values are stored as given.
TEST_F(AnimationTrackTest, ScalingKeysTakeAbsoluteAndSquaredValuesOnlyWithTheFlag) {
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  track->AddScalingKey(0.0f, -2.0f, -2.0f, 3.0f, true);
  track->AddScalingKey(1.0f, -2.0f, -2.0f, 3.0f, false);
  EXPECT_EQ(track->scalingKeys().at(0.0f), (crvVec3{2.0f, 4.0f, 9.0f}));
  EXPECT_EQ(track->scalingKeys().at(1.0f), (crvVec3{-2.0f, -2.0f, 3.0f}));
}

// The quaternion (0, 0, 0, 2) is stored at unit length. The later key at time 0 does not overwrite
// it. A zero quaternion has no length to divide by, so it is stored as zeros and still counts as a
// key.
TEST_F(AnimationTrackTest, RotationKeysAreNormalisedAndASecondKeyAtTheSameTimeIsIgnored) {
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  track->AddRotatingKey(0.0f, 0.0f, 0.0f, 0.0f, 2.0f);
  track->AddRotatingKey(0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
  track->AddRotatingKey(1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  ASSERT_EQ(track->rotatingKeys().size(), 2u);
  EXPECT_EQ(track->rotatingKeys().at(0.0f), (crvQuat{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(track->rotatingKeys().at(1.0f), (crvQuat{0.0f, 0.0f, 0.0f, 0.0f}));
}

// NaN compares false with every number, itself included, so as a map key it could not be ordered
// or found again. It is refused before it reaches the map.
TEST_F(AnimationTrackTest, AKeyTimeThatIsNotANumberIsRefusedWithARecord) {
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  track->AddTranslatingKey(std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f, 3.0f);
  EXPECT_TRUE(track->translatingKeys().empty());
  EXPECT_TRUE(Logged(u"AnimationTrack::AddTranslatingKey key time is not a number"));
}

// Storing at index 3 makes four records, and the three in front stay at their defaults with
// defined unset. A start of 2 with an end of 1 keeps both values but gives length 0 rather than
// -1, so a reader of length does not meet a negative duration.
TEST_F(AnimationTrackTest, ASequenceIndexBeyondTheListGrowsItWithUnsetRecords) {
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  track->SetAnimationSequenceInfo(3, true, 2.0f, 1.0f, "fire");
  // This is a reference to the track's own vector, so the checks after the second call see the
  // updated record.
  const auto& infos = track->sequenceInfos();
  ASSERT_EQ(infos.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(infos[i], crv::AnimationSequenceTypeInfo{});
  EXPECT_TRUE(infos[3].defined);
  EXPECT_EQ(infos[3].start, 2.0f);
  EXPECT_EQ(infos[3].end, 1.0f);
  EXPECT_EQ(infos[3].length, 0.0f);  // a begin after the end
  EXPECT_TRUE(infos[3].flag);
  EXPECT_EQ(infos[3].name, u"fire");
  // An empty name keeps the one there.
  track->SetAnimationSequenceInfo(3, false, 0.0f, 1.0f, "");
  EXPECT_EQ(infos[3].name, u"fire");
  EXPECT_EQ(infos[3].length, 1.0f);
}

// The index decides how far the list grows, so it is bounded before any growth: 2000000000 would
// otherwise ask for that many records. The first refused index is the cap itself.
TEST_F(AnimationTrackTest, ANegativeOrTooLargeSequenceIndexIsLoggedAndChangesNothing) {
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  track->setName(u"tank");
  track->SetAnimationSequenceInfo(0, false, 0.0f, 1.0f, "idle");
  // The limit is read from the console variables, so the test follows the setting and does not
  // repeat its number.
  const int32_t cap = crv::GetEngineConsoleVariables().AnimationSequencesMax;
  for (const int32_t index : {-1, cap, 2000000000}) {
    SCOPED_TRACE(index);
    log.Clear();
    track->SetAnimationSequenceInfo(index, true, 5.0f, 6.0f, "bad");
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind with position 0 tests for a prefix, which leaves the rest of the message free to
    // change.
    EXPECT_EQ(log.Lines()[0].rfind(u"AnimationTrack::SetAnimationSequenceInfo <tank> sequence index", 0), 0u);
    ASSERT_EQ(track->sequenceInfos().size(), 1u);
    EXPECT_EQ(track->sequenceInfos()[0].name, u"idle");
  }
  // cap - 1 is the largest accepted index and grows the list to exactly cap records.
  track->SetAnimationSequenceInfo(cap - 1, true, 5.0f, 6.0f, "last");
  EXPECT_EQ(track->sequenceInfos().size(), static_cast<size_t>(cap));
}

// World frames do not exist until the first store, so null means that none were stored. The store
// at index 1 creates the whole array as identities, which is why frame 0 reads back as an identity
// although nothing was written to it.
TEST_F(AnimationTrackTest, WorldFramesAreIdentitiesFromTheFirstStoreAndReadBack) {
  crv::Pointer<crv::AnimationTrack> track = MakeTrack(u"arm", 3);
  EXPECT_EQ(track->getWorldTransformation(0), nullptr);
  EXPECT_FALSE(track->hasWorldTransformations());
  track->storeWorldTransformation(1, test::Moved({4.0f, 5.0f, 6.0f}));
  track->storeWorldTransformation(3, test::Moved({7.0f, 7.0f, 7.0f}));  // beyond the frames: nothing
  ASSERT_NE(track->getWorldTransformation(0), nullptr);
  EXPECT_EQ(*track->getWorldTransformation(0), crvMat34{});
  EXPECT_EQ(*track->getWorldTransformation(1), test::Moved({4.0f, 5.0f, 6.0f}));
  EXPECT_EQ(track->getWorldTransformation(3), nullptr);
}

// Removal moves the last entry into the gap and does not shift the others: taking a out of {a, b,
// c} leaves {c, b}. The list therefore keeps no creation order, and an index into it does not stay
// valid once a track is destroyed.
TEST_F(AnimationTrackTest, TracksJoinTheLiveListWhenMadeAndTheLastTakesTheFreedPlace) {
  crv::Pointer<crv::AnimationTrack> a(new crv::AnimationTrack());
  crv::Pointer<crv::AnimationTrack> b(new crv::AnimationTrack());
  crv::Pointer<crv::AnimationTrack> c(new crv::AnimationTrack());
  ASSERT_EQ(renderer.liveTracks(), (std::vector<crv::AnimationTrack*>{a.get(), b.get(), c.get()}));
  // The tracks have no names, so no named list holds them and dropping this pointer destroys the
  // track at once.
  a = nullptr;
  EXPECT_EQ(renderer.liveTracks(), (std::vector<crv::AnimationTrack*>{c.get(), b.get()}));
}

// The second name differs only in case, so it must not add a second entry. A lookup compares the
// whole name, so a prefix such as "walk" finds nothing, and a null name gives null.
TEST_F(AnimationTrackTest, NamingATrackEntersItOnceInTheNamedTracksFoundWithoutCaseForLatinLetters) {
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  track->setName(u"Walk_Loop");
  track->setName(u"walk_loop");
  EXPECT_EQ(renderer.animationTracks().size(), 1u);
  EXPECT_EQ(renderer.getAnimationTrack(u"WALK_LOOP"), track.get());
  EXPECT_EQ(renderer.getAnimationTrack(u"walk"), nullptr);
  EXPECT_EQ(renderer.getAnimationTrack(nullptr), nullptr);
}

// Resources are told apart by pointer when added and by name when looked up: the same pointer is
// refused twice, while two resources may share a name. The earlier one then hides the later until
// it is removed.
TEST(ResourcesContainer, FindsTheFirstMatchFoldingOnlyLatinLettersAndNeverAnUnnamedResource) {
  crv::ResourcesContainer<crv::Resource> container;
  crv::Pointer<crv::Resource> unnamed(new crv::Resource());
  crv::Pointer<crv::Resource> first(new crv::Resource());
  crv::Pointer<crv::Resource> second(new crv::Resource());
  crv::Pointer<crv::Resource> umlaut(new crv::Resource());
  first->setName(u"tex");
  second->setName(u"tex");
  umlaut->setName(u"\u00c4rmel");  // stored lower-cased: "\u00e4rmel"
  EXPECT_TRUE(container.add(unnamed.get()));
  EXPECT_TRUE(container.add(first.get()));
  EXPECT_TRUE(container.add(second.get()));
  EXPECT_TRUE(container.add(umlaut.get()));
  EXPECT_FALSE(container.add(first.get()));
  EXPECT_FALSE(container.add(nullptr));
  EXPECT_EQ(container.findByName(u"TeX"), first.get());
  EXPECT_EQ(container.findByName(u"\u00e4RMEL"), umlaut.get());
  // A lookup folds just A to Z, so the capital umlaut in the query stays as it is and does not
  // match the lower-case letter that was stored. The query above has it in lower case and is
  // found.
  EXPECT_EQ(container.findByName(u"\u00c4rmel"), nullptr);
  // An empty query must not match the unnamed resource that was added first.
  EXPECT_EQ(container.findByName(u""), nullptr);
  // The container keeps a reference; a lookup takes none.
  EXPECT_EQ(first->getRefCount(), 2);
  EXPECT_TRUE(container.remove(first.get()));
  EXPECT_EQ(container.findByName(u"tex"), second.get());
  EXPECT_FALSE(container.remove(first.get()));
}

}  // namespace

namespace {

using test::AnimationTest;

using AnimationTrackArchive = AnimationTest;

// The strongest check is the second save: equal bytes show that loading lost nothing the format
// holds. Storing one world frame creates all four, so the loop may dereference each of them.
TEST_F(AnimationTrackArchive, ATrackSavedAndLoadedKeepsItsFramesWorldFramesAndSequencesAndPlaysOn) {
  crv::Pointer<crv::AnimationTrack> track =
      test::MakeTrack(u"arm", 4, {{0.0f, 0.08f, true, "wave"}, {0.04f, 0.12f, false, "stop"}});
  track->setFileName(u"Data/Men.atr");
  track->storeWorldTransformation(2, test::Moved({1.0f, 2.0f, 3.0f}));
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, *track); });

  crv::Pointer<crv::AnimationTrack> loaded(new crv::AnimationTrack());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, *loaded); }));
  EXPECT_EQ(loaded->getFileName(), u"Data/Men.atr");
  ASSERT_EQ(loaded->keysN(), 4);
  EXPECT_TRUE(loaded->isDiscretized());
  EXPECT_EQ(loaded->getFramesPerSecond(), 25.0f);
  EXPECT_EQ(loaded->getEndTime(), track->getEndTime());
  EXPECT_EQ(loaded->sequenceInfos(), track->sequenceInfos());
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(*loaded->getLocalTransformation(i), *track->getLocalTransformation(i));
    EXPECT_EQ(*loaded->getWorldTransformation(i), *track->getWorldTransformation(i));
  }
  // Saving the loaded track gives the same bytes, and its clips play as the original's.
  EXPECT_EQ(test::SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, *loaded); }), bytes);
  crv::AnimTracksCollection collection;
  crv::AnimationClips& clips = collection.addTrack(loaded.get());
  crv::ClipPlayback playback{0.0f, 0.0f, 1.0f};
  // Clip 1 starts at 0.04 s, so 0.04 s into it is 0.08 s on the track, and 0.08 * 25 = 2.
  EXPECT_EQ(clips[1].getFrame(0.04f, playback), 2u);
}

// The fields are written by hand in the order in which the track reads them, so a change to the
// track's serialize has to be repeated here. If the order differed, the load would fail for
// another reason and the count would no longer be tested.
TEST_F(AnimationTrackArchive, ALoadWhoseFrameCountDisagreesWithItsFramesFails) {
  crv::Pointer<crv::AnimationTrack> track = test::MakeTrack(u"arm", 2);
  std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, *track); });
  // Saved from a track that claims more frames than it holds.
  crv::Pointer<crv::AnimationTrack> liar = test::MakeTrack(u"arm", 2);
  const std::vector<uint8_t> good = bytes;
  bytes = test::SavePass([&](kv::Archive& ar) {
    crv::archive::baseClass<crv::Resource>(ar, *liar);
    std::unique_ptr<char16_t[]> none;
    crv::archive::wideText(ar, none);
    // The count claims 1000 frames while the buffer below holds 2. Trusting it would let a frame
    // index run far past the array.
    uint32_t keys = 1000;
    crv::archive::value(ar, keys);
    std::unique_ptr<crvMat34[]> frames(new crvMat34[2]);
    uint32_t stored = 2;
    crv::archive::buffer(ar, frames, stored);
    int32_t rootCount = 0;
    crv::archive::value(ar, rootCount);
    std::unique_ptr<crvMat34[]> world;
    uint32_t noWorld = 0;
    crv::archive::buffer(ar, world, noWorld);
    bool discretized = true;
    crv::archive::value(ar, discretized);
    float end = 1.0f;
    crv::archive::value(ar, end);
    float rate = 25.0f;
    crv::archive::value(ar, rate);
    std::vector<crv::AnimationSequenceTypeInfo> infos;
    crv::archive::embedded(ar, infos);
  });
  crv::Pointer<crv::AnimationTrack> loaded(new crv::AnimationTrack());
  EXPECT_FALSE(test::LoadPass(bytes, [&](kv::Archive& ar) { loaded->serialize(ar); }));
  // A failed load leaves no frames and a count of 0, not the 1000 it read. The same object then
  // accepts a good load.
  EXPECT_EQ(loaded->keysN(), 0);
  EXPECT_EQ(loaded->getLocalTransformation(0), nullptr);
  EXPECT_TRUE(test::LoadPass(good, [&](kv::Archive& ar) { crv::archive::embedded(ar, *loaded); }));
}

}  // namespace
