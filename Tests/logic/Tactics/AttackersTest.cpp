// The attacker squads: the target score, the 1.2 rule, the enemy search (circle and sector), the
// update period, stale and stopped targets, the once-attacker's shot watch and the saved form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Tactics/TargetingTable.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/UnitsIntersections.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "zorez/Factory/PatternFactory.h"

namespace {

using logic::squad::AttackerInSector;
using logic::squad::AttackerSimple;
using logic::squad::OnceAttacker;

// The largest 32-bit value serves as a time that does not come: it is the lastTargetSet of a
// weapon without a target, and the period of AttackerBase.
constexpr int32_t kNever = 2147483647;

// The fixture builds a small battle: a blue company that shoots, a red one that is shot at, one
// gun and a 1000 by 1000 grid. Tests either call one stage directly, such as the score, the search
// or one unit's update, or go through UpdateTargets, where the clock of the evaluation queue
// decides whether anything happens. Results are read from the weapon records, where a squad writes
// its chosen target and the time of the choice.
class AttackersTest : public testing::Test {
 protected:
  AttackersTest() {
    map.m_width = 1000;
    map.m_height = 1000;
    cs.m_pMap = &map;
    // The grid has cells of 5 by 5, so a position is turned into a cell index by dividing by 5.
    cs.m_grid->init(1000, 1000, 5);
    auto gun = std::make_unique<logic::UnitWeaponInfo>();
    gun->name = u"AttackersTest gun";
    gun->max_range = 100.0f;
    gun->fire_sector = 3.0f;
    // Damage is given against armour class 1 alone, which makes a target of another class
    // worthless to this gun.
    gun->direct_damage[1] = 10;
    // The registry owns the gun from here on and hands back a const pointer, so a test that wants
    // to change it must cast.
    weapon = logic::RegisterWeaponPrototype(std::move(gun));
    mount.m_pWeapon = weapon;

    shooter.unit_class = 0x2;
    // Together with the gun's range of 100 this gives a reach of 120, the distance beyond which
    // the tests expect no target.
    shooter.aware_distance = 20.0f;
    logic::UnitStateInfo armed;
    armed.m_weapons.push_back(mount);
    shooter.m_states.push_back(armed);
    shooter.m_primaryState = 0;
    for (int32_t i = 0; i < 3; ++i) {
      targets[i].unit_class = 0x12;  // armour class 1
      // The ids 700 to 702 are the keys under which the tests enter targeting priorities for each
      // kind.
      targets[i].prototypeID = 700 + i;
    }
    blue = cs.AddCombatant(std::make_unique<logic::Combatant>());
    red = cs.AddCombatant(std::make_unique<logic::Combatant>());
    cs.GetCombatant(blue)->m_Enemies.insert(red);
    cs.GetCombatant(red)->m_Enemies.insert(blue);
    blueCompany = cs.AddCompany(std::make_unique<logic::Company>(), blue, -1);
    redCompany = cs.AddCompany(std::make_unique<logic::Company>(), red, -1);
    // Far from everything; keeps the red company alive when the tests remove its other units.
    keeper = Add(targets[0], redCompany, 900.0f, 900.0f);
  }
  int32_t Add(const logic::UnitPrototype& prototype, int32_t company, float x, float y, size_t weapons = 1) {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_pPrototype = &prototype;
    unit->m_position = {x, y, 0.0f};
    logic::WeaponData record;
    record.pWeaponSet = &mount;
    unit->m_WeaponsData.assign(weapons, record);
    const int32_t id = cs.AddUnit(std::move(unit), company);
    // Adding the unit to the state is not enough: the enemy search goes through the grid cells, so
    // the unit must also be filed there.
    cs.m_grid->fileUnit(id, x, y);
    return id;
  }
  int32_t Shooter(float x = 100.0f, float y = 100.0f) { return Add(shooter, blueCompany, x, y); }
  int32_t Enemy(float x, float y, int32_t kind = 0) { return Add(targets[kind], redCompany, x, y); }
  logic::WeaponData& W(int32_t unit, size_t k = 0) { return cs.GetUnit(unit)->m_WeaponsData[k]; }
  float Score(AttackerSimple& squad, int32_t unit, int32_t target, bool listed) {
    // The score is asked for weapon 0, with the listing passed in, so no enemy list has to be set
    // up for it.
    return squad.TargetScore(*cs.GetUnit(unit), W(unit), target, listed);
  }
  template <class Squad>
  std::unique_ptr<Squad> Make(int32_t unit) {
    auto squad = std::make_unique<Squad>();
    // The unit is put in directly and not through AddUnit, which would choose a target at once.
    squad->m_units.push_back(unit);
    squad->m_companyID = blueCompany;
    return squad;
  }

