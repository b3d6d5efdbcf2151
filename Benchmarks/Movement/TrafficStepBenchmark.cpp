// The traffic controller and the movement reviewer on a fixture battlefield of 1000 x 1000 units
// with a block of houses: 50, 200 and 500 tanks and infantry on a ring, all sent to one spot.
// Each round is 500 ms of game time, one full traffic step and two reviewer steps (the look-ahead
// every third of them), run through the battle's evaluation queue. The baseline in the same run
// plans each unit straight to its goal with its trajectory builder alone. Prints the time per unit
// and round, the ratios and a digest of the units' final poses and plans (the same on every build
// and after every exact speed-up).
//   bin/traffic_step_bench [rounds = 20] [units: only the run of this size]
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/LocalTrajectoryBuilderFactory.h"
#include "logic/Movement/MovementReviewer.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/Unit.h"

namespace {

constexpr float kSpot = 500.0f;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

logic::UnitPrototype& MakePrototype(std::deque<logic::UnitPrototype>& store, int32_t unitClass, const char16_t* builder,
                                    float velocity, float width, float height) {
  logic::UnitPrototype& p = store.emplace_back();
  p.unit_class = unitClass;
  p.radius = std::min(width, height) / 2.0f;
  p.width = width;
  p.height = height;
  logic::UnitStateInfo& state = p.m_states.emplace_back();
  state.velocity = velocity;
  state.angular_velocity = 1.0f;
  state.acceleration = 4.0f;
  p.traj_builder = builder;
  p.m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(p.traj_builder);
  return p;
}

// A battle with the houses and n units on a ring of radius 60 around the spot, every fourth a tank.
void Populate(logic::CombatState& cs, std::deque<logic::UnitPrototype>& store, int32_t n) {
  cs.m_grid->init(1000, 1000, 5);
  int32_t id = 100;
  for (int32_t i = -2; i <= 2; ++i)
    for (int32_t j = -2; j <= 2; ++j) {
      if (i == 0 && j == 0) continue;
      logic::Grid::MapEntityData house(0x7, id++);
      house.position = {kSpot + 30.0f * float(i), kSpot + 30.0f * float(j), 0.0f};
      house.HP = 10;
      cs.m_grid->addMapEntity(house, {{{-5, -5}, {5, -5}}, {{5, -5}, {5, 5}}, {{5, 5}, {-5, 5}}, {{-5, 5}, {-5, -5}}});
    }
  const logic::UnitPrototype& tank = MakePrototype(store, 2, u"Tracks", 8.0f, 3.0f, 6.0f);
  const logic::UnitPrototype& soldier = MakePrototype(store, 1, u"Feet", 3.0f, 0.6f, 0.6f);
  for (int32_t k = 0; k < n; ++k) {
    const float angle = 6.2831853f * float(k) / float(n);
    const float ring = 60.0f + 4.0f * float(k % 5);
    auto unit = std::make_unique<logic::Unit>();
    unit->m_pPrototype = k % 4 == 0 ? &tank : &soldier;
    unit->m_position = {kSpot + ring * std::cos(angle), kSpot + ring * std::sin(angle), angle + 3.1415926f};
    unit->m_abilitiesMask = logic::Unit::kTakesPartInTraffic | logic::Unit::kMoving;
    const int32_t uid = cs.AddUnit(std::move(unit), -1);
    logic::Unit& u = *cs.GetUnit(uid);
    u.resetTrajectory();
    u.setMoveStart(u.m_position, 0);
    cs.m_grid->fileUnit(uid, u.m_position.x, u.m_position.y);
  }
}

// Sends every unit to the spot (final destinations recomputed around the houses).
void SendAll(logic::CombatState& cs) {
  for (auto it = cs.m_units.begin(); it != cs.m_units.end(); ++it) {
    const int32_t uid = it.value()->m_unitID;
    cs.m_trafficCtrlr->setUnitDestination(uid, {kSpot, kSpot, 0.0f}, logic::TrafficController::kRecomputeFinalDest,
                                          {kSpot, kSpot});
    cs.m_trafficCtrlr->setUnitGoal(uid, {kSpot, kSpot, 0.0f}, 0, 0);
  }
}

// FNV-1a over the bits of every unit's pose and plan end, in the unit table's order.
uint32_t PoseDigest(logic::CombatState& cs) {
  uint32_t hash = 2166136261u;
  const auto mix = [&hash](float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int32_t shift = 0; shift < 32; shift += 8) hash = (hash ^ ((bits >> shift) & 0xffu)) * 16777619u;
  };
  for (auto it = cs.m_units.begin(); it != cs.m_units.end(); ++it) {
    const logic::Unit& u = *it.value();
    mix(u.m_position.x);
    mix(u.m_position.y);
    mix(u.m_position.heading);
    mix(u.m_directMoveData.stopTime);
  }
  return hash;
}

