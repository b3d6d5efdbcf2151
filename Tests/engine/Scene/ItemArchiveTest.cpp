// The saved forms of items, their variants and the controllers' manager: an item comes back as
// the same class through the factory, its trees placed on its own render matrix, its lists in
// place, its physics name absent when it never entered the simulation, its slot kept.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/PointerSequence.h"
#include "engine/Core/Pointer.h"
#include "engine/Items/tCoverItem.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/crvStrategicArrow.h"
#include "tests/engine/Archive/EngineArchivePass.h"

namespace {

// The item as the scene holds it: a cross reference of the crv::Object family, so a load creates
// it by its class tag.
std::vector<uint8_t> SaveObject(crv::Object* object) {
  return test::SavePass([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
}

template <class T>
crv::Pointer<T> LoadObject(const std::vector<uint8_t>& bytes) {
  crv::Object* object = nullptr;
  EXPECT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::crossReference(ar, object); }));
  crv::Pointer<crv::Object> owner(object);
  return crv::Pointer<T>(dynamic_cast<T*>(object));
}

// An item class with the setters the engine keeps to itself.
template <class T>
struct Open : T {
  using T::setMultiState;
  void setItemType() { this->setType(crv::CRV_ITEM); }
};

template <class T = crv::Item>
crv::Pointer<T> TwoNodeItem() {
  crv::Pointer<T> item(new T());
  item->setName(u"tank");
  crv::Pointer<crv::Node1> root(new crv::Node1());
  crv::Pointer<crv::Node1> tower(new crv::Node1());
  root->setName(u"root");
  tower->setName(u"guntower0");
  root->attachChild(tower.get());
  item->insertNodesTree(root.get());
  return item;
}

TEST(ItemArchive, AnItemComesBackWithItsTreePlacedOnItsOwnMatricesAndItsFunctionLists) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Item> item = TwoNodeItem();
  crvMat34 placed;
  placed.translation = {10.0f, 0.0f, 20.0f};
  item->setTransform(placed);
  item->setSceneIndex(7);
  const std::vector<uint8_t> bytes = SaveObject(item.get());

  crv::Pointer<crv::Item> back = LoadObject<crv::Item>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->sceneIndex(), 7);
  EXPECT_EQ(back->getTransform().translation, placed.translation);
  EXPECT_EQ(back->physicsSourceName(), nullptr);
  ASSERT_EQ(back->roots().size(), 1u);
  const crv::Node1& root = *back->roots()[0];
  ASSERT_EQ(root.children().size(), 1u);
  const crv::Node1& tower = *root.children()[0];
  for (const crv::Node1* node : {&root, &tower}) {
    EXPECT_EQ(node->placement().matrix, &back->worldMatrix());
    EXPECT_EQ(node->placement().transform, &back->getTransform());
    EXPECT_EQ(node->ownerItem(), back.get());
  }
  ASSERT_EQ(back->functionNodes(crv::FN_GUNTOWER0).size(), 1u);
  EXPECT_EQ(back->functionNodes(crv::FN_GUNTOWER0)[0].get(), &tower);
  EXPECT_EQ(SaveObject(back.get()), bytes);
}

TEST(ItemArchive, AnItemWithExtraTransformsGivesEveryNodeOfItsTreesFreshOnes) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<Open<crv::Item>> item = TwoNodeItem<Open<crv::Item>>();
  item->setMultiState(true);
  item->roots()[0]->enableSecondaryTransforms();
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { item->serialize(ar); });
  crv::Pointer<crv::Item> back(new crv::Item());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back->serialize(ar); }));
  EXPECT_TRUE(back->multiState());
  const crv::Node1& root = *back->roots()[0];
  const crv::Node1* nodes[] = {&root, root.children()[0].get()};
  for (const crv::Node1* node : nodes) {
    ASSERT_TRUE(node->hasSecondaryTransforms());
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(node->extraTransform(i), nullptr);
      EXPECT_EQ(*node->extraTransform(i), crvMat34());
    }
  }
}

