// Fire control in a headless battle step: two sides of N units (250, 500, 1000, 2000) facing each
// other across a field of projectile obstacles, in companies of ten, each company with an attacker
// squad (every other one given the facing company as its listed enemy), every unit with a required
// state for the state controller, the line-of-fire cache built over the obstacles. The battle's
// evaluation queue runs the given game time (default 10 s): attackers every 1500 ms, the
// controller every 100 ms, the cache every 250 ms. The same battle runs twice side by side, with
// target priorities for every weapon and target pair and with an empty targeting table. Prints the
// time per unit per game second of each and their ratio.
//   bin/fire_control_bench [game seconds = 10]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Movement/Grid.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Tactics/StateController.h"
#include "logic/Tactics/TargetingTable.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/UnitsIntersections.h"
#include "logic/Units/WeaponPrototype.h"

namespace {

constexpr int32_t kMapSide = 1400;
constexpr int32_t kCompanySize = 10;

// The weapon and the two unit prototypes every battle shares.
struct Arms {
  const logic::UnitWeaponInfo* rifle = nullptr;
  logic::WeaponSetInfo mount;
  logic::UnitPrototype soldier;
  logic::UnitPrototype gun;

  Arms() {
    auto weapon = std::make_unique<logic::UnitWeaponInfo>();
    weapon->name = u"fire_control_bench rifle";
    weapon->max_range = 100.0f;
    weapon->fire_sector = 1.0f;
    for (int32_t& damage : weapon->direct_damage) damage = 10;
    rifle = logic::RegisterWeaponPrototype(std::move(weapon));
    mount.m_pWeapon = rifle;
    Fill(soldier, 0x1, 900);  // infantry: the controller chooses its states
    Fill(gun, 0x3EC113, 901); // artillery
  }

