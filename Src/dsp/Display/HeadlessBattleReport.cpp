#include "dsp/Display/HeadlessBattleReport.h"

#include <cstdio>

#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/ReinforcementCommands.h"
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
  m_lastTally = -1.0f;
}

void HeadlessBattleReport::Observe(const CmdBase& command) {
  if (const auto* create = dynamic_cast<const cmd::Create*>(&command)) {
    if (create->m_zLogicalID < 0 || m_units.count(create->m_zLogicalID) != 0) return;
    m_units[create->m_zLogicalID] = {create->m_zLogicalCompanyID, create->m_zLogicalCombatantID};
    ++m_companyLiving[create->m_zLogicalCompanyID];
    ++m_sideLiving[create->m_zLogicalCombatantID];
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

void HeadlessBattleReport::UnitGone(int32_t unit, const std::string& stamp) {
  const auto found = m_units.find(unit);
  if (found == m_units.end()) return;
  const UnitRecord record = found->second;
  m_units.erase(found);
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
