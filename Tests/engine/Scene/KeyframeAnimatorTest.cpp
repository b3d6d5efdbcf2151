// Clips and the keyframe animator: frames of a sequence from engine time, speed, clip removal,
// showing frames on a node, and a node given a track by name.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "tests/engine/Scene/AnimationFixture.h"

namespace {

using test::AnimationTest;
using test::MakeTrack;

// One track of 100 frames with the sequences; clips over all of them.
class KeyframeAnimatorTest : public AnimationTest {
 protected:
  // Each call replaces the fixture's track, so track.get() afterwards names the newest one, which
  // is the one the returned clips were made from. A sequence is given as start second, end second,
  // loop flag and name.
  crv::AnimationClips& ClipsOf(const std::vector<test::SequenceSpec>& sequences) {
    track = MakeTrack(u"body", 100, sequences);
    return collection.addTrack(track.get());
  }

  // Members are destroyed in reverse order: the node, then the collection, then the track that was
  // handed to it as a raw pointer. The animators are locals of the tests and end before all three.
  crv::Pointer<crv::AnimationTrack> track;
  crv::AnimTracksCollection collection;
  crv::Pointer<crv::Node1> node = test::MakeNode(u"body");
};

TEST_F(KeyframeAnimatorTest, ALoopingSequenceWrapsAndAStoppingOneHoldsItsEnd) {
  struct Case {
    bool loop;
    std::vector<std::pair<float, uint32_t>> frames;  // engine time, frame
  };
  // The expected frames are track seconds times 25, rounded down. The clip starts at second 1 when
  // engine time is 10, so 10.5 is second 1.5, and 37.5 gives frame 37. At 11.25 the loop has
  // wrapped to second 1.25, which gives 31. Without looping, 11.5 holds the end, 2 x 25 = 50.
  const Case cases[] = {
      {true, {{10.0f, 25}, {10.5f, 37}, {11.25f, 31}}},
      {false, {{10.0f, 25}, {10.5f, 37}, {11.5f, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    crv::AnimationClips& clips = ClipsOf({{1.0f, 2.0f, c.loop, "walk"}});
    crv::KeyframeAnimator animator(node.get(), &clips);
    animator.playAnimation(0, 10.0f);
    for (const auto& [time, frame] : c.frames) EXPECT_EQ(animator.getCurrentFrame(time), frame) << time;
  }
}

TEST_F(KeyframeAnimatorTest, ASequenceShorterThanAThirtiethOfASecondAlwaysShowsItsFirstFrame) {
  // The sequence lasts 0.02 s, less than 1/30 s. Its start, 3 x 25 = 75, is expected at every time
  // asked, including times far beyond its length.
  crv::AnimationClips& clips = ClipsOf({{3.0f, 3.02f, true, "flash"}});
  crv::KeyframeAnimator animator(node.get(), &clips);
  animator.playAnimation(0, 0.0f);
  for (const float time : {0.0f, 0.01f, 0.5f, 7.0f}) EXPECT_EQ(animator.getCurrentFrame(time), 75u) << time;
}

TEST_F(KeyframeAnimatorTest, ANewSpeedDoublesTheFurtherAdvanceWithoutAJump) {
  crv::AnimationClips& clips = ClipsOf({{0.0f, 3.0f, true, "run"}});
  crv::KeyframeAnimator animator(node.get(), &clips);
  animator.playAnimation(0, 0.0f);
  EXPECT_EQ(animator.getCurrentFrame(0.5f), 12u);  // 0.5 s
  // The new speed applies only to time still to come. Were it applied to the half second already
  // played, the next query would land on second 1.0 and show frame 25 instead of 12.
  animator.setSpeed(2.0f);
  EXPECT_EQ(animator.getCurrentFrame(0.5f), 12u);
  EXPECT_EQ(animator.getCurrentFrame(1.0f), 37u);  // 0.5 + 2 x 0.5 = 1.5 s
  // playAnimation starts the clip again at speed 1.
  animator.playAnimation(0, 1.0f);
  // Half a second at speed 1 is frame 12 again; a speed of 2 surviving the restart would give
  // frame 25.
  EXPECT_EQ(animator.getCurrentFrame(1.5f), 12u);
}

TEST_F(KeyframeAnimatorTest, PlayingAClipOutsideTheListChangesNothing) {
  crv::AnimationClips& clips = ClipsOf({{0.0f, 1.0f, true, "a"}, {2.0f, 3.0f, true, "b"}});
  crv::KeyframeAnimator animator(node.get(), &clips);
  animator.playAnimation(1, 0.0f);
  // Two clips have the indices 0 and 1, so 2 is the first one past the list. Both the chosen clip
  // and its time must survive: an accepted call would leave 5.0 in lastTime.
  animator.playAnimation(2, 5.0f);
  EXPECT_EQ(animator.currentClip(), 1u);
  EXPECT_EQ(animator.playback().lastTime, 0.0f);
}

TEST_F(KeyframeAnimatorTest, RemovingTheFirstClipEmptiesTheListAndAnotherTakesTheLastOne) {
  const std::vector<test::SequenceSpec> five = {
      {0.0f, 0.5f, true, "s0"}, {0.5f, 1.0f, true, "s1"}, {1.0f, 1.5f, true, "s2"},
      {1.5f, 2.0f, true, "s3"}, {2.0f, 2.5f, true, "s4"}};
  {
    crv::AnimationClips& clips = ClipsOf(five);
    crv::KeyframeAnimator animator(node.get(), &clips);
    // The last clip moves into the freed slot instead of the others shifting down: s4 lands at
    // index 2 and s3 stays at 3. Clip indices held across a removal can therefore name another
    // clip, while sequenceIndex still tells which sequence a clip plays.
    animator.removeAnimationClipWithTrack(track.get(), u"s2");
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(clips[2].sequenceIndex(), 4u);
    EXPECT_EQ(clips[3].sequenceIndex(), 3u);
    animator.removeAnimationClipWithTrack(track.get(), u"S1");  // names compare exactly
    animator.removeAnimationClipWithTrack(nullptr, u"s1");
    EXPECT_EQ(clips.size(), 4u);
  }
  crv::AnimationClips& clips = ClipsOf(five);
  crv::KeyframeAnimator animator(node.get(), &clips);
  // The clip at index 0 is the special case: removing it drops the other four as well.
  animator.removeAnimationClipWithTrack(track.get(), u"s0");
  EXPECT_TRUE(clips.empty());
}

TEST_F(KeyframeAnimatorTest, TheFrameOfTheCurrentClipBecomesTheNodesLocalTransformation) {
  crv::AnimationClips& clips = ClipsOf({{1.0f, 2.0f, true, "walk"}});
  crv::KeyframeAnimator animator(node.get(), &clips);
  animator.playAnimation(0, 10.0f);
  // Half a second into the clip is track second 1.5, frame 37. The test track moves x by the frame
  // number, so the node's translation shows directly which frame was applied.
  animator.onFrameMove(10.5f);
  EXPECT_EQ(node->localTransform(), test::Moved({37.0f, 0.0f, 0.0f}));
  // A frame past the track: both messages, and the node keeps its pose.
  log.Clear();
  // The track's frames run from 0 to 99, so 100 is the first invalid one. The log is cleared
  // beforehand because the whole list of lines is compared.
  animator.onFrameMove_Ex(0.0f, 100);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"transformationArray(key<keysN) animTrack <body>",
                                                      u" Node <body> has Animator with NULL=RootOffsetTransformation!"}));
  EXPECT_EQ(node->localTransform(), test::Moved({37.0f, 0.0f, 0.0f}));
  // A keyframe animator takes no procedural instance.
  std::unique_ptr<crv::AnimationInstance1> instance = std::make_unique<crv::RotateAnimationInstance>();
  animator.addAnimation(instance, 0.0f);
  // The owning pointer is passed by reference and is still set here, so the refused instance stays
  // with the caller.
  EXPECT_NE(instance, nullptr);
  EXPECT_TRUE(Logged(u"KeyframeAnimator::addAnimation->removed! Use <playAnimation> instead!"));
}

TEST_F(KeyframeAnimatorTest, TheRootFormPlacesTheBakedWorldFrameAndSaysSoWhileNoneIsBaked) {
  crv::AnimationClips& clips = ClipsOf({{0.0f, 2.0f, true, "walk"}});
  crv::KeyframeAnimator animator(node.get(), &clips);
  // No world frame has been stored for frame 5 yet, so the call can only log. The same call after
  // storeClipWorldFrame places the node through its model transform, not its local one.
  animator.onFrameMove_Ex_InRoot(0.0f, 5);
  EXPECT_EQ(log.Lines().back(), u" Node <body> has Animator with NULL=RootOffsetTransformation!");
  animator.storeClipWorldFrame(5, test::QuarterTurnY({1.0f, 2.0f, 3.0f}));
  animator.onFrameMove_Ex_InRoot(0.0f, 5);
  EXPECT_TRUE(test::Near(node->modelTransform(), test::QuarterTurnY({1.0f, 2.0f, 3.0f})));
  // The frame the baking pass shows is the clip's local one.
  animator.applyClipFrame(7);
  EXPECT_EQ(node->localTransform(), test::Moved({7.0f, 0.0f, 0.0f}));
  // A procedural animator has no frames to place.
  crv::NodeAnimator1 procedural(node.get());
  log.Clear();
  procedural.onFrameMove_Ex_InRoot(0.0f, 5);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
                             u"NodeAnimator1::onFrameMove_Ex_InRoot -> not implemented, because could slowdown the app"}));
}

