// The map entity classes: keys and duplicates, border segments and polylines, destroy classes,
// option order and the lookup by index.
#include <gtest/gtest.h>

#include <vector>

#include "logic/Movement/MapEntities.h"
#include "logic/Movement/MapEntityDataTypes.h"
#include "logic/Movement/MapEntityKey.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Movement/MapEntityClassTree.h"
#include "zorez/Data/kvDataTypes.h"

namespace {

using map_entity_test::ClassTree;

// Flat copy of a border segment, so that expected borders can be written as brace lists and
// compared as whole vectors.
struct Line {
  float x1, y1, x2, y2;
};
std::vector<Line> Lines(const logic::MapEntities::ItemData& item) {
  std::vector<Line> lines;
  for (const auto& s : item.border) lines.push_back({s.p0.x, s.p0.y, s.p1.x, s.p1.y});
  return lines;
}
// Comparing two vectors of Line needs this operator; it is found because it sits in the same
// namespace as Line. The comparison is exact, which suits the small whole coordinates used here.
bool operator==(const Line& a, const Line& b) { return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2; }

TEST(MapEntityClasses, KeysAreLowerCaseAndTheFirstOfADuplicateWins) {
  ClassTree tree;
  tree.Item({{u"name", u"House"}, {u"hp", u"120"}});
  tree.Item({{u"name", u"house"}, {u"hp", u"5"}});
  tree.Item({{u"hp", u"7.9"}});  // no name: the empty text
  // The capture has to exist before the first find, because that call loads the classes and logs
  // the duplicate.
  test::LogCapture log;
  logic::MapEntities classes = tree.Registry();
  // Only the stored key is lowered, not the text passed to find, so callers must lower it
  // themselves. The name member keeps its original case.
  EXPECT_EQ(classes.find(u"House"), nullptr);
  const auto* house = classes.find(u"house");
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->name, u"House");
  EXPECT_EQ(house->hp, 120);
  EXPECT_EQ(house->index, 0);
  EXPECT_EQ(house->destroyClassId, -1);
  EXPECT_TRUE(house->limits.empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"MapEntities::Initialize: duplicate item found 'house' "), std::u16string::npos);
  const auto* unnamed = classes.find(u"");
  ASSERT_NE(unnamed, nullptr);
  EXPECT_TRUE(unnamed->name.empty());
  // The fraction of "7.9" is cut off, not rounded.
  EXPECT_EQ(unnamed->hp, 7);
  // The rejected duplicate uses up no index, so the third item gets 1.
  EXPECT_EQ(unnamed->index, 1);
  EXPECT_EQ(classes.count(), 2);
  // Lowering also covers letters outside ASCII, here a Latin and a Cyrillic one.
  EXPECT_EQ(logic::LowerCaseKey(u"ÄBC\u0416"), u"äbc\u0436");
}

TEST(MapEntityClasses, BordersComeFromItemsOrElsePolylines) {
  ClassTree tree;
  // The word that is no number is skipped, leaving four points and three segments. The line is not
  // closed: nothing joins (0, 10) back to (0, 0).
  ClassTree::Polyline(ClassTree::Add(tree.Item({{u"name", u"a"}}), u"border"), u"0 0 10 0 10 10 abc 0 10");
  // A leading "0.0000" is dropped before the numbers are paired, whereas the plain leading "0" of
  // the case above counts as a coordinate.
  ClassTree::Polyline(ClassTree::Add(tree.Item({{u"name", u"b"}}), u"border"), u"0.0000 1 2 3 4");
  // One point alone makes no segment.
  ClassTree::Polyline(ClassTree::Add(tree.Item({{u"name", u"c"}}), u"border"), u"5 6");
  // Once items give a segment the polyline is ignored, and an item that lacks a coordinate is left
  // out.
  kv::kvDMNode* both = ClassTree::Add(tree.Item({{u"name", u"d"}}), u"border");
  ClassTree::Add(both, u"item", {{u"x1", u"1"}, {u"y1", u"2"}, {u"x2", u"3"}, {u"y2", u"4"}});
  ClassTree::Add(both, u"item", {{u"x1", u"1"}, {u"y1", u"2"}, {u"x2", u"3"}});  // a coordinate missing
  ClassTree::Polyline(both, u"0 0 9 9");
  logic::MapEntities classes = tree.Registry();
  EXPECT_EQ(Lines(*classes.find(u"a")), (std::vector<Line>{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}}));
  EXPECT_EQ(Lines(*classes.find(u"b")), (std::vector<Line>{{1, 2, 3, 4}}));
  EXPECT_TRUE(classes.find(u"c")->border.empty());
  EXPECT_EQ(Lines(*classes.find(u"d")), (std::vector<Line>{{1, 2, 3, 4}}));
}

