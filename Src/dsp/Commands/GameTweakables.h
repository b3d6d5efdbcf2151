#pragma once
// dsp::GameTweakables: the one record of tuning values of the display and the interface, and the
// switches a developer sets from the console (each bound to a console variable of its own name),
// which the logic, the transport and the display read at the moment of use (no caching), so a
// console change takes effect at once. The numbers the battle plays by are not tweakables (every
// client must use the same ones): they are fixed in logic::BattleRules.
// The console-bound members are written on the main thread (the console, the interface's
// settings, the camera) and read by the logic and transport threads: each is a relaxed atomic,
// so a change is seen by the other threads at their next read and nothing relies on more. The
// other members are fixed numbers that only the constructor writes.
// Also made with the record: the console variables of the destruction and aircraft display
// commands (DisplayCommandVariables), which only the main thread reads.
// Rules: created by the first GetGameTweakables (start-up calls it before any script runs); lives
// until exit.
#include <atomic>
#include <cstdint>

#include "zorez/Console/kvSmartVariable.h"

namespace dsp {

// A value shared between threads without ordering: reads and writes are relaxed atomic loads and
// stores; copying copies the value (a copy of a whole record is a snapshot, member by member).
template <class T>
class RelaxedAtomic {
 public:
  constexpr explicit RelaxedAtomic(T value = T()) noexcept : m_value(value) {}
  RelaxedAtomic(const RelaxedAtomic& other) noexcept : m_value(other.load()) {}
  RelaxedAtomic& operator=(const RelaxedAtomic& other) noexcept {
    store(other.load());
    return *this;
  }
  RelaxedAtomic& operator=(T value) noexcept {
    store(value);
    return *this;
  }
  operator T() const noexcept { return load(); }
  T load() const noexcept { return m_value.load(std::memory_order_relaxed); }
  void store(T value) noexcept { m_value.store(value, std::memory_order_relaxed); }
  // The atomic itself, for a console variable bound to it.
  std::atomic<T>* get() noexcept { return &m_value; }

 private:
  std::atomic<T> m_value;
};

struct GameTweakables {
  // True stops the game server's time stepping (the adjustment check reports nothing to do).
  // Console variable "disable_gameserver_time_adjustment".
  RelaxedAtomic<bool> disable_gameserver_time_adjustment{false};
  // Each frame's display commands are deleted unrun. Console variable "ignore_all_dsp_commands".
  RelaxedAtomic<bool> ignore_all_dsp_commands{false};
  // The battle's scene set-up precaches the unit models. Console variable "use_unit_precaching".
  RelaxedAtomic<bool> use_unit_precaching{true};
  // Seconds a game client may fall behind its server before the main thread waits while it
  // catches up (compared in ms).
  float m_fCatchUpThreshold = 2.0f;
  // 1: in skirmish and multiplayer games an enemy inside an owned control point makes it neutral
  // even while the owner stands in it too; otherwise the owner's presence reverses the progress.
  // Console variable "enable_cp_controversial_neutral" (a byte). It changes the capture rule and
  // no command carries it, so the console refuses a change while the guard below says so.
  RelaxedAtomic<uint8_t> enable_cp_controversial_neutral{1};
  // Interface seconds: a second click on the same item within this time repeats; hover time before
  // a hot-track or fire-range control shows; time added to the current time by a reinforcement
  // call.
  float m_fRepeatClickTime = 0.5f;
  float m_fHoverDelay = 0.2f;
  float m_fReinforcementDelay = 4.0f;
  // The explosions' camera shake: amplitude, distance (used squared), duration in ms, and the
  // least value that starts a shake.
  float m_fShakeAmplitude = 2.0f;
  float m_fShakeDistance = 15.0f;
  int32_t m_nShakeTime = 250;
  int32_t m_nShakeMinInterval = 350;
  // The cinematic camera's mode, and the idle seconds before it takes over (10000000 while the
  // mode is 0); the mission interface loads both from the user's settings. Console variables
  // "FANCY_MODE" and "FANCY_MODE_TIME".
  RelaxedAtomic<int32_t> FANCY_MODE{0};
  RelaxedAtomic<int32_t> FANCY_MODE_TIME{20};
  // Swaps the roles of the mouse buttons for orders; from the user's settings. Console variable
  // "PERVERTED_MOUSE_BUTTONS".
  RelaxedAtomic<int32_t> PERVERTED_MOUSE_BUTTONS{0};
  // The strategy camera's zoom behaviour; the camera handler sets it (0 or 1) every update.
  // Console variable "cam_zoom_type".
  RelaxedAtomic<int32_t> cam_zoom_type{0};
  // Seconds a control point's highlight fades in and out.
  float m_fSelectionFadeIn = 0.7f;
  float m_fSelectionFadeOut = 3.0f;
  // Game-time milliseconds from one checksum check to the next (the first after the start waits
  // at least 1 ms). Console variable "MP_CALCULATE_CRC_TIME".
  RelaxedAtomic<int32_t> MP_CALCULATE_CRC_TIME{20000};
  // Above 0 the checksum checks run; above 1 a mismatch (and a request with the dump flag) dumps
  // the client's combat state; above 2 every evaluation step logs its checksum; above 3 such
  // requests dump the state they examined. Console variable "dump_on_crc_fail".
  RelaxedAtomic<int32_t> dump_on_crc_fail{1};
  // Milliseconds the move order's button must be held before its formation preview sticks.
  // Console variable "phantom_time_to_sticky".
  RelaxedAtomic<int32_t> phantom_time_to_sticky{1000000};
  // Off, every effect query answers -1 (no effect). Console variable "effects".
  RelaxedAtomic<bool> effects{true};
  // A dying infantry body goes to the physics simulation only while fewer than this many are
  // there. Console variable "MaxInfantryInPhysics".
  RelaxedAtomic<int32_t> MaxInfantryInPhysics{50};
  // Scale of the floating markers; the minimap's blink step in seconds.
  float m_fMarkerScale = 6.0f;
  float m_fMinimapBlink = 0.2f;
  // 1 shows the running camera maneuver's name on the movie screen (a developer's aid).
  uint8_t m_bShowManeuverName = 0;

