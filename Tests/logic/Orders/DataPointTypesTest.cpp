// rPoint and rLineSegment as data-tree value types: their fields, and a segment filled from the
// tree with "b" bound to the second point.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "logic/Orders/DataPointTypes.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"

namespace {

// The field names of a registered type, in index order.
std::u16string FieldNames(const char16_t* type) {
  const kv::DataType* t = kv::kvDataManager::GetType(type);
  if (t == nullptr) return u"(unregistered)";
  void* value = t->create();
  std::u16string names;
  kv::DM_FieldInfoBase* field = nullptr;
  for (int index = 0; t->enumerator(value, index, &field); ++index) {
    names += field->name;
    names += u";";
    delete field;
  }
  t->destroy(&value);
  EXPECT_EQ(value, nullptr);
  t->destroy(&value);  // a pointer already none is left alone
  return names;
}

TEST(DataPointTypes, EachTypeHasExactlyItsTwoFields) {
  ASSERT_TRUE(logic::DataPointTypesRegistered());
  EXPECT_EQ(FieldNames(u"rPoint"), u"x;y;");
  EXPECT_EQ(FieldNames(u"rLineSegment"), u"a;b;");
}

TEST(DataPointTypes, TheSecondPointOfASegmentIsB) {
  kv::kvDataManager data;
  data.Initialize();
  data.SetResourceReader([](const kv::kvString&, std::string& bytes) {
    bytes = "<root><seg><a><x>1</x><y>2</y></a><b><x>3</x><y>4</y></b></seg></root>";
    return true;
  });
  ASSERT_TRUE(data.LoadRoot(u"seg.xml"));
  rLineSegment segment;
  ASSERT_TRUE(kv::kvDataManager::FillObject(data.GetNode(u"/root/seg"), u"rLineSegment", &segment));
  float floats[4];
  std::memcpy(floats, &segment, sizeof floats);
  EXPECT_EQ(floats[0], 1.0f);
  EXPECT_EQ(floats[1], 2.0f);
  EXPECT_EQ(floats[2], 3.0f);
  EXPECT_EQ(floats[3], 4.0f);
}

}  // namespace
