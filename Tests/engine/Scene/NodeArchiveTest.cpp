// The saved forms of scene nodes and cameras: what a load derives again from the name, the shared
// identities behind a placement whose targets were not saved, fresh extra transforms, an empty
// render list and a selection node's forced next placement.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Core/Pointer.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Scene/Camera1.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/Nodes.h"
#include "tests/engine/Archive/EngineArchivePass.h"

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

// A node whose extra transforms the test can fill (the keyframe pass writes them in the engine).
struct MarkedNode : crv::Node1 {
  void markExtraTransforms() {
    enableSecondaryTransforms();
    crvMat34 moved;
    moved.translation = {1.0f, 2.0f, 3.0f};
    storeSecondaryModelTransform(moved);
  }
};

// The shared identities as the scene writes them, ahead of the nodes that refer to them.
void Identities(kv::Archive& ar) {
  crv::archive::identifiedConstant(ar, crv::kIdentityTransform);
  crv::archive::identifiedConstant(ar, crv::kIdentityMat34);
}

// A node as a tree holds it: a cross reference of the crv::Object family, created by its class
// tag on a load, so references back to it (a child's parent, its own root) find it.
std::vector<uint8_t> SaveNode(crv::Node1& node) {
  crv::Object* object = &node;
  return test::SavePass([&](kv::Archive& ar) {
    Identities(ar);
    crv::archive::crossReference(ar, object);
  });
}

template <class T = crv::Node1>
crv::Pointer<T> LoadNode(const std::vector<uint8_t>& bytes, bool complete = true) {
  crv::Object* object = nullptr;
  const bool ok = test::LoadPass(bytes, [&](kv::Archive& ar) {
    Identities(ar);
    crv::archive::crossReference(ar, object);
  });
  EXPECT_EQ(ok, complete);
  crv::Pointer<crv::Object> owner(object);
  return crv::Pointer<T>(dynamic_cast<T*>(object));
}

// The UTF-16 bytes of `from` in the saved bytes replaced by `to` (same length): a file whose name
// says something else than the node it was written from.
void ReplaceName(std::vector<uint8_t>& bytes, const std::u16string& from, const std::u16string& to) {
  ASSERT_EQ(from.size(), to.size());
  const size_t n = from.size() * 2;
  for (size_t i = 0; i + n <= bytes.size(); ++i) {
    if (std::memcmp(&bytes[i], from.data(), n) == 0) {
      std::memcpy(&bytes[i], to.data(), n);
      return;
    }
  }
  FAIL() << "name not found";
}

TEST(Node1Archive, TheFieldsRoundTripAndSavingAgainGivesTheSameBytes) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Node1> root(new crv::Node1());
  crv::Pointer<crv::Node1> child(new crv::Node1());
  root->setName(u"hull");
  child->setName(u"guntower0");
  root->attachChild(child.get());
  root->setPosition({4.0f, 5.0f, 6.0f});
  root->setEffectTag(2, 9);
  root->setWeight(0.25f);
  const std::vector<uint8_t> bytes = SaveNode(*root);

  crv::Pointer<crv::Node1> back = LoadNode(bytes);
  ASSERT_EQ(back->children().size(), 1u);
  const crv::Node1& loadedChild = *back->children()[0];
  EXPECT_EQ(loadedChild.parent(), back.get());
  EXPECT_TRUE(loadedChild.hasFunction(crv::FN_GUNTOWER0));
  EXPECT_EQ(back->position(), (crvVec3{4.0f, 5.0f, 6.0f}));
  EXPECT_EQ(back->effectGroup(), 2);
  EXPECT_EQ(back->effectId(), 9);
  EXPECT_EQ(back->weight(), 0.25f);
  EXPECT_EQ(back->skeletonRoot(), back.get());
  EXPECT_EQ(SaveNode(*back), bytes);
}

TEST(Node1Archive, APlacementWhoseTargetsWereNotSavedPointsAtTheSharedIdentities) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crvMat34 elsewhere;
  crv::STRIDE_FLOAT16 matrix = crv::kIdentityTransform;
  crv::rRootTransforms placement;
  placement.matrix = &matrix;
  placement.transform = &elsewhere;
  crv::Pointer<crv::Node1> node(new crv::Node1());
  node->bindPlacement(&placement, nullptr);
  ASSERT_EQ(node->placement().matrix, &matrix);

  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { node->serialize(ar); });
  crv::Pointer<crv::Node1> back(new crv::Node1());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back->serialize(ar); }));
  EXPECT_EQ(back->placement().worldMatrix(), &crv::kIdentityTransform);
  EXPECT_EQ(&back->placement().worldTransform(), &crv::kIdentityMat34);
  EXPECT_EQ(back->getWorldTransformation(), crvMat34());
}

