#include "dsp/Display/HeadlessBattleReport.h"

#include <cstdio>

#include "dsp/Commands/ComputerOpponentCommands.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/ReinforcementCommands.h"
#include "dsp/Commands/TransportCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "platform/System/Terminal.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

HeadlessBattleReport::HeadlessBattleReport()
    : m_terminal([](const std::string& line) {
        if (platform::StandardOutputIsTerminal()) platform::WriteStandardOutput(line);
      }) {}

void HeadlessBattleReport::Show(const std::string& line) const {
  if (m_terminal) m_terminal(line + "\n");
}

std::string HeadlessBattleReport::TimeStamp(int32_t battleTimeMs) {
  if (battleTimeMs < 0) return std::string();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%d.%d s] ", static_cast<int>(battleTimeMs / 1000),
                static_cast<int>(battleTimeMs % 1000 / 100));
  return stamp;
}

void HeadlessBattleReport::Reset() {
  m_units.clear();
  m_companyLiving.clear();
  m_sideLiving.clear();
  m_companySide.clear();
  m_aboard.clear();
  m_houses.clear();
  m_groupActions.clear();
  m_lastTally = -1.0f;
}

void HeadlessBattleReport::Observe(const CmdBase& command) {
  if (const auto* create = dynamic_cast<const cmd::Create*>(&command)) {
    if (create->m_zLogicalID < 0 || m_units.count(create->m_zLogicalID) != 0) return;
    m_units[create->m_zLogicalID] = {create->m_zLogicalCompanyID, create->m_zLogicalCombatantID};
    ++m_companyLiving[create->m_zLogicalCompanyID];
    ++m_sideLiving[create->m_zLogicalCombatantID];
    m_companySide[create->m_zLogicalCompanyID] = create->m_zLogicalCombatantID;
    return;
  }
  if (dynamic_cast<const cmd::DestroyMapEntity*>(&command) != nullptr) return;
  const std::string stamp = TimeStamp(command.m_queuedAtBattleTime);
  if (const auto* destroy = dynamic_cast<const cmd::DestroyBase*>(&command)) {
    UnitGone(destroy->m_zLogicalID, stamp);
    return;
  }
  if (const auto* gone = dynamic_cast<const cmd::Disappear*>(&command)) {
    for (int32_t unit : gone->m_listDisappearingUnits) UnitGone(unit, stamp);
    return;
  }
  if (const auto* arrival = dynamic_cast<const cmd::CallReinforcement*>(&command)) {
    kv::kvLog::Message(u"Battle: %Sreinforcements of side %d arrive at (%.0f, %.0f)", stamp.c_str(),
                       arrival->m_combatantID, static_cast<double>(arrival->m_point[0]),
                       static_cast<double>(arrival->m_point[1]));
    return;
  }
  if (const auto* loading = dynamic_cast<const cmd::TransportLoading*>(&command)) {
    Boarded(loading->m_nTrailedLogicalUnitID, loading->m_nTransportLogicalUnitID, loading->m_bEntryPassenger, stamp);
    return;
  }
  if (const auto* leaving = dynamic_cast<const cmd::TransportLeaving*>(&command)) {
    Unloaded(leaving->m_nTrailedLogicalUnitID, leaving->m_nTransportLogicalUnitID, stamp);
    return;
  }
  if (const auto* action = dynamic_cast<const cmd::ComputerGroupAction*>(&command)) {
    GroupAction(*action, stamp);
    return;
  }
  if (const auto* fort = dynamic_cast<const cmd::UpdateFortState*>(&command)) {
    if (!fort->m_bOccupied || fort->m_CompanyID < 0) {
      m_houses.erase(fort->m_nMELogicID);
      return;
    }
    const auto held = m_houses.find(fort->m_nMELogicID);
    if (held != m_houses.end() && held->second == fort->m_CompanyID) return;  // the same company again
    m_houses[fort->m_nMELogicID] = fort->m_CompanyID;
    const auto side = m_companySide.find(fort->m_CompanyID);
    Moment(stamp, "company " + std::to_string(fort->m_CompanyID) +
                      (side == m_companySide.end() ? std::string() : " of side " + std::to_string(side->second)) +
                      " occupies house " + std::to_string(fort->m_nMELogicID));
    return;
  }
  if (const auto* outcome = dynamic_cast<const cmd::GUI_ShowGameStatusDialog*>(&command)) {
    // The neutral combatant every battle holds is no side of the fight: it shares the deciding
    // side's result only because it counts nobody as its enemy.
    if (outcome->raceName == u"neutral") return;
    const char* result = outcome->isGameAborted ? "the battle was aborted"
                         : outcome->isVictory   ? "won"
                                                : "lost";
    const std::string at = TimeStamp(outcome->gameTime);
    kv::kvLog::Message(u"Battle: %Sside %d %S", at.c_str(), outcome->combatantID, result);
    Show(at + "side " + std::to_string(outcome->combatantID) + " " + result);
  }
}

void HeadlessBattleReport::Moment(const std::string& stamp, const std::string& what) const {
  kv::kvLog::Message(u"Battle: %S%S", stamp.c_str(), what.c_str());
  Show(stamp + what);
}

