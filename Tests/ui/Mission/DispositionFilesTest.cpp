// The unit disposition files the HUD's developer buttons write and load: the exact bytes of a
// one-company file, the companies and flags a file keeps, the writer's file under the "replay"
// mount's folder (one file for a name saved twice, none where the folder cannot take it), and a
// file saved and loaded in a two-client battle, which puts the saved companies back on both
// clients, while the same load sent from the guest's slot changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Disposition.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/LoadDisposition.h"
#include "logic/Orders/Shape.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "platform/System/Files.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "ui/Mission/DispositionWriter.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::cmd::control::CreateCompany;

// The battle's companies as a file would bring them back: owner, prototype name, unit count.
using Census = std::map<int32_t, std::tuple<int32_t, std::u16string, size_t>>;

Census CensusOf(const logic::CombatState& state) {
  Census census;
  for (const auto entry : state.m_companies) {
    if (entry.second == nullptr) continue;
    census[entry.first] = {entry.second->m_combatantID, entry.second->GetPrototype()->name,
                           entry.second->m_units.size()};
  }
  return census;
}

class DispositionFiles : public combat_test::CombatStateTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(logic::RegisterLogicClasses());
    riflemen.name = u"RIFLEMEN";
    riflemen.reinf_type = 3;
    technical.name = u"TRUCKS";
    technical.reinf_type = 5;
  }
  // A company of the combatant with n units in a row from (x, y), facing +x, in the group (a new
  // one for -1).
  int32_t Company(int32_t combatant, int n, float x, float y, const logic::CompanyPrototype* prototype = nullptr,
                  int32_t group = -1) {
    const int32_t id = AddCompany(combatant);
    cs.GetCompany(id)->m_pPrototype = prototype != nullptr ? prototype : &riflemen;
    for (int i = 0; i < n; ++i) AddUnit(id, x + 4.0f * static_cast<float>(i), y, 0.0f);
    cs.GetGroup(group != -1 ? group : AddGroup())->addCompany(id);
    return id;
  }
  std::vector<std::unique_ptr<logic::cmd::Command<logic::CombatState>>> Built() {
    logic::cmd::CommandContainer<logic::CombatState> container;
    mission::BuildDisposition(cs, container);
    return container.TakeCommands();
  }

  logic::CompanyPrototype riflemen;
  logic::CompanyPrototype technical;
};