  Map map;
  logic::CombatState cs;
  const logic::UnitWeaponInfo* weapon = nullptr;
  logic::WeaponSetInfo mount;
  logic::UnitPrototype shooter;
  logic::UnitPrototype targets[3];
  int32_t blue = -1, red = -1, blueCompany = -1, redCompany = -1, keeper = -1;
};

TEST_F(AttackersTest, TheScoreWeighsRangeAngleListingAndPriority) {
  AttackerSimple squad;
  const int32_t me = Shooter();
  // The three values apply to different distances. At half the range the second one counts, here
  // 3, and at the end of the range the third, as the test of the 1.2 rule relies on.
  cs.m_pTargetingTable->SetPriority(weapon->prototypeID, 700, 4.0f, 3.0f, 2.0f);
  struct Case {
    float x, y;
    bool listed;
    float score;
    const char* what;
  };
  // At 10 beyond the range the base score is 0.75 x 0.025 = 0.01875, far below what a target in
  // range gets. None of the three priorities enters into it.
  const float beyond = 0.75f * 0.025f;
  // The range factor l is 0.75 at half the range, so the first case gives 0.75 x 3 = 2.25. Listing
  // adds 1 to l before the priority is applied: 1.75 x 3 = 5.25. A target a quarter turn aside is
  // scaled by a further 0.75, giving 1.6875.
  const Case cases[] = {
      {150, 100, false, 0.75f * 3.0f, "half the range ahead: medium priority"},
      {150, 100, true, 1.75f * 3.0f, "listed in range: l + 1"},
      {100, 150, false, 0.75f * 0.75f * 3.0f, "a quarter turn aside: h = 0.75"},
      {210, 100, false, beyond, "10 beyond the range, aware 20"},
      {210, 100, true, beyond, "listed but out of range: no bonus"},
      {225, 100, false, 0.0f, "25 beyond"},
      {225, 100, true, 0.0f, "25 beyond, listed, not artillery"},
  };
  for (const Case& c : cases) {
    const int32_t target = Enemy(c.x, c.y);
    EXPECT_FLOAT_EQ(Score(squad, me, target, c.listed), c.score) << c.what;
    // Removed again, so that one target at a time stands on the field.
    cs.RemoveUnit(target);
  }
  // The shooter already placed refers to this prototype, so the change takes effect for it at
  // once.
  shooter.unit_class |= 0x100000;  // artillery
  const int32_t far = Enemy(225, 100);
  // The target is 125 away and the reach is 120. For artillery a listed enemy keeps a small score
  // of 0.01, so it can still be chosen when nothing better is there, while an unlisted one stays
  // at 0.
  EXPECT_FLOAT_EQ(Score(squad, me, far, true), 0.01f);
  EXPECT_FLOAT_EQ(Score(squad, me, far, false), 0.0f);
}

TEST_F(AttackersTest, NoEnemiesAndUntouchableTargetsScoreZero) {
  AttackerSimple squad;
  const int32_t me = Shooter();
  const int32_t friendUnit = Add(targets[0], blueCompany, 150, 100);
  const int32_t flagged = Enemy(150, 100);
  // Otherwise an ordinary enemy in range, so the flag alone must bring its score to 0.
  cs.GetUnit(flagged)->setFlags(4);
  logic::UnitPrototype plane = targets[0];
  plane.unit_class = 0x14;
  const int32_t aircraft = Add(plane, redCompany, 150, 100);
  logic::UnitPrototype armour = targets[0];
  armour.unit_class = 0x22;  // armour class 2: no damage
  const int32_t tank = Add(armour, redCompany, 150, 100);
  // Each target is passed as listed, the most favourable case, and still scores 0. The id 999
  // belongs to no unit and must give 0 as well.
  for (int32_t target : {friendUnit, flagged, aircraft, tank, 999}) EXPECT_EQ(Score(squad, me, target, true), 0.0f) << target;

  // A wall between: blocked, unless the weapon ignores obstacles.
  const int32_t hidden = Enemy(150, 100);
  // The wall stands at x = 125 from y = 50 to y = 150 and so cuts the line from the shooter at x =
  // 100 to the target at x = 150.
  cs.m_grid->addMapEntity(logic::Grid::MapEntityData(0x20, 50), {{{125.0f, 50.0f}, {125.0f, 150.0f}}});
  // The obstacle was added after the set-up, so the intersection data is rebuilt before the line
  // of fire is asked for.
  cs.m_UnitsIntersections->rebuild();
  EXPECT_EQ(Score(squad, me, hidden, false), 0.0f);
  const_cast<logic::UnitWeaponInfo*>(weapon)->ignore_obstacles = 1;
  EXPECT_GT(Score(squad, me, hidden, false), 0.0f);
  // The gun belongs to the registry and not to the fixture, so the flag is put back.
  const_cast<logic::UnitWeaponInfo*>(weapon)->ignore_obstacles = 0;
}

TEST_F(AttackersTest, ANewTargetMustScoreMoreThanOnePointTwoTimesTheCurrent) {
  // Three targets on one spot at the end of the range (l = 0.5), told apart by their priorities.
  cs.m_pTargetingTable->SetPriority(weapon->prototypeID, 700, 1.0f, 1.0f, 20.0f);  // scores 10
  cs.m_pTargetingTable->SetPriority(weapon->prototypeID, 701, 1.0f, 1.0f, 23.8f);  // 11.9
  cs.m_pTargetingTable->SetPriority(weapon->prototypeID, 702, 1.0f, 1.0f, 24.2f);  // 12.1
  const int32_t me = Shooter();
  // The score is 0.5 x 20 = 10, so a rival has to exceed 1.2 x 10 = 12. The second kind reaches
  // 11.9 and the third 12.1.
  const int32_t ten = Enemy(200, 100, 0);
  auto squad = Make<AttackerSimple>(me);
  // Called directly, the update of a single unit does not wait for the squad's period.
  squad->UpdateUnitTargets(*cs.GetUnit(me));
  EXPECT_EQ(W(me).targetID, ten);
  EXPECT_TRUE(squad->m_bHasEnemies);

  Enemy(200, 100, 1);
  squad->UpdateUnitTargets(*cs.GetUnit(me));
  EXPECT_EQ(W(me).targetID, ten) << "11.9 is not above 12";
  const int32_t better = Enemy(200, 100, 2);
  squad->UpdateUnitTargets(*cs.GetUnit(me));
  EXPECT_EQ(W(me).targetID, better);

  W(me).iShotInBurst = 3;  // a burst under way is left alone
  // The weaker target is put back by hand. The one scoring 12.1 is still there and would win
  // again, so keeping the old target shows that the burst holds it.
  W(me).targetID = ten;
  squad->UpdateUnitTargets(*cs.GetUnit(me));
  EXPECT_EQ(W(me).targetID, ten);
}

TEST_F(AttackersTest, ListedEnemiesAreTargetedAndTheirCompaniesNotSearchedTwice) {
  const int32_t me = Shooter();
  const int32_t listedCompany = cs.AddCompany(std::make_unique<logic::Company>(), red, -1);
  // This unit is 90 away and the unlisted one 50, so distance alone would favour the other.
  const int32_t listed = Add(targets[0], listedCompany, 190, 100);
  const int32_t near = Enemy(150, 100);
  auto squad = Make<AttackerSimple>(me);
  squad->AddEnemyCompany(listedCompany);
  squad->AddEnemyCompany(12345);  // unknown: nothing
  // Adding a company fills two lists, the company's id and the ids of its units. The unknown
  // company must leave no trace in either.
  EXPECT_EQ(squad->m_enemycompanies, std::list<int32_t>{listedCompany});
  EXPECT_EQ(squad->m_enemies, std::list<int32_t>{listed});
  std::vector<int32_t> around;
  squad->FindEnemiesAround(around, *cs.GetUnit(me));
  // The listed company's units are weighed from the list already, so the search leaves them out
  // and they are not scored a second time.
  EXPECT_EQ(around, std::vector<int32_t>{near});
  squad->UpdateUnitTargets(*cs.GetUnit(me));
  EXPECT_EQ(W(me).targetID, listed) << "a listed enemy in range beats any unlisted one";

  squad->m_bIgnoreEnemies = true;
  // With the list emptied, the unlisted enemy at 50 is the remaining candidate, and the flag must
  // keep it from being chosen.
  squad->m_enemies.clear();
  W(me).targetID = -1;
  squad->UpdateUnitTargets(*cs.GetUnit(me));
  EXPECT_EQ(W(me).targetID, -1);
}

TEST_F(AttackersTest, TheSectorSearchStopsAtAQuarterTurnWhateverTheFireSector) {
  const int32_t me = Shooter(500, 500);
  // The limit is pi / 2, about 1.571, on either side of the squad's direction. The angles 1.5 and
  // -1.5 lie inside it and 1.65 outside, although the gun's fire sector is 3.0.
  const int32_t inside = Enemy(500 + 50 * logic::FloatCos(1.5f), 500 + 50 * logic::FloatSin(1.5f));
  const int32_t beyondLeft = Enemy(500 + 50 * logic::FloatCos(1.65f), 500 + 50 * logic::FloatSin(1.65f));
  const int32_t right = Enemy(500 + 50 * logic::FloatCos(-1.5f), 500 + 50 * logic::FloatSin(-1.5f));
  Enemy(300, 500);  // behind, and beyond the reach
  auto squad = Make<AttackerInSector>(me);
  squad->AddEnemyCompany(redCompany);  // the sector search does not leave them out
  std::vector<int32_t> around;
  squad->FindEnemiesAround(around, *cs.GetUnit(me));
  // The order in which the cells are visited is not what is tested here, so the result is sorted
  // first.
  std::sort(around.begin(), around.end());
  EXPECT_EQ(around, (std::vector<int32_t>{inside, right}));
  squad->m_fDirection = logic::kPi;  // across the wrap: only the one at 1.65 lies within pi / 2
  // Measured from pi, the angle 1.65 is 1.49 away and passes, while 1.5 and -1.5 are both 1.64
  // away and fail. The vector still holds the first result, so this also shows that the search
  // replaces its contents.
  squad->FindEnemiesAround(around, *cs.GetUnit(me));
  EXPECT_EQ(around, std::vector<int32_t>{beyondLeft});
}

// Remembers what each unit's enemy search found.
template <class Squad>
class Recording : public Squad {
 public:
  void FindEnemiesAround(std::vector<int32_t>& out, const logic::Unit& unit) const override {
    // The real search runs first; this class then notes the result under the unit's id and changes
    // nothing in it.
    Squad::FindEnemiesAround(out, unit);
    found[unit.m_unitID] = out;
  }
  // The overridden search is const, so the record has to be mutable.
  mutable std::map<int32_t, std::vector<int32_t>> found;
};

// The searches of one update share what they read of the grid around the squad; each must still
// find what the unit's own search finds, in the same order. A crowd of friends, enemies and a
// listed company around squads of two reaches, close together or spread beyond any sharing, one
// with a unit of the other side.
TEST_F(AttackersTest, AnUpdatesSearchesFindWhatEachUnitsOwnSearchFinds) {
  logic::UnitPrototype wider = shooter;
  wider.aware_distance = 63.0f;  // a reach of 163 against 120: other cells
  const int32_t companies[] = {redCompany, cs.AddCompany(std::make_unique<logic::Company>(), red, -1),
                               cs.AddCompany(std::make_unique<logic::Company>(), blue, -1), blueCompany};
  const int32_t listedCompany = cs.AddCompany(std::make_unique<logic::Company>(), red, -1);
  uint32_t seed = 11;
  // A fixed seed and wrapping unsigned arithmetic give the same crowd on each run. The values go
  // from 0 to just below the range in steps of 1/16, which a float holds exactly.
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) % (range * 16)) / 16.0f;
  };
  for (int32_t k = 0; k < 500; ++k) {
    // Every ninth unit goes to the listed company, and the rest are spread over two red and two
    // blue companies, so the searches meet both enemies to keep and units to leave out.
    const int32_t company = k % 9 == 0 ? listedCompany : companies[k % 4];
    Add(targets[k % 3], company, 250.0f + next(500), 250.0f + next(500));
  }
  // Entries a battle can leave in a cell that is not their unit's (written through the cell): enemies
  // standing in the middle, filed again at the squads' edges, where only the searches that cover
  // those cells meet them there.
  for (const auto& [x, y] : {std::pair{352, 500}, std::pair{648, 500}, std::pair{500, 352}, std::pair{500, 648}}) {
    const int32_t id = Enemy(490.0f + next(20), 490.0f + next(20));
    // The unit now appears in two places: its own cell and one 148 from the centre. From the
    // centre the reach of 163 gets to that cell and the reach of 120 does not, so searches that
    // share their reading must not pass such an entry to a unit whose own search would miss it.
    cs.m_grid->GetCell(x / 5, y / 5)->m_units.push_back({id});
  }
  struct Case {
    const char* name;
    float spread;  // the squad's units stand within this of (500, 500)
    int32_t units;
    bool oneRed;
    bool sector;
  };
  const Case cases[] = {{"close", 40, 6, false, false},        {"one unit", 0, 1, false, false},
                        {"wide", 300, 5, false, false},        {"a red unit among them", 30, 5, true, false},
                        {"in a sector", 50, 6, false, true}};
  for (const Case& c : cases) {
    std::list<int32_t> units;
    for (int32_t k = 0; k < c.units; ++k) {
      // The third unit of that case is on the red side, for which friend and enemy are swapped, so
      // it cannot take over what the blue units found.
      const int32_t company = c.oneRed && k == 2 ? redCompany : blueCompany;
      // The range is 2 x spread + 1, so a spread of 40 draws from 81 and gives offsets from -40 to
      // just under 41. It also never reaches 0, which would make the modulo in the generator
      // invalid.
      const auto spread = static_cast<uint32_t>(2 * c.spread + 1);
      // The x value is drawn in its own statement, so x always comes before y and the positions do
      // not depend on the order in which arguments are evaluated.
      const float x = 500.0f - c.spread + next(spread);
      units.push_back(Add(k % 2 ? wider : shooter, company, x, 500.0f - c.spread + next(spread)));
    }
    Recording<AttackerSimple> simple;
    Recording<AttackerInSector> sector;
    sector.m_fDirection = 0.7f;
    // The base reference lets the same steps drive both kinds, with the virtual search reaching
    // the recording class.
    AttackerSimple& squad = c.sector ? static_cast<AttackerSimple&>(sector) : simple;
    auto& found = c.sector ? sector.found : simple.found;
    squad.m_units = units;
    squad.m_companyID = blueCompany;
    squad.AddEnemyCompany(listedCompany);
    // The last update is set one period back, so that the update is due at the present game time
    // of 0.
    squad.m_tTargetsSetTime = -AttackerSimple::kPeriod;
    squad.UpdateTargets();
    // Copied before the loop, because the direct searches below go through the same recording
    // method and overwrite the entries.
    const auto shared = found;
    size_t enemies = 0;
    for (const int32_t id : units) {
      std::vector<int32_t> own;
      squad.FindEnemiesAround(own, *cs.GetUnit(id));  // outside an update: the unit's own search
      ASSERT_EQ(shared.count(id), 1u) << c.name;
      // The vectors are compared unsorted: the shared search must keep the order as well, since
      // with equal scores the order can decide which target is chosen.
      EXPECT_EQ(shared.at(id), own) << c.name << ", unit " << id;
      enemies += own.size();
    }
    // More than ten enemies per unit on average are required, so that the agreement above is not
    // one of empty lists.
    EXPECT_GT(enemies, 10u * units.size()) << c.name;
    for (const int32_t id : units) {
      // The units leave the grid cells before they are removed, so the next case starts from the
      // same crowd.
      cs.m_grid->unfileUnit(id);
      cs.RemoveUnit(id);
    }
  }
}

