// The group-actions register: which candidates run, in which order, what each company records,
// removal, and the saved form between steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ComputerOpponentCommands.h"
#include "logic/AI/AIActions.h"
#include "logic/AI/AIGroup.h"
#include "logic/AI/CommonAIData.h"
#include "logic/AI/GroupActions.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using namespace logic::aiaction;
using logic::AIGroup;
using logic::cmd::control::CompanyList;

class GroupActionsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The ids are fixed so that tests can name them; 6, 7 and 8 are left free for a company added
    // later, for enemies and for an unknown id.
    battle.Start();
    side = battle.AddCombatant(std::make_unique<logic::Combatant>());
    for (int32_t id : {1, 2, 4, 5, 9}) battle.AddCompany(std::make_unique<logic::Company>(), side, id);
  }
  // The client is a raw pointer that the fixture owns, and it is ended through its own Destroy.
  void TearDown() override { client->Destroy(); }
  ActionContext Context() { return {battle, *client, &ai, side}; }
  // The caller gets the first reference, which AddCandidate takes over when it accepts the action.
  // Only x varies, so two moves differ exactly when their x does.
  static ActionMove* Move(float x) {
    auto* move = new ActionMove();
    move->point = {x, 10.0f};
    return move;
  }
  // The companies of each command sent so far, in sending order.
  std::vector<CompanyList> Sent() const {
    std::vector<CompanyList> out;
    // The list is never emptied between steps, so the result covers the whole test. The cast is
    // unchecked: use this only where each command sent is a CompanyCommand.
    for (const auto& command : client->GetOutgoingControls())
      out.push_back(static_cast<const logic::cmd::control::CompanyCommand&>(*command).m_companies);
    return out;
  }
  // The distinct actions the entries hold.
  size_t DistinctActions(const GroupActions& reg) const {
    // Pointers are compared, not contents: two equal but separate actions count as two.
    std::set<const IAction*> distinct;
    for (const auto& [id, action] : reg.GetCompaniesActions()) distinct.insert(action);
    return distinct.size();
  }

  logic::CombatState battle;
  logic::CommonAIData ai;
  logic::GameClient* client = new logic::GameClient();
  GroupActions actions;
  int32_t side = -1;
};

TEST_F(GroupActionsTest, TheSameMoveInTwoStepsIsSentOnceAndAnEmptyGroupOrNoActionStoresNothing) {
  // In step 0 neither company has a recorded action, so the move is sent; in step 1 both already
  // hold an equal one, so the new candidate is dropped.
  for (int step = 0; step < 2; ++step) {
    ASSERT_TRUE(actions.AddCandidate(AIGroup({1, 2}), Move(50)));
    actions.Update(Context());
  }
  EXPECT_EQ(Sent(), (std::vector<CompanyList>{{1, 2}}));
  ASSERT_EQ(actions.GetCompaniesActions().size(), 2u);
  // The candidate's own reference is gone after Update, which leaves one for each of the two
  // entries.
  EXPECT_EQ(actions.GetCompaniesActions().at(1)->GetRefCount(), 2u) << "one per company";
  EXPECT_TRUE(actions.GetCandidates().empty());
  Stop* kept = new Stop();
  EXPECT_FALSE(actions.AddCandidate(AIGroup(), kept));
  EXPECT_FALSE(actions.AddCandidate(AIGroup({1}), nullptr));
  // Release returns true when the last reference goes, so this also shows that the refused call
  // neither kept nor released the action.
  EXPECT_TRUE(kept->Release()) << "the caller's reference stayed the caller's";
}

