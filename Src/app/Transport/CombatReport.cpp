/*
 * Collects the result of one match and turns it into a single XML text. The game record and the
 * players are stored independently, while a unit can only be attached to a player already in the
 * map. WriteXml walks the players and their units in one pass under the report's lock, so
 * SetPlayer and AddUnit on another thread cannot change the map midway.
 */
#include "app/Transport/CombatReport.h"

#include <string_view>
#include <utility>

#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Log/kvLog.h"

namespace gs {

namespace {

bool IsUnitNameCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

// An empty name passes, as the loop finds nothing to reject.
bool IsUnitName(const kv::kvString& name) {
  for (const char16_t c : name)
    if (!IsUnitNameCharacter(c)) return false;
  return true;
}

// An attribute value between double quotes: the characters that would end or break it as
// character references, every other one as it is.
void AppendAttribute(kv::kvString& out, const kv::kvString& value) {
  // An apostrophe needs no reference because WriteXml puts every attribute value in double quotes.
  for (const char16_t c : value) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out += c; break;
    }
  }
}

}  // namespace

bool CombatReport::SetGame(const GameInfo& game) {
  m_game = game;
  return true;
}

bool CombatReport::SetPlayer(uint32_t profileId, const PlayerInfo& player) {
  LocableGuard hold(this, true);
  PlayerInfo& entry = m_players[profileId];
  // The assignment below copies the whole record, units included, so the stored units are moved
  // aside first and put back after it; the units in the argument are dropped.
  std::vector<UnitInfo> units = std::move(entry.units);
  entry = player;
  entry.units = std::move(units);
  return true;
}

bool CombatReport::AddUnit(uint32_t profileId, const UnitInfo& unit) {
  LocableGuard hold(this, true);
  const auto found = m_players.find(profileId);
  if (found == m_players.end()) return false;
  found->second.units.push_back(unit);
  return true;
}

void CombatReport::GetPlayerIds(std::vector<uint32_t>& ids) const {
  ids.clear();
  ids.reserve(m_players.size());
  for (const auto& [id, player] : m_players) ids.push_back(id);
}

kv::kvString CombatReport::WriteXml() {
  LocableGuard hold(this, true);
  kv::kvString xml(u"<root>");
  xml += kv::kvString::Format(u"<Game Time=\"%d\" ScriptVictory=\"%d\" CPCount=\"%d\" Map=\"", m_game.time,
                              m_game.scriptVictory ? 1 : 0, m_game.cpCount);
  AppendAttribute(xml, m_game.map);
  xml += u"\" FileVersion=\"";
  AppendAttribute(xml, kv::kvCommandLine::Instance().GetBuild());
  xml += u'"';
  if (m_game.hasLastCrc) xml += kv::kvString::Format(u" LastCRC=\"%u\"", m_game.lastCrc);
  xml += u"/>";
  for (const auto& [id, player] : m_players) {
    // The id is printed as signed: 4294967295 is written as -1, though it comes last in the map's
    // unsigned order.
    xml += kv::kvString::Format(u"<Player ProfileID=\"%d\" Place=\"%d\" Army=\"", static_cast<int32_t>(id),
                                player.place);
    AppendAttribute(xml, player.army);
    xml += kv::kvString::Format(
        u"\" TeamID=\"%d\" CPLost=\"%d\" CPCaptured=\"%d\" SpendMoney=\"%d\" RaiseMoney=\"%d\" KilledAllies=\"%d\" "
        u"KilledOwn=\"%d\"",
        player.teamId, player.cpLost, player.cpCaptured, player.spendMoney, player.raiseMoney, player.killedAllies,
        player.killedOwn);
    if (player.units.empty()) {
      xml += u"/>";
      continue;
    }
    xml += u"><Units>";
    for (const UnitInfo& unit : player.units) {
      if (!IsUnitName(unit.name)) {
        kv::kvLog::Error(u"Incorrect unit name for the combat report: %s", unit.name.c_str());
        // If every unit is left out, the player still gets an empty Units element, as its opening
        // tag is already written.
        continue;
      }
      // The prefix u_ lets a class name start with a digit or "-", which an XML element name may
      // not.
      xml += kv::kvString::Format(u"<u_%s ClassID=\"%d\" Killed=\"%d\" Lost=\"%d\" Deployed=\"%d\"/>",
                                  unit.name.c_str(), unit.classId, unit.killed, unit.lost, unit.deployed);
    }
    xml += u"</Units></Player>";
  }
  xml += u"</root>";
  return xml;
}

}  // namespace gs