TEST_F(AttackersTest, UpdatesWaitForTheirPeriodAndStaleOrStoppedTargetsAreCleared) {
  const int32_t me = Shooter();
  const int32_t enemy = Enemy(150, 100);
  auto squad = Make<AttackerSimple>(me);
  squad->Prepare();  // game time 0: the first update waits until 1500
  EXPECT_EQ(W(me).targetID, -1);
  // Running the queue moves the game time. One millisecond short of the period, the update must do
  // nothing.
  cs.m_evaluationQueue->RunUntil(1499);
  squad->UpdateTargets();
  EXPECT_EQ(W(me).targetID, -1);
  cs.m_evaluationQueue->RunUntil(1500);
  squad->UpdateTargets();
  EXPECT_EQ(W(me).targetID, enemy);
  EXPECT_EQ(W(me).lastTargetSet, 1500);
  EXPECT_EQ(squad->m_tTargetsSetTime, 1500);
  EXPECT_FALSE(squad->IsFinished());

  // The target dies: without enemies around it is dropped once it is older than 3000 ms.
  cs.RemoveUnit(enemy);
  // The update is due again, 1500 after the last one, but the target was set at 1500 and is just
  // 1500 old.
  cs.m_evaluationQueue->RunUntil(3000);
  squad->UpdateTargets();
  EXPECT_EQ(W(me).targetID, enemy) << "only 1500 ms old";
  // The target's age is now 4600 - 1500 = 3100, above the limit of 3000. The update is due as
  // well, 1600 after the last.
  cs.m_evaluationQueue->RunUntil(4600);
  squad->UpdateTargets();
  EXPECT_EQ(W(me).targetID, -1);
  EXPECT_EQ(W(me).lastTargetSet, kNever);
  // The red unit at (900, 900) still lives, but it is out of reach and so does not keep the squad
  // busy.
  EXPECT_TRUE(squad->IsFinished()) << "no enemies left";

  const int32_t next = Enemy(150, 100);
  squad->AddUnit(me);  // already there: nothing
  const int32_t second = Shooter(120, 100);
  squad->AddUnit(second);
  EXPECT_EQ(W(second).targetID, next) << "a unit handed over chooses at once";
  // Stopping clears the targets at once, without waiting for their age, and resets the time to the
  // same value as a dropped target.
  squad->Stop();
  EXPECT_EQ(W(second).targetID, -1);
  EXPECT_EQ(W(second).lastTargetSet, kNever);
}

