// The layout manager over a small preferences tree: template loading, kind choice with its
// fall-backs, width fit, missing preferences, company nodes without shapes, refused names, and
// two threads asking for shapes while the manager loads and fills its cache.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logic/Orders/LayoutManager.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using logic::rule::LayoutManager;

// Templates 1 .. 7: S10, S20, S30 (two units 10, 20, 30 apart), Chess (scale_y 0.5, options
// SHO_ATTACHABLE_TO_ROAD), Points, NoData (no "data"), Plain (a "data" without values).
const char* kPreferences = R"(<root><preferences><layouts>
<shapes>
  <shape name="S10"><data><width>100</width><space>10</space></data></shape>
  <shape name="S20"><data><width>100</width><space>20</space></data></shape>
  <shape name="S30"><data><width>100</width><space>30</space></data></shape>
  <shape name="Chess"><scale_y>0.5</scale_y><noise_x>2</noise_x><options>$SHO_ATTACHABLE_TO_ROAD</options>
    <data><type>chess</type><width>12</width><space>4</space></data></shape>
  <shape name="Points"><data><type>points</type><points>0 0, 3 -2, 3 2</points><size>3</size></data></shape>
  <shape name="NoData"><scale_x>3</scale_x></shape>
  <shape name="Plain"><data/></shape>
</shapes>
<companies>
  <company name="LMT Widths"><shapes>
    <shape><type>a</type><name>S10</name></shape>
    <shape><type>b</type><name>S20</name></shape>
    <shape><type>c</type><name>S30</name></shape>
  </shapes></company>
  <company name="LMT Kinds"><shapes>
    <shape><type>movement</type><name>Points</name></shape>
    <shape><type>default</type><name>Chess</name></shape>
    <shape><type>broken</type><name>NoData</name></shape>
    <shape><type>unknown</type><name>Nobody</name></shape>
  </shapes></company>
  <company name="LMT Only"><shapes><shape><type>creation</type><name>S10</name></shape></shapes></company>
  <company name="LMT Empty"/>
</companies>
</layouts></preferences></root>)";

std::unique_ptr<kv::kvDataManager> MakeData(const char* xml) {
  auto data = std::make_unique<kv::kvDataManager>();
  data->Initialize();
  std::string text = xml;
  data->SetResourceReader([text](const kv::kvString&, std::string& bytes) {
    bytes = text;
    return true;
  });
  data->LoadRoot(u"prefs.xml");
  return data;
}

int32_t Company(const char16_t* name) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  prototype->name = name;
  prototype->m_baseName = name;
  return logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
}

class LayoutManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    LayoutManager::Reset();
    data = MakeData(kPreferences);
    data->SetInstance(data.get());
  }
  void TearDown() override {
    LayoutManager::Reset();
    data->SetInstance(nullptr);
  }
  std::unique_ptr<kv::kvDataManager> data;
};

TEST_F(LayoutManagerTest, TemplatesLoadInDocumentOrderAfterTheDummy) {
  EXPECT_EQ(LayoutManager::TemplateCount(), 8u);
  const int32_t kinds = Company(u"LMT Kinds");
  const LayoutManager::ShapeTemplate& chess = LayoutManager::GetShapeTemplate(kinds, u"default");
  EXPECT_EQ(chess.name, u"Chess");
  EXPECT_EQ(chess.index, 4);
  EXPECT_EQ(chess.options, logic::rule::SHO_ATTACHABLE_TO_ROAD);
  EXPECT_EQ(chess.prototype->getOptions(), logic::rule::SHO_ATTACHABLE_TO_ROAD);
  EXPECT_EQ(chess.noiseX, 2.0f);
  EXPECT_EQ(chess.noiseY, -1.0f);
  const LayoutManager::ShapeTemplate& noData = LayoutManager::GetShapeTemplate(kinds, u"broken");
  EXPECT_EQ(noData.name, u"NoData");
  EXPECT_EQ(noData.scaleX, 3.0f);
  EXPECT_EQ(noData.prototype, nullptr);

  auto plain = LayoutManager::CreateShapeByIndex(7, 9, 0.0f);
  auto* rect = dynamic_cast<logic::RectangularShape*>(plain.get());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->width, 32.0f);
  EXPECT_EQ(rect->unitsPerRow(), 8);
}

