#pragma once
// dsp::GameTweakables: the tuning values the logic reads of the display layer's one record of
// tweakables, each read at the moment of use. Four are bound to console variables of their
// own name; the others are fixed numbers of the build. The record grows with the display layer.
// Rules: created by the first GetGameTweakables (start-up calls it before any script runs); the
// console writes the bound values on the main thread, the logic thread reads them without a lock.
#include <cstdint>

namespace dsp {

struct GameTweakables {
  // Above 0 the checksum checks run; above 2 every evaluation step logs its checksum. Console
  // variable "dump_on_crc_fail".
  int dump_on_crc_fail = 1;
  // The battle's scene set-up precaches the unit models. Console variable "use_unit_precaching".
  bool use_unit_precaching = true;
  // Cell size of the combat state's zone maps: coordinates divided by it give the cell.
  int32_t m_nZoneCellSize = 5;
  // Milliseconds of a script time window and the step by which its start advances.
  int32_t m_nScriptTimeWindow = 750;
  // Game-time milliseconds from one checksum check to the next. Console variable
  // "MP_CALCULATE_CRC_TIME".
  int MP_CALCULATE_CRC_TIME = 20000;
  // True stops the game server's time stepping. Console variable
  // "disable_gameserver_time_adjustment".
  bool disable_gameserver_time_adjustment = false;
  // Seconds a game client may fall behind the server before it catches up.
  float m_fCatchUpThreshold = 2.0f;
  // Damage multiplier of map entities.
  float m_fMapEntityDamageFactor = 2.0f;
  // Multiplier of hit values on map entities.
  float m_fMapEntityHitFactor = 2.0f;
  // How far (map units, each axis) the traffic controller spreads a unit's new destination.
  float m_fDestinationJitter = 1.25f;
  // Shape arrangement: the gap between arranged company shapes is this factor times the largest
  // shape's area per unit, square-rooted.
  float shapeSpacingFactor = 2.0f;
  // Most points a formation shape, and most company shapes a layout, may hold when read from a
  // save or a command; more fail the read. Separating a layout's shapes takes time in the cube of
  // their number (256: a few million steps; 4096 would be minutes).
  int32_t m_nMaxShapePoints = 4096;
  int32_t m_nMaxLayoutShapes = 256;
  // Most points one polygon figure may hold when read from a save or a command; more fail the read
  // (a polygon's intersection tests take time in the square of its points). A closed obstacle
  // outline of k segments makes 2 k points, a unit's footprint 8 (the sample's largest figure).
  int32_t m_nMaxFigurePoints = 4096;
  // Most waypoints a move order from a player's slot may carry; more and the server drops it.
  int32_t m_nMaxOrderWaypoints = 64;
  // Most units a company creation command may ask for when read from a save or a command; more
  // fail the read.
  int32_t m_nMaxCompanyUnits = 256;
  // The arrival distance (map units): squad movers closer than this to their place may walk there
  // straight, and a transport farther than this from its unload place drives on before unloading.
  float m_fMoverDirectDistance = 100.0f;
  // Squad movers: milliseconds of the infantry's march between two halts to fire (0.75 to 1 of it)
  // and of the vehicles' start spread.
  int32_t m_nMoverFireCycle = 7000;
  // Squad movers: infantry that needs longer than this (ms) to turn to its target halts for
  // m_nMoverLongHalt ms; quicker turners halt for their weapon's time plus twice the turn.
  int32_t m_nMoverAimTurnLimit = 500;
  int32_t m_nMoverLongHalt = 4000;
  // Movement task forces: a column never moves slower than this common speed, and a turned company
  // whose attacker sees enemies completes its rotation only this many ms after facing its way.
  float m_fMinCommonSpeed = 3.5f;
  int32_t m_nRotateEnemyHold = 15000;
  // Within this distance (map units) a weapon with any chance to hit hits every shot at its unit.
  float sureHitDistance = 15.0f;
  // Scatter (map units) added to a shot at a ground point.
  float groundShotSpread = 17.5f;
  // Least game ms between two builds of the line-of-fire regions when an obstacle is lost.
  int32_t m_nIntersectionsRebuildInterval = 2000;
  // The state controller's danger: percent kept per second, and the percent of a shell's weight
  // that its impact adds.
  int32_t m_nDangerDecayPercent = 90;
  int32_t m_nDangerShellShare = 17;
  // Game ms after which an attacker without enemies drops a target that vanished.
  int32_t m_nStaleTargetAge = 3000;
};

// The one record, made with its console variables on the first call; lives until exit.
GameTweakables& GetGameTweakables();

}  // namespace dsp
