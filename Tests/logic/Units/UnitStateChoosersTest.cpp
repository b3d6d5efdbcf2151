// The unit state choosers: one rule each, ties to the lower index, one answer per prototype.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/Units/PrototypeData.h"
#include "logic/Units/Prototypes.h"

namespace {

using Chooser = logic::UnitStateChooser;

// Turns short lists of states into prototypes, asks the static choosers for a state index and
// compares it with the rule worked out by hand. A spec's fields all have defaults and its
// constructor is implicit, so a braced list names just the fields that matter to a case. Make
// copies the specs into a new prototype and finishes it with pvt_PostInit, after which a chooser
// may be called. The choosers remember their answer per prototype and skip-hidden flag, so a
// prototype must be forgotten before its memory is freed, and the later tests check exactly that
// memory.
struct StateSpec {
  StateSpec(const char16_t* name = u"", float velocity = 0.0f, int32_t hidden = 0, float armor_front = 1.0f,
            std::vector<const logic::UnitWeaponInfo*> weapons = {})
      : name(name), velocity(velocity), hidden(hidden), armor_front(armor_front), weapons(std::move(weapons)) {}
  const char16_t* name;
  float velocity;
  int32_t hidden;
  float armor_front;
  std::vector<const logic::UnitWeaponInfo*> weapons;
};

// Deletes a test's own prototype the way the store deletes a copy: the choosers forget it first,
// since the next prototype may get its address.
struct ForgetAndDelete {
  void operator()(logic::UnitPrototype* unit) const {
    // No null check is needed, since unique_ptr calls its deleter only when it holds a pointer.
    logic::ForgetChosenStates(unit);
    delete unit;
  }
};
using OwnPrototype = std::unique_ptr<logic::UnitPrototype, ForgetAndDelete>;

// A prototype with the states, made the way the store makes one (never registered).
OwnPrototype Make(std::initializer_list<StateSpec> specs) {
  OwnPrototype unit(new logic::UnitPrototype());
  for (const StateSpec& spec : specs) {
    // The reference is good only until the next emplace_back, which may move the states, so it is
    // used within this round alone.
    logic::UnitStateInfo& state = unit->m_states.emplace_back();
    state.name = spec.name;
    state.velocity = spec.velocity;
    state.hidden = spec.hidden;
    state.armor_front = spec.armor_front;
    // The mount borrows the weapon. The test that made it must keep it alive for as long as the
    // prototype is used.
    for (const logic::UnitWeaponInfo* weapon : spec.weapons) state.m_weapons.emplace_back().m_pWeapon = weapon;
  }
  // This has to come after the states are filled in, because it works from them: the primary state
  // is chosen here, and a prototype without states would get a default one.
  unit->pvt_PostInit();
  return unit;
}

// A weapon of burst_shots x direct_damage_none firepower.
std::unique_ptr<logic::UnitWeaponInfo> Weapon(int32_t shots, int32_t damage) {
  auto weapon = std::make_unique<logic::UnitWeaponInfo>();
  weapon->burst_shots = shots;
  // Only the first entry of the damage table is set, so a weapon of 2 shots and 10 damage counts
  // as 20 firepower.
  weapon->direct_damage[0] = damage;
  return weapon;
}

constexpr Chooser kAll[] = {
    logic::UnitPrototype::getFastestStateIndex,          logic::UnitPrototype::getFastestArmouredStateIndex,
    logic::UnitPrototype::getFirstStateIndex,            logic::UnitPrototype::getMaxFirepowerStateIndex,
    logic::UnitPrototype::getMaxMovingFirepowerStateIndex, logic::UnitPrototype::getFlakStateIndex,
    logic::UnitPrototype::getRocketAttackStateIndex,     logic::UnitPrototype::getWaitingForTransportStateIndex,
    logic::UnitPrototype::getInTransportStateIndex,
};

TEST(UnitStateChoosers, EveryChooserGivesTheOnlyStateOfAOneStatePrototype) {
  const auto unit = Make({{u"FLAK", 5.0f}});
  // A chooser that looks for a name or a property the state lacks, such as InTransport here, still
  // answers 0, so callers get a valid index.
  for (Chooser choose : kAll) EXPECT_EQ(choose(unit.get(), true), 0);
}

TEST(UnitStateChoosers, EachRuleTakesItsBestStateAndTiesKeepTheLowerIndex) {
  const auto gun = Weapon(2, 10);     // 20
  const auto mg = Weapon(5, 3);       // 15
  const auto rocket = Weapon(1, 25);  // 25
  struct Case {
    const char* what;
    Chooser choose;
    // The arrays behind these lists live as long as cases does, because Case is an aggregate and
    // is filled in directly. With a constructor taking the list, they would be gone before the
    // loop reads them.
    std::initializer_list<StateSpec> states;
    int32_t expected;
  };
  // The firepower case sums to 20, 20 + 15 = 35 and 25, so b wins although c has the strongest
  // single weapon. In the moving case the 25 of b is passed over for its velocity of 0, and c with
  // 20 beats a with 15. In the armoured case b is fastest but its armour of 1 is too thin, while
  // the 1.5 of c is enough.
  const Case cases[] = {
      {"fastest", logic::UnitPrototype::getFastestStateIndex, {{u"a", 1.0f}, {u"b", 3.0f}, {u"c", 2.0f}}, 1},
      {"velocities 2.004 and 2.009 truncate to one score", logic::UnitPrototype::getFastestStateIndex,
       {{u"a", 1.0f}, {u"b", 2.004f}, {u"c", 2.009f}}, 1},
      {"fastest armoured passes over thin armour", logic::UnitPrototype::getFastestArmouredStateIndex,
       {{u"a", 1.0f, 0, 2.0f}, {u"b", 9.0f, 0, 1.0f}, {u"c", 4.0f, 0, 1.5f}}, 2},
      {"first", logic::UnitPrototype::getFirstStateIndex, {{u"a"}, {u"b", 9.0f}}, 0},
      {"firepower sums its weapons", logic::UnitPrototype::getMaxFirepowerStateIndex,
       {{u"a", 0, 0, 1, {gun.get()}}, {u"b", 0, 0, 1, {gun.get(), mg.get()}}, {u"c", 0, 0, 1, {rocket.get()}}}, 1},
      {"moving firepower passes over immobile states", logic::UnitPrototype::getMaxMovingFirepowerStateIndex,
       {{u"a", 1.0f, 0, 1, {mg.get()}}, {u"b", 0.0f, 0, 1, {rocket.get()}}, {u"c", 2.0f, 0, 1, {gun.get()}}}, 2},
      {"all immobile: every state scores -1", logic::UnitPrototype::getMaxMovingFirepowerStateIndex,
       {{u"a", 0.0f, 0, 1, {}}, {u"b", 0.0f, 0, 1, {rocket.get()}}}, 0},
      {"two InTransport: the first", logic::UnitPrototype::getInTransportStateIndex,
       {{u"Walk"}, {u"InTransport"}, {u"InTransport"}}, 1},
      {"state 0 WaitingForTransport cannot be beaten", logic::UnitPrototype::getWaitingForTransportStateIndex,
       {{u"WaitingForTransport"}, {u"WaitingForTransport"}}, 0},
      {"names are case-sensitive", logic::UnitPrototype::getFlakStateIndex, {{u"a"}, {u"flak"}, {u"FLAK"}}, 2},
      {"rocket attack", logic::UnitPrototype::getRocketAttackStateIndex, {{u"a"}, {u"Attack_Rocket"}}, 1},
  };
  for (const Case& c : cases) {
    // A new prototype for each case means that no answer remembered from an earlier case can be
    // returned.
    const auto unit = Make(c.states);
    EXPECT_EQ(c.choose(unit.get(), true), c.expected) << c.what;
  }
}

TEST(UnitStateChoosers, HiddenStatesArePassedOverButStateZeroAlwaysCounts) {
  const auto onlyFlakHidden = Make({{u"Walk"}, {u"FLAK", 0, 1}});
  // The only match is hidden and passed over, so the answer falls back to state 0, although its
  // name does not match.
  EXPECT_EQ(logic::UnitPrototype::getFlakStateIndex(onlyFlakHidden.get(), true), 0);
  const auto hiddenStart = Make({{u"FLAK", 0, 1}, {u"Walk"}});
  EXPECT_EQ(logic::UnitPrototype::getFlakStateIndex(hiddenStart.get(), true), 0);
}

// The answer is cached per prototype and skip-hidden flag: which caller asked first does not
// change what a later caller with the other flag gets.
TEST(UnitStateChoosers, EachSkipHiddenFlagKeepsItsOwnAnswerWhicheverCallerCameFirst) {
  const auto unit = Make({{u"Walk"}, {u"Attack_Rocket", 0, 1}});
  // With the flag off, the hidden state 1 is a candidate and wins by its name. With it on, state 1
  // is passed over and 0 is left.
  EXPECT_EQ(logic::UnitPrototype::getRocketAttackStateIndex(unit.get(), false), 1);
  EXPECT_EQ(logic::UnitPrototype::getRocketAttackStateIndex(unit.get(), true), 0);
  // Asking again after the other flag has been answered shows that the second answer did not
  // replace the first.
  EXPECT_EQ(logic::UnitPrototype::getRocketAttackStateIndex(unit.get(), false), 1);

  // The reverse order needs a prototype that has not been asked yet, since both answers for the
  // first one are already remembered.
  const auto other = Make({{u"Walk"}, {u"Attack_Rocket", 0, 1}});
  EXPECT_EQ(logic::UnitPrototype::getRocketAttackStateIndex(other.get(), true), 0);
  EXPECT_EQ(logic::UnitPrototype::getRocketAttackStateIndex(other.get(), false), 1);
  EXPECT_EQ(logic::UnitPrototype::getRocketAttackStateIndex(other.get(), true), 0);
}

TEST(UnitStateChoosers, ARemovedCopysSuccessorIsChosenForAfresh) {
  // Each round registers a modified copy with a fast third state, lets the chooser answer 2, then
  // removes it; the next round's copy has a single state. Whatever address the allocator gives it,
  // the answer must be its own.
  const auto source = Make({{u"a", 1.0f}, {u"b", 2.0f}, {u"c", 3.0f}});
  source->name = u"UnitStateChoosers source";
  source->m_baseName = source->name;
  const auto small = Make({{u"a", 1.0f}});
  small->name = u"UnitStateChoosers small";
  small->m_baseName = small->name;
  // One round need not give the successor the freed address, so the exchange is repeated. The
  // round number keeps the names of the copies distinct.
  for (int round = 0; round < 20; ++round) {
    logic::CloneStatus status{};
    const kv::kvString fastName = kv::kvString::FromUtf8("UnitStateChoosers fast " + std::to_string(round));
    // The copy belongs to this pointer until RegisterUnitPrototype takes it over by move. From
    // then on the store deletes it.
    std::unique_ptr<logic::UnitPrototype> fast(logic::CloneUnitPrototype(source.get(), fastName, status));
    ASSERT_EQ(status, logic::CloneStatus::kCopied);
    const logic::UnitPrototype* registered = logic::RegisterUnitPrototype(std::move(fast));
    // This call also puts the answer 2 into the cache. Without it there would be nothing stale for
    // the successor to pick up.
    ASSERT_EQ(logic::UnitPrototype::getFastestStateIndex(registered, true), 2);
    // The registered copy is deleted here, so its pointer must not be used below this line. The
    // source was never registered and stays usable for the next round.
    logic::RemoveModifiedPrototypes();

    const kv::kvString smallName = kv::kvString::FromUtf8("UnitStateChoosers small " + std::to_string(round));
    std::unique_ptr<logic::UnitPrototype> successor(logic::CloneUnitPrototype(small.get(), smallName, status));
    ASSERT_EQ(status, logic::CloneStatus::kCopied);
    const logic::UnitPrototype* next = logic::RegisterUnitPrototype(std::move(successor));
    // An answer left over from the first copy would be 2, an index outside the successor's single
    // state.
    EXPECT_EQ(logic::UnitPrototype::getFastestStateIndex(next, true), 0) << "round " << round;
    // Clearing up at the end of the round keeps the successor from staying in the store for later
    // rounds and tests.
    logic::RemoveModifiedPrototypes();
  }
}

}  // namespace
