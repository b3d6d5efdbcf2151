#pragma once
// The game types the staging pages offer (battles of two teams: 0 one against one, 1 two against
// two; any other index has no teams) and the slot statuses a row can take, with the texts that
// stand for them: the status names (localisation keys of the rows' status boxes) and the mode
// texts of the battle parameters' mode map.
//
// Status 5 (kSlotStatusNone) is no status: what a text outside the table parses to, and what a
// row reads when the stage has no value for it; the rows skip it.
// Rules: pure functions, any thread; the game type texts localise (main thread).
#include <cstdint>

#include "zorez/Text/kvString.h"

inline constexpr int32_t kSlotStatusOpened = 0;
inline constexpr int32_t kSlotStatusClosed = 1;
inline constexpr int32_t kSlotStatusNone = 5;
// What GetScenarioGameType answers when no game type fits.
inline constexpr int32_t kNoGameType = 2;

// The localised list text "MULTIPLAYER_GAME_TYPE_T<teams>P<players per team>".
kv::kvString GetGameTypeText(int32_t gameType);
// The most rows a stage has: the largest teams x players per team of the offered types (4).
int32_t GetMaxSlotCount();
// 2 for the game types 0 and 1, otherwise 0.
int32_t GetGameTypeTeams(int32_t gameType);
// 1 for game type 0, 2 for game type 1, otherwise 0.
int32_t GetGameTypePlayersPerTeam(int32_t gameType);

// "SLOT_OPENED", "SLOT_CLOSED", "SLOT_AI_EASY", "SLOT_AI_MEDIUM", "SLOT_AI_HARD" for 0..4,
// "UNKNOWN" for any other status.
const char16_t* GetSlotStatusName(int32_t status);
// "", "neutral", "ai_easy", "ai_medium", "ai_hard" for 0..4, "UNKNOWN" for any other status.
const char16_t* GetSlotModeName(int32_t status);
// The status whose mode text is exactly the text (case counts; "" is 0); 5 for null or no match.
int32_t ParseSlotMode(const char16_t* text);
// True for the computer players 2, 3 and 4.
bool IsAiSlotStatus(int32_t status);
