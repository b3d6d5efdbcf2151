// The saved forms of the node base and the animation state: the render priority, an item
// animator's queue and its clip table (a reference that resolves only to a table written
// elsewhere), the node animator's two slots, the instances' fields and the list of clip sets
// whose elements others refer to.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/IdentifiedList.h"
#include "engine/Core/Pointer.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/AnimationInstances.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Renderer/NodeBase.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/itemAnimator.h"
#include "tests/engine/Archive/EngineArchivePass.h"

namespace {

using test::Bytes;

// Fixes the saved bytes of a node and then loads them twice, whole and cut short. The priority
// comes last in the stream, which is what lets an archive without it still give the rest of the
// node.
TEST(NodeBaseArchive, ThePriorityRoundTripsAndAnArchiveEndingBeforeItKeepsTheDefault) {
  crv::Pointer<crv::NodeBase> node(new crv::NodeBase());
  node->setName(u"n");
  node->setPriority(7);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { node->serialize(ar); });
  Bytes expected;
  // The type, a zero and the name lie inside the nested base part; End closes it, and the priority
  // follows outside as field 2, so both levels number their fields on their own.
  expected.Signature().Tag(Bytes::kBase, 1, 1).Value<int32_t>(1, node->getType()).Value<uint32_t>(2, 0);
  expected.WideText(3, u"n").End().Value<int32_t>(2, 7);
  EXPECT_EQ(bytes, expected.Get());

  crv::Pointer<crv::NodeBase> back(new crv::NodeBase());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back->serialize(ar); }));
  EXPECT_EQ(back->getPriority(), 7);

  // The cut works only while the priority is the last thing written; a field saved after it would
  // be lost in its place.
  const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 8);  // without the priority
  crv::Pointer<crv::NodeBase> short_(new crv::NodeBase());
  // The result of this pass is not checked, only what it leaves in the node: the name read before
  // the cut and the default priority.
  test::LoadPass(cut, [&](kv::Archive& ar) { short_->serialize(ar); });
  EXPECT_EQ(short_->getPriority(), crv::NodeBase::kDefaultPriority);
  EXPECT_EQ(std::u16string(short_->getName()), u"n");
}

// The animator saves its table as a reference, and the table itself is not written in this pass,
// so the load has nothing to resolve it to.
TEST(ItemAnimatorArchive, ATableWrittenNowhereElseLoadsNullAndTheCurrentClipStays) {
  crv::AnimationClips table;
  crv::itemAnimator animator;
  animator.setClipTable(&table);
  animator.setCurrentClip(3);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { animator.serialize(ar); });

  crv::AnimationClips other;
  crv::itemAnimator back;
  // Starting with another table shows that the load sets the pointer to null and does not merely
  // leave it alone.
  back.setClipTable(&other);
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back.serialize(ar); }));
  EXPECT_EQ(back.clipTable(), nullptr);
  EXPECT_EQ(back.currentClip(), 3);
}

TEST(ItemAnimatorArchive, ThreeClipSetsOverOneLeaveThreeAndTheAnimatorsPointIntoTheList) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  std::list<crv::AnimationClips> sets(3);
  int n = 0;
  // The sets get 1, 2 and 3 clips, so the size of the last loaded set also shows that the order
  // was kept.
  for (crv::AnimationClips& set : sets) set.resize(static_cast<size_t>(++n));
  crv::itemAnimator first;
  crv::itemAnimator third;
  first.setClipTable(&sets.front());
  third.setClipTable(&sets.back());
  first.enqueue(0, 1.0f, 0.0f, true, 0.0f);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    // The list goes before the animators that refer to its elements, and the load below must read
    // the three in this same order.
    crv::archive::identifiedList(ar, sets);
    first.serialize(ar);
    third.serialize(ar);
  });

  // One set is already there: the load must end with three, not add three to it and end with four.
  std::list<crv::AnimationClips> loaded(1);
  crv::itemAnimator firstBack;
  crv::itemAnimator thirdBack;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    crv::archive::identifiedList(ar, loaded);
    firstBack.serialize(ar);
    thirdBack.serialize(ar);
  }));
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded.back().size(), 3u);
  // The animators hold addresses of list elements. A std::list does not move its elements when it
  // grows, so these pointers stay good as long as the list and the element live.
  EXPECT_EQ(firstBack.clipTable(), &loaded.front());
  EXPECT_EQ(thirdBack.clipTable(), &loaded.back());
  EXPECT_EQ(firstBack.queue().size(), first.queue().size());
}

