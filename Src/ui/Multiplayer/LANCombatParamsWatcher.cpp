/*
 * Lobby state reaches the battle parameters here by two paths: stage keys go one by one through
 * onStageKey, while the clients' rows replace the whole combatant map. The constructor takes both
 * readings itself and then adds the listeners that repeat them on lobby events, a key event
 * applying just the key it names.
 */
#include "ui/Multiplayer/LANCombatParamsWatcher.h"

#include <map>
#include <vector>

#include "online/Online/gsEngine.h"
#include "online/Online/gsLobbyClient.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/LanStageSupport.h"
#include "ui/Multiplayer/UISlotsContainer.h"
#include "zorez/Text/NumberText.h"

LANCombatParamsWatcher::LANCombatParamsWatcher(int32_t queue) : m_nQueue(queue) {
  SetName(this, kv::kvString(kName));
  readStageKeys();
  rebuildCombatants();
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    engine->GetLobbyClient();
  }
  ListenToLobby(this, u"KeyUpdated", &LANCombatParamsWatcher::OnKeyUpdated);
  ListenToLobby(this, u"ClientsUpdated", &LANCombatParamsWatcher::rebuildCombatants);
}

LANCombatParamsWatcher::~LANCombatParamsWatcher() { Unregister(); }

void LANCombatParamsWatcher::OnKeyUpdated() {
  const kv::kvDataStorage payload = CurrentLobbyPayload(m_nQueue);
  const kv::kvString key = payload.Get(u"key");
  if (!key.empty()) onStageKey(key, payload.Get(u"value"));
}

void LANCombatParamsWatcher::readStageKeys() {
  // Copied under the locks, applied outside them.
  std::map<kv::kvString, kv::kvString> keys;
  WithLobbyClient([&keys](gs::Engine&, gs::LobbyClient& lobby) {
    // A negative session leaves the map empty, so the loop below applies nothing.
    if (lobby.GetSession() < 0) return false;
    gs::LocableGuard table(lobby);
    if (const gs::KeysManager* values = lobby.GetKeys()) keys = values->Values();
    return true;
  });
  for (const auto& [key, value] : keys) onStageKey(key, value);
}

void LANCombatParamsWatcher::rebuildCombatants() {
  logic::COMBAT_PARAMS* params = GetCombatParams();
  if (params == nullptr) return;
  ReadLobbyClients([params](gs::Engine&, gs::LobbyClient&, const gs::LobbyClientTable& clients) {
    // Cleared only once a client table is at hand; without one the previous combatants stay.
    params->combatants.clear();
    for (const auto& [uid, client] : clients) {
      const kv::kvString* row = client.keys.Find(kv::kvString(UISlotsContainer::kRowKey));
      if (row == nullptr) continue;
      // The client's own word: a value naming no row is no seat.
      const int32_t r = kv::ParseLeadingInt32(*row);
      // The comparison with the formatted number refuses texts that merely begin with a row: "2x"
      // and "02" both differ from "2".
      if (r < 0 || r >= GetMaxSlotCount() || *row != kv::kvString::Format(u"%d", r)) continue;
      // When two clients name the same row, the later one in the table's order takes it.
      params->combatants[r] = uid;
    }
    return true;
  });
}
