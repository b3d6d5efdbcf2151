// Decoration files: model keys, the records of every accepted version, and the map entities a
// battle gets from them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/Combat/Map.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Movement/MapEntityClassTree.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/StringId.h"

namespace {

using logic::MapEntitiesFileData;
using logic::MapEntityFileData_Item;

// Both kinds of slash end a folder, and the cut is made at the first dot, not the last:
// "HOUSE_01.old.xml" becomes "house_01", not "house_01.old". The printed length tells which of the
// names failed.
TEST(DecorationFile, ModelKeysDropFoldersCaseAndEverythingFromTheFirstDot) {
  for (const char16_t* name : {u"Models/Houses/House_01.xml", u"house_01", u"HOUSE_01.old.xml"})
    EXPECT_EQ(logic::ModelKeyOf(name), u"house_01") << std::u16string(name).size();
  EXPECT_EQ(logic::ModelKeyOf(u"dir\\sub/shed"), u"shed");
}

// Builds a record with a uniform scale on the diagonal of the 3 by 3 part (values 0, 4 and 8) and
// the position in values 9 to 11. The map's y goes to value 11, since value 10 is the height. The
// remaining fields get values that differ from the defaults, so that a field which was not read
// shows up.
std::unique_ptr<MapEntityFileData_Item> Item(float x, float y, float scale, const char16_t* tag = u"",
                                             uint8_t damage = 0) {
  auto item = std::make_unique<MapEntityFileData_Item>();
  item->transform[0] = scale;
  item->transform[4] = scale;
  item->transform[8] = scale;
  item->transform[9] = x;
  item->transform[10] = 3.0f;
  item->transform[11] = y;
  item->tag = tag;
  item->damage = damage;
  item->variant = 2;
  item->controllerData = {1, 2, 3};
  item->hung_things = 4;
  return item;
}

TEST(DecorationFile, AddRecordNamesByLowerCaseAndTheFileReadsBack) {
  MapEntitiesFileData file;
  // Records 0 and 2 name the same model in different case, so they have to share name 0; the list
  // of names grows only for a new one.
  file.AddRecord(Item(1, 2, 1, u"depot", 30), u"Models/House.xml");
  file.AddRecord(std::make_unique<logic::MapEntityFileData_ST_Standalone>(), u"TREE");
  file.AddRecord(Item(5, 6, 1), u"models/house.xml");
  // The empty record is put in directly, without a name. It must keep its place in the file, or
  // the billboard behind it would read back as record 3 instead of 4.
  file.records.push_back(nullptr);
  file.AddRecord(std::make_unique<logic::MapEntityFileData_Billboard>(), u"board");
  EXPECT_EQ(file.names, (std::vector<kv::kvString>{u"models/house.xml", u"tree", u"board"}));
  EXPECT_EQ(file.records[2]->nameIndex, 0);

  const std::vector<uint8_t> bytes = file.Write();
  ASSERT_FALSE(bytes.empty());
  MapEntitiesFileData read;
  ASSERT_TRUE(read.Read(bytes.data(), bytes.size()));
  EXPECT_EQ(read.names, file.names);
  ASSERT_EQ(read.records.size(), 5u);
  const auto* item = dynamic_cast<MapEntityFileData_Item*>(read.records[0].get());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->tag, u"depot");
  EXPECT_EQ(item->damage, 30);
  EXPECT_EQ(item->transform[11], 2.0f);
  EXPECT_EQ(item->controllerData, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(item->hung_things, 4);
  // The entity id is not part of what a file brings along: it stays -1 until CreateEntities puts
  // the record into a battle.
  EXPECT_EQ(item->entityId, -1);
  EXPECT_EQ(read.records[1]->kind(), 3);
  EXPECT_EQ(read.records[3], nullptr);
  EXPECT_EQ(read.records[4]->kind(), 4);
  // Writing the file that was read must give the same bytes again, which also covers the fields
  // not compared one by one above.
  EXPECT_EQ(read.Write(), bytes);

  std::vector<uint8_t> damaged = bytes;
  // Cutting the file in half keeps its signature intact, so this failure comes from the missing
  // content; the next one comes from the signature alone.
  damaged.resize(damaged.size() / 2);
  MapEntitiesFileData broken;
  EXPECT_FALSE(broken.Read(damaged.data(), damaged.size()));
  damaged = bytes;
  damaged[2] = 'X';  // the signature
  EXPECT_FALSE(broken.Read(damaged.data(), damaged.size()));
}

// Writes one record as an owned object of an older class version through the record's own
// Serialize (which writes the layout of the node's version).
struct OldRecord : kv::PointerSlot {
  // Only borrowed: the record must outlive the save. Its address serves as the key of the pointer.
  logic::MapEntityFileDataBase& record;
  explicit OldRecord(logic::MapEntityFileDataBase& r) : record(r) {}
  uintptr_t Key() const override { return reinterpret_cast<uintptr_t>(&record); }
  void SaveContent(kv::Archive& ar) override { record.Serialize(ar); }
};

// Stands in for MapEntitiesFileData when saving: it writes the same names and record count,
// followed by one record whose class name and version the test chooses. The real class could not
// be made to write an old version this way.
struct OldFile {
  std::vector<kv::kvString> names{u"house"};
  logic::MapEntityFileDataBase* record = nullptr;
  const char* className = nullptr;
  int16_t version = 1;
  int32_t extraTransformValues = 0;
  void Serialize(kv::Archive& ar) {
    int32_t count = 1;
    ar.Member("names", names).Member("records", count);
    OldRecord slot(*record);
    kv::ArchiveNode node(kv::Chunk::TypeOwnerPointer, version, "");
    // The version travels in the node, and the record's Serialize follows it, so the same object
    // can be written in each older layout.
    node.pointer = &slot;
    // The type code is computed from the text, not from the record's real type; this is how a test
    // writes a class name the reader does not know.
    node.typeCode = static_cast<int32_t>(StringId::Of(className));
    kv::ArchiveNodeScope open(ar, node);
    // The object is ended only when it was begun.
    if (ar.BeginObject(node)) ar.EndObject(node);
  }
};

// Saves with the signature that Read expects, so the reader takes its normal path and only the
// record's version or class differs from a current file. The returned file owns its records; the
// bytes are no longer needed.
std::unique_ptr<MapEntitiesFileData> ReadOld(OldFile& old) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinarySigned(MapEntitiesFileData::kSignature, 0, false), stream, old));
  auto bytes = stream.ToBytes();
  auto file = std::make_unique<MapEntitiesFileData>();
  EXPECT_TRUE(file->Read(bytes.data(), bytes.size()));
  return file;
}

