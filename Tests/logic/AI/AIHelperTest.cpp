// The AI helper's company creation from a side's script: each creation is a CreateCompany sent
// through the game client with the next tag of the side, the unit count, flags and shape the
// script function asks for; an unknown prototype sends nothing and uses no tag; the tag count
// survives saving.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "logic/AI/AIActions.h"
#include "logic/AI/AIGroup.h"
#include "logic/AI/AIHelper.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Game/AICombatant.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/TransportOrders.h"
#include "tests/logic/Game/SidesFixture.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Orders/CreationFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::cmd::control::CreateCompany;

class AIHelperTest : public sides_test::SidesTest {
 protected:
  void SetUp() override {
    sides_test::SidesTest::SetUp();
    creation_test::RegisterPrototypes();
  }
  // Runs the chunk as side 1's script would, with h its helper; the commands it sent.
  std::vector<const CreateCompany*> RunAsSide(const char* chunk) {
    Battle("<item id=\"0\"/><item id=\"1\" script=\"scripts/side.lua\"/>", "function LogicMain() end");
    auto* side = static_cast<logic::AICombatant*>(Add(u"ai", 1));
    helper = side->GetScriptHelper();
    logic::SetCurrentScriptHelper(helper);
    EXPECT_TRUE(Lua().ExecuteString(std::string("local h = getScriptHelper()\n") + chunk, false));
    std::vector<const CreateCompany*> sent;
    for (const auto& command : m_client->GetOutgoingControls())
      sent.push_back(dynamic_cast<const CreateCompany*>(command.get()));
    return sent;
  }
  logic::ScriptHelper* helper = nullptr;
};

TEST_F(AIHelperTest, EachCreationSendsACommandWithTheSidesNextTag) {
  const auto sent = RunAsSide(
      "tags = string.format('%d %d %d %d',"
      "  h.AI:do_CreateCompany(-1, 'CreationTest Rifles', 50, 60, 90),"
      "  h.AI:do_CreateCompany(-1, 'No such company', 1, 1, 0),"
      "  h.AI:do_CreateCompanyInTransport(1005, 'CreationTest Rifles', 10, 20, 0),"
      "  h.AI:do_CreateCompanyEx({prototype = 'CreationTest Gun', x = 5, y = 6}))");
  EXPECT_EQ(Global("tags"), "65536 -1 65537 65538");
  ASSERT_EQ(sent.size(), 3u);
  for (const CreateCompany* command : sent) {
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command->m_pShape, nullptr);
    EXPECT_EQ(command->m_combatantID, 1);
  }
  const logic::CompanyPrototype* rifles = logic::GetCompanyPrototype(creation_test::kRifles);
  struct Expected {
    int32_t tag, requestedId, units, flags;
    float x, y, heading;
    uint32_t shapeUnits;
  };
  const Expected expected[] = {
      // In its own formation, turned 90 degrees.
      {65536, -1, 9, 0, 50.0f, 60.0f, std::acos(-1.0f) * 90.0f * 0.0055555557f, 9},
      // In the formation of the trucks that carry it, with the prototype's unit count.
      {65537, 1005, 9, CreateCompany::kInTransport, 10.0f, 20.0f, 0.0f,
       static_cast<uint32_t>(logic::order::TransportLoading::calcTransportCount(rifles, 9))},
      {65538, -1, 3, 0, 5.0f, 6.0f, 0.0f, 3},
  };
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i]->m_nTag, expected[i].tag);
    EXPECT_EQ(sent[i]->m_companyID, expected[i].requestedId);
    EXPECT_EQ(sent[i]->m_nUnitCount, expected[i].units);
    EXPECT_EQ(sent[i]->m_nFlags, expected[i].flags);
    EXPECT_EQ(sent[i]->m_pShape->getPosition().x, expected[i].x);
    EXPECT_EQ(sent[i]->m_pShape->getPosition().y, expected[i].y);
    EXPECT_EQ(sent[i]->m_pShape->getPosition().heading, expected[i].heading);
    EXPECT_EQ(sent[i]->m_pShape->getUnitCount(), expected[i].shapeUnits);
  }
  EXPECT_EQ(sent[0]->m_sPrototypeName, creation_test::kRifles);
  EXPECT_EQ(sent[2]->m_sPrototypeName, creation_test::kGun);
}