// Each action that sends its order leaves the battle's account a record of the side, the group
// and what it did; an action that sends nothing (a guard with no enemy in its zone) and a request
// not run again leave none.
TEST_F(GroupActionsTest, EachActionThatSendsItsOrderQueuesItsRecordForTheBattlesAccount) {
  // The queue is one instance shared by the whole process, so records left by earlier tests would
  // be counted here.
  dsp::CmdQueue::getInstance()->Clear();
  actions.AddCandidate(AIGroup({4, 9}), Move(50));
  auto* attack = new ActionAttack();
  attack->lstEnemies = {7, 8};
  actions.AddCandidate(AIGroup({2}), attack);
  auto* guard = new ActionGuardZone();
  // The new zone has no points, so no enemy can be in it and the guard has nothing to send.
  guard->zoneID = ai.CreateZone();
  actions.AddCandidate(AIGroup({5}), guard);
  actions.Update(Context());
  actions.AddCandidate(AIGroup({4, 9}), Move(50));  // the same again: not run
  actions.Update(Context());

  uint32_t count = 0;
  std::vector<std::unique_ptr<dsp::CmdBase>> queued;
  // TakeAll hands over a chain linked by m_pNext, and the commands are now the caller's to delete,
  // hence the unique_ptr for each.
  for (dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count); command != nullptr;) {
    dsp::CmdBase* next = command->m_pNext;
    queued.emplace_back(command);
    command = next;
  }
  using Report = dsp::cmd::ComputerGroupAction;
  // The tuple holds the side, kind, target, x of the point and companies, in that order.
  std::vector<std::tuple<int32_t, int32_t, int32_t, float, std::vector<int32_t>>> records;
  for (const auto& command : queued) {
    const auto* report = dynamic_cast<const Report*>(command.get());
    ASSERT_NE(report, nullptr);
    records.emplace_back(report->m_combatantID, report->m_kind, report->m_target, report->m_point[0],
                         report->m_companies);
  }
  // In key order, as the candidates ran.
  std::vector<std::tuple<int32_t, int32_t, int32_t, float, std::vector<int32_t>>> expected;
  // The map sorts by the same key as the register, so the expected order is right whichever of the
  // two keys is smaller.
  for (const auto& [key, group] : std::map<int32_t, std::vector<int32_t>>{
           {GroupActions::KeyOf(AIGroup({4, 9})), {4, 9}}, {GroupActions::KeyOf(AIGroup({2})), {2}}}) {
    // A move has no target, so it reports -1 and its x of 50; an attack reports the first of its
    // enemies {7, 8} and -10000 in place of a point.
    if (group.size() == 2) expected.emplace_back(side, Report::kMove, -1, 50.0f, group);
    else expected.emplace_back(side, Report::kAttack, 7, -10000.0f, group);
  }
  EXPECT_EQ(records, expected);
  // Four requests give two commands: the guard found no enemy and the repeated move equalled the
  // recorded one.
  EXPECT_EQ(Sent().size(), 2u);
}

// A record still queued when the battle is saved comes back by class name with its fields.
TEST(ComputerGroupAction, ARecordComesBackFromAnArchiveByNameWithItsFields) {
  struct Holder {
    // The elements are pointers to the base class, so the load has to find and create the derived
    // class itself; the dynamic_cast below checks that it did.
    std::vector<std::unique_ptr<dsp::CmdBase>> commands;
    void Serialize(kv::Archive& ar) { ar.Member("commands", commands); }
  } saved, loaded;
  auto report = std::make_unique<dsp::cmd::ComputerGroupAction>();
  report->m_combatantID = 1;
  report->m_kind = dsp::cmd::ComputerGroupAction::kUnload;
  report->m_target = 3;
  report->m_point[0] = 38.5f;
  report->m_point[1] = -2.0f;
  // The ids are not in ascending order, so a form that sorted them would fail the comparison
  // below.
  report->m_companies = {1003, 1001};
  saved.commands.push_back(std::move(report));
  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  std::vector<uint8_t> bytes = stream.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  ASSERT_EQ(loaded.commands.size(), 1u);
  const auto* back = dynamic_cast<const dsp::cmd::ComputerGroupAction*>(loaded.commands[0].get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_combatantID, 1);
  EXPECT_EQ(back->m_kind, dsp::cmd::ComputerGroupAction::kUnload);
  EXPECT_EQ(back->m_target, 3);
  EXPECT_EQ(back->m_point[0], 38.5f);
  EXPECT_EQ(back->m_point[1], -2.0f);
  EXPECT_EQ(back->m_companies, (std::vector<int32_t>{1003, 1001}));
  EXPECT_TRUE(dsp::HasSavedForm(*back));
}