// One company of two riflemen at (100, 50) and (104, 50): the whole file, value by value.
TEST_F(DispositionFiles, AOneCompanyFileHoldsTheContainerAndOneCreateCompanyInTheirOrder) {
  const int32_t side = AddCombatant();
  Company(side, 2, 100.0f, 50.0f);
  const std::vector<uint8_t> expected = {
      'F', 'W', '_', 'D', 'S', 'P', '0', '0', '0', '6', '\r', '\n', 'S', 'L', '.', '0', '2', '\r', '\n', 0x00,
      // The root: an owned object (kind 0x0B), object 1, class "ControlCmdContainer" (its id).
      0x0B, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xB4, 0xCC, 0x45, 0x5B,
      // The count, then the one command: object 2 of class "CreateCompany".
      0x06, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00,
      0x0B, 0x02, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x13, 0x22, 0xCE, 0xF0,
      // The control base's part (one byte, 0), then combatant 0, company 1000, tag -1, 2 units.
      0x02, 0x01, 0x01, 0x00, 0x06, 0x01, 0x01, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00,
      0x06, 0x02, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x03, 0x04, 0x00, 0xE8, 0x03, 0x00, 0x00,
      0x06, 0x04, 0x04, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x05, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00,
      // The shape: object 3 of class "AbsoluteShape", anchored at (102, 50) facing 0, and its two points.
      0x0B, 0x06, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x60, 0x37, 0x00, 0x28, 0x02, 0x01, 0x01,
      0x00, 0x05, 0x01, 0x01, 0x00, 0x07, 0x01, 0x04, 0x00, 0x00, 0x00, 0xCC, 0x42, 0x07, 0x01, 0x04,
      0x00, 0x00, 0x00, 0x48, 0x42, 0x07, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00,
      0x00, 0x06, 0x01, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x01, 0x01, 0x00, 0x07, 0x01, 0x04,
      0x00, 0x00, 0x00, 0xC0, 0x40, 0x07, 0x01, 0x04, 0x00, 0x00, 0x00, 0x40, 0x40, 0x03, 0x01, 0x00,
      0x00, 0x05, 0x01, 0x01, 0x00, 0x07, 0x01, 0x04, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x07, 0x01, 0x04,
      0x00, 0x00, 0x00, 0x80, 0x3F, 0x03, 0x01, 0x00, 0x00, 0x06, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x03, 0x01, 0x00, 0x00, 0x05, 0x01, 0x01, 0x00, 0x06, 0x01, 0x04, 0x00, 0x02, 0x00, 0x00,
      0x00, 0x05, 0x02, 0x01, 0x00, 0x07, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x07, 0x01, 0x04,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00,
      0x00, 0x05, 0x03, 0x01, 0x00, 0x07, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x40, 0x07, 0x01, 0x04,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00,
      0x00, 0x03, 0x01, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00,
      // The prototype name: a string header of 2-byte elements, the count 8, "RIFLEMEN" in UTF-16.
      0x08, 0x07, 0x02, 0x00, 0x06, 0x08, 0x04, 0x00, 0x08, 0x00, 0x00, 0x00,
      'R', 0, 'I', 0, 'F', 0, 'L', 0, 'E', 0, 'M', 0, 'E', 0, 'N', 0,
      // The flags 0, the command's end and the container's end.
      0x06, 0x09, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00};
  EXPECT_EQ(mission::DispositionBytes(&cs), expected);

  // And it reads back as the battle reads it.
  kv::kvMemStream stream(const_cast<uint8_t*>(expected.data()), static_cast<uint32_t>(expected.size()), true);
  logic::cmd::CommandContainer<logic::CombatState> container;
  ASSERT_TRUE(logic::ReadDisposition(stream, container));
  ASSERT_EQ(container.Count(), 1u);
  const auto* create = dynamic_cast<const CreateCompany*>(&container.At(0));
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->m_sPrototypeName, u"RIFLEMEN");
  EXPECT_EQ(create->m_nUnitCount, 2);
  ASSERT_NE(create->m_pShape, nullptr);
  EXPECT_EQ(create->m_pShape->getX(), 102.0f);
}

TEST_F(DispositionFiles, AnEmptyBattleAndNoBattleWriteAContainerOfNoCommands) {
  for (logic::CombatState* state : {&cs, static_cast<logic::CombatState*>(nullptr)}) {
    std::vector<uint8_t> bytes = mission::DispositionBytes(state);
    ASSERT_FALSE(bytes.empty());
    kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    logic::cmd::CommandContainer<logic::CombatState> container;
    ASSERT_TRUE(logic::ReadDisposition(stream, container));
    EXPECT_EQ(container.Count(), 0u);
  }
}

// A file whose one root is some other command, though signed and whole, is no disposition.
TEST_F(DispositionFiles, AFileRootedInAnotherClassIsRefused) {
  kv::kvMemStream stream;
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateBinarySigned(logic::kDispositionSignature);
  kv::Rebind(ar, stream, false);
  {
    kv::ArchiveScope scope(ar);
    std::unique_ptr<logic::cmd::CommandBase> root = std::make_unique<CreateCompany>();
    kv::Detail::SerializeItem(ar, root);
    scope.End();
  }
  ASSERT_FALSE(ar.Failed());
  std::vector<uint8_t> bytes = stream.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  logic::cmd::CommandContainer<logic::CombatState> container;
  EXPECT_FALSE(logic::ReadDisposition(in, container));
  EXPECT_EQ(container.Count(), 0u);
}

