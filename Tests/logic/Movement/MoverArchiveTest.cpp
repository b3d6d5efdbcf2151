// Movers in lock-step: two identical battles marching a company side by side stay bit-identical,
// and a mover saved mid-march and loaded continues exactly as the original. Also the squad
// factory's names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/LocalTrajectoryBuilderFactory.h"
#include "logic/Movement/MovementReviewer.h"
#include "logic/Movement/Mover.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Movement/SquadSetup.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Stream/kvCRCStream.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/StringId.h"

namespace {

using logic::squad::Mover;

std::vector<uint8_t> Save(Mover& mover) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, mover));
  return stream.ToBytes();
}

bool Load(std::vector<uint8_t> bytes, Mover& mover) {
  ArchiveHolder holder;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  return kv::LoadRoot(*holder.CreateBinary(), stream, mover);
}

// One battle: a company of infantry and one of tanks, each marched by a mover the way a task force
// sets it up, stepped every 500 ms after the battle's own periodic work.
class Battle {
 public:
  Battle() {
    m_state = std::make_unique<logic::CombatState>();
    m_state->m_grid->init(1000, 1000, 5);
    m_state->m_grid->addObstacleSegments({::ObstacleSegment{300.0f, 160.0f, 300.0f, 260.0f, 0x7}});
    const int32_t side = m_state->AddCombatant(std::make_unique<logic::Combatant>());
    AddMover(side, Prototype(0x78101, u"Feet", 2.0f, 0.5f), 100.0f, 100.0f, 8, {{250.0f, 100.0f}});
    AddMover(side, Prototype(2, u"Tracks", 6.0f, 3.0f), 120.0f, 300.0f, 4, {});
    m_state->m_MovementReviewer->Start();
  }
  ~Battle() {
    Use();
    m_movers.clear();
  }
  void Use() { logic::SetCurrentCombatState(m_state.get()); }
  // Runs the battle to time, stepping the movers at every period on the way.
  void RunTo(int32_t time) {
    Use();
    for (; m_next <= time; m_next += Mover::kPeriod) {
      m_state->m_evaluationQueue->RunUntil(m_next);
      for (auto& mover : m_movers) mover->Step(*m_state);
    }
  }
  // The battle's checksum with the movers' archived form.
  uint32_t Checksum() {
    Use();
    ArchiveHolder holder;
    kv::kvCRCStream stream;
    for (auto& mover : m_movers) kv::SaveRoot(*holder.CreateSimple(), stream, *mover);
    return m_state->CalcCRC(15) ^ stream.GetCRC();
  }
  Mover& mover(size_t i) { return *m_movers[i]; }
  void replace(size_t i, std::unique_ptr<Mover> mover) { m_movers[i] = std::move(mover); }
  logic::CombatState& state() { return *m_state; }

 private:
  const logic::UnitPrototype& Prototype(int32_t unitClass, const char16_t* builder, float velocity, float radius) {
    logic::UnitPrototype& p = m_prototypes.emplace_back();
    p.unit_class = unitClass;
    p.radius = radius;
    p.width = 2.0f * radius;
    p.height = 3.0f * radius;
    logic::UnitStateInfo& info = p.m_states.emplace_back();
    info.velocity = velocity;
    info.angular_velocity = 1.5f;
    info.acceleration = 4.0f;
    p.traj_builder = builder;
    p.m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(p.traj_builder);
    return p;
  }
  void AddMover(int32_t side, const logic::UnitPrototype& prototype, float x, float y, int32_t count,
                const std::list<common::PointT<float>>& through) {
    const int32_t company = m_state->AddCompany(std::make_unique<logic::Company>(), side, -1);
    const float spacing = 2.0f * prototype.radius + 3.0f;
    for (int32_t i = 0; i < count; ++i)
      movement_test::AddCompanyMember(*m_state, prototype,
                                      {x + spacing * static_cast<float>(i % 2), y + spacing * static_cast<float>(i / 2), 0.0f},
                                      company);
    auto shape = std::make_unique<logic::AbsoluteShape>();
    shape->setPosition(x + 380.0f, y + 100.0f, 0.5f);
    shape->resizePoints(count);
    for (int32_t i = 0; i < count; ++i)
      shape->setUnitPoint(i, {x + 380.0f - spacing * static_cast<float>(i / 2), y + 100.0f + spacing * static_cast<float>(i % 2), 0.5f});
    shape->setUnitCount(static_cast<uint32_t>(count), prototype.radius);

    auto mover = std::make_unique<Mover>();
    movement_test::FillLikeTaskForce(*mover, *m_state, company, *shape, through);
    mover->Prepare();
    m_movers.push_back(std::move(mover));
  }

  std::deque<logic::UnitPrototype> m_prototypes;  // declared first: destroyed after the state
  std::unique_ptr<logic::CombatState> m_state;
  std::vector<std::unique_ptr<Mover>> m_movers;
  int32_t m_next = 1;
};