TEST_F(KeyframeAnimatorTest, ANodeGivenATrackByNameBuildsBothAnimatorsOverItsClipsAndPlaysThem) {
  renderer.files[u"Data/Tank.atr"] = {{u"turret", 60, {{0.0f, 1.0f, true, "idle"}, {1.0f, 2.0f, true, "fire"}}}};
  // Asking for the file's tracks is what makes them known to the renderer; the lookup by name
  // further down depends on it.
  ASSERT_NE(renderer.animsCollects().GetDefaultCollectionTracks(u"Data/Tank.atr"), nullptr);
  crv::Pointer<crv::Node1> turret = test::MakeNode(u"turret");
  crv::Pointer<crv::Node1> child = test::MakeNode(u"hatch");
  turret->attachChild(child.get());
  // The track is stored as "turret", so the lookup by name ignores case, unlike the exact
  // comparison of clip names.
  turret->lua_setAnimationTrack("TURRET");
  ASSERT_NE(turret->keyframeAnimator(), nullptr);
  ASSERT_NE(turret->secondaryKeyframeAnimator(), nullptr);
  // Both animators point at one clip list, so a removal through either is seen by both.
  EXPECT_EQ(turret->keyframeAnimator()->clips(), turret->secondaryKeyframeAnimator()->clips());
  EXPECT_EQ(turret->clipCount(), 2u);

  turret->selectClip(1, 0.0f);
  EXPECT_EQ(turret->activeAnimator(), turret->keyframeAnimator());
  EXPECT_EQ(turret->frameWorkNodes(), 1) << "clip playback is the tree's per-frame work";
  EXPECT_EQ(turret->secondaryKeyframeAnimator()->currentClip(), 1u);
  turret->update(0.5f, 0.5f, nullptr);
  EXPECT_EQ(turret->keyframeAnimator()->playback().lastTime, 0.5f);

  // "idle" is the first clip, so its removal empties the list and "fire" goes too.
  turret->removeAnimationClipWithTrack(renderer.getAnimationTrack(u"turret"), u"idle");
  EXPECT_EQ(turret->clipCount(), 0u);
  log.Clear();
  // The child was attached before the parent got its track, yet it has no animator of its own, so
  // the request only logs.
  child->removeAnimationClipWithTrack(renderer.getAnimationTrack(u"turret"), u"idle");
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"removeAnimationClipWithTrack no animator or animationTrack== 0"}));
}