// Which companies a file keeps, and the flags and shape of the ones it keeps.
TEST_F(DispositionFiles, TheFileSkipsTheScenariosSideOmittedAndTechnicalCompaniesAndFlagsRidersAndOccupants) {
  const int32_t player = AddCombatant();
  const int32_t scenario = AddCombatant(1);
  struct Row {
    const char* what;
    int32_t owner;
    uint32_t state;
    bool technical;
    bool kept;
    int32_t flags;
  };
  const Row rows[] = {
      {"plain", player, 0, false, true, 0},
      {"the scenario's side (combatant state bit 0)", scenario, 0, false, false, 0},
      {"omitted (state bit 0x4)", player, 0x4, false, false, 0},
      {"technical (reinf_type 5)", player, 0, true, false, 0},
      {"in a fortification (0x10000 and 0x1)", player, 0x10001, false, true, 0x6},
      {"placed only (0x10000)", player, 0x10000, false, true, 0},
      {"a fortification bit without 0x10000", player, 0x1, false, true, 0},
      {"riding in its transport (0x10000 and 0x2)", player, 0x10002, false, true, 0x1},
  };
  std::vector<int32_t> ids;
  int32_t transport = -1;
  for (const Row& row : rows) {
    const float y = 20.0f * static_cast<float>(ids.size());
    const int32_t group = AddGroup();
    const int32_t id = Company(row.owner, 2, 10.0f, y, row.technical ? &technical : nullptr, group);
    cs.GetCompany(id)->m_companyState = row.state;
    if (row.flags == 0x1) {
      // Its transport stands 30 further east in the same group.
      transport = Company(player, 1, 40.0f, y, nullptr, group);
      cs.GetCompany(id)->m_transportCompany = transport;
    }
    ids.push_back(id);
  }
  const auto built = Built();
  std::map<int32_t, const CreateCompany*> byCompany;
  for (const auto& command : built) {
    const auto* create = dynamic_cast<const CreateCompany*>(command.get());
    ASSERT_NE(create, nullptr);
    byCompany[create->m_companyID] = create;
  }
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    const auto found = byCompany.find(ids[i]);
    ASSERT_EQ(found != byCompany.end(), row.kept) << row.what;
    if (!row.kept) continue;
    const CreateCompany& create = *found->second;
    EXPECT_EQ(create.m_nFlags, row.flags) << row.what;
    EXPECT_EQ(create.m_combatantID, row.owner) << row.what;
    EXPECT_EQ(create.m_nUnitCount, 2) << row.what;
    EXPECT_EQ(create.m_nTag, -1) << row.what;
    ASSERT_NE(create.m_pShape, nullptr) << row.what;
    // A rider comes back in its transport's shape: the transport's one unit at x 40.
    EXPECT_EQ(create.m_pShape->getX(), row.flags == 0x1 ? 40.0f : 12.0f) << row.what;
  }
  EXPECT_EQ(byCompany.count(transport), 1u) << "the transport itself is kept as well";
}

// The writer's file in the folder of the "replay" mount: a name saved twice is one file; where
// the folder cannot take it, no file and one record naming the class and the method.
class DispositionWriterFiles : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ASSERT_TRUE(logic::RegisterLogicClasses());
    ASSERT_TRUE(resources.CreateProviders());
    resources.SetInstance(&resources);
  }
  void TearDown() override {
    resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  kv::kvResourceManager resources;
};

TEST_F(DispositionWriterFiles, SavingOneNameTwiceWritesOneFileAndAnUnusableFolderWritesNone) {
  const std::string folder = InHome("replay");
  ASSERT_TRUE(platform::CreateDirectories(folder));
  ASSERT_TRUE(resources.AddMount(u"replay", u"file", kv::kvString::FromUtf8(folder)));
  logic::CombatState battle;
  battle.AddCombatant(std::make_unique<logic::Combatant>(0));
  for (int pass = 0; pass < 2; ++pass) {
    test::LogCapture log;
    EXPECT_TRUE(InterprocessCmd_SaveDisposition(u"Replay/one.dsf").Execute(&battle));
    EXPECT_TRUE(log.Lines().empty());
  }
  const auto listed = platform::ListDirectory(folder);
  ASSERT_EQ(listed.size(), 1u) << "no temporary file stays behind";
  EXPECT_EQ(listed[0].name, "one.dsf");
  const auto bytes = platform::ReadWholeFile(platform::JoinPath(folder, "one.dsf"));
  ASSERT_TRUE(bytes.has_value());
  const std::vector<uint8_t> expected = mission::DispositionBytes(&battle);
  EXPECT_EQ(std::vector<uint8_t>(bytes->begin(), bytes->end()), expected);

  // The file's place taken by a folder, a mount whose folder is a plain file, and a name that
  // leaves the folder.
  ASSERT_TRUE(platform::CreateDirectories(platform::JoinPath(folder, "taken.dsf")));
  ASSERT_TRUE(platform::CreateDirectories(InHome("plain")));
  ASSERT_TRUE(resources.AddMount(u"blocked", u"file", kv::kvString::FromUtf8(InHome("plain"))));
  std::filesystem::remove(InHome("plain"));
  std::ofstream(InHome("plain")) << "not a folder";
  for (const char16_t* path : {u"Replay/taken.dsf", u"blocked/two.dsf", u"Replay/../two.dsf", u"Replay/"}) {
    test::LogCapture log;
    EXPECT_FALSE(InterprocessCmd_SaveDisposition(path).Execute(&battle)) << kv::kvString(path).ToUtf8();
    ASSERT_EQ(log.Lines().size(), 1u) << kv::kvString(path).ToUtf8();
    EXPECT_NE(log.Lines()[0].find(u"InterprocessCmd_SaveDisposition::Execute"), std::u16string::npos);
  }
  EXPECT_EQ(platform::ListDirectory(folder).size(), 2u) << "one.dsf and the folder in the way, nothing else";
  EXPECT_FALSE(platform::FileExists(InHome("two.dsf")));
}

