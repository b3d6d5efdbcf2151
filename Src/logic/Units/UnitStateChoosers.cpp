// The state choosers of UnitPrototype: one selection procedure, instantiated once per scoring
// rule, each with its own cache of answers per prototype object.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "logic/Units/PrototypeData.h"
#include "logic/Units/UnitPrototype.h"

namespace logic {

namespace {

using Score = int64_t;
using ScoreRule = Score (*)(const UnitStateInfo& state);

// velocity x 100 truncated toward zero; values beyond the 32-bit range are held at its ends, NaN
// scores 0.
Score TruncatedSpeed(float velocity) {
  const float scaled = velocity * 100.0f;
  if (!(scaled == scaled)) return 0;
  if (scaled >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (scaled <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(scaled);
}

// Sum of burst_shots x direct_damage_none over the state's weapons.
Score Firepower(const UnitStateInfo& state) {
  Score sum = 0;
  for (const WeaponSetInfo& mount : state.m_weapons) {
    if (mount.m_pWeapon == nullptr) continue;
    sum += Score{mount.m_pWeapon->burst_shots} * Score{mount.m_pWeapon->direct_damage[0]};
  }
  return sum;
}

Score FastestScore(const UnitStateInfo& s) { return TruncatedSpeed(s.velocity); }
Score FastestArmouredScore(const UnitStateInfo& s) { return s.armor_front > 1.0f ? TruncatedSpeed(s.velocity) : 0; }
Score FirstScore(const UnitStateInfo&) { return 0; }
Score FirepowerScore(const UnitStateInfo& s) { return Firepower(s); }
Score MovingFirepowerScore(const UnitStateInfo& s) { return s.velocity <= 0.0f ? -1 : Firepower(s); }
Score FlakScore(const UnitStateInfo& s) { return s.name == u"FLAK" ? 1000 : 0; }
Score RocketAttackScore(const UnitStateInfo& s) { return s.name == u"Attack_Rocket" ? 1 : 0; }
Score WaitingForTransportScore(const UnitStateInfo& s) { return s.name == u"WaitingForTransport" ? 2147483647 : 0; }
Score InTransportScore(const UnitStateInfo& s) { return s.name == u"InTransport" ? 2147483647 : 0; }

// One chooser: its rule and its answers by prototype object and skip-hidden flag (an answer made
// without hidden states is no answer for a caller that counts them, and the other way round, so the
// answer never depends on which caller came first). The cache is only looked up and erased by key,
// never walked, so keying it by address gives the same answers on every machine.
struct Chooser {
  ScoreRule score;
  std::map<std::pair<const UnitPrototype*, bool>, int32_t> chosen;
};

enum ChooserId : uint32_t {
  kFastest,
  kFastestArmoured,
  kFirst,
  kMaxFirepower,
  kMaxMovingFirepower,
  kFlak,
  kRocketAttack,
  kWaitingForTransport,
  kInTransport,
  kChooserCount
};

Chooser* Choosers() {
  static Chooser choosers[kChooserCount] = {
      {FastestScore, {}},        {FastestArmouredScore, {}}, {FirstScore, {}},
      {FirepowerScore, {}},      {MovingFirepowerScore, {}}, {FlakScore, {}},
      {RocketAttackScore, {}},   {WaitingForTransportScore, {}}, {InTransportScore, {}},
  };
  return choosers;
}

int32_t Choose(ChooserId id, const UnitPrototype* prototype, bool skipHidden) {
  if (prototype == nullptr || prototype->m_states.empty()) return 0;
  Chooser& chooser = Choosers()[id];
  const auto key = std::make_pair(prototype, skipHidden);
  const auto held = chooser.chosen.find(key);
  if (held != chooser.chosen.end()) return held->second;
  const std::vector<UnitStateInfo>& states = prototype->m_states;
  int32_t best = 0;
  Score bestScore = chooser.score(states[0]);  // state 0 counts even when hidden
  for (size_t i = 1; i < states.size(); ++i) {
    if (skipHidden && states[i].hidden != 0) continue;
    const Score score = chooser.score(states[i]);
    if (score > bestScore) {
      best = static_cast<int32_t>(i);
      bestScore = score;
    }
  }
  chooser.chosen.emplace(key, best);
  return best;
}

}  // namespace

void ForgetChosenStates(const UnitPrototype* prototype) {
  for (uint32_t id = 0; id < kChooserCount; ++id)
    for (const bool skipHidden : {false, true}) Choosers()[id].chosen.erase(std::make_pair(prototype, skipHidden));
}

void ForgetAllChosenStates() {
  for (uint32_t id = 0; id < kChooserCount; ++id) Choosers()[id].chosen.clear();
}

int32_t UnitPrototype::getFastestStateIndex(const UnitPrototype* p, bool skipHidden) {
  return Choose(kFastest, p, skipHidden);
}
int32_t UnitPrototype::getFastestArmouredStateIndex(const UnitPrototype* p, bool skipHidden) {
  return Choose(kFastestArmoured, p, skipHidden);
}
int32_t UnitPrototype::getFirstStateIndex(const UnitPrototype* p, bool skipHidden) {
  return Choose(kFirst, p, skipHidden);
}
int32_t UnitPrototype::getMaxFirepowerStateIndex(const UnitPrototype* p, bool skipHidden) {
  return Choose(kMaxFirepower, p, skipHidden);
}
int32_t UnitPrototype::getMaxMovingFirepowerStateIndex(const UnitPrototype* p, bool skipHidden) {
  return Choose(kMaxMovingFirepower, p, skipHidden);
}
int32_t UnitPrototype::getFlakStateIndex(const UnitPrototype* p, bool skipHidden) {
  return Choose(kFlak, p, skipHidden);
}
int32_t UnitPrototype::getRocketAttackStateIndex(const UnitPrototype* p, bool skipHidden) {
  return Choose(kRocketAttack, p, skipHidden);
}
int32_t UnitPrototype::getWaitingForTransportStateIndex(const UnitPrototype* p, bool skipHidden) {
  return Choose(kWaitingForTransport, p, skipHidden);
}
int32_t UnitPrototype::getInTransportStateIndex(const UnitPrototype* p, bool skipHidden) {
  return Choose(kInTransport, p, skipHidden);
}

}  // namespace logic