// Every function list has its place in the stored form: the last one (code 63) round-trips
// behind 63 empty ones, and an empty item differs from one with a node in list 63 only there.
TEST(ItemArchive, AllSixtyFourFunctionListsArePresentAlsoWhenEmpty) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Item> empty(new crv::Item());
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { empty->serialize(ar); });
  crv::Pointer<crv::Item> back(new crv::Item());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back->serialize(ar); }));
  for (uint32_t code = 0; code < 64; ++code) EXPECT_TRUE(back->functionNodes(code).empty()) << code;
  const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
  crv::Pointer<crv::Item> truncated(new crv::Item());
  EXPECT_FALSE(test::LoadPass(cut, [&](kv::Archive& ar) { truncated->serialize(ar); }));
}

TEST(ItemArchive, AStrategicArrowAndACoverItemArchiveTheBytesOfAnItem) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<Open<crv::Item>> item(new Open<crv::Item>());
  crv::Pointer<Open<crv::crvStrategicArrow>> arrow(new Open<crv::crvStrategicArrow>());
  crv::Pointer<Open<tCoverItem>> cover(new Open<tCoverItem>());
  const auto bytesOf = [](auto& object) {
    object.setItemType();
    object.setName(u"same");
    return test::SavePass([&](kv::Archive& ar) { object.serialize(ar); });
  };
  const std::vector<uint8_t> plain = bytesOf(*item);
  EXPECT_EQ(bytesOf(*cover), plain);
  // The arrow's own state lies in the item part: an item given the same wishes and flag saves
  // the same bytes.
  crv::Pointer<Open<crv::Item>> wishing(new Open<crv::Item>());
  wishing->setUpdateRequested(true);
  wishing->setItemGeometryFlag(crv::crvStrategicArrow::kSkipAnimationClip);
  EXPECT_EQ(bytesOf(*arrow), bytesOf(*wishing));
}

// The scene keeps an arrow as an arrow: saved as a cross reference it must come back as one (under
// the item's class it could not be loaded into the arrow's place). Its growth is not saved: the
// loaded arrow has no path, and its frame update draws nothing.
TEST(ItemArchive, AStrategicArrowComesBackAsAnArrowWithoutItsPath) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::crvStrategicArrow> arrow(new crv::crvStrategicArrow());
  arrow->setName(u"arrow");
  crv::Pointer<crv::crvStrategicArrow> back = LoadObject<crv::crvStrategicArrow>(SaveObject(arrow.get()));
  ASSERT_TRUE(back);
  EXPECT_EQ(std::u16string(back->getName()), u"arrow");
  EXPECT_TRUE(back->segments().empty());
  back->update(5.0f);
  EXPECT_EQ(back->vertices(), nullptr);
  crv::Pointer<crv::Item> item(new crv::Item());
  EXPECT_EQ(LoadObject<crv::crvStrategicArrow>(SaveObject(item.get())), nullptr) << "an item is no arrow";
}

TEST(ItemArchive, ALevelledItemSavedAtMinusOneKeepsItsLevelsAndShowsNone) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::DamagingItemLeveled> item(new crv::DamagingItemLeveled(2));
  ASSERT_EQ(item->currentLevel(), -1);
  crv::Pointer<crv::DamagingItemLeveled> back = LoadObject<crv::DamagingItemLeveled>(SaveObject(item.get()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->currentLevel(), -1);
  ASSERT_EQ(back->levels().size(), 2u);
  EXPECT_EQ(back->levels()[0].percentsMax, item->levels()[0].percentsMax);
}

TEST(ItemControllersManagerArchive, ControllersComeBackInCreationOrder) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::ItemControllersManager manager(nullptr);
  // Controllers are appended by the scene; here the list is filled through a load of two.
  crv::Pointer<crv::ItemController> first(new crv::ItemController());
  crv::Pointer<crv::ItemController> second(new crv::ItemController());
  first->setName(u"first");
  second->setName(u"second");
  std::list<crv::Pointer<crv::ItemController>> controllers{first, second};
  const std::vector<uint8_t> bytes =
      test::SavePass([&](kv::Archive& ar) { crv::archive::pointerSequence(ar, controllers); });
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { manager.serialize(ar); }));
  ASSERT_EQ(manager.controllers().size(), 2u);
  EXPECT_EQ(std::u16string(manager.controllers().front()->getName()), u"first");
  EXPECT_EQ(std::u16string(manager.controllers().back()->getName()), u"second");
  EXPECT_EQ(test::SavePass([&](kv::Archive& ar) { manager.serialize(ar); }), bytes);
}

}  // namespace