TEST(DecorationFile, OlderRecordVersionsReadTheFieldsTheyHave) {
  struct Case {
    // A flag tells whether that version has the field. Version 2 adds the damage, version 4 is
    // expected to have variant and tag as well, and version 5 also the hung things.
    int16_t version;
    bool damage, variant, tag, hung;
  } cases[] = {{1, false, false, false, false}, {2, true, false, false, false}, {4, true, true, true, false}, {5, true, true, true, true}};
  for (const Case& c : cases) {
    // The record is written with damage 9, variant 2, tag "t" and 4 hung things. A version without
    // a field must leave the default: version 1 reads back as damage 0, variant -1, an empty tag
    // and 0.
    auto written = Item(7, 8, 1, u"t", 9);
    written->nameIndex = 0;
    OldFile old{{u"house"}, written.get(), "MapEntityFileData_Item", c.version};
    auto file = ReadOld(old);
    ASSERT_EQ(file->records.size(), 1u);
    const auto* item = dynamic_cast<MapEntityFileData_Item*>(file->records[0].get());
    ASSERT_NE(item, nullptr) << c.version;
    EXPECT_EQ(item->nameIndex, 0) << c.version;
    EXPECT_EQ(item->transform[9], 7.0f) << c.version;
    EXPECT_EQ(item->damage, c.damage ? 9 : 0) << c.version;
    EXPECT_EQ(item->variant, c.variant ? 2 : -1) << c.version;
    EXPECT_EQ(item->tag, c.tag ? u"t" : u"") << c.version;
    EXPECT_EQ(item->hung_things, c.hung ? 4 : 0) << c.version;
  }
  // A base part of an unknown version reads nothing: the record keeps name index -1.
  logic::MapEntityFileData_Billboard board;
  // The written index is 0 and the default is -1, so the two results can be told apart.
  board.nameIndex = 0;
  OldFile unknown{{u"house"}, &board, "MapEntityFileData_Billboard", 3};
  EXPECT_EQ(ReadOld(unknown)->records[0]->nameIndex, -1);
  // An unregistered class is read as a base record.
  logic::MapEntityFileDataBase base;
  base.nameIndex = 0;
  OldFile stranger{{u"house"}, &base, "MapEntityFileData_Unknown", 2};
  auto file = ReadOld(stranger);
  EXPECT_EQ(file->records[0]->kind(), 0);
  EXPECT_EQ(file->records[0]->nameIndex, 0);
}

