/*
 * Does the recurring work of a battle and puts its evaluations into the queue. The unit passes
 * walk a copied list of ids and look each unit up again, so a removal during a pass cannot
 * invalidate the loop. They keep nothing between runs: what they need comes from the combat state,
 * and idle commands leave through the command queue. The saver keeps an interval and a
 * process-wide counter.
 */
#include "logic/Combat/PeriodicEvaluations.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "app/Random/Random.h"
#include "zorez/Resource/kvFileStream_RM.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Stream/kvFileStream_FS.h"
#include "zorez/Stream/kvStream.h"

namespace logic {

namespace eval {

namespace {

// The ids of the unit table in ascending order, taken before a pass that may remove units.
std::vector<int32_t> UnitIds(const CombatState& state) {
  std::vector<int32_t> ids;
  for (auto it = state.m_units.begin(); it != state.m_units.end(); ++it) ids.push_back(it.id());
  return ids;
}

}  // namespace

void UnitWeaponsUpdater::Run(CombatState& state) {
  for (int32_t id : UnitIds(state))
    if (Unit* unit = state.GetUnit(id)) unit->updateWeapons(state, kPeriod);
}

// Damage is processed before the hit points are checked, so a unit it brings to 0 leaves in this
// same pass.
void DeadsCollector::Run(CombatState& state) {
  state.ProcessDamages();
  for (int32_t id : UnitIds(state)) {
    const Unit* unit = state.GetUnit(id);
    if (unit != nullptr && unit->m_HP <= 0) state.RemoveUnit(id);
  }
  state.PropagateMapEntityDamage();
}

void IDLEUpdater::Run(CombatState& state) {
  for (int32_t id : UnitIds(state)) {
    Unit* unit = state.GetUnit(id);
    if (unit == nullptr) continue;
    if ((unit->getPrototype()->unit_class & kIdleClassBit) == 0 || !unit->isUnrestricted(8)) continue;
    if (!unit->isAtTrafficDestination()) continue;
    const dsp::cmd::IdleBase* pattern = unit->getPrototype()->m_pIdle.get();
    // Cloned because the id and delay are written into the command, while the prototype's pattern
    // must stay unchanged. A prototype without a pattern gets a plain IdleBase.
    std::unique_ptr<dsp::CmdBase> command(pattern != nullptr ? pattern->Clone() : new dsp::cmd::IdleBase());
    // A draw of 0.5 gives a delay of 250 ms: the unit is then restricted for 1750 ms, and a second
    // draw of 4000 bars idling for 4250 ms.
    const float scaled = state.GetRandomFloat() * static_cast<float>(kPeriod);
    const int32_t delay = static_cast<int32_t>(scaled);
    if (auto* idle = dynamic_cast<dsp::cmd::IdleBase*>(command.get())) {
      idle->m_LogicalID = id;
      idle->m_DelayTime = delay;
    }
    // The fields are filled in before this, since release gives up the pointer.
    dsp::CmdQueue::getInstance()->PushLocked(command.release());
    unit->restrictFor(15, delay + 1500);
    unit->restrictFor(8, state.m_random->Next(18500) + delay);
  }
}

int32_t& pvt_CombatStateSaver::SaveCounter() {
  static int32_t counter = 0;
  return counter;
}

void pvt_CombatStateSaver::Serialize(kv::Archive& ar) {
  ar.BaseClass<Evaluation>(*this);
  // Despite its name this is the interval that GetPeriod returns, not a point in time.
  ar.Member("m_NextRun", m_NextRun);
}

void pvt_CombatStateSaver::Run(CombatState& state) {
  // Reads the counter at each call, so raising it yields another name: at time 1500,
  // replay/eq_001500_0.bin, then replay/eq_001500_1.bin.
  auto name = [&state] {
    char text[64];
    std::snprintf(text, sizeof(text), "replay/eq_%06d_%d.bin", state.GetTime(), SaveCounter());
    return std::string(text);
  };
  // A name is taken when the resource manager can open it, or the file system holds it.
  auto taken = [](const std::string& path) {
    kv::kvFileStream_RM resource;
    kv::kvFileStream_FS file;
    return resource.Open(kv::kvString::FromNarrow(path.c_str()), kv::kvOpenRead) || file.OpenUtf8(path, kv::kvOpenRead);
  };
  std::string path = name();
  while (taken(path)) {
    ++SaveCounter();
    path = name();
  }
  kv::kvFileStream_FS file;
  if (!file.OpenUtf8(path, kv::kvOpenWrite | kv::kvOpenCreate)) return;
  state.WriteToStream(&file);
}

}  // namespace eval

void AddPeriodicEvaluations(EvaluationQueue& queue) {
  queue.Add(std::make_unique<eval::UnitWeaponsUpdater>());
  queue.Add(std::make_unique<eval::DeadsCollector>());
  queue.Add(std::make_unique<eval::IDLEUpdater>());
  const int32_t every = kv::kvEnvironmentVariables::getInstance()->GetInt(u"save_cs_every", -1);
  if (every > 0) queue.Add(std::make_unique<eval::pvt_CombatStateSaver>(every));
}

}  // namespace logic
