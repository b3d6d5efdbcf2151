/*
 * Supplies the built-in values and console names of the logic's tuning variables, and the single
 * shared set that simulation code reads.
 */
#include "logic/Core/LogicConsoleVariables.h"

#include "zorez/CommandLine/kvCommandLine.h"

namespace logic {

// Delegates, so the process's set and one built from a given command line share a single table of
// defaults.
LogicConsoleVariables::LogicConsoleVariables() : LogicConsoleVariables(kv::kvCommandLine::Instance()) {}

// Members are built in the header's declaration order, whatever the order here, so keep the two
// lists alike. Each name is spelled twice, wide and narrow, and both must match the member. By
// default each speed's maximum equals its minimum (5.0), and the byte limits come to 4194304 and
// 1048576.
LogicConsoleVariables::LogicConsoleVariables(const kv::kvCommandLine& commandLine)
    : g_border_width(1.5f, u"g_border_width", "g_border_width", commandLine),
      g_border_length(10.0f, u"g_border_length", "g_border_length", commandLine),
      parachute_plane_V(20.0f, u"parachute_plane_V", "parachute_plane_V", commandLine),
      parachute_falling_percent(80, u"parachute_falling_percent", "parachute_falling_percent", commandLine),
      parachute_falling_time(15.0f, u"parachute_falling_time", "parachute_falling_time", commandLine),
      update_finaldest_tank_points(5000, u"update_finaldest_tank_points", "update_finaldest_tank_points", commandLine),
      max_speed_of_origin_forward(5.0f, u"max_speed_of_origin_forward", "max_speed_of_origin_forward", commandLine),
      min_speed_of_origin_forward(5.0f, u"min_speed_of_origin_forward", "min_speed_of_origin_forward", commandLine),
      max_speed_of_origin_backward(5.0f, u"max_speed_of_origin_backward", "max_speed_of_origin_backward", commandLine),
      min_speed_of_origin_backward(5.0f, u"min_speed_of_origin_backward", "min_speed_of_origin_backward", commandLine),
      max_speed_of_origin_sideways(5.0f, u"max_speed_of_origin_sideways", "max_speed_of_origin_sideways", commandLine),
      min_speed_of_origin_sideways(5.0f, u"min_speed_of_origin_sideways", "min_speed_of_origin_sideways", commandLine),
      use_assault_airstrike(false, u"use_assault_airstrike", "use_assault_airstrike", commandLine),
      assault_airstrike_r(100.0f, u"assault_airstrike_r", "assault_airstrike_r", commandLine),
      max_disposition_bytes(4 * 1024 * 1024, u"max_disposition_bytes", "max_disposition_bytes", commandLine),
      max_replay_macro_bytes(1024 * 1024, u"max_replay_macro_bytes", "max_replay_macro_bytes", commandLine) {}

LogicConsoleVariables& GetLogicConsoleVariables() {
  // Built once, on the first call, even if threads race to it; command-line changes after that
  // call do not reach these variables.
  static LogicConsoleVariables variables;
  return variables;
}

}  // namespace logic