// Save, change the battle, load: on both clients the saved companies are back; the load sent from
// the guest's slot is refused and changes nothing.
class DispositionLockstep : public test::TwoClientBattleTest {
 protected:
  void TearDown() override {
    resources.SetInstance(nullptr);
    TwoClientBattleTest::TearDown();
  }
  kv::kvResourceManager resources;
};

TEST_F(DispositionLockstep, AFileSavedAndLoadedPutsTheSavedCompaniesBackOnBothClients) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  m_host->SendControl(std::make_unique<test::TestCompaniesOrder>(0, common::PointT<float>{30.0f, 40.0f}));
  for (int32_t i = 0; i < 3; ++i) Turn();
  const Census saved = CensusOf(BattleOf(*m_host));
  ASSERT_EQ(saved.size(), size_t{test::TestCompaniesOrder::kCompanies});
  ASSERT_EQ(CensusOf(BattleOf(*m_guest)), saved);

  const std::string folder = InHome("replay");
  ASSERT_TRUE(platform::CreateDirectories(folder));
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(resources.AddMount(u"replay", u"file", kv::kvString::FromUtf8(folder)));
  resources.SetInstance(&resources);
  ASSERT_TRUE(InterprocessCmd_SaveDisposition(u"Replay/battle.dsf").Execute(&BattleOf(*m_host)));
  const auto file = platform::ReadWholeFile(platform::JoinPath(folder, "battle.dsf"));
  ASSERT_TRUE(file.has_value());

  // The battle changes: three more companies.
  m_host->SendControl(std::make_unique<test::TestCompaniesOrder>(0, common::PointT<float>{120.0f, 40.0f}));
  for (int32_t i = 0; i < 3; ++i) Turn();
  const Census changed = CensusOf(BattleOf(*m_host));
  ASSERT_EQ(changed.size(), 2 * saved.size());

  const auto load = [&file] {
    auto command = std::make_unique<logic::cmd::control::GameControlCmd_LoadDisposition>();
    command->m_data.assign(file->begin(), file->end());
    command->m_clearUnits = true;
    return command;
  };
  m_guest->SendControl(load());
  for (int32_t i = 0; i < 5; ++i) Turn();
  EXPECT_EQ(CensusOf(BattleOf(*m_host)), changed) << "only the host may send a disposition";
  EXPECT_EQ(CensusOf(BattleOf(*m_guest)), changed);

  m_host->SendControl(load());
  for (int32_t i = 0; i < 5; ++i) Turn();
  EXPECT_EQ(CensusOf(BattleOf(*m_host)), saved);
  EXPECT_EQ(CensusOf(BattleOf(*m_guest)), saved);
  // And the two battles stay one: their checksum rounds after the load agree.
  const size_t before = std::min(m_host->reports.size(), m_guest->reports.size());
  for (int32_t i = 0; i < 200 && std::min(m_host->reports.size(), m_guest->reports.size()) < before + 1; ++i) Turn();
  const size_t rounds = std::min(m_host->reports.size(), m_guest->reports.size());
  ASSERT_GT(rounds, before);
  for (size_t i = 0; i < rounds; ++i) {
    EXPECT_EQ(m_host->reports[i].time, m_guest->reports[i].time) << i;
    EXPECT_EQ(m_host->reports[i].crc, m_guest->reports[i].crc) << i;
  }
}

}  // namespace