TEST_F(KeyframeAnimatorTest, DisposingANodeReleasesTheAnimatorsOfItsWholeTree) {
  renderer.files[u"Data/Tank.atr"] = {{u"turret", 60, {{0.0f, 1.0f, true, "idle"}, {1.0f, 2.0f, true, "fire"}}}};
  ASSERT_NE(renderer.animsCollects().GetDefaultCollectionTracks(u"Data/Tank.atr"), nullptr);
  crv::Pointer<crv::Node1> turret = test::MakeNode(u"turret");
  crv::Pointer<crv::Node1> hatch = test::MakeNode(u"hatch");
  turret->attachChild(hatch.get());
  turret->lua_setAnimationTrack("TURRET");
  turret->selectClip(1, 0.0f);
  // Clip 1 must be current first, or the reset to 0 checked after dispose would prove nothing.
  ASSERT_EQ(turret->keyframeAnimator()->currentClip(), 1u);
  hatch->startRotateAnimations(crv::FN_NONE, {0.0f, 1.0f, 0.0f}, 1.0f, 0.0f);
  // The raw pointer is kept because the animator object outlives dispose: it stays readable, but
  // without its instance and its node.
  crv::NodeAnimator1* spin = hatch->activeAnimator();
  ASSERT_NE(spin, nullptr);
  ASSERT_NE(spin->rotationInstance(), nullptr);
  turret->dispose();
  EXPECT_EQ(turret->keyframeAnimator()->currentClip(), 0u);
  EXPECT_EQ(spin->rotationInstance(), nullptr);
  EXPECT_EQ(spin->getNode(), nullptr);
  // A released animator moves nothing any more.
  const crvMat34 before = hatch->localTransform();
  // Five seconds at speed 1 would visibly turn the node if the spin were still attached to it.
  hatch->update(5.0f, 5.0f, nullptr);
  EXPECT_EQ(hatch->localTransform(), before);
}

// The failed lookup writes two lines in this order, the missing name and then the assertion text,
// and the node is left without an animator.
TEST_F(KeyframeAnimatorTest, ATrackNameTheRendererDoesNotKnowIsLoggedAndBuildsNoAnimator) {
  node->lua_setAnimationTrack("nowhere");
  EXPECT_EQ(node->keyframeAnimator(), nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"no animationTrack with name nowhere", u"tr && \"No animationTrack\""}));
}

}  // namespace