  void Fill(logic::UnitPrototype& p, int32_t unitClass, int32_t index) {
    p.unit_class = unitClass;
    p.m_layerClass = unitClass & 15;
    p.aware_distance = 50.0f;
    p.prototypeID = index;
    const int32_t ranges[3][2] = {{0, 40}, {20, 80}, {50, 100}};
    for (const auto& range : ranges) {
      logic::UnitStateInfo& state = p.m_states.emplace_back();
      state.min_danger = range[0];
      state.max_danger = range[1];
      if (range[0] > 0) state.m_weapons.push_back(mount);
    }
    p.m_primaryState = 1;
  }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One side: n units in companies of ten, in rows of 40 from x0, every unit with one rifle.
std::vector<int32_t> PlaceSide(logic::CombatState& cs, const Arms& arms, int32_t combatant, float x0, float heading,
                               int32_t n) {
  std::vector<int32_t> companies;
  for (int32_t k = 0; k < n; ++k) {
    if (k % kCompanySize == 0) companies.push_back(cs.AddCompany(std::make_unique<logic::Company>(), combatant, -1));
    auto unit = std::make_unique<logic::Unit>();
    unit->m_pPrototype = k % 10 == 9 ? &arms.gun : &arms.soldier;
    const float x = x0 + 5.0f * static_cast<float>(k / 200) * (heading == 0.0f ? -1.0f : 1.0f);
    const float y = 100.0f + 6.0f * static_cast<float>(k % 200);
    unit->m_position = {x, y, heading};
    unit->m_StateID = 1;
    logic::WeaponData record;
    record.pWeaponSet = &arms.mount;
    unit->m_WeaponsData.assign(1, record);
    const int32_t id = cs.AddUnit(std::move(unit), companies.back());
    cs.m_grid->fileUnit(id, x, y);
    cs.SetUnitState(id, 1 + (k % 2), k % 3 == 0 ? 4u : 0u);
  }
  return companies;
}

// Seconds to run the battle of two sides of n units for the game time.
double RunBattle(const Arms& arms, int32_t n, int32_t gameMs, bool priorities) {
  Map map;
  map.m_width = kMapSide;
  map.m_height = kMapSide;
  logic::CombatState cs;
  cs.m_pMap = &map;
  cs.m_grid->init(kMapSide, kMapSide, 5);
  // A broken wall between the sides and scattered houses among them.
  int32_t entity = 100;
  for (int32_t i = 0; i < 60; ++i) {
    const float y = 100.0f + 20.0f * static_cast<float>(i);
    cs.m_grid->addMapEntity(logic::Grid::MapEntityData(0x27, entity++), {{{700.0f, y}, {700.0f, y + 12.0f}}});
  }
  for (int32_t i = 0; i < 40; ++i) {
    logic::Grid::MapEntityData house(0x27, entity++);
    house.position = {560.0f + 70.0f * static_cast<float>(i % 5), 130.0f + 30.0f * static_cast<float>(i / 5), 0.3f};
    cs.m_grid->addMapEntity(house, {{{-4, -4}, {4, -4}}, {{4, -4}, {4, 4}}, {{4, 4}, {-4, 4}}, {{-4, 4}, {-4, -4}}});
  }
  const int32_t blue = cs.AddCombatant(std::make_unique<logic::Combatant>());
  const int32_t red = cs.AddCombatant(std::make_unique<logic::Combatant>());
  cs.GetCombatant(blue)->m_Enemies.insert(red);
  cs.GetCombatant(red)->m_Enemies.insert(blue);
  cs.m_stateController->Start(kMapSide, kMapSide, 5);
  cs.m_UnitsIntersections->rebuild();
  if (priorities)
    for (int32_t target : {arms.soldier.prototypeID, arms.gun.prototypeID})
      cs.m_pTargetingTable->SetPriority(arms.rifle->prototypeID, target, 1.5f, 1.0f, 0.5f);

  const std::vector<int32_t> west = PlaceSide(cs, arms, blue, 660.0f, 0.0f, n);
  const std::vector<int32_t> east = PlaceSide(cs, arms, red, 740.0f, 3.14159265f, n);
  for (int32_t i = 0; i < 10; ++i)
    cs.m_stateController->addDangerAt(60 + 10 * i, 2, {700.0f, 100.0f + 120.0f * static_cast<float>(i)}, true);

  std::vector<std::unique_ptr<logic::squad::AttackerSimple>> squads;
  for (const auto* side : {&west, &east}) {
    const auto& facing = side == &west ? east : west;
    for (size_t c = 0; c < side->size(); ++c) {
      auto squad = std::make_unique<logic::squad::AttackerSimple>();
      squad->setUnitsOfCompany((*side)[c]);
      if (c % 2 == 0) squad->AddEnemyCompany(facing[c]);
      squad->m_ID = static_cast<int32_t>(squads.size());
      squad->Prepare();
      auto repeater = std::make_unique<logic::eval::Repeater<logic::squad::SquadBase>>(squad.get());
      repeater->Init(-1, 2, squad->m_ID);
      cs.m_evaluationQueue->Add(std::move(repeater));
      squads.push_back(std::move(squad));
    }
  }

  const auto t0 = std::chrono::steady_clock::now();
  cs.m_evaluationQueue->RunUntil(gameMs);
  const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
  dsp::CmdQueue::getInstance()->Clear();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  // The logic's classes, registered as the programs do before any archive or factory lookup.
  if (!logic::RegisterLogicClasses()) return 1;
  const int32_t gameSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const Arms arms;
  std::printf("%9s %30s %30s %8s\n", "per side", "priorities us/unit/game s", "empty table us/unit/game s", "ratio");
  for (int32_t n : {250, 500, 1000, 2000}) {
    const double units = 2.0 * n * gameSeconds;
    const double with = RunBattle(arms, n, gameSeconds * 1000, true) / units * 1e6;
    const double without = RunBattle(arms, n, gameSeconds * 1000, false) / units * 1e6;
    std::printf("%9d %30.2f %30.2f %8.2f\n", n, with, without, with / without);
  }
  return 0;
}
