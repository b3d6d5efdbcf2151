/*
 * Keeps the game screen's slot and combatant maps in step with the staging room. The constructor
 * first applies the present state, then asks for the keys to be watched and finally listens. After
 * that a room key event changes one entry through onStageKey, while a players event rebuilds both
 * player maps from scratch.
 */
#include "ui/Multiplayer/InetCombatParamsWatcher.h"

#include <utility>
#include <vector>

#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/InetStagingSupport.h"
#include "ui/Multiplayer/PeerReads.h"
#include "ui/Multiplayer/UIMultiplayerGame.h"
#include "ui/Multiplayer/UISlotsContainer.h"

namespace {

constexpr int32_t kStaging = gs::PeerWrapper::kStagingRoom;

}  // namespace

InetCombatParamsWatcher::InetCombatParamsWatcher(int32_t queue) : m_nQueue(queue) {
  SetName(this, kv::kvString(kName));
  readStageKeys();
  rebuildCombatants();
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    if (gs::PeerWrapper* peer = engine->GetPeerWrapper()) {
      gs::LocableGuard own(*peer);
      for (int32_t row = 0; row < GetMaxSlotCount(); ++row) {
        peer->WatchRoomKey(kStaging, kv::kvString::Format(u"%s%d", kSlotStatusKey, row).c_str());
        peer->WatchRoomKey(kStaging, kv::kvString::Format(u"%s%d", kRaceKey, row).c_str());
      }
      peer->WatchPlayerKey(kStaging, UISlotsContainer::kRowKey);
    }
  }
  ListenToOwnPeer(this, u"RoomKeyUpdated", &InetCombatParamsWatcher::OnRoomKeyUpdated);
  ListenToOwnPeer(this, u"PlayersUpdated", &InetCombatParamsWatcher::OnPlayersUpdated);
}

// Stops the events while the handlers' object is still whole.
InetCombatParamsWatcher::~InetCombatParamsWatcher() { Unregister(); }

void InetCombatParamsWatcher::readStageKeys() {
  for (const auto& [key, value] : StagingRoomKeys()) onStageKey(key, value);
}

void InetCombatParamsWatcher::rebuildCombatants() {
  // Nicks and numbers are copied out under the locks, so the screen can be changed after they are
  // released.
  std::vector<std::pair<kv::kvString, int32_t>> seats;
  const bool read = ReadPeer([&seats](gs::PeerWrapper& peer) {
    const std::vector<gs::PeerPlayer>* players = nullptr;
    // 3 is the result that stands for a complete player list here; with any other the maps stay as
    // they are.
    if (peer.GetRoomPlayers(kStaging, &players) != 3 || players == nullptr) return false;
    for (const gs::PeerPlayer& player : *players) {
      const auto found = player.keys.find(kv::kvString(UISlotsContainer::kRowKey));
      if (found == player.keys.end()) continue;
      int32_t number = 0;
      // A text without a number reads as 0, so "abc" seats its player in row 0; only a number that
      // cannot be parsed skips the player.
      if (ReadKeyDecimal(found->second, number)) seats.emplace_back(player.nick, number);
    }
    return true;
  });
  UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance();
  if (!read || screen == nullptr) return;
  // Cleared only once the read has succeeded and a screen exists, which also makes GetCombatParams
  // non-null below.
  screen->m_SlotPlayers.clear();
  logic::COMBAT_PARAMS* params = GetCombatParams();
  params->combatants.clear();
  for (const auto& [nick, number] : seats) {
    screen->m_SlotPlayers[number] = nick;
    // The slot map takes any number, the combatants only real rows: -1 enters the first map and
    // not the second.
    if (number >= 0 && number < GetMaxSlotCount()) params->combatants[number] = nick;
  }
}

void InetCombatParamsWatcher::OnRoomKeyUpdated() {
  kv::kvDataStorage payload;
  // Fails for an event of another sender, which must not change this stage.
  if (!ReadOwnPeerPayload(m_nQueue, payload)) return;
  const kv::kvString key = payload.Get(u"key");
  if (!key.empty()) onStageKey(key, payload.Get(u"value"));
}

void InetCombatParamsWatcher::OnPlayersUpdated() {
  kv::kvDataStorage payload;
  // A payload without "room" counts as no room and is ignored; other rooms report their players
  // through the same event.
  if (ReadOwnPeerPayload(m_nQueue, payload) && payload.GetInt(u"room", gs::PeerWrapper::kNoRoom) == kStaging)
    rebuildCombatants();
}