TEST_F(GroupActionsTest, AGuardedZoneNeverEqualsTheRecordedActionSoItRunsEveryStep) {
  auto* guard = new ActionGuardZone();
  // AssignAction records the guard for company 1 without running it, so NeedsRun compares the
  // action with itself and must still answer yes.
  actions.AssignAction(AIGroup({1}), guard);
  EXPECT_TRUE(actions.NeedsRun(AIGroup({1}), *guard));
  // AssignAction takes references of its own, unlike AddCandidate, so the caller still has to
  // release the one from new.
  guard->Release();
}

TEST_F(GroupActionsTest, AnEqualMoveForANewCompanyRunsForAllAndReplacesTheOldAction) {
  actions.AddCandidate(AIGroup({1}), Move(50));
  actions.Update(Context());
  // The second move is allocated while this one is still recorded, so the two addresses cannot
  // coincide and comparing pointers is enough to show the replacement.
  const IAction* first = actions.GetCompaniesActions().at(1);
  actions.AddCandidate(AIGroup({1, 2}), Move(50));
  actions.Update(Context());
  // Company 2 has no recorded action, so the request runs for the whole group: company 1 gets the
  // order again, not just the newcomer.
  EXPECT_EQ(Sent(), (std::vector<CompanyList>{{1}, {1, 2}}));
  EXPECT_NE(actions.GetCompaniesActions().at(1), first);
  EXPECT_EQ(actions.GetCompaniesActions().at(1), actions.GetCompaniesActions().at(2));
  EXPECT_EQ(DistinctActions(actions), 1u);
}

TEST_F(GroupActionsTest, TheLastRequestOfAStepForOneGroupWinsAndIsLogged) {
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  actions.AddCandidate(AIGroup({4, 9}), Move(50));
  // The same companies give the same key, so the stop takes the place of the waiting move and one
  // command is sent, not two.
  actions.AddCandidate(AIGroup({4, 9}), new Stop());
  actions.Update(Context());
  ASSERT_EQ(client->GetOutgoingControls().size(), 1u);
  EXPECT_NE(dynamic_cast<const logic::cmd::control::CancelAllOrders*>(client->GetOutgoingControls().front().get()),
            nullptr);
  // The message names the group by its first company, 4.
  EXPECT_NE(file.Text().find(u"Group of company #4"), std::u16string::npos);
}

// A side a person plays takes no computer group's orders: its companies leave the group before it
// runs (the computer's own still get the order), a group of only such companies sends nothing,
// and each refused company is said once however often the script asks.
TEST_F(GroupActionsTest, APersonsCompaniesGetNoOrderAndEachIsSaidOnce) {
  const int32_t person = battle.AddCombatant(std::make_unique<logic::Combatant>());
  for (int32_t id : {20, 21}) battle.AddCompany(std::make_unique<logic::Company>(), person, id);
  client->SetPlayedByPerson(person);
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  for (int step = 0; step < 3; ++step) {
    // The x changes with each step, 50, 51 and 52, so no move equals the recorded one; otherwise
    // steps 2 and 3 would be silent for a different reason.
    actions.AddCandidate(AIGroup({1, 20}), Move(50.0f + static_cast<float>(step)));
    actions.AddCandidate(AIGroup({21}), new Stop());
    actions.Update(Context());
  }
  EXPECT_EQ(Sent(), (std::vector<CompanyList>{{1}, {1}, {1}}));
  // A refused company gets no entry either; with one, a later request that is allowed could be
  // taken for a repeat and not sent.
  EXPECT_EQ(actions.GetCompaniesActions().count(20), 0u);
  EXPECT_EQ(actions.GetCompaniesActions().count(21), 0u);
  // Taken from the player as a scene takes units (requested, or withdrawn in the battle), a
  // person's company is the script's to order; given back, it is not.
  actions.NoteSceneControl({20}, true);
  // Company 21 is freed by its state in the battle, company 20 by the note to the register: either
  // is enough for the stop to reach both.
  battle.GetCompany(21)->m_companyState |= logic::Company::kStateWithdrawn;
  actions.AddCandidate(AIGroup({20, 21}), new Stop());
  actions.Update(Context());
  actions.NoteSceneControl({20}, false);
  actions.AddCandidate(AIGroup({20}), Move(70.0f));
  actions.Update(Context());
  // Three moves to company 1 and the stop make 4; the move to company 20 after it was given back
  // adds nothing.
  EXPECT_EQ(Sent().size(), 4u);
  EXPECT_EQ(Sent().back(), (CompanyList{20, 21}));
  const std::vector<std::u16string> lines = file.Lines();
  for (int32_t id : {20, 21}) {
    const std::u16string said = u"company " + kv::kvString::Format(u"%d", id) + u" belongs to side " +
                                kv::kvString::Format(u"%d", person) + u", which a person plays";
    // Company 20 is refused four times, three in the loop and once after being given back, and
    // company 21 three times, yet each has one line.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::u16string& line) { return line.find(said) != std::u16string::npos; }),
              1)
        << "company " << id;
  }
}

