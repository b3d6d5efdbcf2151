/*
 * Gives the interface's console variables their defaults, passes each one the command line and
 * keeps the single set in a function-local static.
 */
#include "ui/Screens/InterfaceConsoleVariables.h"

#include "zorez/CommandLine/kvCommandLine.h"

namespace ui {

// The 900 seconds between intro movies are 15 minutes.
InterfaceConsoleVariables::InterfaceConsoleVariables(const kv::kvCommandLine& commandLine)
    : hide_combat_ui(false, u"hide_combat_ui", "hide_combat_ui", commandLine),
      resource_counter_pause_reaction(3.0f, u"resource_counter_pause_reaction", "resource_counter_pause_reaction",
                                      commandLine),
      minimap_draw_playable_zone(true, u"minimap_draw_playable_zone", "minimap_draw_playable_zone", commandLine),
      playable_zone_use_convex(false, u"playable_zone_use_convex", "playable_zone_use_convex", commandLine),
      main_menu_intro_movie_period(900, u"main_menu_intro_movie_period", "main_menu_intro_movie_period", commandLine) {}

InterfaceConsoleVariables& GetInterfaceConsoleVariables() {
  // Built on the first call and kept until the program ends, so callers may hold the reference;
  // later calls ignore the command line.
  static InterfaceConsoleVariables variables(kv::kvCommandLine::Instance());
  return variables;
}

}  // namespace ui