TEST_F(AttackersTest, TheOnceAttackerWatchesItsRocketWeaponUntilEveryUnitFired) {
  logic::UnitPrototype rocket = shooter, calliope = shooter;
  rocket.unit_class = 0x13AE113;  // bit 13 set: watched on weapon 0
  // Bit 13 is clear in this value, and the weapon to watch is the one with index 2, as the check
  // below states.
  calliope.unit_class = 0x1AC4032;
  const int32_t a = Add(rocket, blueCompany, 100, 100, 3);
  const int32_t b = Add(calliope, blueCompany, 110, 100, 3);
  const int32_t c = Add(calliope, blueCompany, 120, 100, 1);  // has no weapon 2
  EXPECT_EQ(OnceAttacker::WatchedWeapon(*cs.GetUnit(a)), 0);
  EXPECT_EQ(OnceAttacker::WatchedWeapon(*cs.GetUnit(b)), 2);
  // These times are set before Prepare, which records them as the mark that a later shot has to
  // pass.
  W(a, 0).nextShotTime = 500;
  W(b, 2).nextShotTime = 700;
  auto squad = std::make_unique<OnceAttacker>();
  squad->setUnitsOfCompany(blueCompany);
  squad->Prepare();
  // The unit with a single weapon gets no entry, because there is no weapon 2 to read a time from.
  EXPECT_EQ(squad->m_UnitLastShot, (std::map<int32_t, int32_t>{{a, 500}, {b, 700}}));
  EXPECT_FALSE(squad->IsFinished());
  W(a, 0).lastShotTime = 900;
  // The first unit has fired, 900 against 500, but the squad is finished only when the second has
  // too.
  EXPECT_FALSE(squad->IsFinished());
  W(b, 0).lastShotTime = 900;  // not the watched weapon
  EXPECT_FALSE(squad->IsFinished());
  // One past the recorded 700 is enough.
  W(b, 2).lastShotTime = 701;
  EXPECT_TRUE(squad->IsFinished()) << "c has no weapon 2 and counts as having fired";

  const int32_t late = Add(rocket, blueCompany, 130, 100, 1);
  // Pushed in after Prepare and not through AddUnit, so the unit has no recorded time.
  squad->m_units.push_back(late);
  EXPECT_FALSE(squad->IsFinished()) << "no record: compared with 0";
  // Without a record the mark is 0, so a last shot at 1 already counts.
  W(late, 0).lastShotTime = 1;
  EXPECT_TRUE(squad->IsFinished());
  (void)c;
}