// Loads an animator that has only a rotation over one that has only a translation: the empty slot
// must replace the held instance just as the filled one does.
TEST(NodeAnimatorArchive, ARotationAloneLoadsANullTranslationAndDeletesTheOneHeld) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Node1> node(new crv::Node1());
  crv::NodeAnimator1 animator(node.get());
  crv::AnimationInstanceParams params;
  params.x = 0.0f;
  params.y = 1.0f;
  params.value = 90.0f;
  params.endTime = 2.0f;
  animator.startRotateAnimation(node.get(), params, 0.0f);
  ASSERT_NE(animator.rotationInstance(), nullptr);
  ASSERT_EQ(animator.translationInstance(), nullptr);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    // The node is written ahead of the animator so that the rotation's reference to it can be
    // resolved. On loading, otherNode takes its place, and the rotation must then point to
    // otherNode and not to the saved node.
    crv::archive::identified(ar, *node);
    animator.serialize(ar);
  });

  crv::Pointer<crv::Node1> otherNode(new crv::Node1());
  crv::NodeAnimator1 back(otherNode.get());
  // Fills the slot that is empty in the archive, so a load that skipped null slots would leave
  // this translation behind.
  back.startTranslateAnimation(otherNode.get(), params, 0.0f);
  ASSERT_NE(back.translationInstance(), nullptr);
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    crv::archive::identified(ar, *otherNode);
    back.serialize(ar);
  }));
  EXPECT_EQ(back.translationInstance(), nullptr) << "the held translation is deleted (the sanitizer sees a leak)";
  ASSERT_NE(back.rotationInstance(), nullptr);
  // The slot is typed by the base class; the cast proves that the load made the derived class
  // again.
  auto* rotation = dynamic_cast<crv::RotateAnimationInstance*>(back.rotationInstance());
  ASSERT_NE(rotation, nullptr);
  EXPECT_EQ(rotation->node(), otherNode.get());
  EXPECT_EQ(back.getNode(), otherNode.get());
  EXPECT_EQ(rotation->kind(), animator.rotationInstance()->kind());
  EXPECT_EQ(rotation->endTime(), animator.rotationInstance()->endTime());
}

// Pins the layout with the values of a freshly made instance, so a changed default breaks the
// comparison as surely as a changed field order. Field 5 is a nested value of three floats
// numbered from 1 again, and the outer numbering goes on at 6 after End.
TEST(AnimationInstanceArchive, TheInstancePartWritesItsFieldsInOrder) {
  crv::AnimationInstance1 instance;
  Bytes expected;
  expected.Signature().Value<int32_t>(1, 0).Value<uint32_t>(2, 0).Value<int32_t>(3, 16).Value<int32_t>(4, 2);
  expected.Tag(Bytes::kValue, 5, 1).Value<float>(1, 0.0f).Value<float>(2, 0.0f).Value<float>(3, 1.0f).End();
  expected.Value<float>(6, 0.0f).Value<float>(7, 0.0f);
  EXPECT_EQ(test::SavePass([&](kv::Archive& ar) { instance.serialize(ar); }), expected.Get());
}

TEST(AnimationClipsArchive, AClipSetKeepsItsClipsAndTheirSequences) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::AnimationClips clips;
  clips.setName(u"walk");
  clips.emplace_back(nullptr, 4u);
  clips.emplace_back(nullptr, 9u);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { clips.serialize(ar); });
  crv::AnimationClips back;
  // A clip held before the load must be gone after it: the size is 2, not 3.
  back.emplace_back();
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back.serialize(ar); }));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].sequenceIndex(), 9u);
  EXPECT_EQ(std::u16string(back.getName()), u"walk");
}

