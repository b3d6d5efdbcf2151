// The AI helper's company creation from a side's script: each creation is a CreateCompany sent
// through the game client with the next tag of the side, the unit count, flags and shape the
// script function asks for; an unknown prototype sends nothing and uses no tag; the tag count
// survives saving.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "logic/AI/AIHelper.h"
#include "logic/Game/AICombatant.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/TransportOrders.h"
#include "tests/logic/Game/SidesFixture.h"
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

}  // namespace
