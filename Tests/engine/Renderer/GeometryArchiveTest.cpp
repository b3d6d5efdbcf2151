// The saved forms of geometry nodes, bodies and collectors: the offset matrices behind their
// counts (a second count of 0 writes no step), the combined matrix made again after a load, a
// collector's extra null slot, a loaded node's hidden flag as a pass's short way sees it, and
// counts that disagree with their buffers or cannot be met.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Core/Pointer.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Renderer/SelfShader.h"

namespace {

// A pass as the scene makes it: the shared identity matrix first, so a node's reference to it
// comes back as the reference to the one identity.
template <class T>
std::vector<uint8_t> Save(T& object) {
  return test::SavePass([&](kv::Archive& ar) {
    crv::archive::identifiedConstant(ar, crv::kIdentityTransform);
    object.serialize(ar);
  });
}

template <class T>
bool Load(const std::vector<uint8_t>& bytes, T& object) {
  return test::LoadPass(bytes, [&](kv::Archive& ar) {
    crv::archive::identifiedConstant(ar, crv::kIdentityTransform);
    object.serialize(ar);
  });
}

// The offset of the first value `v` tagged as an integer of 4 bytes.
size_t FindUint32(const std::vector<uint8_t>& bytes, uint32_t v) {
  for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
    uint32_t found = 0;
    std::memcpy(&found, &bytes[i + 4], 4);
    if (bytes[i] == test::Bytes::kInt && bytes[i + 2] == 4 && found == v) return i + 4;
  }
  return bytes.size();
}

TEST(GeometryNodeArchive, ASecondMatrixCountOfZeroArchivesNoStepAndTheBonesComeBack) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode(3));
  crvMat34 pose;
  pose.translation = {1.0f, 2.0f, 3.0f};
  node->setTransformation(pose, 2);
  const std::vector<uint8_t> single = Save(*node);
  crv::Pointer<crv::GeometryNode> back(new crv::GeometryNode());
  ASSERT_TRUE(Load(single, *back));
  ASSERT_EQ(back->boneCount(), 3u);
  EXPECT_EQ(back->bone(2).primary, pose);
  EXPECT_FALSE(back->secondaryTransforms());
  EXPECT_EQ(Save(*back), single);

  // With the previous transformations on, the second buffer follows: 3 matrices more.
  node->enablePreviousTransformations();
  const std::vector<uint8_t> both = Save(*node);
  EXPECT_GT(both.size(), single.size() + 3 * 64);
  crv::Pointer<crv::GeometryNode> backBoth(new crv::GeometryNode());
  ASSERT_TRUE(Load(both, *backBoth));
  EXPECT_TRUE(backBoth->secondaryTransforms());
  EXPECT_EQ(backBoth->bone(0).secondary, crvMat34());
}

// The offset of the second matrix count's value in a node saved with and without its second
// matrices: the first byte where the two differ.
size_t SecondCountAt(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& both) {
  size_t at = 0;
  while (at < plain.size() && at < both.size() && plain[at] == both[at]) ++at;
  return at;
}

