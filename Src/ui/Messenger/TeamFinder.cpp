/*
 * Derives team membership from room and player keys: Refresh takes the team size from the room's
 * scenario, and the queries divide a player's slot by it.
 */
#include "ui/Messenger/TeamFinder.h"

#include "online/Online/gsEngine.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/Catalogue/ScenarioCatalogue.h"
#include "zorez/Text/NumberText.h"

bool TeamFinder::IsActive() { return !GetRoomKey(u"MN").empty(); }

void TeamFinder::Refresh() {
  if (!IsActive()) return;
  const int32_t size = GetGameTypePlayersPerTeam(GetScenarioGameType(GetRoomKey(u"MN")));
  if (size == m_nTeamSize) return;
  // Stored before the call, so OnTeamSizeChanged already sees the new size.
  m_nTeamSize = size;
  OnTeamSizeChanged();
}

int32_t TeamFinder::GetPlayerTeam(const char16_t* nick) {
  if (m_nTeamSize == 0 || nick == nullptr) return -1;
  const kv::kvString slotText = GetPlayerKey(nick, u"Cbt");
  int32_t slot = 0;
  // A slot comes from another copy: a text that is no slot number places nobody.
  if (slotText.empty() || !kv::TryParseLeadingInt32(slotText, slot) || slot < 0) return -1;
  // Slots count from zero in blocks of one team: with a size of 4, slot 3 gives team 0 and slot 5
  // gives team 1.
  return slot / m_nTeamSize;
}

int32_t TeamFinder::GetMyTeam() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return -1;
  // The local player is looked up by unique id, passed where GetPlayerTeam takes a nick.
  const kv::kvString uid = engine->GetUniqueId();
  return GetPlayerTeam(uid.c_str());
}

int32_t TeamFinder::CountOnMyTeam(const std::vector<kv::kvString>& nicks) {
  const int32_t myTeam = GetMyTeam();
  int32_t mates = 0;
  for (const kv::kvString& nick : nicks)
    if (GetPlayerTeam(nick.c_str()) == myTeam) ++mates;
  return mates;
}
