// Two battles in one process: each hears only its own logic messages, and destroying one while the
// other is current leaves the other as it was (its squads, their evaluations and ids, its checksum).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Orders/Group.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForce.h"
#include "logic/Units/Unit.h"

namespace {

using logic::taskforce::TaskForce;

// One battle with a group of one company of one unit.
struct Battle {
  Battle() {
    const int32_t owner = cs.AddCombatant(std::make_unique<logic::Combatant>(0));
    company = cs.AddCompany(std::make_unique<logic::Company>(), owner, -1);
    cs.AddUnit(std::make_unique<logic::Unit>(), company);
    group = cs.AddGroup(std::make_unique<logic::Group>(), -1);
    cs.GetGroup(group)->addCompany(company);
  }
  // What a game client does with its battle: binds it, then runs its queue.
  void RunUntil(int32_t time) {
    logic::SetCurrentCombatState(&cs);
    cs.m_evaluationQueue->RunUntil(time);
  }
  std::vector<TaskForce*> Forces() const { return cs.m_tactics->GetTaskForces(group); }

  logic::CombatState cs;
  int32_t company = -1;
  int32_t group = -1;
};

int32_t CompanyCreated() { return logic::RegisterLogicMessageName(u"CS::Company::Create"); }

uint32_t SquadKey(int32_t id) { return logic::Evaluation::MakeTypeId(logic::Tactics::kSquadKind, id); }

TEST(TwoBattlesInOneProcess, AMessagePostedInOneBattleReachesOnlyThatBattlesTactics) {
  Battle a;
  Battle b;
  a.RunUntil(100);
  b.RunUntil(100);
  a.cs.GetGroup(a.group)->resetUpdateTime();
  b.cs.GetGroup(b.group)->resetUpdateTime();

  logic::SetCurrentCombatState(&a.cs);
  logic::PostLogicMessage(CompanyCreated());
  logic::SetCurrentCombatState(&b.cs);
  EXPECT_FALSE(b.cs.m_messageBus.HasRaised());
  logic::DispatchLogicMessages();  // b's bus: nothing for anyone
  EXPECT_EQ(a.cs.GetGroup(a.group)->m_LastUpdateTime, 2147483647) << "a's tactics heard nothing yet";
  EXPECT_EQ(b.cs.GetGroup(b.group)->m_LastUpdateTime, 2147483647) << "b's tactics never hear a's message";

  logic::SetCurrentCombatState(&a.cs);
  logic::DispatchLogicMessages();
  EXPECT_EQ(a.cs.GetGroup(a.group)->m_LastUpdateTime, 100) << "a's tactics re-planned a's group";
  EXPECT_EQ(b.cs.GetGroup(b.group)->m_LastUpdateTime, 2147483647);
}

TEST(TwoBattlesInOneProcess, DestroyingOneWhileTheOtherIsCurrentLeavesTheOtherAsItWas) {
  auto a = std::make_unique<Battle>();
  Battle b;
  a->RunUntil(0);
  b.RunUntil(0);
  ASSERT_EQ(a->Forces().size(), 1u);
  ASSERT_EQ(b.Forces().size(), 1u);
  // Squads of the same id in both battles, so that a teardown reaching the wrong battle shows.
  logic::squad::SquadBase* squadA = a->Forces()[0]->addSquad(std::make_unique<logic::squad::AttackerSimple>());
  logic::squad::SquadBase* squadB = b.Forces()[0]->addSquad(std::make_unique<logic::squad::AttackerSimple>());
  ASSERT_NE(squadA, nullptr);
  ASSERT_NE(squadB, nullptr);
  ASSERT_EQ(squadA->m_ID, squadB->m_ID);
  b.RunUntil(1000);
  const uint32_t before = b.cs.CalcCRC(15);
  ASSERT_EQ(b.cs.m_evaluationQueue->CountRegistered(SquadKey(squadB->m_ID)), 1u);

  a.reset();
  EXPECT_EQ(logic::GetCurrentCombatState(), &b.cs) << "the binding found is given back";
  EXPECT_EQ(b.cs.m_evaluationQueue->CountRegistered(SquadKey(squadB->m_ID)), 1u);
  EXPECT_EQ(b.cs.CalcCRC(15), before);
  // b runs on with its squad and its squad id still held.
  EXPECT_NE(b.cs.m_tactics->newSquadId(), squadB->m_ID);
  b.RunUntil(5000);
  EXPECT_EQ(b.Forces().size(), 1u);
}

TEST(TwoBattlesInOneProcess, DestroyingTheCurrentBattleLeavesNoneCurrent) {
  Battle b;
  {
    Battle a;
    EXPECT_EQ(logic::GetCurrentCombatState(), &a.cs);
  }
  EXPECT_EQ(logic::GetCurrentCombatState(), nullptr);
  EXPECT_NE(&logic::GetBoundLogicMessageBus(), &b.cs.m_messageBus) << "nor its bus";
}

}  // namespace