TEST(Node1Archive, ExtraTransformsComeBackAsFreshIdentities) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<MarkedNode> node(new MarkedNode());
  node->markExtraTransforms();
  // The test's class has no factory record: its crv::Node1 form is written and read directly.
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { node->serialize(ar); });
  crv::Pointer<crv::Node1> back(new crv::Node1());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back->serialize(ar); }));
  ASSERT_TRUE(back->hasSecondaryTransforms());
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(back->extraTransform(i), nullptr);
    EXPECT_EQ(*back->extraTransform(i), crvMat34()) << i;
  }
  crv::Pointer<crv::Node1> plain = LoadNode(SaveNode(*crv::Pointer<crv::Node1>(new crv::Node1())));
  EXPECT_FALSE(plain->hasSecondaryTransforms());
  EXPECT_EQ(plain->extraTransform(0), nullptr);
}

// Wheel codes 16-18 take their radius from the name again (0.5 without one) and keep the rest of
// the saved record; track codes 41-44 are reset.
TEST(Node1Archive, ANamedWheelNodeIsRefreshedFromItsName) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  struct Case {
    const char16_t* name;
    crvVec3 position;
    float radius;
  };
  const Case cases[] = {
      {u"simplewheel_r0c3w", {kLargest, 2.0f, 3.0f}, 0.3f},
      {u"turnwheel1", {kLargest, 2.0f, 3.0f}, 0.5f},
      {u"track2", {kLargest, kLargest, kLargest}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    crv::Pointer<crv::Node1> node(new crv::Node1());
    node->setName(c.name);
    ASSERT_NE(node->editWheelInfo(), nullptr);
    *node->editWheelInfo() = {{1.0f, 2.0f, 3.0f}, 9.0f};
    crv::Pointer<crv::Node1> back = LoadNode(SaveNode(*node));
    ASSERT_NE(back->wheelInfo(), nullptr);
    EXPECT_EQ(back->wheelInfo()->lastPosition, c.position);
    EXPECT_EQ(back->wheelInfo()->radius, c.radius);
    EXPECT_EQ(back->functionNameTable(), crv::NodeFunctionNames::lookup(back->getName()));
  }
}

TEST(Node1Archive, AWheelNameWithoutASavedRecordGetsOne) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Node1> node(new crv::Node1());
  node->setName(u"abcdefghij");
  std::vector<uint8_t> bytes = SaveNode(*node);
  ReplaceName(bytes, u"abcdefghij", u"turnwheel0");
  crv::Pointer<crv::Node1> back = LoadNode(bytes);
  ASSERT_NE(back->wheelInfo(), nullptr);
  EXPECT_EQ(back->wheelInfo()->lastPosition.x, kLargest);
  EXPECT_EQ(back->wheelInfo()->radius, 0.5f);
  EXPECT_TRUE(back->hasFunction(crv::FN_TURNWHEEL0));
}

TEST(Node1Archive, AnArchiveEndingInsideTheNodeKeepsWhatWasReadAndStillDerivesTheName) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Node1> node(new crv::Node1());
  node->setName(u"simplewheel");
  node->setPosition({1.0f, 1.0f, 1.0f});
  const std::vector<uint8_t> bytes = SaveNode(*node);
  for (size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 4}) {
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    crv::Pointer<crv::Node1> back = LoadNode(part, false);
    if (!back) continue;  // cut before the node was created
    EXPECT_EQ(back->placement().worldMatrix(), &crv::kIdentityTransform);
    if (back->getName() == nullptr) continue;  // cut inside the name
    EXPECT_EQ(std::u16string(back->getName()), u"simplewheel");
    ASSERT_NE(back->wheelInfo(), nullptr);
    EXPECT_EQ(back->wheelInfo()->radius, 0.5f);
  }
}

TEST(Camera1Archive, ALoadedCameraHasAnEmptyRenderListAndItsProjection) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  camera->setPerspective(45.0f, 1.5f, 2.0f, 500.0f);
  const std::vector<uint8_t> bytes = SaveNode(*camera);

  crv::Pointer<crv::Camera1> back = LoadNode<crv::Camera1>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getRenderList().size(), 0u);
  EXPECT_EQ(back->fov(), 45.0f);
  EXPECT_EQ(back->aspect(), 1.5f);
  EXPECT_EQ(back->nearZ(), 2.0f);
  EXPECT_EQ(back->farZ(), 500.0f);
  EXPECT_EQ(back->halfAngles(), camera->halfAngles());
  EXPECT_EQ(SaveNode(*back), bytes);
}

TEST(SelectionNodeArchive, ALoadedSelectionNodeWasLastPlacedAtMinusOneHundred) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::crvSelectionNode> node(new crv::crvSelectionNode());
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { node->serialize(ar); });
  crv::Pointer<crv::crvSelectionNode> back(new crv::crvSelectionNode());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back->serialize(ar); }));
  EXPECT_EQ(back->lastProjected(), (crvVec3{-100.0f, -100.0f, -100.0f}));
}