TEST_F(AIHelperTest, TheTagCountIsSavedSoTagsStayUniqueAfterLoading) {
  RunAsSide("h.AI:do_CreateCompany(-1, 'CreationTest Gun', 1, 1, 0)\nh.AI:do_CreateCompany(-1, 'CreationTest Gun', 1, 1, 0)");
  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, *helper->GetAI()));
  std::vector<uint8_t> bytes = stream.ToBytes();
  logic::AIHelper loaded(1);
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ArchiveHolder reader;
  ASSERT_TRUE(kv::LoadRoot(*reader.CreateBinary(), in, loaded));
  const logic::CompanyPrototype* gun = logic::GetCompanyPrototype(creation_test::kGun);
  EXPECT_EQ(loaded.SendCreateCompany(-1, *gun, creation_test::ShapeAt(1.0f, 1.0f), 0, 0), 65538);
}

// A script helper saved between steps ("*AI" with the register and the tag count) and loaded into
// the helper of a fresh entry: the next tag follows on, an equal request sends nothing.
TEST_F(AIHelperTest, TheSavedHelperKeepsItsRegisterAndTagsSoTheNextTagFollowsAndAnEqualRequestSendsNothing) {
  m_files["scripts/side.lua"] = "function LogicMain() end";
  battle = MakeBattle(LoadTree(Scenario(
      "<combat><combatants><item id=\"0\"/><item id=\"2\" script=\"scripts/side.lua\"/></combatants></combat>")));
  ASSERT_TRUE(started);
  logic::ScriptHelper& saved = *static_cast<logic::AICombatant*>(Add(u"ai", 2))->GetScriptHelper();
  logic::CombatState& cs = *battle->GetCombatState();
  const int32_t a = cs.AddCompany(std::make_unique<logic::Company>(), 2, -1);
  const int32_t b = cs.AddCompany(std::make_unique<logic::Company>(), 2, -1);
  const logic::CompanyPrototype* gun = logic::GetCompanyPrototype(creation_test::kGun);
  for (int32_t i = 0; i < 3; ++i) saved.GetAI()->SendCreateCompany(-1, *gun, creation_test::ShapeAt(1.0f, 1.0f), 0, 0);
  ASSERT_TRUE(saved.GetAI()->DoMove(logic::AIGroup({a, b}), 40, 50, 90, false));
  saved.PostProcess();  // the end of the script step runs the register
  const size_t sent = m_client->GetOutgoingControls().size();
  ASSERT_EQ(sent, 4u);

  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  std::vector<uint8_t> bytes = stream.ToBytes();
  logic::ScriptHelper loaded(2, u"ai", battle->GetCommonAIData());
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ArchiveHolder reader;
  ASSERT_TRUE(kv::LoadRoot(*reader.CreateBinary(), in, loaded));
  logic::AIHelper& ai = *loaded.GetAI();
  EXPECT_EQ(ai.GetCombatantId(), 2);
  ASSERT_EQ(ai.GetGroupActions().GetCompaniesActions().size(), 2u);
  EXPECT_EQ(ai.GetGroupActions().GetCompaniesActions().at(a)->GetRefCount(), 2u);
  ASSERT_TRUE(ai.DoMove(logic::AIGroup({a, b}), 40, 50, 90, false));
  ai.Update();
  EXPECT_EQ(m_client->GetOutgoingControls().size(), sent) << "the equal request after loading sends nothing";
  EXPECT_EQ(ai.SendCreateCompany(-1, *gun, creation_test::ShapeAt(1.0f, 1.0f), 0, 0), 131075);
}