TEST(KeyframeAnimatorArchive, TheAnimatorPointsIntoTheLoadedClipSetsWithItsPlaybackAndClip) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  std::list<crv::AnimationClips> sets(2);
  // Only the last set has clips, two of them, so clip 1 played below is its second and last.
  sets.back().emplace_back(nullptr, 1u);
  sets.back().emplace_back(nullptr, 2u);
  // Held by its base class because that is the pointer type saved and loaded here; the load then
  // has to find the derived class by itself.
  crv::NodeAnimator1* animator = new crv::KeyframeAnimator(&sets.back());
  static_cast<crv::KeyframeAnimator*>(animator)->playAnimation(1, 3.0f);
  static_cast<crv::KeyframeAnimator*>(animator)->setSpeed(0.5f);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    crv::archive::identifiedList(ar, sets);
    crv::archive::owned(ar, animator);
  });
  // Copied out before the animator is deleted, to compare with the loaded one.
  const crv::ClipPlayback playback = static_cast<crv::KeyframeAnimator*>(animator)->playback();
  delete animator;

  std::list<crv::AnimationClips> loaded;
  crv::NodeAnimator1* back = nullptr;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    crv::archive::identifiedList(ar, loaded);
    crv::archive::owned(ar, back);
  }));
  // The load hands over a new object, so it gets an owner before the checks that can end the test
  // early. It is declared after the list and therefore destroyed before the sets it points into.
  std::unique_ptr<crv::NodeAnimator1> owner(back);
  auto* keyframes = dynamic_cast<crv::KeyframeAnimator*>(back);
  ASSERT_NE(keyframes, nullptr) << "created by its class";
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(keyframes->clips(), &loaded.back());
  EXPECT_EQ(keyframes->currentClip(), 1u);
  EXPECT_EQ(keyframes->playback().clipTime, playback.clipTime);
  EXPECT_EQ(keyframes->playback().lastTime, playback.lastTime);
  EXPECT_EQ(keyframes->playback().speed, 0.5f);
}

TEST(AnimationInstanceArchive, TiltAndShiftInstancesComeBackWithTheirRestPoseAndAmplitude) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Node1> node(new crv::Node1());
  crvMat34 pose;
  // A translation away from zero, set before the instances are initialized with the node, so that
  // a rest pose lost in the archive would not match by chance.
  pose.translation = {1.0f, 2.0f, 3.0f};
  node->setLocalTransform(pose);
  crv::AnimationInstanceParams params;
  params.value = 0.25f;
  params.endTime = 2.0f;
  crv::AnimationInstance1* tilt = new crv::TiltAnimationInstance();
  crv::AnimationInstance1* shift = new crv::ShiftAnimationInstance();
  tilt->InitializeAnimation(node.get(), params, 0.0f);
  shift->InitializeAnimation(node.get(), params, 0.0f);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    crv::archive::identified(ar, *node);
    crv::archive::owned(ar, tilt);
    crv::archive::owned(ar, shift);
  });
  // The expected values are copied now, since both instances are deleted before the load.
  const crvMat34 tiltRest = static_cast<crv::TiltAnimationInstance*>(tilt)->rest();
  const float tiltAmplitude = static_cast<crv::TiltAnimationInstance*>(tilt)->amplitude();
  const crvMat34 shiftRest = static_cast<crv::ShiftAnimationInstance*>(shift)->rest();
  const float shiftAmplitude = static_cast<crv::ShiftAnimationInstance*>(shift)->amplitude();
  delete tilt;
  delete shift;

  crv::Pointer<crv::Node1> otherNode(new crv::Node1());
  crv::AnimationInstance1* tiltBack = nullptr;
  crv::AnimationInstance1* shiftBack = nullptr;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    // Same order as in the save: the node first, as both instances refer to it, then the tilt,
    // then the shift.
    crv::archive::identified(ar, *otherNode);
    crv::archive::owned(ar, tiltBack);
    crv::archive::owned(ar, shiftBack);
  }));
  std::unique_ptr<crv::AnimationInstance1> tiltOwner(tiltBack);
  std::unique_ptr<crv::AnimationInstance1> shiftOwner(shiftBack);
  // Both come back through base pointers, so the casts also show that the two were not exchanged.
  auto* tiltRead = dynamic_cast<crv::TiltAnimationInstance*>(tiltBack);
  auto* shiftRead = dynamic_cast<crv::ShiftAnimationInstance*>(shiftBack);
  ASSERT_NE(tiltRead, nullptr);
  ASSERT_NE(shiftRead, nullptr);
  EXPECT_EQ(tiltRead->node(), otherNode.get());
  EXPECT_EQ(shiftRead->node(), otherNode.get());
  // The floats are compared exactly: saving and loading must not change them at all.
  EXPECT_EQ(tiltRead->rest().translation, tiltRest.translation);
  EXPECT_EQ(shiftRead->rest().translation, shiftRest.translation);
  EXPECT_EQ(tiltRead->amplitude(), tiltAmplitude);
  EXPECT_EQ(shiftRead->amplitude(), shiftAmplitude);
}

}  // namespace
