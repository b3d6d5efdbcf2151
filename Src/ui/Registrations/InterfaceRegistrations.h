#pragma once
// What the interface contributes to the framework's registries, made once by
// ui::RegisterInterfaceEntries at start-up (the programs and the harnesses call it; a static
// initialiser in a static library could be dropped by the linker): its console variables, the
// cinematic camera's console command, data types, named constants and flight algorithms.
// Rules: main thread, before the first battle; later calls do nothing. The interface draws from
// app::SingletonRandom, which the main process seeds; nothing here seeds a second generator.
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

// Registers everything (the console variables from the process's command line). Once.
void RegisterInterfaceEntries();
// The interface's console variables; made by RegisterInterfaceEntries (or on first use).
InterfaceConsoleVariables& GetInterfaceConsoleVariables();

}  // namespace ui
