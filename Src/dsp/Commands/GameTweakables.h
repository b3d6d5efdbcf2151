#pragma once
// dsp::GameTweakables: the display layer's one record of tweakables: switches a developer sets from
// the console (each bound to a console variable of its own name), which the logic and the display
// read at the moment of use. The numbers the battle plays by are not tweakables (every client must
// use the same ones): they are fixed in logic::BattleRules. The record grows with the display layer.
// Rules: created by the first GetGameTweakables (start-up calls it before any script runs); the
// console writes the values on the main thread, the logic thread reads them without a lock.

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
};

// The one record, made with its console variables on the first call; lives until exit.
GameTweakables& GetGameTweakables();

}  // namespace dsp