TEST_F(GroupActionsTest, CandidatesRunInAscendingKeyOrderWhateverTheOrderOfTheRequests) {
  const AIGroup a({1}), b({2, 5});
  const bool aFirst = GroupActions::KeyOf(a) < GroupActions::KeyOf(b);
  // The group with the larger key is asked for first, so a register that ran requests in the order
  // they came would fail. The test asks KeyOf which is larger and assumes nothing about how keys
  // are made.
  actions.AddCandidate(aFirst ? b : a, new Stop());
  actions.AddCandidate(aFirst ? a : b, new Stop());
  actions.Update(Context());
  EXPECT_EQ(Sent(), aFirst ? (std::vector<CompanyList>{{1}, {2, 5}}) : (std::vector<CompanyList>{{2, 5}, {1}}));
}

TEST_F(GroupActionsTest, ARemovedCompanyLosesItsEntryAndALaterRequestRunsAgain) {
  actions.AddCandidate(AIGroup({5}), new Stop());
  actions.Update(Context());
  // Company 6 gives the later group one member still in the battle, so that request has someone to
  // go to.
  battle.AddCompany(std::make_unique<logic::Company>(), side, 6);
  battle.RemoveCompany(5);
  // The register is given the battle to compare with; the entry of company 5 goes because the
  // battle no longer has it.
  actions.DropRemovedCompanies(battle);
  EXPECT_EQ(actions.GetCompaniesActions().count(5), 0u);
  actions.AddCandidate(AIGroup({5, 6}), new Stop());
  actions.Update(Context());
  // The second request names 5 and 6 but is sent to 6 alone, since 5 is no longer in the battle.
  EXPECT_EQ(Sent(), (std::vector<CompanyList>{{5}, {6}}));
  // Company 7 never had an entry; forgetting it along with 6 is allowed and does nothing.
  actions.ForgetCompanies(AIGroup({6, 7}));
  EXPECT_EQ(actions.GetCompaniesActions().count(6), 0u);
}

TEST_F(GroupActionsTest, ASaveBetweenStepsHoldsEachActionOnceAndALoadedRegisterSendsNoEqualRequest) {
  actions.AddCandidate(AIGroup({1, 2, 4}), Move(50));
  actions.AddCandidate(AIGroup({9}), new Stop());
  actions.Update(Context());
  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, actions));
  std::vector<uint8_t> bytes = stream.ToBytes();

  GroupActions loaded;
  // This waiting candidate must vanish with the load; left in place, it would send a stop on the
  // next Update.
  loaded.AddCandidate(AIGroup({1}), new Stop());  // replaced by the load
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  EXPECT_TRUE(loaded.GetCandidates().empty());
  ASSERT_EQ(loaded.GetCompaniesActions().size(), 4u);
  // Four entries share two actions, so the load has to restore the sharing and not make one copy
  // for each company. The reference counts follow: 3 for the move of 1, 2 and 4, and 1 for the
  // stop of 9.
  EXPECT_EQ(DistinctActions(loaded), 2u);
  EXPECT_EQ(loaded.GetCompaniesActions().at(1)->GetRefCount(), 3u);
  EXPECT_EQ(loaded.GetCompaniesActions().at(9)->GetRefCount(), 1u);

  // The point is 0.01 off the recorded 50 and still counts as equal, so moves are compared with a
  // small tolerance, not exactly.
  loaded.AddCandidate(AIGroup({1, 2, 4}), Move(50.01f));
  loaded.Update(Context());
  // Both commands counted here were sent before the save.
  EXPECT_EQ(Sent().size(), 2u) << "the equal request after loading sends nothing";
  kv::kvMemStream again;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), again, loaded));
}

}  // namespace
