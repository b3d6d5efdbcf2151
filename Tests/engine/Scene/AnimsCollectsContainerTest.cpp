// Track-file collections: found by exact path, loaded once, dropped on the scene clean-up event,
// and one clip per sequence of each track.
#include <gtest/gtest.h>

#include "tests/engine/Scene/AnimationFixture.h"

namespace {

using AnimsCollectsContainerTest = test::AnimationTest;

// renderer.files maps a path to the tracks its loader hands out, and renderer.loads counts how
// often the loader ran. The second request has to return the same pointer without another load.
TEST_F(AnimsCollectsContainerTest, TwoRequestsForOneFileLoadItOnce) {
  renderer.files[u"data/men.atr"] = {{u"spine", 10, {}}};
  crv::AnimsCollectsContainer& container = renderer.animsCollects();
  crv::AnimTracksCollection* first = container.GetDefaultCollectionTracks(u"data/men.atr");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(container.GetDefaultCollectionTracks(u"data/men.atr"), first);
  EXPECT_EQ(renderer.loads, 1);
  EXPECT_EQ(container.findCollectionOrProbe(u"data/men.atr"), first);
}

// Collection paths are compared exactly, unlike the names of tracks in the renderer, which are
// found without regard to case. The stored path keeps its spelling.
TEST_F(AnimsCollectsContainerTest, PathsThatDifferOnlyInCaseAreTwoCollections) {
  renderer.files[u"data/men.atr"] = {{u"spine", 10, {}}};
  renderer.files[u"Data/Men.atr"] = {{u"neck", 10, {}}};
  crv::AnimsCollectsContainer& container = renderer.animsCollects();
  crv::AnimTracksCollection* lower = container.GetDefaultCollectionTracks(u"data/men.atr");
  crv::AnimTracksCollection* mixed = container.GetDefaultCollectionTracks(u"Data/Men.atr");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(mixed, nullptr);
  EXPECT_NE(lower, mixed);
  EXPECT_EQ(renderer.loads, 2);
  EXPECT_EQ(container.collections().size(), 2u);
  EXPECT_EQ(std::u16string(mixed->path()), u"Data/Men.atr");
}

// Event 4 is an unrelated event and must leave the collection alone. The clean-up event drops it,
// so a collection pointer obtained earlier must be requested again; the load count of 2 shows the
// file is read anew.
TEST_F(AnimsCollectsContainerTest, TheSceneCleanUpEventForgetsEveryCollectionAndTheNextRequestLoadsAgain) {
  renderer.files[u"data/men.atr"] = {{u"spine", 10, {}}};
  crv::AnimsCollectsContainer& container = renderer.animsCollects();
  ASSERT_NE(container.GetDefaultCollectionTracks(u"data/men.atr"), nullptr);
  container.handleEvent(4, 0, nullptr);
  EXPECT_NE(container.findCollection(u"data/men.atr"), nullptr);
  container.handleEvent(crv::AnimsCollectsContainer::kSceneCleanUp, 0, nullptr);
  EXPECT_EQ(container.findCollection(u"data/men.atr"), nullptr);
  EXPECT_NE(container.GetDefaultCollectionTracks(u"data/men.atr"), nullptr);
  EXPECT_EQ(renderer.loads, 2);
}

// A path that fails the file probe is dropped before the loader is called and leaves no record.
// One that passes the probe but yields no collection is reported.
TEST_F(AnimsCollectsContainerTest, AMissingFileLoadsNothingAndAFileWithoutTracksIsReported) {
  crv::AnimsCollectsContainer& container = renderer.animsCollects();
  EXPECT_EQ(container.GetDefaultCollectionTracks(u"data/none.atr"), nullptr);
  EXPECT_EQ(renderer.loads, 0);
  // The renderer's own reader finds no bytes (no engine file system here): the file exists but
  // gives no collection, silently.
  crv::HeadlessRenderer& headless = renderer;
  renderer.files[u"data/real.atr"] = {};
  container.setFileProbe([](const char16_t*) { return true; });
  // The qualified call bypasses the override and runs the base class's own reader.
  headless.crv::Renderer::loadAnimations(u"data/real.atr");
  EXPECT_TRUE(log.Lines().empty());
  // With the entry gone the loader has nothing to hand out, while the probe still says the file
  // exists.
  renderer.files.erase(u"data/real.atr");
  EXPECT_EQ(container.GetDefaultCollectionTracks(u"data/real.atr"), nullptr);
  EXPECT_EQ(log.Lines(),
            (std::vector<std::u16string>{u"GetDefaultCollectionTracks could Not Load TrackFile <data/real.atr>"}));
}

// Clips follow the order of the track's sequence records, and clip i keeps i as its sequence
// index. A track without sequences still gets an entry, so findClips returns an empty list for it
// and null just for an unknown name; names here are matched with their case.
TEST_F(AnimsCollectsContainerTest, ATrackWithThreeSequencesGivesThreeClipsInOrderOverThatTrack) {
  crv::Pointer<crv::AnimationTrack> track =
      test::MakeTrack(u"leg", 100, {{0.0f, 1.0f, true, "walk"}, {1.0f, 2.0f, true, "run"}, {2.0f, 3.0f, false, "die"}});
  crv::Pointer<crv::AnimationTrack> bare = test::MakeTrack(u"bare", 1);
  crv::AnimTracksCollection& collection = renderer.animsCollects().addCollection(u"data/legs.atr");
  collection.addTrack(track.get());
  collection.addTrack(bare.get());
  crv::AnimationClips* clips = collection.findClips(u"leg");
  ASSERT_NE(clips, nullptr);
  ASSERT_EQ(clips->size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*clips)[i].track(), track.get());
    EXPECT_EQ((*clips)[i].sequenceIndex(), i);
  }
  EXPECT_EQ(*(*clips)[2].sequence()->name, u"die");
  EXPECT_TRUE(collection.findClips(u"bare")->empty());
  EXPECT_EQ(collection.findClips(u"LEG"), nullptr);
  // Each clip holds the track: ours, the named tracks' and three clips.
  EXPECT_EQ(track->getRefCount(), 5);
}

}  // namespace
