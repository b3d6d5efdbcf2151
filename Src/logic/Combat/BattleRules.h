#pragma once
// logic::BattleRules: the fixed numbers the battle plays by. Every client, replay and saved game of
// a build computes with these same values, so none of them is a setting: a console, settings or
// script change on one client would desynchronise the battle, and a change here changes every
// checksum (replays recorded with the old values play differently). The input bounds among them
// refuse saves and commands that would cost more than a battle ever needs.
// Rules: compile-time constants, any thread. The console's switches and what the display reads
// stay in dsp::GameTweakables.
#include <cstdint>

namespace logic {

struct BattleRules {
  BattleRules() = delete;

  // --- Movement ---------------------------------------------------------------------------------
  // How far (map units, each axis) a unit's new destination is spread, so that a company does not
  // aim all its units at one point; attack dispositions keep the diagonal of it free around a unit.
  static constexpr float m_fDestinationScatter = 1.25f;
  // Map units: squad movers closer than this to their place may walk there straight, and a
  // transport farther than this from its unload place drives on before unloading.
  static constexpr int32_t arrivalDistance = 100;
  // Squad movers, ms: infantry marches (0.75 to 1) times this between two halts to fire, and
  // vehicles start within as much of a spread.
  static constexpr int32_t m_nMoverRandomWait = 7000;
  // Squad movers, ms: infantry that needs longer than this to turn to its target halts for
  // m_nMoverLongWait; a quicker turner halts for its weapon's time plus twice the turn, and only a
  // quick turner aims its hull at the target.
  static constexpr int32_t m_nMoverCountLimit = 500;
  static constexpr int32_t m_nMoverLongWait = 4000;

  // --- Task forces and squads -------------------------------------------------------------------
  // A column never moves slower than this common speed, so that one slow unit cannot stall it.
  static constexpr float m_fMoveRangeMin = 3.5f;
  // Seconds: a turned company whose attacker sees enemies completes its rotation only this long
  // after facing its way, so that it fires before the next order moves it.
  static constexpr int32_t m_nRotateTimeout = 15;
  // Game ms after which an attacker without enemies drops a target that vanished.
  static constexpr int32_t m_nAttackerWaitTime = 3000;
  // The state controller's danger: the percent of it kept per second, and the percent of a shell's
  // weight that its impact adds.
  static constexpr int32_t m_nStatePercent = 90;
  static constexpr int32_t m_nDangerPercent = 17;

  // --- Firing and damage ------------------------------------------------------------------------
  // Map units: within this distance a weapon with any chance to hit its unit hits every shot.
  static constexpr float sureHitDistance = 15.0f;
  // Map units of scatter added to a shot at a ground point, which has no unit to aim at.
  static constexpr float groundShotSpread = 17.5f;
  // Dead bodies of map entities have this many times the hit points of the intact entity.
  static constexpr float m_fMapEntityDamageFactor = 2.0f;
  // The hit picture of a map entity with increase_damage_power is this much stronger.
  static constexpr float m_fMapEntityHitFactor = 2.0f;
  // Least game ms between two builds of the line-of-fire regions after an obstacle is lost: a
  // rebuild walks every obstacle of the map.
  static constexpr int32_t m_nIntersectionsDelay = 2000;

  // --- Orders, zones and scripts ----------------------------------------------------------------
  // The gap between arranged company shapes is this factor times the largest shape's area per
  // unit, square-rooted.
  static constexpr float shapeSpacingFactor = 2.0f;
  // Cell size of the zone maps: coordinates divided by it give the cell.
  static constexpr int32_t m_nZoneCellSize = 5;
  // Milliseconds of a mission script's time window and the step by which its start advances.
  static constexpr int32_t m_nScriptTimeWindow = 750;

  // --- Bounds of what saves and commands may carry ----------------------------------------------
  // Most points a formation shape, and most company shapes a layout, may hold when read from a
  // save or a command; more fail the read. Separating a layout's shapes takes time in the cube of
  // their number (256: a few million steps; 4096 would be minutes).
  static constexpr int32_t m_nMaxShapePoints = 4096;
  static constexpr int32_t m_nMaxLayoutShapes = 256;
  // Most points one polygon figure may hold when read from a save or a command; more fail the read
  // (a polygon's intersection tests take time in the square of its points). A closed obstacle
  // outline of k segments makes 2 k points, a unit's footprint 8 (the sample's largest figure).
  static constexpr int32_t m_nMaxFigurePoints = 4096;
  // Most waypoints a move order from a player's slot may carry; more and the server drops it.
  static constexpr int32_t m_nMaxOrderWaypoints = 64;
  // Most units a company creation command may ask for when read from a save or a command; more
  // fail the read.
  static constexpr int32_t m_nMaxCompanyUnits = 256;
  // Most company ids, tag names or zone points one mission-script control command may carry when
  // read from a save, a replay or a peer; more fail the read (a marker or zone command copies its
  // list once per combatant).
  static constexpr int32_t m_nMaxScriptListItems = 2048;
  // Most live companies a side may hold for a creation that mission scripts and computer players
  // send (logic::cmd::control::CreateCompany) to be carried out; beyond it the creation is refused,
  // so that a script cannot stall the battle with companies (300 slow it to a twentieth of real
  // time). A scenario may set its own bound ("combat/script_company_bound", at most
  // m_nMaxScriptCompanyBound): the scenario data is the same on every client, so every client
  // refuses the same creations.
  static constexpr int32_t m_nScriptCompanyBound = 64;
  static constexpr int32_t m_nMaxScriptCompanyBound = 1024;
};

static_assert(BattleRules::m_nZoneCellSize > 0, "the zone maps divide by their cell size");
static_assert(BattleRules::m_nMaxShapePoints > 0 && BattleRules::m_nMaxLayoutShapes > 0 &&
                  BattleRules::m_nMaxFigurePoints > 0 && BattleRules::m_nMaxOrderWaypoints > 0 &&
                  BattleRules::m_nMaxCompanyUnits > 0 && BattleRules::m_nMaxScriptListItems > 0 &&
                  BattleRules::m_nScriptCompanyBound <= BattleRules::m_nMaxScriptCompanyBound,
              "the bounds are compared as sizes");

}  // namespace logic