  // The statistics' points are the sums of the units' "value" divided by this. Fixed, bound to
  // no console variable: mission scripts read the points, so every client must divide alike.
  static constexpr int statistics_scale = 100;
  // Game-time milliseconds a full capture (or neutralisation) of a control point takes. Fixed,
  // bound to no console variable: the capture step of every client moves by the same amount.
  static constexpr int32_t cp_capture_time = 20000;
  // Game-time seconds a reinforcement's marker stays on the minimap. Fixed, no console variable.
  static constexpr float reinforcement_marker_time = 4.0f;
};

// The console variables of the destruction and aircraft display commands (each its own help
// text). Main thread only: the commands that read them run in the dispatcher's pass.
struct DisplayCommandVariables {
  // Aircraft crash: milliseconds from the destruction effect to the wreck; destroy_aircraft is
  // read by nothing.
  kv::kvSmartVariable<int> time_for_dead_air{100, u"time_for_dead_air", "time_for_dead_air"};
  kv::kvSmartVariable<bool> destroy_aircraft{true, u"destroy_aircraft", "destroy_aircraft"};
  // Vehicle destruction with vibration: jump heights of the hull and the tower, gravity, the
  // tower's throw angles and turn, the chances of a vertical jump and a moved gun, the number of
  // bounces, the stop distance, and whether the model changes at once.
  kv::kvSmartVariable<float> destroy_base_H_min{0.5f, u"destroy_base_H_min", "destroy_base_H_min"};
  kv::kvSmartVariable<float> destroy_base_H_max{1.5f, u"destroy_base_H_max", "destroy_base_H_max"};
  kv::kvSmartVariable<float> destroy_tower_H_min_drop_gun{1.0f, u"destroy_tower_H_min_drop_gun",
                                                          "destroy_tower_H_min_drop_gun"};
  kv::kvSmartVariable<float> destroy_tower_H_max_drop_gun{3.0f, u"destroy_tower_H_max_drop_gun",
                                                          "destroy_tower_H_max_drop_gun"};
  kv::kvSmartVariable<float> destroy_tower_H_min_keep_gun{0.5f, u"destroy_tower_H_min_keep_gun",
                                                          "destroy_tower_H_min_keep_gun"};
  kv::kvSmartVariable<float> destroy_tower_H_max_keep_gun{1.5f, u"destroy_tower_H_max_keep_gun",
                                                          "destroy_tower_H_max_keep_gun"};
  kv::kvSmartVariable<float> destroy_g{9.8f, u"destroy_g", "destroy_g"};
  kv::kvSmartVariable<float> destroy_tower_angle_hor_amp{1.0f, u"destroy_tower_angle_hor_amp",
                                                         "destroy_tower_angle_hor_amp"};
  kv::kvSmartVariable<float> destroy_tower_angle_vert_stay{1.4f, u"destroy_tower_angle_vert_stay",
                                                           "destroy_tower_angle_vert_stay"};
  kv::kvSmartVariable<float> destroy_tower_angle_vert_throw{0.3f, u"destroy_tower_angle_vert_throw",
                                                            "destroy_tower_angle_vert_throw"};
  kv::kvSmartVariable<float> destroy_tower_rotate_min{0.1f, u"destroy_tower_rotate_min", "destroy_tower_rotate_min"};
  kv::kvSmartVariable<float> destroy_prob_of_vert_jump{0.7f, u"destroy_prob_of_vert_jump",
                                                       "destroy_prob_of_vert_jump"};
  kv::kvSmartVariable<float> destroy_prob_of_move_gun{0.7f, u"destroy_prob_of_move_gun", "destroy_prob_of_move_gun"};
  kv::kvSmartVariable<int> destroy_number_iter{1, u"destroy_number_iter", "destroy_number_iter"};
  kv::kvSmartVariable<float> destroy_stop_S{0.1f, u"destroy_stop_S", "destroy_stop_S"};
  kv::kvSmartVariable<bool> destroy_direct_change_model{true, u"destroy_direct_change_model",
                                                        "destroy_direct_change_model"};
};

// Asked by the console before it changes a tweakable that the battle's rules read: true refuses
// the change (a console message says why). The logic installs it at start-up; none: allowed.
using BattleRuleChangeGuard = bool (*)();
void SetBattleRuleChangeGuard(BattleRuleChangeGuard guard);

// The one record, made with its console variables on the first call; lives until exit.
GameTweakables& GetGameTweakables();
// The display commands' console variables, made with the record.
DisplayCommandVariables& GetDisplayCommandVariables();

}  // namespace dsp
