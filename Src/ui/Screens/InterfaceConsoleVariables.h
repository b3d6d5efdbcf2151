#pragma once
// The interface's console variables, each also read from the command line under its own name:
// "hide_combat_ui" (the HUDs' backplanes hidden), "resource_counter_pause_reaction" (seconds the
// resources counter keeps its pause reaction), "minimap_draw_playable_zone",
// "playable_zone_use_convex" and "main_menu_intro_movie_period" (seconds between the main menu's
// intro movies). Made by ui::RegisterInterfaceEntries at start-up (or on first use).
// Rules: main thread.
#include "zorez/Console/kvSmartVariable.h"

namespace kv {
class kvCommandLine;
}

namespace ui {

struct InterfaceConsoleVariables {
  explicit InterfaceConsoleVariables(const kv::kvCommandLine& commandLine);

  kv::kvSmartVariable<bool> hide_combat_ui;
  kv::kvSmartVariable<float> resource_counter_pause_reaction;
  kv::kvSmartVariable<bool> minimap_draw_playable_zone;
  kv::kvSmartVariable<bool> playable_zone_use_convex;
  kv::kvSmartVariable<int> main_menu_intro_movie_period;
};

// The interface's console variables, made from the process's command line on the first call.
InterfaceConsoleVariables& GetInterfaceConsoleVariables();

}  // namespace ui