// Writes a transform array of 16 values in place of the base record's 12.
struct LongTransform {
  // Values 9 and 11 carry the position 40 and 41. The four values of 99 at the end are the surplus
  // that the reader has to drop.
  float values[16] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 40, 0, 41, 99, 99, 99, 99};
  void Serialize(kv::Archive& ar) {
    int32_t count = 1;
    std::vector<kv::kvString> names{u"house"};
    ar.Member("names", names).Member("records", count);
    struct Slot : kv::PointerSlot {
      LongTransform& owner;
      explicit Slot(LongTransform& o) : owner(o) {}
      uintptr_t Key() const override { return reinterpret_cast<uintptr_t>(&owner); }
      // The fields are written by hand because the base record's own Serialize would write twelve
      // values. They keep the names the reader looks for.
      void SaveContent(kv::Archive& a) override {
        uint8_t damage = 0;
        int32_t nameIndex = 0, displayParam = 0;
        float heightOffset = 0;
        a.Member("damage", damage).Member("transform", kv::Array(owner.values, 16)).Member("nameIndex", nameIndex);
        a.Member("heightOffset", heightOffset).Member("displayParam", displayParam).Skip();
      }
    } slot(*this);
    kv::ArchiveNode node(kv::Chunk::TypeOwnerPointer, 2, "");
    node.pointer = &slot;
    node.typeCode = static_cast<int32_t>(StringId::Of("MapEntityFileDataBase"));
    kv::ArchiveNodeScope open(ar, node);
    if (ar.BeginObject(node)) ar.EndObject(node);
  }
};

TEST(DecorationFile, ATransformOfSixteenValuesKeepsTheFirstTwelve) {
  LongTransform written;
  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinarySigned(MapEntitiesFileData::kSignature, 0, false), stream, written));
  auto bytes = stream.ToBytes();
  MapEntitiesFileData file;
  ASSERT_TRUE(file.Read(bytes.data(), bytes.size()));
  EXPECT_EQ(file.records[0]->transform[9], 40.0f);
  EXPECT_EQ(file.records[0]->transform[11], 41.0f);
  // The name index is stored behind the transform, so its correct value shows that the reader
  // stepped over all sixteen values and not just the twelve it kept.
  EXPECT_EQ(file.records[0]->nameIndex, 0);
}

// Sets up a 100 by 100 map and two classes. Class 0 is a house with 80 hit points and a closed
// square outline from -1 to 1; class 1, any_tree, has only a name.
class DecorationBattle : public combat_test::CombatStateTest {
 protected:
  DecorationBattle() {
    kv::kvDMNode* house = tree.Item({{u"name", u"House_01"}, {u"hp", u"80"}, {u"destroy_class", u"wood"}});
    ClassTree::Add(house, u"options", {{u"impassability_all", u"1"}});
    kv::kvDMNode* border = ClassTree::Add(house, u"border");
    ClassTree::Polyline(border, u"-1 -1 1 -1 1 1 -1 1 -1 -1");
    tree.Item({{u"name", u"any_tree"}});
    map.m_width = 100;
    map.m_height = 100;
    cs.m_pMap = &map;
    cs.m_grid->init(100, 100, 5);
  }
  using ClassTree = map_entity_test::ClassTree;
  // The first traced segment's start of the entity, relative to its position.
  float OutlineStartX(int32_t id) {
    // Taking the position off makes the result independent of where the object stands: at x = 50
    // with scale 2 the outline starts at 48, which gives -2. The entity must have an outline,
    // since front() needs at least one segment.
    const auto& entity = cs.m_grid->getMapEntityData(id);
    return entity.originalSegments.front().p0.x - entity.position.x;
  }
  ClassTree tree;
  Map map;
};

TEST_F(DecorationBattle, ScalesBetweenTheBoundsScaleTheClassOutline) {
  logic::MapEntities classes = tree.Registry();
  MapEntitiesFileData file;
  // The first two scales lie so close to 1 that the outline stays unscaled: -1 is expected, not
  // -1.005. The last two are out of bounds and also leave it as it is, so only the 2.0 changes the
  // start, to -2.
  const float scales[] = {1.005f, 0.995f, 2.0f, 0.005f, 150.0f};
  for (const float s : scales) file.AddRecord(Item(50, 50, s), u"Models/Houses/House_01.xml");
  file.CreateEntities(cs, classes);
  const float expected[] = {-1, -1, -2, -1, -1};
  for (size_t n = 0; n < file.records.size(); ++n) {
    const int32_t id = file.records[n]->entityId;
    // Each record gets an entity, and the ids follow the order of the records.
    ASSERT_EQ(id, static_cast<int32_t>(n));
    EXPECT_FLOAT_EQ(OutlineStartX(id), expected[n]) << scales[n];
    EXPECT_EQ(file.records[n]->classIndex, 0);
  }
  const auto& house = cs.m_grid->getMapEntityData(0);
  EXPECT_EQ(house.mapProperties, 0x7u);
  EXPECT_EQ(house.HP, 80);
  EXPECT_EQ(house.max_HP, 80);
  EXPECT_EQ(house.MapEntityClassID, 0);
  EXPECT_EQ(house.limits, (std::vector<int32_t>{0, 100}));
  EXPECT_NE(cs.m_grid->getPolygon(0), nullptr);
}