// The second matrix count is read as a count of its own: a node stored with three bones and two
// second matrices loads with those two on its first bones and the empty transform on the third.
TEST(GeometryNodeArchive, ASecondMatrixCountOtherThanTheFirstIsReadAsItsOwn) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crvMat34 before;
  before.translation = {7.0f, 8.0f, 9.0f};
  crvMat34 pose;
  pose.translation = {1.0f, 2.0f, 3.0f};
  // Two bones saved with their second matrices and without; three bones alike.
  crv::Pointer<crv::GeometryNode> two(new crv::GeometryNode(2));
  const std::vector<uint8_t> twoPlain = Save(*two);
  two->enablePreviousTransformations();
  two->setBoneTransforms(crvMat34(), 1, before);
  const std::vector<uint8_t> twoBoth = Save(*two);
  crv::Pointer<crv::GeometryNode> three(new crv::GeometryNode(3));
  three->setTransformation(pose, 2);
  const std::vector<uint8_t> threePlain = Save(*three);
  three->enablePreviousTransformations();
  const std::vector<uint8_t> threeBoth = Save(*three);
  // Each count is a tagged uint32 (4 bytes of tag, 4 of value); each buffer step's length is what
  // the second one adds.
  const size_t twoAt = SecondCountAt(twoPlain, twoBoth);
  const size_t threeAt = SecondCountAt(threePlain, threeBoth);
  ASSERT_GE(twoAt, 8u);
  ASSERT_LT(threeAt + 4, threeBoth.size());
  uint32_t counts[2] = {0, 0};
  std::memcpy(&counts[0], &twoBoth[twoAt - 8], 4);
  std::memcpy(&counts[1], &twoBoth[twoAt], 4);
  ASSERT_EQ(counts[0], 2u);
  ASSERT_EQ(counts[1], 2u);
  const size_t twoBuffer = twoBoth.size() - twoPlain.size();
  const size_t threeBuffer = threeBoth.size() - threePlain.size();
  // The two-bone node with the first count 3 and the three-bone node's first buffer.
  std::vector<uint8_t> bytes(twoBoth.begin(), twoBoth.begin() + static_cast<std::ptrdiff_t>(twoAt - 8));
  const uint32_t first = 3;
  bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&first), reinterpret_cast<const uint8_t*>(&first) + 4);
  bytes.insert(bytes.end(), twoBoth.begin() + static_cast<std::ptrdiff_t>(twoAt - 4),
               twoBoth.begin() + static_cast<std::ptrdiff_t>(twoAt + 4));
  bytes.insert(bytes.end(), threeBoth.begin() + static_cast<std::ptrdiff_t>(threeAt + 4),
               threeBoth.begin() + static_cast<std::ptrdiff_t>(threeAt + 4 + threeBuffer));
  bytes.insert(bytes.end(), twoBoth.begin() + static_cast<std::ptrdiff_t>(twoAt + 4 + twoBuffer), twoBoth.end());

  crv::Pointer<crv::GeometryNode> back(new crv::GeometryNode());
  ASSERT_TRUE(Load(bytes, *back));
  ASSERT_EQ(back->boneCount(), 3u);
  EXPECT_EQ(back->bone(2).primary, pose);
  EXPECT_TRUE(back->secondaryTransforms());
  EXPECT_EQ(back->bone(0).secondary, crvMat34());
  EXPECT_EQ(back->bone(1).secondary, before);
  const crvVec3 zero{0.0f, 0.0f, 0.0f};
  EXPECT_EQ(back->bone(2).secondary, (crvMat34{zero, zero, zero, zero}));
}

TEST(GeometryNodeArchive, TheCombinedMatrixIsRecomputedOnFirstUse) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
  crvMat34 pose;
  pose.translation = {5.0f, 0.0f, 0.0f};
  node->setTransformation(pose, 0);
  const std::vector<uint8_t> bytes = Save(*node);
  crv::Pointer<crv::GeometryNode> back(new crv::GeometryNode());
  // A combined matrix cached before the load must not survive it.
  (void)back->getCombinedMatrix();
  ASSERT_TRUE(Load(bytes, *back));
  EXPECT_EQ(back->worldMatrix(), &crv::kIdentityTransform);
  EXPECT_EQ(back->getCombinedMatrix().m[12], 5.0f);
  // Without the identity in the pass the reference finds nothing: the identity stands in.
  crv::Pointer<crv::GeometryNode> alone(new crv::GeometryNode());
  ASSERT_TRUE(test::LoadPass(test::SavePass([&](kv::Archive& ar) { node->serialize(ar); }),
                             [&](kv::Archive& ar) { alone->serialize(ar); }));
  EXPECT_EQ(alone->worldMatrix(), &crv::kIdentityTransform);
  EXPECT_EQ(alone->getCombinedMatrix().m[12], 5.0f);
}

TEST(GeometryNodeArchive, ALoadedNodeOffersTheFirstLevelItReadNotTheOneItHeldBefore) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
  node->addBody(crv::Pointer<crv::GeometryBody>(new crv::GeometryBody()).get(), 10.0f);
  node->addBody(crv::Pointer<crv::GeometryBody>(new crv::GeometryBody()).get(), 20.0f);
  const std::vector<uint8_t> bytes = Save(*node);
  crv::Pointer<crv::GeometryNode> back(new crv::GeometryNode());
  const crv::Pointer<crv::GeometryBody> before(new crv::GeometryBody());
  back->addBody(before.get(), 5.0f);
  ASSERT_TRUE(Load(bytes, *back));
  ASSERT_EQ(back->bodies().size(), 2u);
  EXPECT_NE(back->bodies().front().get(), before.get());
  EXPECT_EQ(back->bodyFor(nullptr), back->bodies().front().get());
  EXPECT_EQ(back->getLodDistance(0), 100.0f);
}

