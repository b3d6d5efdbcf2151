#pragma once
// The logic's console variables: the values that tune the simulation, each registered with the
// console under its member's name and taking its start value from the command-line switch of that
// name. Every logic folder that reads one includes this header; the program makes them at start-up
// (RegisterLogicStartUpNames, logic/Registrations/LogicStartUpNames.h).
// Rules: the console writes the variables on the main thread; the logic thread reads their current
// value at each use without a lock.
#include "zorez/Console/kvSmartVariable.h"

namespace kv {
class kvCommandLine;
}

namespace logic {

// The logic's console variables, each registered under its member's name.
struct LogicConsoleVariables {
  // Reads the switches of the process's command line.
  LogicConsoleVariables();
  // Reads the switches of the given command line (tests, tools).
  explicit LogicConsoleVariables(const kv::kvCommandLine& commandLine);

  // The playable-zone border of the mission helpers: width and segment length.
  kv::kvSmartVariable<float> g_border_width;
  kv::kvSmartVariable<float> g_border_length;
  // The paratrooper task forces: plane speed, share of troops that fall, falling time.
  kv::kvSmartVariable<float> parachute_plane_V;
  kv::kvSmartVariable<int> parachute_falling_percent;
  kv::kvSmartVariable<float> parachute_falling_time;
  // Milliseconds between the traffic controller's final-destination updates of tanks.
  kv::kvSmartVariable<int> update_finaldest_tank_points;
  // Units: speed limits of the origin, forward, backward and sideways.
  kv::kvSmartVariable<float> max_speed_of_origin_forward;
  kv::kvSmartVariable<float> min_speed_of_origin_forward;
  kv::kvSmartVariable<float> max_speed_of_origin_backward;
  kv::kvSmartVariable<float> min_speed_of_origin_backward;
  kv::kvSmartVariable<float> max_speed_of_origin_sideways;
  kv::kvSmartVariable<float> min_speed_of_origin_sideways;
  // Units: the assault air strike and its radius.
  kv::kvSmartVariable<bool> use_assault_airstrike;
  kv::kvSmartVariable<float> assault_airstrike_r;
  // The largest unit disposition, in bytes, the game server relays from the host.
  kv::kvSmartVariable<int> max_disposition_bytes;
  // The largest replay macro, in bytes, the game server relays from the host.
  kv::kvSmartVariable<int> max_replay_macro_bytes;
};

// The process's console variables, made with the process's switches on the first call.
LogicConsoleVariables& GetLogicConsoleVariables();

}  // namespace logic