TEST_F(AttackersTest, TheFourAttackersAreRegisteredAndSaveTheirFields) {
  auto& factory = kv::PatternFactory<logic::squad::SquadBase>::getInstance();
  for (const char* name : {"AttackerBase", "AttackerSimple", "OnceAttacker", "AttackerInSector"}) {
    const auto* record = factory.GetFactoryInfo(name);
    ASSERT_NE(record, nullptr) << name;
    // The factory's raw pointer is owned by the caller and released at the end of each round.
    std::unique_ptr<logic::squad::SquadBase> squad(record->Create());
    EXPECT_EQ(squad->GetKind(), 2);
    // The base class does no periodic work, so its period is the value that stands for never; the
    // three derived kinds share 1500.
    EXPECT_EQ(squad->GetPeriod(), std::string(name) == "AttackerBase" ? kNever : 1500) << name;
  }
  AttackerInSector sector;
  sector.m_ID = 12;
  EXPECT_EQ(sector.GetDebugName(), u"AttackerInSector(12)");

  const int32_t me = Shooter();
  Enemy(150, 100);
  OnceAttacker squad;
  squad.m_units = {me};
  // Real units and a real company are used, so the unit list of the enemy company is filled and
  // both lists have something to save.
  squad.AddEnemyCompany(redCompany);
  squad.m_bIgnoreEnemies = true;
  squad.m_tTargetsSetTime = 4500;
  // The recorded shot times are part of the saved form. Without them a loaded squad would compare
  // with 0 and could take a shot fired before the order for its salvo.
  squad.m_UnitLastShot = {{me, 77}};
  for (bool simple : {false, true}) {
    const order_test::Bytes bytes = order_test::Save(squad, simple);
    ASSERT_FALSE(bytes.empty());
    OnceAttacker copy;
    ASSERT_TRUE(order_test::Load(bytes, copy, simple));
    EXPECT_EQ(copy.m_units, squad.m_units);
    EXPECT_EQ(copy.m_enemies, squad.m_enemies);
    EXPECT_EQ(copy.m_enemycompanies, squad.m_enemycompanies);
    EXPECT_TRUE(copy.m_bIgnoreEnemies);
    EXPECT_EQ(copy.m_tTargetsSetTime, 4500);
    EXPECT_EQ(copy.m_UnitLastShot, squad.m_UnitLastShot);
  }
}

}  // namespace