TEST_F(DecorationBattle, ObjectsOutsideTheMapNeedATagAndAClass) {
  logic::MapEntities classes = tree.Registry();
  MapEntitiesFileData file;
  // At x = -10 the object is outside the map. The tag earns it an id and an entry in the grid, but
  // no outline is traced for it.
  file.AddRecord(Item(-10, 50, 1, u"depot"), u"house_01");
  file.AddRecord(Item(-10, 50, 1), u"house_01");
  // This one lies inside, but no class is called "barn": the tag is registered under an id while
  // the grid holds no entity for it.
  file.AddRecord(Item(50, 50, 1, u"lost"), u"barn");
  file.AddRecord(Item(100, 100, 1), u"house_01");  // on the far corner: inside
  file.CreateEntities(cs, classes);
  EXPECT_EQ(file.records[0]->entityId, 0);
  EXPECT_EQ(cs.m_grid->getTaggedEntityID(u"depot"), 0);
  ASSERT_TRUE(cs.m_grid->hasMapEntity(0));
  EXPECT_TRUE(cs.m_grid->getMapEntityData(0).originalSegments.empty());
  EXPECT_EQ(file.records[1]->entityId, -1);
  EXPECT_EQ(file.records[2]->entityId, 1);  // the tag keeps its id without a class
  EXPECT_EQ(cs.m_grid->getTaggedEntityID(u"lost"), 1);
  EXPECT_FALSE(cs.m_grid->hasMapEntity(1));
  // The id is 2, not 3: the untagged object outside the map was passed over without using up an
  // id.
  EXPECT_EQ(file.records[3]->entityId, 2);
  EXPECT_TRUE(cs.m_grid->hasMapEntity(2));
}

TEST_F(DecorationBattle, DamageAndFortificationsAndTheKindsWithoutEntities) {
  logic::MapEntities classes = tree.Registry();
  MapEntitiesFileData file;
  // The two houses differ only in their damage and place, so the loss of the first one can be
  // traced to its 60.
  file.AddRecord(Item(20, 20, 1, u"", 60), u"house_01");
  file.AddRecord(Item(40, 20, 1, u"", 0), u"house_01");
  auto tree1 = std::make_unique<logic::MapEntityFileData_ST_Standalone>();
  tree1->transform[0] = 1;
  tree1->transform[9] = 60;
  tree1->transform[11] = 60;
  // No class is named "oak", yet the record ends up with class index 1, which is any_tree: a
  // standalone tree falls back to that class.
  file.AddRecord(std::move(tree1), u"oak");
  auto cluster = std::make_unique<logic::MapEntityFileData_ST_Cluster>();
  cluster->transform[9] = 60;
  // The cluster and the billboard below carry names of existing classes, so it is their kind, not
  // a failed lookup, that leaves them without an entity.
  file.AddRecord(std::move(cluster), u"any_tree");
  file.AddRecord(std::make_unique<logic::MapEntityFileData_Billboard>(), u"house_01");
  file.CreateEntities(cs, classes);
  // 60 % takes the house (80 hit points, no dead body) past its intact state: it leaves the grid,
  // quietly, since decorations are damaged without display; the undamaged one keeps its hit points.
  EXPECT_FALSE(cs.m_grid->hasMapEntity(0));
  // The second house keeps id 1 after the first has left the grid; ids are not moved up.
  EXPECT_EQ(cs.m_grid->getMapEntityData(1).HP, 80);
  EXPECT_EQ(file.records[2]->classIndex, 1);
  EXPECT_EQ(file.records[3]->entityId, -1);
  EXPECT_EQ(file.records[4]->entityId, -1);
  // The strength does not rise over the whole range: it is 0 at 50, 115.2 at 74 and 0 again at 75.
  // The checks at 74 and 75 pin both sides of that step.
  EXPECT_FLOAT_EQ(logic::MapEntityFileDataBase::DamageHitStrength(74), 115.2f);
  EXPECT_EQ(logic::MapEntityFileDataBase::DamageHitStrength(75), 0.0f);
  EXPECT_EQ(logic::MapEntityFileDataBase::DamageHitStrength(50), 0.0f);
}

}  // namespace
