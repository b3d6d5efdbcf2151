/*
 * Two constant tables hold everything here, and the position of an entry is the number callers use
 * for it. TypeOf and StatusOf do the range checks for the getters, so an index outside a table
 * gives a fallback and never reads past the end.
 */
#include "ui/Multiplayer/Catalogue/GameTypes.h"

#include <iterator>
#include <string_view>

#include "app/Localization/Localization.h"

namespace {

struct GameType {
  int32_t teams;
  int32_t playersPerTeam;
};
// Index 1 is {2, 2}: its text key ends in T2P2 and it needs 4 slots.
constexpr GameType kGameTypes[] = {{2, 1}, {2, 2}};

struct SlotStatus {
  const char16_t* name;
  const char16_t* mode;
};
// Entries must keep their places: IsAiSlotStatus relies on the computer players being 2 to 4, and
// a sixth entry would take the number 5, which is kSlotStatusNone.
constexpr SlotStatus kSlotStatuses[] = {{u"SLOT_OPENED", u""},
                                        {u"SLOT_CLOSED", u"neutral"},
                                        {u"SLOT_AI_EASY", u"ai_easy"},
                                        {u"SLOT_AI_MEDIUM", u"ai_medium"},
                                        {u"SLOT_AI_HARD", u"ai_hard"}};
constexpr const char16_t* kUnknown = u"UNKNOWN";

GameType TypeOf(int32_t gameType) {
  // Zero teams and players make GetGameTypeText look up the key ending in T0P0 for an unknown
  // type.
  if (gameType < 0 || gameType >= static_cast<int32_t>(std::size(kGameTypes))) return {0, 0};
  return kGameTypes[gameType];
}

const SlotStatus* StatusOf(int32_t status) {
  if (status < 0 || status >= static_cast<int32_t>(std::size(kSlotStatuses))) return nullptr;
  return &kSlotStatuses[status];
}

}  // namespace

kv::kvString GetGameTypeText(int32_t gameType) {
  const GameType type = TypeOf(gameType);
  return app::Localize(kv::kvString::Format(u"MULTIPLAYER_GAME_TYPE_T%dP%d", type.teams, type.playersPerTeam));
}

int32_t GetMaxSlotCount() {
  int32_t most = 0;
  for (const GameType& type : kGameTypes)
    if (type.teams * type.playersPerTeam > most) most = type.teams * type.playersPerTeam;
  return most;
}

int32_t GetGameTypeTeams(int32_t gameType) { return TypeOf(gameType).teams; }

int32_t GetGameTypePlayersPerTeam(int32_t gameType) { return TypeOf(gameType).playersPerTeam; }

const char16_t* GetSlotStatusName(int32_t status) {
  const SlotStatus* entry = StatusOf(status);
  return entry != nullptr ? entry->name : kUnknown;
}

const char16_t* GetSlotModeName(int32_t status) {
  const SlotStatus* entry = StatusOf(status);
  return entry != nullptr ? entry->mode : kUnknown;
}

int32_t ParseSlotMode(const char16_t* text) {
  // A string view must not be built from null, so this test comes first.
  if (text == nullptr) return kSlotStatusNone;
  const std::u16string_view mode(text);
  for (size_t i = 0; i < std::size(kSlotStatuses); ++i)
    if (mode == kSlotStatuses[i].mode) return static_cast<int32_t>(i);
  // "UNKNOWN", which GetSlotModeName gives for status 5, is in no entry and so parses back to 5.
  return kSlotStatusNone;
}

bool IsAiSlotStatus(int32_t status) { return status >= 2 && status <= 4; }
