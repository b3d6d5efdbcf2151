// The group-actions register: which candidates run, in which order, what each company records,
// removal, and the saved form between steps.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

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
    battle.Start();
    side = battle.AddCombatant(std::make_unique<logic::Combatant>());
    for (int32_t id : {1, 2, 4, 5, 9}) battle.AddCompany(std::make_unique<logic::Company>(), side, id);
  }
  void TearDown() override { client->Destroy(); }
  ActionContext Context() { return {battle, *client, &ai, side}; }
  static ActionMove* Move(float x) {
    auto* move = new ActionMove();
    move->point = {x, 10.0f};
    return move;
  }
  // The companies of each command sent so far, in sending order.
  std::vector<CompanyList> Sent() const {
    std::vector<CompanyList> out;
    for (const auto& command : client->GetOutgoingControls())
      out.push_back(static_cast<const logic::cmd::control::CompanyCommand&>(*command).m_companies);
    return out;
  }
  // The distinct actions the entries hold.
  size_t DistinctActions(const GroupActions& reg) const {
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
  for (int step = 0; step < 2; ++step) {
    ASSERT_TRUE(actions.AddCandidate(AIGroup({1, 2}), Move(50)));
    actions.Update(Context());
  }
  EXPECT_EQ(Sent(), (std::vector<CompanyList>{{1, 2}}));
  ASSERT_EQ(actions.GetCompaniesActions().size(), 2u);
  EXPECT_EQ(actions.GetCompaniesActions().at(1)->GetRefCount(), 2u) << "one per company";
  EXPECT_TRUE(actions.GetCandidates().empty());
  Stop* kept = new Stop();
  EXPECT_FALSE(actions.AddCandidate(AIGroup(), kept));
  EXPECT_FALSE(actions.AddCandidate(AIGroup({1}), nullptr));
  EXPECT_TRUE(kept->Release()) << "the caller's reference stayed the caller's";
}

TEST_F(GroupActionsTest, AGuardedZoneNeverEqualsTheRecordedActionSoItRunsEveryStep) {
  auto* guard = new ActionGuardZone();
  actions.AssignAction(AIGroup({1}), guard);
  EXPECT_TRUE(actions.NeedsRun(AIGroup({1}), *guard));
  guard->Release();
}

TEST_F(GroupActionsTest, AnEqualMoveForANewCompanyRunsForAllAndReplacesTheOldAction) {
  actions.AddCandidate(AIGroup({1}), Move(50));
  actions.Update(Context());
  const IAction* first = actions.GetCompaniesActions().at(1);
  actions.AddCandidate(AIGroup({1, 2}), Move(50));
  actions.Update(Context());
  EXPECT_EQ(Sent(), (std::vector<CompanyList>{{1}, {1, 2}}));
  EXPECT_NE(actions.GetCompaniesActions().at(1), first);
  EXPECT_EQ(actions.GetCompaniesActions().at(1), actions.GetCompaniesActions().at(2));
  EXPECT_EQ(DistinctActions(actions), 1u);
}

TEST_F(GroupActionsTest, TheLastRequestOfAStepForOneGroupWinsAndIsLogged) {
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  actions.AddCandidate(AIGroup({4, 9}), Move(50));
  actions.AddCandidate(AIGroup({4, 9}), new Stop());
  actions.Update(Context());
  ASSERT_EQ(client->GetOutgoingControls().size(), 1u);
  EXPECT_NE(dynamic_cast<const logic::cmd::control::CancelAllOrders*>(client->GetOutgoingControls().front().get()),
            nullptr);
  EXPECT_NE(file.Text().find(u"Group of company #4"), std::u16string::npos);
}

TEST_F(GroupActionsTest, CandidatesRunInAscendingKeyOrderWhateverTheOrderOfTheRequests) {
  const AIGroup a({1}), b({2, 5});
  const bool aFirst = GroupActions::KeyOf(a) < GroupActions::KeyOf(b);
  actions.AddCandidate(aFirst ? b : a, new Stop());
  actions.AddCandidate(aFirst ? a : b, new Stop());
  actions.Update(Context());
  EXPECT_EQ(Sent(), aFirst ? (std::vector<CompanyList>{{1}, {2, 5}}) : (std::vector<CompanyList>{{2, 5}, {1}}));
}

TEST_F(GroupActionsTest, ARemovedCompanyLosesItsEntryAndALaterRequestRunsAgain) {
  actions.AddCandidate(AIGroup({5}), new Stop());
  actions.Update(Context());
  battle.AddCompany(std::make_unique<logic::Company>(), side, 6);
  battle.RemoveCompany(5);
  actions.DropRemovedCompanies(battle);
  EXPECT_EQ(actions.GetCompaniesActions().count(5), 0u);
  actions.AddCandidate(AIGroup({5, 6}), new Stop());
  actions.Update(Context());
  EXPECT_EQ(Sent(), (std::vector<CompanyList>{{5}, {6}}));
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
  loaded.AddCandidate(AIGroup({1}), new Stop());  // replaced by the load
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  EXPECT_TRUE(loaded.GetCandidates().empty());
  ASSERT_EQ(loaded.GetCompaniesActions().size(), 4u);
  EXPECT_EQ(DistinctActions(loaded), 2u);
  EXPECT_EQ(loaded.GetCompaniesActions().at(1)->GetRefCount(), 3u);
  EXPECT_EQ(loaded.GetCompaniesActions().at(9)->GetRefCount(), 1u);

  loaded.AddCandidate(AIGroup({1, 2, 4}), Move(50.01f));
  loaded.Update(Context());
  EXPECT_EQ(Sent().size(), 2u) << "the equal request after loading sends nothing";
  kv::kvMemStream again;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), again, loaded));
}

}  // namespace