TEST_F(LayoutManagerTest, KindsFallBackToDefaultAndUnusableTemplatesToTheDummy) {
  const int32_t kinds = Company(u"LMT Kinds");
  auto movement = LayoutManager::CreateShapeForMode(kinds, 3, 0.0f, 2);
  ASSERT_NE(dynamic_cast<logic::PointedShape*>(movement.get()), nullptr);
  EXPECT_EQ(movement->getUnitCount(), 3u);
  auto creation = LayoutManager::CreateShapeForMode(kinds, 6, 0.0f, 0);
  ASSERT_NE(dynamic_cast<logic::ChessShape*>(creation.get()), nullptr);
  EXPECT_EQ(creation->getScale().y, 0.5f) << "CreateShape applies the template's scale";
  EXPECT_EQ(creation->getLocalOffset(1).y, 2.0f);
  EXPECT_EQ(LayoutManager::CreateShapeByIndex(4, 6, 0.0f)->getScale().y, 1.0f);

  EXPECT_EQ(LayoutManager::FindShapeIndex(kinds, u"unknown"), 0) << "a template name nobody has";
  auto broken = LayoutManager::CreateShape(kinds, u"broken", 2, 0.0f);
  auto* dummy = dynamic_cast<logic::RectangularShape*>(broken.get());
  ASSERT_NE(dummy, nullptr) << "a template without prototype gives template 0";
  EXPECT_EQ(dummy->width, 32.0f);

  const int32_t only = Company(u"LMT Only");
  EXPECT_EQ(LayoutManager::FindShapeIndex(only, u"creation"), 1);
  EXPECT_EQ(LayoutManager::FindShapeIndex(only, u"movement"), 0) << "neither the kind nor default";
  for (int32_t index : {-5, 8, 1000}) {
    auto shape = LayoutManager::CreateShapeByIndex(index, 1, 0.0f);
    auto* s = dynamic_cast<logic::RectangularShape*>(shape.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 32.0f);
  }
  EXPECT_EQ(logic::rule::LayoutKindName(1), u"default");
  EXPECT_EQ(logic::rule::LayoutKindName(-1), u"default");
}

TEST_F(LayoutManagerTest, WidthFitPicksTheEntryAndStretchesItSideways) {
  const int32_t widths = Company(u"LMT Widths");
  struct Case {
    float w;
    float space;
  };
  for (const Case& c : {Case{25.0f, 20.0f}, Case{5.0f, 10.0f}, Case{40.0f, 30.0f}}) {
    auto shape = LayoutManager::CreateShapeForWidth(widths, c.w, 2, 0.0f);
    auto* rect = dynamic_cast<logic::RectangularShape*>(shape.get());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->space, c.space) << "w = " << c.w;
    EXPECT_FLOAT_EQ(rect->getScale().y, c.w / c.space);
    EXPECT_FLOAT_EQ(rect->getSize().y, c.w);
  }
}

TEST_F(LayoutManagerTest, CompaniesWithoutShapesOrWithRefusedNamesUseTheDefault) {
  const int32_t empty = Company(u"LMT Empty");
  const LayoutManager::CompanyLayout& layout = LayoutManager::GetCompanyLayout(empty);
  EXPECT_EQ(layout.name, u"DummyCompany");
  ASSERT_EQ(layout.entries.size(), 1u);
  EXPECT_EQ(layout.entries[0].kind, u"default");
  EXPECT_NE(data->GetNode(u"/root/preferences/layouts/companies/company[@name='LMT Empty']"), nullptr)
      << "the shared tree is left as it is";
  EXPECT_EQ(&LayoutManager::GetCompanyLayout(empty), &layout) << "cached at a stable address";

  test::LogCapture log;
  const int32_t quoted = Company(u"LMT Kinds'] | //company[@name='LMT Widths");
  EXPECT_EQ(LayoutManager::GetCompanyLayout(quoted).name, u"DummyCompany");
  EXPECT_EQ(LayoutManager::GetCompanyLayout(-1).name, u"DummyCompany");
}

TEST_F(LayoutManagerTest, MissingPreferencesLogOnceAndYieldTheDummy) {
  auto bare = MakeData("<root><preferences/></root>");
  bare->SetInstance(bare.get());
  test::LogCapture log;
  auto shape = LayoutManager::CreateShape(Company(u"LMT Kinds"), u"movement", 4, 0.0f);
  LayoutManager::CreateShapeByIndex(3, 4, 0.0f);
  size_t records = 0;
  for (const auto& line : log.Lines())
    if (line.find(u"Internal error: in logic::rule::LayoutManager::Initialize (75)") != std::u16string::npos) ++records;
  EXPECT_EQ(records, 1u);
  auto* rect = dynamic_cast<logic::RectangularShape*>(shape.get());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->width, 32.0f);
  EXPECT_EQ(LayoutManager::TemplateCount(), 1u);

  LayoutManager::Reset();
  auto noShapes = MakeData("<root><preferences><layouts/></preferences></root>");
  noShapes->SetInstance(noShapes.get());
  test::LogCapture second;
  EXPECT_EQ(LayoutManager::TemplateCount(), 1u);
  EXPECT_NE(second.Text().find(u"Internal error: in logic::rule::LayoutManager::Initialize (79)"), std::u16string::npos);
  LayoutManager::Reset();
  data->SetInstance(data.get());
}

TEST_F(LayoutManagerTest, TwoThreadsAskWhileTheManagerLoadsAndFillsItsCache) {
  const int32_t ids[] = {Company(u"LMT Widths"), Company(u"LMT Kinds"), Company(u"LMT Only"), Company(u"LMT Empty"), -1};
  std::vector<float> results[2];
  auto ask = [&](int t) {
    for (int round = 0; round < 20; ++round)
      for (int32_t id : ids) results[t].push_back(LayoutManager::CreateShapeForWidth(id, 17.0f, 5, 1.0f)->getSize().x +
                                                  LayoutManager::CreateShape(id, u"movement", 5, 1.0f)->getSize().y);
  };
  std::thread first(ask, 0);
  std::thread second(ask, 1);
  first.join();
  second.join();
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0].size(), 100u);
}

}  // namespace
