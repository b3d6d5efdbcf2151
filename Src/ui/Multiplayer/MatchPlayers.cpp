/*
 * Hands the players to the current multiplayer game mode, holding the current-game lock over both
 * lookup and use.
 */
#include "ui/Multiplayer/MatchPlayers.h"

#include <atomic>

namespace {

std::atomic<MatchPlayers*> g_installed{nullptr};

// The current game mode as the multiplayer mode; the caller holds the current-game lock.
logic::LGameMultiplayer* CurrentMultiplayer() {
  return dynamic_cast<logic::LGameMultiplayer*>(logic::GetCurrentGame());
}

}  // namespace

bool MatchPlayers::Set(const std::vector<Player>& players) {
  logic::CurrentGameLock hold;
  logic::LGameMultiplayer* game = CurrentMultiplayer();
  if (game == nullptr) return false;
  game->SetPlayers(players);
  return true;
}

bool MatchPlayers::Clear() { return Set({}); }

// nullopt means that no multiplayer game is current, which a caller can tell from an empty list.
std::optional<kv::kvString> MatchPlayers::ProfileIds() {
  logic::CurrentGameLock hold;
  logic::LGameMultiplayer* game = CurrentMultiplayer();
  if (game == nullptr) return std::nullopt;
  return game->GetProfileIdList();
}

MatchPlayers& MatchPlayers::Current() {
  static MatchPlayers gameMode;
  MatchPlayers* installed = g_installed.load();
  return installed != nullptr ? *installed : gameMode;
}

// Only the pointer is kept, so the object must outlive its installation; null brings back the
// built-in one.
void MatchPlayers::Install(MatchPlayers* players) { g_installed.store(players); }