TEST(MapEntityClasses, DestroyClassesNumberInOrderAndCarryLimitsAndRadius) {
  ClassTree tree;
  tree.DestroyClass(u"fence", u"25, 75 50\n25", u"4.5");
  // No class "stone" is declared, yet the name still receives an id, with the limits 0 and 100 and
  // radius 0. Ids follow the order in which items first use a name, so stone gets 0 and the
  // declared fence gets 1.
  tree.Item({{u"name", u"wall"}, {u"destroy_class", u"stone"}});
  tree.Item({{u"name", u"fence1"}, {u"destroy_class", u"fence"}});
  tree.Item({{u"name", u"fence2"}, {u"destroy_class", u"fence"}});
  logic::MapEntities classes = tree.Registry();
  const auto* wall = classes.find(u"wall");
  EXPECT_EQ(wall->destroyClassId, 0);
  EXPECT_EQ(wall->limits, (std::vector<int32_t>{0, 100}));
  EXPECT_EQ(wall->radius, 0.0f);
  const auto* fence = classes.find(u"fence1");
  EXPECT_EQ(fence->destroyClassId, 1);
  // The limits are split at commas, blanks and line breaks, sorted, freed of the repeated 25 and
  // completed with 0 and 100.
  EXPECT_EQ(fence->limits, (std::vector<int32_t>{0, 25, 50, 75, 100}));
  EXPECT_EQ(fence->radius, 4.5f);
  EXPECT_EQ(classes.find(u"fence2")->destroyClassId, 1);
}

TEST(MapEntityClasses, OptionsApplyInAttributeNameOrder) {
  ClassTree tree;
  ClassTree::Add(tree.Item({{u"name", u"a"}}), u"options",
                 {{u"impassability_infantry", u"0"}, {u"impassability_all", u"1"}, {u"unknown", u"1"}});
  ClassTree::Add(tree.Item({{u"name", u"b"}}), u"options",
                 {{u"impassability_vehicle", u"0"}, {u"impassability_infantry", u"1"}, {u"falling_tree", u"yes"},
                  {u"destroyed_by_vehicle", u"1"}, {u"small_obstacle", u"2"}});
  logic::MapEntities classes = tree.Registry();
  // By name, impassability_all comes before impassability_infantry, so the 0 for infantry is
  // applied last and clears bit 0x1. In the order written above, the later "all" would set that
  // bit again.
  EXPECT_EQ(classes.find(u"a")->mapProperties, 0x6u);
  EXPECT_EQ(classes.find(u"b")->mapProperties, 0x1u | 0x800000u);
  EXPECT_EQ(classes.find(u"b")->entityProperties, 0x2u | 0x401u);
}

TEST(MapEntityClasses, TheIndexLookupNeverLoads) {
  ClassTree tree;
  tree.Item({{u"name", u"first"}});
  logic::MapEntities classes = tree.Registry();
  // Nothing has been loaded yet, so even a valid index finds nothing.
  EXPECT_EQ(classes.findByIndex(0), nullptr);
  // A find loads the classes even when its key is missing; after it the index lookup works.
  EXPECT_NE(classes.find(u"missing"), classes.find(u"first"));
  ASSERT_NE(classes.findByIndex(0), nullptr);
  EXPECT_EQ(classes.findByIndex(0)->name, u"first");
  EXPECT_EQ(classes.findByIndex(1), nullptr);
  EXPECT_EQ(classes.findByIndex(-1), nullptr);
}

TEST(MapEntityClasses, TypedDataFilesFillMapEntityNodeData) {
  // The type has to be registered before CreateObject can build it by name.
  ASSERT_TRUE(logic::RegisterMapEntityDataTypes());
  kv::kvDMNode node(u"house");
  node.SetAttribute(u"options", u"0x7");
  node.SetAttribute(u"hp", u"80");
  kv::kvDMNode* border = ClassTree::Add(&node, u"border");
  ClassTree::Add(border, u"item", {{u"x1", u"1"}, {u"y1", u"2"}, {u"x2", u"3"}, {u"y2", u"4.5"}});
  // Unlike the registry, typed loading keeps an incomplete segment and leaves the coordinates it
  // lacks at 0.
  ClassTree::Add(border, u"item", {{u"x2", u"7"}});
  void* object = kv::kvDataManager::CreateObject(&node, u"MapEntityNodeData");
  ASSERT_NE(object, nullptr);
  const auto& data = *static_cast<logic::MapEntityNodeData*>(object);
  EXPECT_EQ(data.options, 7u);
  EXPECT_EQ(data.hp, 80);
  ASSERT_EQ(data.border.size(), 2u);
  EXPECT_EQ(data.border.front().y2, 4.5f);
  EXPECT_EQ(data.border.back().x1, 0.0f);
  EXPECT_EQ(data.border.back().x2, 7.0f);
  // Takes the address of the pointer, since it both destroys the object and sets the pointer to
  // null.
  kv::kvDataManager::GetType(u"MapEntityNodeData")->destroy(&object);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
