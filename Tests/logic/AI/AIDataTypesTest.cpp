// The computer opponent's data types: a GROUP read from mission data, with the defaults of
// missing nodes.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "logic/AI/AIDataTypes.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"

namespace {

// Builds one GROUP per test from an XML text. The fixture holds the sole pointer to the object
// until TearDown destroys it, so Load is meant to run once per test: a second call would overwrite
// m_object.
class AIDataTypesTest : public testing::Test {
 protected:
  // The GROUP read from the node at /root/group of the XML.
  logic::GROUP* Load(const std::string& xml) {
    m_data.Initialize();
    // The reader ignores the path it is asked for and always succeeds, so the name groups.xml
    // below needs no file behind it.
    m_data.SetResourceReader([xml](const kv::kvString&, std::string& bytes) {
      bytes = "<root>" + xml + "</root>";
      return true;
    });
    // ASSERT_TRUE needs a function returning void, so a failed load is only recorded here and the
    // tests check the returned pointer themselves.
    EXPECT_TRUE(m_data.LoadRoot(u"groups.xml"));
    m_object = kv::kvDataManager::CreateObject(m_data.GetNode(u"/root/group"), u"GROUP");
    return static_cast<logic::GROUP*>(m_object);
  }
  void TearDown() override {
    // CreateObject hands out an untyped pointer, so the object is freed through the destroy
    // function registered for its type.
    if (m_object) kv::kvDataManager::GetType(u"GROUP")->destroy(&m_object);
  }
  kv::kvDataManager m_data;
  void* m_object = nullptr;
};

TEST_F(AIDataTypesTest, TheFourTypesAreRegistered) {
  ASSERT_TRUE(logic::AIDataTypesRegistered());
  for (const char16_t* name : {u"rPosition", u"FORT", u"COMPANY", u"GROUP"})
    EXPECT_NE(kv::kvDataManager::GetType(name), nullptr);
}

TEST_F(AIDataTypesTest, AGroupReadsItsCompaniesShapesAndFortifications) {
  logic::GROUP* group = Load(
      "<group><companies>"
      "<company><id>7</id><prototype>rifles</prototype><transport>-1</transport><indisputable>1</indisputable>"
      "<shape><a><x>1</x><y>2</y><direction>0.5</direction></a><b><x>3</x></b><c/></shape></company>"
      "<other><fortification><size>3</size><point><x>120</x><y>45</y></point></fortification></other>"
      "</companies></group>");
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->companies.size(), 2u);
  const logic::COMPANY& first = group->companies.front();
  EXPECT_EQ(first.id, 7);
  EXPECT_EQ(first.prototype, u"rifles");
  EXPECT_EQ(first.transport, -1);
  EXPECT_EQ(first.indisputable, 1);
  // The first company has no fortification node, so its size stays at 0.
  EXPECT_EQ(first.fortification.size, 0);
  ASSERT_EQ(first.shape.size(), 3u) << "children of any names, in document order";
  EXPECT_EQ(first.shape.front(), (logic::Position{1.0f, 2.0f, 0.5f}));
  // Node b gives x alone, hence y and direction are 0; the empty node c still counts as the third
  // position.
  EXPECT_EQ(*std::next(first.shape.begin()), (logic::Position{3.0f, 0.0f, 0.0f}));
  const logic::COMPANY& second = group->companies.back();
  EXPECT_EQ(second.id, -1) << "no id node keeps the default";
  EXPECT_EQ(second.fortification.size, 3);
  EXPECT_EQ(second.fortification.point.x, 120.0f);
  EXPECT_EQ(second.fortification.point.y, 45.0f);
  EXPECT_TRUE(second.shape.empty());
}

TEST_F(AIDataTypesTest, AGroupWithoutCompaniesIsEmpty) {
  // The group node has a child, but none named companies, and the group is still created.
  logic::GROUP* group = Load("<group><other/></group>");
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->companies.empty());
}

}  // namespace