// The creation cases of one helper of combatant 2, in the order they are asked for: the tag each
// gives and the command each sends (none: -1).
TEST_F(AIHelperTest, CompaniesAndMissionGroupsAreCreatedWithTheSidesTags) {
  const std::string groups =
      "<objects><groups><group name=\"g\"><companies>"
      "<c><prototype>CreationTest Gun</prototype><indisputable>1</indisputable>"
      "<fortification><size>3</size><point><x>120</x><y>45</y></point></fortification></c>"
      "<c><prototype>CreationTest Trucks</prototype><indisputable>1</indisputable><shape>"
      "<p><x>10</x><y>20</y><direction>1.5707964</direction></p><p><x>10</x><y>24</y><direction>0</direction></p>"
      "<p><x>6</x><y>20</y><direction>1.5707964</direction></p></shape></c>"
      "<c><prototype>No such company</prototype></c>"
      "<c><prototype>CreationTest Gun</prototype></c>"
      "</companies></group></groups></objects>";
  m_files["scripts/side.lua"] = "function LogicMain() end";
  battle = MakeBattle(LoadTree(
      Scenario("<combat><combatants><item id=\"0\"/><item id=\"2\" script=\"scripts/side.lua\"/></combatants></combat>" +
               groups)));
  ASSERT_TRUE(started);
  logic::AIHelper& ai = *static_cast<logic::AICombatant*>(Add(u"ai", 2))->GetScriptHelper()->GetAI();
  test::LogCapture log(kv::kLogChannelFile);

  logic::AICompanyParams rifles;
  rifles.prototype = creation_test::kRifles;
  rifles.x = 1.0f;
  rifles.y = 2.0f;
  rifles.direct = 90.0f;
  logic::AICompanyParams unknown;
  unknown.prototype = u"No such company";
  logic::AICompanyParams carried = rifles;
  carried.transport = true;
  EXPECT_EQ(ai.CreateCompanyEx(rifles), 131072);
  EXPECT_EQ(ai.CreateCompanyEx(unknown), -1) << "no tag used";
  EXPECT_EQ(ai.CreateCompanyEx(carried), 131073);
  EXPECT_EQ(ai.CreateGroup("g"), (std::vector<int32_t>{131074, 131075}));
  EXPECT_TRUE(ai.CreateGroup("none").empty());
  EXPECT_TRUE(ai.CreateGroup("g']").empty()) << "a name the query refuses finds nothing";

  std::vector<const CreateCompany*> sent;
  for (const auto& command : m_client->GetOutgoingControls()) sent.push_back(dynamic_cast<const CreateCompany*>(command.get()));
  ASSERT_EQ(sent.size(), 4u);
  const float pi = std::acos(-1.0f);
  EXPECT_EQ(sent[0]->m_pShape->getPosition().heading, 90.0f * pi * 0.0055555557f);
  EXPECT_EQ(sent[0]->m_nFlags, 0);
  EXPECT_EQ(sent[1]->m_nUnitCount, 9);
  EXPECT_EQ(sent[1]->m_nFlags, CreateCompany::kInTransport);
  // The fortification entry: a plain shape at its point, its size in units, inside and placed exactly.
  EXPECT_EQ(sent[2]->m_nUnitCount, 3);
  EXPECT_EQ(sent[2]->m_nFlags, CreateCompany::kOccupyFort | CreateCompany::kPlaceExactly);
  EXPECT_EQ(sent[2]->m_pShape->getPosition(), (logic::Position{120.0f, 45.0f, 0.0f}));
  EXPECT_EQ(dynamic_cast<const logic::AbsoluteShape*>(sent[2]->m_pShape.get()), nullptr);
  // Three indisputable places: an absolute shape anchored at the first, the others in its frame.
  EXPECT_EQ(sent[3]->m_nUnitCount, 3);
  EXPECT_EQ(sent[3]->m_nFlags, CreateCompany::kPlaceExactly);
  const auto* places = dynamic_cast<const logic::AbsoluteShape*>(sent[3]->m_pShape.get());
  ASSERT_NE(places, nullptr);
  EXPECT_EQ(places->getPosition(), (logic::Position{10.0f, 20.0f, 1.5707964f}));
  ASSERT_EQ(places->getUnitPointCount(), 3u);
  EXPECT_EQ(places->getUnitPoint(0), (logic::Position{}));
  EXPECT_NEAR(places->getUnitPoint(1).x, 4.0f, 1e-5f);
  EXPECT_NEAR(places->getUnitPoint(1).y, 0.0f, 1e-5f);
  EXPECT_NEAR(places->getUnitPoint(2).y, 4.0f, 1e-5f);
  EXPECT_EQ(places->getLocalOffset(5), (logic::Position{5.0f, 5.0f, 5.0f}));
  // The unknown prototype and the entry without places: one message each, no tag.
  const std::u16string text = log.Text();
  EXPECT_NE(text.find(u"CreateGroup: 'Can't find company prototype in group g"), std::u16string::npos);
  EXPECT_NE(text.find(u"CreateGroup: a company of group g has no shape"), std::u16string::npos);
  EXPECT_EQ(ai.GetTagCount(), 4);
}

}  // namespace