bool HeadlessBattleReport::CompanyAboard(int32_t company, int32_t vehicle, int32_t except) const {
  for (const auto& [passenger, ride] : m_aboard) {
    if (passenger == except || ride.vehicle != vehicle) continue;
    const auto unit = m_units.find(passenger);
    if (unit != m_units.end() && unit->second.company == company) return true;
  }
  return false;
}

void HeadlessBattleReport::Boarded(int32_t passenger, int32_t vehicle, bool inside, const std::string& stamp) {
  const auto unit = m_units.find(passenger);
  if (unit == m_units.end()) return;
  const auto before = m_aboard.find(passenger);
  if (before != m_aboard.end() && before->second.vehicle == vehicle) return;  // the same ride shown again
  m_aboard[passenger] = {vehicle, inside};
  const UnitRecord record = unit->second;
  if (CompanyAboard(record.company, vehicle, passenger)) return;
  Moment(stamp, "company " + std::to_string(record.company) + " of side " + std::to_string(record.side) +
                    (inside ? " boards vehicle " : " is towed by vehicle ") + std::to_string(vehicle));
}

void HeadlessBattleReport::Unloaded(int32_t passenger, int32_t vehicle, const std::string& stamp) {
  const auto ride = m_aboard.find(passenger);
  if (ride == m_aboard.end() || ride->second.vehicle != vehicle) return;
  const bool inside = ride->second.inside;
  m_aboard.erase(ride);
  const auto unit = m_units.find(passenger);
  if (unit == m_units.end()) return;
  const UnitRecord record = unit->second;
  if (CompanyAboard(record.company, vehicle, passenger)) return;
  Moment(stamp, "company " + std::to_string(record.company) + " of side " + std::to_string(record.side) +
                    (inside ? " unloads from vehicle " : " is unhooked from vehicle ") + std::to_string(vehicle));
}

void HeadlessBattleReport::GroupAction(const cmd::ComputerGroupAction& action, const std::string& stamp) {
  const ActionSaid said{action.m_kind, action.m_target, action.m_point[0], action.m_point[1]};
  auto [last, first] = m_groupActions.try_emplace({action.m_combatantID, action.m_companies}, said);
  if (!first && last->second == said) return;  // the same again (a guard runs every step)
  last->second = said;
  std::string what = "computer group of side " + std::to_string(action.m_combatantID) + " (compan";
  what += action.m_companies.size() == 1 ? "y" : "ies";
  const char* separator = " ";
  for (int32_t company : action.m_companies) {
    what += separator + std::to_string(company);
    separator = ", ";
  }
  what += std::string(") takes an action: ") + cmd::ComputerGroupAction::KindName(action.m_kind);
  char detail[64] = "";
  if (action.m_kind == cmd::ComputerGroupAction::kAttack && action.m_target >= 0)
    std::snprintf(detail, sizeof detail, " company %d", static_cast<int>(action.m_target));
  else if (action.m_kind == cmd::ComputerGroupAction::kGuardZone)
    std::snprintf(detail, sizeof detail, " %d", static_cast<int>(action.m_target));
  else if (action.m_point[0] != -10000.0f || action.m_point[1] != -10000.0f)
    std::snprintf(detail, sizeof detail, " to (%.0f, %.0f)", static_cast<double>(action.m_point[0]),
                  static_cast<double>(action.m_point[1]));
  Moment(stamp, what + detail);
}

void HeadlessBattleReport::UnitGone(int32_t unit, const std::string& stamp) {
  const auto found = m_units.find(unit);
  if (found == m_units.end()) return;
  const UnitRecord record = found->second;
  m_units.erase(found);
  m_aboard.erase(unit);
  const int32_t companyLeft = --m_companyLiving[record.company];
  const int32_t sideLeft = --m_sideLiving[record.side];
  kv::kvLog::Message(u"Battle: %Sunit %d of company %d (side %d) destroyed", stamp.c_str(), unit, record.company,
                     record.side);
  if (companyLeft > 0) return;
  m_companyLiving.erase(record.company);
  kv::kvLog::Message(u"Battle: %Scompany %d of side %d destroyed", stamp.c_str(), record.company, record.side);
  char line[96];
  std::snprintf(line, sizeof line, "company %d of side %d destroyed (side %d has %d units left)",
                static_cast<int>(record.company), static_cast<int>(record.side), static_cast<int>(record.side),
                static_cast<int>(sideLeft));
  Show(stamp + line);
}

void HeadlessBattleReport::Tick(float nowSeconds) {
  if (m_units.empty() && m_lastTally < 0.0f) return;
  if (m_lastTally < 0.0f) {
    m_lastTally = nowSeconds;
    return;
  }
  if (nowSeconds - m_lastTally < kTallySeconds) return;
  m_lastTally = nowSeconds;
  std::string line = "living units:";
  const char* separator = " ";
  for (const auto& [side, living] : m_sideLiving) {
    line += separator + ("side " + std::to_string(side)) + " " + std::to_string(living);
    separator = ", ";
  }
  Show(line);
}

}  // namespace dsp
