// The fortification display commands as the logic fills them: a cloned creation command carries
// its construction values, and every command (a paratrooper's creation part too) comes back from
// an archive by class name with its fields.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/ParatrooperCommand.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// The archived root owns its commands through base pointers, so only a class name stored with each
// element lets loading rebuild the derived command. The casts after the load depend on that.
struct Holder {
  std::vector<std::unique_ptr<dsp::CmdBase>> commands;
  void Serialize(kv::Archive& ar) { ar.Member("commands", commands); }
};

// Prototype ids stay -1: a reference to a prototype needs the prototype store in the same pass.
void FillCreate(dsp::cmd::Create& create) {
  // Each value differs from what a newly constructed command holds, so a field dropped on the way
  // shows up. The floats are exact in binary, which lets ExpectCreate compare them with plain
  // equality.
  create.m_zLogicalID = 11;
  create.m_zLogicalCompanyID = 12;
  create.m_zLogicalCombatantID = 2;
  create.m_fPos[0] = 3.5f;
  create.m_fPos[1] = -4.0f;
  create.m_fRotationAngle = 1.25f;
  create.m_nStateID = 3;
  create.m_bHiddenState = true;
}

void ExpectCreate(const dsp::cmd::Create& create) {
  EXPECT_EQ(create.m_zLogicalID, 11);
  EXPECT_EQ(create.m_zLogicalCompanyID, 12);
  EXPECT_EQ(create.m_zLogicalCombatantID, 2);
  EXPECT_EQ(create.m_zPrototypeID, -1);
  EXPECT_EQ(create.m_fPos[0], 3.5f);
  EXPECT_EQ(create.m_fPos[1], -4.0f);
  EXPECT_EQ(create.m_fRotationAngle, 1.25f);
  EXPECT_EQ(create.m_zCompanyPrototypeID, -1);
  EXPECT_EQ(create.m_nStateID, 3);
  EXPECT_TRUE(create.m_bHiddenState);
}

TEST(FortificationCommands, AClonedCreationCommandCarriesTheConstructionValues) {
  dsp::cmd::Create pattern;
  FillCreate(pattern);
  std::unique_ptr<dsp::CmdBase> clone(pattern.Clone());
  auto* create = dynamic_cast<dsp::cmd::Create*>(clone.get());
  ASSERT_NE(create, nullptr);
  // The pattern holds 11 and 12 here, so -1 shows that Clone builds a fresh command and copies no
  // fields.
  EXPECT_EQ(create->m_zLogicalID, -1);
  EXPECT_EQ(create->m_zLogicalCompanyID, -1);
  EXPECT_EQ(create->m_fRotationAngle, 0.0f);
  EXPECT_FALSE(create->m_bHiddenState);
  EXPECT_EQ(create->m_zCompanyPrototypeID, -1);
  dsp::cmd::CreateFortFirepoint firepoint;
  std::unique_ptr<dsp::CmdBase> plain(firepoint.Clone());
  // A cast to Create would also succeed for a CreateFortFirepoint, which derives from it.
  // Comparing the dynamic types is what shows that the clone is a plain Create.
  EXPECT_EQ(typeid(*plain), typeid(dsp::cmd::Create)) << "the firepoint takes Create's clone";
}

TEST(FortificationCommands, EveryCommandComesBackFromAnArchiveByNameWithItsFields) {
  Holder saved;
  auto firepoint = std::make_unique<dsp::cmd::CreateFortFirepoint>();
  FillCreate(*firepoint);
  firepoint->m_nLogicID = 11;
  firepoint->m_Position[0] = 1.0f;
  firepoint->m_Position[2] = -0.5f;
  firepoint->m_DeltaH = 2.75f;
  auto state = std::make_unique<dsp::cmd::UpdateFortState>();
  state->m_bOccupied = true;
  state->m_nMELogicID = 9;
  state->m_CompanyID = 31;
  auto occupy = std::make_unique<dsp::cmd::FortOccupy>();
  occupy->m_nUnitID = 4;
  occupy->m_bClosedFort = true;
  auto leave = std::make_unique<dsp::cmd::FortLeave>();
  leave->m_nUnitID = 5;
  auto trooper = std::make_unique<dsp::Paratrooper>();
  FillCreate(*trooper);
  trooper->m_nPlaneID = 70;
  trooper->m_nDelay = 250;
  // The moves empty the typed pointers, so each field has to be set before this point. The push
  // order fixes the indices used after loading.
  saved.commands.push_back(std::move(firepoint));
  saved.commands.push_back(std::move(state));
  saved.commands.push_back(std::move(occupy));
  saved.commands.push_back(std::move(leave));
  saved.commands.push_back(std::move(trooper));

  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  std::vector<uint8_t> bytes = stream.ToBytes();
  // Loading goes through a second stream and an empty Holder, so nothing found in loaded can come
  // from the objects in saved.
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  Holder loaded;
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  // An assertion rather than an expectation, because the lines below index up to element 4.
  ASSERT_EQ(loaded.commands.size(), 5u);

  auto* f = dynamic_cast<dsp::cmd::CreateFortFirepoint*>(loaded.commands[0].get());
  ASSERT_NE(f, nullptr);
  ExpectCreate(*f);
  EXPECT_EQ(f->m_nLogicID, 11);
  EXPECT_EQ(f->m_Position[0], 1.0f);
  EXPECT_EQ(f->m_Position[2], -0.5f);
  EXPECT_EQ(f->m_DeltaH, 2.75f);
  auto* s = dynamic_cast<dsp::cmd::UpdateFortState*>(loaded.commands[1].get());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->m_bOccupied);
  EXPECT_EQ(s->m_nMELogicID, 9);
  EXPECT_EQ(s->m_CompanyID, 31);
  auto* o = dynamic_cast<dsp::cmd::FortOccupy*>(loaded.commands[2].get());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->m_nUnitID, 4);
  EXPECT_TRUE(o->m_bClosedFort);
  auto* l = dynamic_cast<dsp::cmd::FortLeave*>(loaded.commands[3].get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->m_nUnitID, 5);
  // This flag was not set before saving, so false must come back, while the occupy command above
  // brings back true.
  EXPECT_FALSE(l->m_bClosedFort);
  auto* p = dynamic_cast<dsp::Paratrooper*>(loaded.commands[4].get());
  ASSERT_NE(p, nullptr);
  // The same helper checks the creation part inside the paratrooper, so that part is archived
  // along with the two fields of its own.
  ExpectCreate(*p);
  EXPECT_EQ(p->m_nPlaneID, 70);
  EXPECT_EQ(p->m_nDelay, 250);
}

}  // namespace