// The first byte where two saved forms differ.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// `without` (a node saved with an empty list) made into a file whose list holds one null entry:
// `with` is the same node saved with one element, whose count and element tag show the place.
std::vector<uint8_t> WithNullEntry(const std::vector<uint8_t>& without, const std::vector<uint8_t>& with) {
  const size_t at = FirstDifference(without, with);  // the count's low byte
  EXPECT_LT(at + 12, with.size());
  test::Bytes bytes;
  bytes.Append({without.begin(), without.begin() + static_cast<long>(at)}).Raw<uint32_t>(1);
  bytes.Append({with.begin() + static_cast<long>(at + 4), with.begin() + static_cast<long>(at + 8)});
  bytes.Tag(test::Bytes::kNull, with[at + 9], 0).End().End();
  return bytes.Append({without.begin() + static_cast<long>(at + 4), without.end()}).Get();
}

TEST(Node1Archive, NullChildrenAndGeometryEntriesAreDroppedOnLoad) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Node1> empty(new crv::Node1());
  empty->setName(u"hull");
  crv::Pointer<crv::Node1> parent(new crv::Node1());
  parent->setName(u"hull");
  parent->attachChild(crv::Pointer<crv::Node1>(new crv::Node1()).get());
  crv::Pointer<crv::Node1> holder(new crv::Node1());
  holder->setName(u"hull");
  holder->attachGeometry(crv::Pointer<crv::GeometryNode>(new crv::GeometryNode()).get(), 0);
  const std::vector<uint8_t> without = SaveNode(*empty);
  for (const std::vector<uint8_t>& with : {SaveNode(*parent), SaveNode(*holder)}) {
    crv::Pointer<crv::Node1> back = LoadNode(WithNullEntry(without, with));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->children().empty());
    EXPECT_TRUE(back->geometryNodes().empty());
    EXPECT_TRUE(back->geometryBindings().empty());
    EXPECT_FALSE(back->hasSkinnedGeometry());
    // Run on: the loaded node moves and takes children as any other.
    back->attachChild(crv::Pointer<crv::Node1>(new crv::Node1()).get());
    back->setPosition({1.0f, 0.0f, 0.0f});
    back->collectRenderables(nullptr);
    EXPECT_EQ(back->children()[0]->getWorldTransformation().translation, (crvVec3{1.0f, 0.0f, 0.0f}));
  }
}

// A file that names the first child's animator again for the second child: the second child does
// not take it (both would delete it), whatever id the name carries.
TEST(Node1Archive, AnAnimatorNamedByTwoNodesStaysWithTheFirst) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  auto family = [](bool secondAnimated) {
    crv::Pointer<crv::Node1> parent(new crv::Node1());
    crv::Pointer<crv::Node1> first(new crv::Node1());
    crv::Pointer<crv::Node1> second(new crv::Node1());
    parent->attachChild(first.get());
    parent->attachChild(second.get());
    first->startRotateAnimations(0, {0.0f, 1.0f, 0.0f}, 1.0f, 0.0f);
    if (secondAnimated) second->startRotateAnimations(0, {0.0f, 1.0f, 0.0f}, 1.0f, 0.0f);
    EXPECT_NE(first->activeAnimator(), nullptr);
    return SaveNode(*parent);
  };
  const std::vector<uint8_t> without = family(false);
  const std::vector<uint8_t> with = family(true);
  const size_t at = FirstDifference(without, with);  // the second child's animator: a null node
  ASSERT_EQ(without[at], test::Bytes::kNull);
  int shared = 0;
  for (int32_t id = 1; id < 40; ++id) {
    test::Bytes bytes;
    bytes.Append({without.begin(), without.begin() + static_cast<long>(at)});
    bytes.Tag(test::Bytes::kCross, without[at + 1], 1).Raw<int32_t>(id).Raw<uint8_t>(0).End();
    bytes.Append({without.begin() + static_cast<long>(at + 8), without.end()});
    crv::Object* object = nullptr;
    const bool ok = test::LoadPass(bytes.Get(), [&](kv::Archive& ar) {
      Identities(ar);
      crv::archive::crossReference(ar, object);
    });
    const crv::Pointer<crv::Object> owner(object);
    auto* parent = dynamic_cast<crv::Node1*>(object);
    if (!ok || parent == nullptr || parent->children().size() != 2) continue;
    const crv::NodeAnimator1* first = parent->children()[0]->activeAnimator();
    const crv::NodeAnimator1* second = parent->children()[1]->activeAnimator();
    if (first != nullptr) ++shared;
    EXPECT_TRUE(second == nullptr || second != first) << id;
    parent->update(0.1f, 0.1f, nullptr);
  }
  EXPECT_GT(shared, 0) << "no id named the first child's animator";
}

}  // namespace
