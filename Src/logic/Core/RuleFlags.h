#pragma once
// The rule bits of a game mode (LGameBase::m_ruleFlags). Each mode's constructor stores one fixed
// word made of them; the game server, the game client, the console, the end-of-battle command, the
// scenario tracker and the interface read it through GetCurrentGame and test single bits. The
// multiplayer word is also compared whole: that is how a multiplayer battle is recognised.
// Rules: constants only. Nothing of the logic is included, so the lock-step layer tests the same
// names as the game modes without including them.
#include <cstdint>

namespace logic {

inline constexpr uint32_t kRuleNetPauseEvents = 0x1;      // the server's pause raises scenario events
inline constexpr uint32_t kRuleConsoleWinLose = 0x2;      // "game win|lose" may end the battle
inline constexpr uint32_t kRuleChecksums = 0x4;           // the server compares client checksums
inline constexpr uint32_t kRuleTutorial = 0x8;            // tutorial briefing and statistics page
inline constexpr uint32_t kRuleRestart = 0x10;            // the in-game menu offers a restart
inline constexpr uint32_t kRuleSaveLoad = 0x20;           // the in-game menu offers saving and loading
inline constexpr uint32_t kRuleCampaignSettings = 0x40;   // the tracker reads the campaign's settings
inline constexpr uint32_t kRuleShowNicks = 0x80;          // the mission interface shows nicknames
inline constexpr uint32_t kRulePauseRequests = 0x100;     // pause requests are sent and served
inline constexpr uint32_t kRuleForceStatistics = 0x200;   // the outcome command always counts statistics
inline constexpr uint32_t kRulePauseKey = 0x400;          // the pause key asks the server
inline constexpr uint32_t kRuleNoShop = 0x800;            // the tracker ignores shop and money operations
inline constexpr uint32_t kRuleMultiplayerOnly = 0x1000;  // set by the multiplayer mode alone; battle-rule tweakables stay fixed
inline constexpr uint32_t kRuleAlliesAsPlayer = 0x2000;   // control points count the player's allies as the player
inline constexpr uint32_t kRuleTeamGame = 0x4000;         // reinforcement points and money are shared per team
inline constexpr uint32_t kRuleControversialNeutral = 0x8000;     // "enable_cp_controversial_neutral" applies
inline constexpr uint32_t kRuleSkirmishAndMultiplayer = 0x10000;  // set by those two modes; nothing reads it

// The whole word of the multiplayer mode (0x1DA85).
inline constexpr uint32_t kRuleFlagsMultiplayer = kRuleNetPauseEvents | kRuleChecksums | kRuleShowNicks |
                                                  kRuleForceStatistics | kRuleNoShop | kRuleMultiplayerOnly |
                                                  kRuleTeamGame | kRuleControversialNeutral |
                                                  kRuleSkirmishAndMultiplayer;

}  // namespace logic
