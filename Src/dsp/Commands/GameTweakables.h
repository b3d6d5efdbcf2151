#pragma once
// dsp::GameTweakables: the display layer's one record of tweakables: switches a developer sets from
// the console (each bound to a console variable of its own name), which the logic and the display
// read at the moment of use. The numbers the battle plays by are not tweakables (every client must
// use the same ones): they are fixed in logic::BattleRules. The record grows with the display layer.
// Rules: created by the first GetGameTweakables (start-up calls it before any script runs); the
// console writes the values on the main thread, the logic thread reads them without a lock.
#include <cstdint>

namespace dsp {

struct GameTweakables {
  // Above 0 the checksum checks run; above 2 every evaluation step logs its checksum. Console
  // variable "dump_on_crc_fail".
  int dump_on_crc_fail = 1;
  // The battle's scene set-up precaches the unit models. Console variable "use_unit_precaching".
  bool use_unit_precaching = true;
  // Game-time milliseconds from one checksum check to the next. Console variable
  // "MP_CALCULATE_CRC_TIME".
  int MP_CALCULATE_CRC_TIME = 20000;
  // True stops the game server's time stepping. Console variable
  // "disable_gameserver_time_adjustment".
  bool disable_gameserver_time_adjustment = false;
  // The statistics' points are the sums of the units' "value" divided by this. Fixed, bound to
  // no console variable: mission scripts read the points, so every client must divide alike.
  static constexpr int statistics_scale = 100;
  // Game-time milliseconds a full capture (or neutralisation) of a control point takes. Fixed,
  // bound to no console variable: the capture step of every client moves by the same amount.
  static constexpr int32_t cp_capture_time = 20000;
  // 1: in skirmish and multiplayer games an enemy inside an owned control point makes it neutral
  // even while the owner stands in it too; otherwise the owner's presence reverses the progress.
  // Console variable "enable_cp_controversial_neutral" (a byte). It changes the capture rule and
  // no command carries it, so the console refuses a change while the guard below says so.
  uint8_t enable_cp_controversial_neutral = 1;
};

// Asked by the console before it changes a tweakable that the battle's rules read: true refuses
// the change (a console message says why). The logic installs it at start-up; none: allowed.
using BattleRuleChangeGuard = bool (*)();
void SetBattleRuleChangeGuard(BattleRuleChangeGuard guard);

// The one record, made with its console variables on the first call; lives until exit.
GameTweakables& GetGameTweakables();

}  // namespace dsp
