// The contact rules: crushing on contact, the neighbours the traffic controller keeps, and the
// first flagged combatant.
#include <array>

#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using combat_test::CombatStateTest;

// The numbers serve twice: as the low bits of a prototype's unit class and as the index into the
// table below.
enum Kind { kInfantry = 1, kHeavy = 2, kLight = 3, kAircraft = 4 };

// The table is built on the first call and lives until the process ends, so units can keep plain
// pointers into it. Slot 0 stays unused because the kinds start at 1.
const logic::UnitPrototype* Prototype(Kind kind) {
  static const auto prototypes = [] {
    std::array<logic::UnitPrototype, 5> p;
    for (uint32_t k = 1; k < 5; ++k) {
      // The extra bit 0x40 makes a heavy unit 0x42 and not 2, so the rules only work if they look
      // at the low bits alone.
      p[k].unit_class = 0x40 | k;
      p[k].max_HP = 45;
    }
    return p;
  }();
  return &prototypes[kind];
}

// Records the damage events.
struct DamageWatcher {
  void OnDamage(int32_t company, int32_t damage, int32_t, int32_t) { events.push_back({company, damage}); }
  std::vector<std::pair<int32_t, int32_t>> events;
};

class ContactRules : public CombatStateTest {
 protected:
  // Sides: 0 and 1 are enemies of each other; 2 counts 0 as an enemy, 0 does not count 2.
  ContactRules() {
    // The combatants are expected to get ids 0, 1 and 2 in this order, as the enemy lists and the
    // companies below use those numbers.
    for (int i = 0; i < 3; ++i) AddCombatant();
    cs.AddEnemy(0, 1);
    cs.AddEnemy(1, 0);
    cs.AddEnemy(2, 0);
    for (int32_t side = 0; side < 3; ++side) companies[side] = AddCompany(side);
  }
  // side -1: no company.
  int32_t Add(Kind kind, int32_t side, int32_t hp) {
    const int32_t id = AddUnit(side < 0 ? -1 : companies[side]);
    cs.GetUnit(id)->m_pPrototype = Prototype(kind);
    cs.GetUnit(id)->m_HP = hp;
    return id;
  }
  int32_t companies[3] = {};
};

TEST_F(ContactRules, CrushOnContactFollowsTheKindsAndSides) {
  struct Case {
    const char* what;
    Kind mover;
    int32_t moverSide;
    Kind other;
    int32_t otherSide;
    int32_t hp;
    int32_t hpAfter;
  };
  // Heavy movers deal hit points + 1, so 1000 ends at -1. For INT32_MAX the damage stops at
  // INT32_MAX and leaves 0. Light movers deal 45 / 10, cut to 4, so 45 becomes 41.
  const Case cases[] = {
      {"heavy kills enemy infantry", kHeavy, 0, kInfantry, 1, 1000, -1},
      // hit points + 1 would wrap; the damage stays within int32 and still kills
      {"heavy kills infantry of the largest hit points", kHeavy, 0, kInfantry, 1, INT32_MAX, 0},
      {"light deals a tenth of max_HP 45 to enemy infantry", kLight, 0, kInfantry, 1, 45, 41},
      {"aircraft counts as a light crusher", kAircraft, 0, kInfantry, 1, 45, 41},
      {"light spares its own side's infantry", kLight, 0, kInfantry, 0, 45, 45},
      {"heavy kills company-less infantry", kHeavy, 0, kInfantry, -1, 30, -1},
      {"a company-less light mover hurts any infantry", kLight, -1, kInfantry, 0, 45, 41},
      {"heavy kills an enemy light vehicle", kHeavy, 0, kLight, 1, 300, -1},
      {"heavy spares an enemy heavy vehicle", kHeavy, 0, kHeavy, 1, 300, 300},
      {"heavy spares a light vehicle its side does not count as an enemy", kHeavy, 0, kLight, 2, 300, 300},
      {"a company-less heavy mover spares light vehicles", kHeavy, -1, kLight, 1, 300, 300},
      {"infantry crushes no infantry", kInfantry, 0, kInfantry, 1, 45, 45},
      {"infantry crushes no vehicle", kInfantry, 0, kLight, 1, 45, 45},
      {"light spares an enemy light vehicle", kLight, 0, kLight, 1, 45, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case adds two new units and leaves the earlier ones in place, so the cases do not share
    // hit points.
    const int32_t mover = Add(c.mover, c.moverSide, 100);
    const int32_t other = Add(c.other, c.otherSide, c.hp);
    DamageWatcher watcher;
    cs.AddDamageCompanyHandler(&watcher, &DamageWatcher::OnDamage);
    cs.CrushOnContact(mover, other);
    // The handler is taken off with the same object and method before the watcher goes out of
    // scope, or the state would keep a pointer to a dead object.
    cs.RemoveDamageCompanyHandler(&watcher, &DamageWatcher::OnDamage);
    EXPECT_EQ(cs.GetUnit(other)->m_HP, c.hpAfter);
    EXPECT_EQ(cs.GetUnit(mover)->m_HP, 100);
    // A spared unit must raise no event at all, not even one with zero damage.
    EXPECT_EQ(watcher.events.size(), c.hp == c.hpAfter ? 0u : 1u);
  }
}

TEST_F(ContactRules, ACarriedGunIsNoNeighbourOfItsCarrierButCarriedInfantryIs) {
  const int32_t truck = Add(kLight, 0, 10), gun = Add(kLight, 0, 10), squad = Add(kInfantry, 0, 10);
  cs.GetUnit(truck)->m_Passagers = {gun, squad};
  // The answer depends on the order of the arguments: the gun asked about its carrier is false,
  // while the carrier asked about the gun is true.
  EXPECT_FALSE(cs.UnitsInteract(gun, truck));
  EXPECT_TRUE(cs.UnitsInteract(squad, truck));  // only the first passenger is checked
  EXPECT_TRUE(cs.UnitsInteract(truck, gun));
  // With the squad first the gun is no longer the passenger that gets checked, so it counts as a
  // neighbour again.
  cs.GetUnit(truck)->m_Passagers = {squad, gun};
  EXPECT_TRUE(cs.UnitsInteract(squad, truck));
  EXPECT_TRUE(cs.UnitsInteract(gun, truck));
  // An unknown unit id gives false on either side.
  EXPECT_FALSE(cs.UnitsInteract(999, truck));
  EXPECT_FALSE(cs.UnitsInteract(squad, 999));
}

TEST_F(ContactRules, FirstCombatantWithFlag1IsTheLowestFlaggedId) {
  EXPECT_EQ(cs.FirstCombatantWithFlag1(), -1);
  // 3 has the lowest bit set and 2 has not, so combatant 1 is passed over although its state is
  // not zero and its id is lower.
  cs.GetCombatant(2)->m_combatantState = 3;
  cs.GetCombatant(1)->m_combatantState = 2;
  EXPECT_EQ(cs.FirstCombatantWithFlag1(), 2);
  cs.GetCombatant(1)->m_combatantState = 1;
  EXPECT_EQ(cs.FirstCombatantWithFlag1(), 1);
}

}  // namespace