TEST(MoverLockStep, TwoIdenticalBattlesMarchBitIdentically) {
  Battle a, b;
  a.Use();
  const logic::Position start = a.state().GetUnit(0)->m_position;
  for (int32_t t = 1000; t <= 15000; t += 1000) {
    a.RunTo(t);
    b.RunTo(t);
    ASSERT_EQ(a.Checksum(), b.Checksum()) << "at " << t;
  }
  a.Use();
  // The march happened: the centres moved along their paths and units left their start.
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_NE(a.mover(i).GetPath(), nullptr) << i;
    EXPECT_GT(a.mover(i).GetCenter().x, 10.0f) << i;
    EXPECT_GT(a.mover(i).getLeadingProgress(), 10.0f) << i;
  }
  const logic::Position now = a.state().GetUnit(0)->m_position;
  EXPECT_GT(std::abs(now.x - start.x) + std::abs(now.y - start.y), 10.0f);
}

TEST(MoverLockStep, AMoverSavedMidMarchContinuesIdentically) {
  Battle a, b;
  a.RunTo(4000);
  b.RunTo(4000);
  ASSERT_EQ(a.Checksum(), b.Checksum());
  for (size_t i = 0; i < 2; ++i) {
    a.Use();
    const std::vector<uint8_t> bytes = Save(a.mover(i));
    b.Use();
    auto loaded = std::make_unique<Mover>();
    ASSERT_TRUE(Load(bytes, *loaded)) << i;
    EXPECT_EQ(Save(*loaded), bytes) << i;  // the round trip is exact
    b.replace(i, std::move(loaded));
  }
  for (int32_t t = 5000; t <= 16000; t += 1000) {
    a.RunTo(t);
    b.RunTo(t);
    ASSERT_EQ(a.Checksum(), b.Checksum()) << "at " << t;
  }
}

TEST(MoverLockStep, TheCompaniesArriveAndReportCompletion) {
  Battle a;
  a.RunTo(20000);
  EXPECT_FALSE(a.mover(0).IsFinished());
  EXPECT_FALSE(a.mover(1).IsFinished());
  // About 400 along the paths at 2 (infantry) and 6 (tanks) a second.
  for (int32_t t = 25000; t <= 300000 && !(a.mover(0).IsFinished() && a.mover(1).IsFinished()); t += 5000) a.RunTo(t);
  a.Use();
  for (size_t i = 0; i < 2; ++i) {
    const Mover& mover = a.mover(i);
    EXPECT_TRUE(mover.IsFinished()) << i;
    EXPECT_FALSE(mover.m_bResetShapeIndeces) << i;  // switched to the final formation
    // Every unit stands at the final destination the traffic controller made of its slot (moved
    // clear of the others' footprints where the slots lie too close for tanks).
    for (int32_t id : mover.m_units) {
      const logic::Position at = a.state().GetUnit(id)->m_position;
      const logic::Position dest = a.state().m_trafficCtrlr->getUnitData(id).finalDest;
      const logic::Position slot = mover.getUnitShapePosition(id);
      EXPECT_TRUE(logic::squad::SamePlace(at.x, at.y, dest.x, dest.y)) << id;
      EXPECT_LT(std::abs(at.x - slot.x) + std::abs(at.y - slot.y), 30.0f) << id;
    }
  }
}

TEST(MoverArchive, ALoadWithANonFiniteCentreFails) {
  Battle a;
  a.Use();
  a.mover(0).m_center = std::numeric_limits<float>::quiet_NaN();
  const std::vector<uint8_t> bytes = Save(a.mover(0));
  Mover loaded;
  EXPECT_FALSE(Load(bytes, loaded));
}

TEST(SquadFactory, CreatesTheMoversByName) {
  auto& squads = kv::PatternFactory<logic::squad::SquadBase>::getInstance();
  std::unique_ptr<logic::squad::SquadBase> mover(squads.CreateById(StringId::Of("Mover")));
  std::unique_ptr<logic::squad::SquadBase> attack(squads.CreateById(StringId::Of("AttackMover")));
  ASSERT_NE(dynamic_cast<Mover*>(mover.get()), nullptr);
  ASSERT_NE(dynamic_cast<logic::squad::AttackMover*>(attack.get()), nullptr);
  EXPECT_EQ(mover->GetKind(), 1);
  EXPECT_EQ(mover->GetPeriod(), 500);
  mover->m_ID = 3;
  EXPECT_EQ(mover->GetDebugName(), u"Mover(3)");
  EXPECT_TRUE(mover->IsSameSquadAs(attack.get()));  // both of company -1
  attack->m_companyID = 5;
  EXPECT_FALSE(mover->IsSameSquadAs(attack.get()));
}

}  // namespace