// Seconds of rounds of 500 ms through the evaluation queue; first receives the first round's share
// (the one with the final-destination pass) and digest the final poses' digest.
double RunTraffic(int32_t n, int32_t rounds, double& first, uint32_t& digest) {
  std::deque<logic::UnitPrototype> store;
  logic::CombatState cs;
  Populate(cs, store, n);
  cs.m_MovementReviewer->Start();
  SendAll(cs);
  double total = 0.0;
  for (int32_t r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    cs.m_evaluationQueue->RunUntil(r * 500 + 499);
    const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
    if (r == 0) first = seconds;
    total += seconds;
    dsp::CmdQueue::getInstance()->Clear();
  }
  digest = PoseDigest(cs);
  return total;
}

// Seconds of rounds of every unit planned straight to the spot by its builder.
double RunBaseline(int32_t n, int32_t rounds) {
  std::deque<logic::UnitPrototype> store;
  logic::CombatState cs;
  Populate(cs, store, n);
  logic::MoveSampleList samples;
  double total = 0.0;
  for (int32_t r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (auto it = cs.m_units.begin(); it != cs.m_units.end(); ++it) {
      logic::Unit& u = *it.value();
      u.getPrototype()->m_pTrajBuilder->getPositionsListByFrequency(u.m_unitID, {kSpot, kSpot, 0.0f}, 10000000.0f,
                                                                   false, 0.75f, samples);
      float sum = 0.0f;
      for (size_t i = 1; i < samples.size(); ++i) sum += samples[i].time;
      u.m_directMoveData = {samples, 0.0f, sum};
    }
    total += Seconds(std::chrono::steady_clock::now() - t0);
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  // The logic's classes, registered as the programs do before any archive or factory lookup.
  if (!logic::RegisterLogicClasses()) return 1;
  const int32_t rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int32_t only = argc > 2 ? std::atoi(argv[2]) : 0;
  std::printf("%6s %24s %20s %24s %8s %10s\n", "units", "traffic us/unit/round", "of it first round",
              "baseline us/unit/round", "ratio", "digest");
  double at50 = 0.0;
  double at500 = 0.0;
  for (int32_t n : {50, 200, 500}) {
    if (only > 0 && n != only) continue;
    double first = 0.0;
    uint32_t digest = 0;
    const double traffic = RunTraffic(n, rounds, first, digest) / (double(n) * rounds) * 1e6;
    const double baseline = RunBaseline(n, rounds) / (double(n) * rounds) * 1e6;
    std::printf("%6d %24.2f %20.2f %24.2f %8.1f %10.8x\n", n, traffic, first / (double(n) * rounds) * 1e6, baseline,
                traffic / baseline, digest);
    if (n == 50) at50 = traffic;
    if (n == 500) at500 = traffic;
  }
  if (at50 > 0.0 && at500 > 0.0) std::printf("cost per unit at 500 units: %.2f times the cost at 50\n", at500 / at50);
  return 0;
}