// A pass's short way trusts one byte the node keeps for its first body, hold, hidden flag and
// class: a load must make it again from what it read, or a node drawn the short way before the
// load would go on being drawn although the file hid it (and one hidden before would stay hidden).
TEST(GeometryNodeArchive, ALoadedNodeIsDrawnByAPassAsTheHiddenFlagItReadSays) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  const crv::Pointer<crv::Shader> effect(new test::SelfShader());
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  camera->setPositionAndRotation({0.0f, 0.0f, 5.0f}, crvMat33{});
  // What a pass draws of the node, asked twice: the first choice learns the node's class, the
  // second takes the short way where it may. A shown node drawn first makes the pass know the
  // shader's answer, as in a scene, so that the short way is open to the node from its first ask.
  crv::Pointer<crv::GeometryNode> shown;
  const auto drawn = [&](crv::GeometryNode& node) {
    const crv::Camera1::LodPass pass(*camera);
    EXPECT_NE(shown->selectLodBody(camera.get()), nullptr);
    (void)node.selectLodBody(camera.get());
    return node.selectLodBody(camera.get());
  };
  // A node at the origin drawing a body up to 10, hidden or not, its body with the test's shader
  // or (to be saved: the test's shader is no saved class) without one.
  const auto made = [&](bool hidden, bool shaded) {
    crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
    const crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
    if (shaded) body->setShader(effect.get());
    node->addBody(body.get(), 10.0f);
    node->setWorldTransformation(crvMat34{});
    node->setHidden(hidden);
    return node;
  };
  shown = made(false, true);
  for (const bool savedHidden : {true, false}) {
    SCOPED_TRACE(savedHidden ? "a hidden node loaded into a drawn one" : "a shown node loaded into a hidden one");
    crv::Pointer<crv::GeometryNode> saved = made(savedHidden, false);
    crv::Pointer<crv::GeometryNode> back = made(!savedHidden, true);
    ASSERT_EQ(drawn(*back) != nullptr, savedHidden);
    ASSERT_TRUE(Load(Save(*saved), *back));
    ASSERT_EQ(back->hidden(), savedHidden);
    ASSERT_EQ(back->bodies().size(), 1u);
    back->bodies().front()->setShader(effect.get());
    EXPECT_EQ(drawn(*back), savedHidden ? nullptr : back->bodies().front().get());
    back->setHidden(!savedHidden);
    EXPECT_EQ(drawn(*back), savedHidden ? back->bodies().front().get() : nullptr);
  }
}

TEST(GeometryNodeArchive, AnOffsetCountThatDiffersFromItsBufferFailsTheLoad) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode(37));
  std::vector<uint8_t> bytes = Save(*node);
  // The offset matrix count is the first 37; the buffer repeats it later.
  const size_t at = FindUint32(bytes, 37);
  ASSERT_LT(at, bytes.size());
  const uint32_t other = 36;
  std::memcpy(&bytes[at], &other, 4);
  crv::Pointer<crv::GeometryNode> back(new crv::GeometryNode());
  EXPECT_FALSE(Load(bytes, *back));
  EXPECT_EQ(back->boneCount(), 1u);
}

TEST(GeomNodeCollectorArchive, ACollectorOfNNodesHasNPlusOneSlotsTheLastNull) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::GeomNodeCollector> collector(new crv::GeomNodeCollector(2));
  crv::Pointer<crv::GeometryNode> a(new crv::GeometryNode());
  crv::Pointer<crv::GeometryNode> b(new crv::GeometryNode());
  collector->setEntry(a.get(), 0);
  collector->setEntry(b.get(), 1);
  const std::vector<uint8_t> bytes = Save(*collector);
  crv::Pointer<crv::GeomNodeCollector> back(new crv::GeomNodeCollector());
  ASSERT_TRUE(Load(bytes, *back));
  EXPECT_EQ(back->entryCount(), 2u);
  EXPECT_EQ(back->slotCount(), 3u);
  EXPECT_NE(back->entry(0), nullptr);
  EXPECT_NE(back->entry(1), nullptr);
  EXPECT_EQ(back->entry(2), nullptr);
}

// A count no archive can meet (the largest uint32, whose + 1 would wrap) fails before anything is
// allocated, as does one larger than the bytes left.
TEST(GeomNodeCollectorArchive, AHostileCountFailsWithoutAllocating) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  // Without entries the count is the last value of the collector's bytes.
  crv::Pointer<crv::GeomNodeCollector> collector(new crv::GeomNodeCollector());
  const std::vector<uint8_t> bytes = Save(*collector);
  for (const uint32_t hostile : {0xFFFFFFFFu, 1000u}) {
    std::vector<uint8_t> patched = bytes;
    std::memcpy(&patched[patched.size() - 4], &hostile, 4);
    crv::Pointer<crv::GeomNodeCollector> back(new crv::GeomNodeCollector());
    EXPECT_FALSE(Load(patched, *back));
    EXPECT_EQ(back->entryCount(), 0u);
    EXPECT_EQ(back->slotCount(), 0u);
  }
}

}  // namespace
