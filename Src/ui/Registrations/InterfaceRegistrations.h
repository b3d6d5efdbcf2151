#pragma once
// What the interface contributes to the framework's registries, made once by
// ui::RegisterInterfaceEntries at start-up (the programs and the harnesses call it; a static
// initialiser in a static library could be dropped by the linker): its console variables
// (ui/Screens/InterfaceConsoleVariables.h), the cinematic camera's console command, data types,
// named constants and flight algorithms, and the developer's console tools.
// Rules: main thread, before the first battle; later calls do nothing. The interface draws from
// app::SingletonRandom, which the main process seeds; nothing here seeds a second generator.
namespace ui {

// Registers everything (the console variables from the process's command line). Once.
void RegisterInterfaceEntries();

}  // namespace ui
