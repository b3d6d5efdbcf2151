/*
 * Checks how text and node trees turn into typed values and C++ records, and how records are
 * written back to nodes. Two small records are registered during static initialization, each with
 * an enumerator that describes its fields and a pair of functions that create and destroy it. The
 * tests fill records from nodes, store them again, and attach them to nodes as binary objects. The
 * type and constant tables belong to the whole process, so registrations made here are visible to
 * every test.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "tests/Support/LogCapture.h"

namespace {

using kv::DM_FieldInfoBase;
using kv::kvDataManager;
using kv::kvDMNode;
using kv::kvString;

// ---- two small record types, registered as the game's records are ----

struct TestPos {
  float x = 0;
  float y = 0;
};

// Has one member for each kind of field tried here: text, signed, unsigned, float, a nested record
// and two container types.
struct TestUnit {
  kvString name;
  int32_t strength = 0;
  uint32_t flags = 0;
  float speed = 0;
  TestPos pos;
  std::vector<TestPos> path;
  std::list<TestPos> marks;
};

// Hands out a descriptor bound to the address of one member of the given object, chosen by index
// from 0, and returns false past the last one without touching the output pointer.
bool EnumerateTestPos(void* object, int index, DM_FieldInfoBase** field) {
  auto* p = static_cast<TestPos*>(object);
  switch (index) {
    case 0: *field = kv::NewFloat(&p->x); (*field)->name = u"@x"; return true;
    case 1: *field = kv::NewFloat(&p->y); (*field)->name = u"@y"; return true;
    default: return false;
  }
}

bool EnumerateTestUnit(void* object, int index, DM_FieldInfoBase** field) {
  auto* u = static_cast<TestUnit*>(object);
  switch (index) {
    // When a record is filled, @name is read from the attribute name, while a plain name such as
    // strength is read from a child node. When it is stored, the sign stays in the child's name.
    case 0: *field = kv::NewString(&u->name); (*field)->name = u"@name"; return true;
    case 1: *field = kv::NewInt(&u->strength); (*field)->name = u"strength"; return true;
    case 2: *field = kv::NewUInt(&u->flags); (*field)->name = u"@flags"; return true;
    case 3: *field = kv::NewFloat(&u->speed); (*field)->name = u"speed"; return true;
    // The nested record is given by its registered type name, so TestPos has to be in the type
    // table by the time a unit is filled.
    case 4: *field = new kv::DM_FieldInfoUserType(&u->pos, u"TestPos"); (*field)->name = u"pos"; return true;
    // The type name here describes one element; filling appends an element per child node.
    case 5: *field = new kv::DM_FieldInfoContainer<std::vector<TestPos>>(&u->path, u"TestPos"); (*field)->name = u"path"; return true;
    case 6: *field = new kv::DM_FieldInfoContainer<std::list<TestPos>>(&u->marks, u"TestPos"); (*field)->name = u"marks"; return true;
    default: return false;
  }
}

// The record starts with its member defaults, which remain wherever a node names no value.
template <class T>
void* CreateRecord() { return new T(); }
template <class T>
void DestroyRecord(void** object) {
  // The cast back to T is needed for the right destructor to run. The pointer arrives by address
  // so that the caller's copy can be cleared too.
  delete static_cast<T*>(*object);
  *object = nullptr;
}

// Both registrations run as static initializers, in this order. The results are kept because a
// repeated call returns false and could not show that the first one succeeded.
const bool g_posRegistered = kvDataManager::RegisterType(u"TestPos", EnumerateTestPos, CreateRecord<TestPos>, DestroyRecord<TestPos>);
const bool g_unitRegistered = kvDataManager::RegisterType(u"TestUnit", EnumerateTestUnit, CreateRecord<TestUnit>, DestroyRecord<TestUnit>);

// <unit name="Tiger" flags="0x10"><strength>12</strength><speed>1.5</speed><pos x="1" y="2"/>
//   <path><a x="1"/><b x="2"/><c x="3"/></path></unit>
std::unique_ptr<kvDMNode> UnitNode() {
  auto unit = std::make_unique<kvDMNode>(u"unit");
  unit->SetAttribute(u"name", u"Tiger");
  unit->SetAttribute(u"flags", u"0x10");
  unit->SetValueByPath(u"strength", Variant::fromInt(12));
  unit->SetValueByPath(u"speed", Variant::fromFloat(1.5f));
  kvDMNode* pos = unit->AddChild(new kvDMNode(u"pos"));
  pos->SetAttribute(u"x", u"1");
  pos->SetAttribute(u"y", u"2.25");
  kvDMNode* path = unit->AddChild(new kvDMNode(u"path"));
  // The children get different names on purpose: container elements are taken whatever they are
  // called.
  for (const char16_t* name : {u"a", u"b", u"c"}) {
    kvDMNode* point = path->AddChild(new kvDMNode(name));
    // name is a plain pointer, so it is compared through a string_view; comparing it directly with
    // a literal would compare addresses.
    point->SetAttribute(u"x", name == std::u16string_view(u"a") ? u"1" : name == std::u16string_view(u"b") ? u"2" : u"3");
  }
  return unit;
}

TEST(DataTypes, ParseValueTellsConstantsNumbersAndText) {
  struct Case {
    const char16_t* text;
    Variant::Kind kind;
    int32_t asInt;
    const char16_t* asText;
  };
  // The kind decides how the text comes back: 0xffffffff wraps to the int -1, and 1.5 prints with
  // three decimals. A minus sign keeps -3 from being parsed as a number, yet its text still
  // converts to -3. Likewise 0x1G stays text but converts to 1, from the digits before the G.
  const Case cases[] = {
      {u"$CT_ENEMY", Variant::Int, 3, u"3"},
      {u"$UC_INFANTRY", Variant::Int, 491777, u"491777"},
      {u"0x1F", Variant::Int, 31, u"31"},
      {u"0xffffffff", Variant::Int, -1, u"-1"},
      {u"12", Variant::Int, 12, u"12"},
      {u"1.5", Variant::Float, 1, u"1.500"},
      {u"-3", Variant::Text, -3, u"-3"},
      {u"", Variant::Int, 0, u"0"},
      {u"$A", Variant::Text, 0, u"$A"},  // too short to name a constant: no lookup
      {u"1.2.3", Variant::Text, 1, u"1.2.3"},
      {u"0x", Variant::Text, 0, u"0x"},
      {u"0x1G", Variant::Text, 1, u"0x1G"},
      {u"Tiger II", Variant::Text, 0, u"Tiger II"},
  };
  test::LogCapture log;
  for (const auto& c : cases) {
    const Variant v = kvDataManager::ParseValue(c.text);
    EXPECT_EQ(v.kind(), c.kind) << kvString(c.text).ToUtf8();
    EXPECT_EQ(v.toInt(), c.asInt) << kvString(c.text).ToUtf8();
    EXPECT_EQ(v.toWString(), c.asText) << kvString(c.text).ToUtf8();
  }
  // None of these cases may write to the log, not even $A, which looks like a constant.
  EXPECT_TRUE(log.Lines().empty());
}

TEST(DataTypes, AnUnregisteredConstantIsLoggedAndKeptAsText) {
  test::LogCapture log;
  const Variant v = kvDataManager::ParseValue(u"$NO_SUCH_CONSTANT");
  EXPECT_EQ(v.kind(), Variant::Text);
  EXPECT_EQ(v.toWString(), u"$NO_SUCH_CONSTANT");
  // The whole log is compared, so the failed lookup must be reported exactly once. The text keeps
  // its dollar sign.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: The named constant is not registered = '$NO_SUCH_CONSTANT'"}));
}

TEST(DataTypes, RegistrationsKeepTheFirstValue) {
  // CT_PLAYER already holds 0, so the 9 is refused and the old value stays. Constants are
  // registered without the dollar sign that marks them in data.
  EXPECT_FALSE(kvDataManager::RegisterNamedConstant(u"CT_PLAYER", Variant::fromInt(9)));
  ASSERT_NE(kvDataManager::GetNamedConstant(u"CT_PLAYER"), nullptr);
  EXPECT_EQ(kvDataManager::GetNamedConstant(u"CT_PLAYER")->toInt(), 0);
  static const bool constantRegistered =  // once per process: the table outlives a repeated run
      kvDataManager::RegisterNamedConstant(u"TEST_ONLY_CONSTANT", Variant::fromInt(77));
  EXPECT_TRUE(constantRegistered);
  EXPECT_EQ(kvDataManager::ParseValue(u"$TEST_ONLY_CONSTANT").toInt(), 77);
  EXPECT_EQ(kvDataManager::GetNamedConstant(u"DE_DAMAGE_STATE10")->toInt(), 15);

  EXPECT_TRUE(g_posRegistered);
  EXPECT_TRUE(g_unitRegistered);
  // Even identical functions are refused for a name that is taken.
  EXPECT_FALSE(kvDataManager::RegisterType(u"TestPos", EnumerateTestPos, CreateRecord<TestPos>, DestroyRecord<TestPos>));
  EXPECT_EQ(kvDataManager::GetType(u"TestPos")->enumerator, &EnumerateTestPos);
  EXPECT_EQ(kvDataManager::GetType(u"Unknown"), nullptr);
}

TEST(DataTypes, CreateObjectFillsFieldsFromAttributesChildrenRecordsAndContainers) {
  auto node = UnitNode();
  // The object comes back as a void pointer owned by the caller. Deleting it as a TestUnit matches
  // the new in CreateRecord.
  std::unique_ptr<TestUnit> unit(static_cast<TestUnit*>(kvDataManager::CreateObject(node.get(), u"TestUnit")));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->name, u"Tiger");
  EXPECT_EQ(unit->flags, 16u);  // attribute text through the member's conversion
  EXPECT_EQ(unit->strength, 12);
  EXPECT_FLOAT_EQ(unit->speed, 1.5f);
  EXPECT_FLOAT_EQ(unit->pos.x, 1.0f);
  EXPECT_FLOAT_EQ(unit->pos.y, 2.25f);
  ASSERT_EQ(unit->path.size(), 3u);  // every child, whatever its name, in order
  EXPECT_FLOAT_EQ(unit->path[0].x, 1.0f);
  EXPECT_FLOAT_EQ(unit->path[2].x, 3.0f);
  EXPECT_TRUE(unit->marks.empty());  // no "marks" child: left unchanged

  EXPECT_EQ(kvDataManager::CreateObject(nullptr, u"TestUnit"), nullptr);
  EXPECT_EQ(kvDataManager::CreateObject(node.get(), u"Unknown"), nullptr);
}

TEST(DataTypes, FillObjectKeepsWhatTheNodeDoesNotName) {
  kvDMNode node(u"unit");
  node.SetValueByPath(u"strength", Variant::fromInt(5));
  TestUnit unit;
  unit.name = u"kept";
  // One element is present beforehand and the node brings one child, so two are expected
  // afterwards: filling appends and does not clear.
  unit.path.resize(1);
  kvDMNode* path = node.AddChild(new kvDMNode(u"path"));
  path->AddChild(new kvDMNode(u"p"));
  EXPECT_TRUE(kvDataManager::FillObject(&node, u"TestUnit", &unit));
  EXPECT_EQ(unit.name, u"kept");
  EXPECT_EQ(unit.strength, 5);
  EXPECT_EQ(unit.path.size(), 2u);  // elements already there stay
  EXPECT_FALSE(kvDataManager::FillObject(&node, u"Unknown", &unit));
  EXPECT_FALSE(kvDataManager::FillObject(&node, u"TestUnit", nullptr));
}

TEST(DataTypes, ContainersTakeAtMostTheirLimitFromOneNode) {
  kvDMNode node(u"unit");
  kvDMNode* path = node.AddChild(new kvDMNode(u"path"));
  // Five children more than the limit are offered. The surplus is dropped, and the fill still
  // counts as a success.
  for (uint32_t i = 0; i < kv::kMaxContainerElements + 5; ++i) path->AddChild(new kvDMNode(u"p"));
  TestUnit unit;
  EXPECT_TRUE(kvDataManager::FillObject(&node, u"TestUnit", &unit));
  EXPECT_EQ(unit.path.size(), kv::kMaxContainerElements);
}

TEST(DataTypes, BinaryObjectsAreBuiltFromHasBinaryAndStoredBack) {
  auto node = UnitNode();
  // The attribute names the registered type to build. The finished object is attached to the node,
  // which owns it, so the test must not delete it.
  node->SetAttribute(u"has_binary", u"TestUnit");
  kvDataManager::CreateBinaryObject(node.get());
  auto* unit = static_cast<TestUnit*>(node->GetBinaryObject());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->strength, 12);

  kvDMNode out(u"out");
  // Storing reads from the binary object already attached to the node, and this node has none.
  EXPECT_FALSE(kvDataManager::StoreObject(&out, u"TestUnit"));  // no binary object
  unit->strength = 99;
  kvDMNode* target = node->AddChild(new kvDMNode(u"stored"));
  // The target gets a copy because each node destroys its own object; sharing one pointer would
  // free it twice.
  target->SetBinaryObject(new TestUnit(*unit), DestroyRecord<TestUnit>);
  ASSERT_TRUE(kvDataManager::StoreObject(target, u"TestUnit"));
  std::u16string names;
  for (kvDMNode* c = target->GetFirstChild(); c; c = c->GetNextSibling()) names += std::u16string(c->GetName()) + u",";
  // There is one child per field in the enumerator's order, including marks, whose list is empty.
  EXPECT_EQ(names, u"@name,strength,@flags,speed,pos,path,marks,");
  EXPECT_EQ(target->GetChild(u"strength")->getValue().toInt(), 99);
  EXPECT_EQ(target->GetChild(u"@name")->getValue().toWString(), u"Tiger");
  EXPECT_FLOAT_EQ(target->GetChildByPath(u"pos/@y")->getValue().toFloat(), 2.25f);
  node->Clear();  // frees both binary objects (the sanitizer checks)
  EXPECT_EQ(node->GetBinaryObject(), nullptr);
}

TEST(DataTypes, StoredTextOutlivesTheObjectItCameFrom) {
  kvDMNode node(u"unit");
  auto* unit = new TestUnit();
  unit->name = u"Panther";
  node.SetBinaryObject(unit, DestroyRecord<TestUnit>);
  ASSERT_TRUE(kvDataManager::StoreObject(&node, u"TestUnit"));
  // This frees the text the stored value was taken from, so a value that merely pointed at it
  // would now dangle.
  node.SetBinaryObject(new TestUnit(), DestroyRecord<TestUnit>);  // frees the first object
  const Variant name = node.GetChild(u"@name")->getValue();
  EXPECT_TRUE(name.isOwned());
  EXPECT_EQ(name.toWString(), u"Panther");
}

}  // namespace
