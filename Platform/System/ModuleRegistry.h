#pragma once
// Named modules inside the process: what a loadable library was elsewhere. Code is never loaded
// from a file: a module exists only when the program (or a test) has registered it here, with
// its entry points by name, and loading one by its name hands out a handle to that record.
// Rules: main thread (not locked). Module names compare without regard to ASCII case, with "\"
// and "/" alike, so "Tools\Asset_Workbench.dll" and "tools/asset_workbench.dll" are one key.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform {

// An entry point as registered; the caller casts it to the type it knows the entry to have.
using ModuleEntry = void (*)();

struct ModuleRecord;
using ModuleHandle = ModuleRecord*;

// The code a failed load answers: the module is not registered (the value the original system
// gave for a missing library).
inline constexpr uint32_t kModuleNotFound = 126;
// The code a failed entry look-up answers.
inline constexpr uint32_t kModuleEntryNotFound = 127;

// Registers (or replaces, while not loaded) a module with its entry points. False when a module
// of that name is loaded at the moment.
bool RegisterModule(std::u16string_view name, std::map<std::string, ModuleEntry, std::less<>> entries);
// Removes a module that is not loaded; false when it is loaded or unknown.
bool UnregisterModule(std::u16string_view name);

// The registered module of that name with one more load, or null; the code of the failure goes
// to LastModuleError (0 after a success).
ModuleHandle LoadModule(std::u16string_view name);
// The entry point of that exact name, or null (LastModuleError then kModuleEntryNotFound).
ModuleEntry FindModuleEntry(ModuleHandle module, std::string_view entryName);
// Drops one load of the module; false for null or a module not loaded.
bool FreeModule(ModuleHandle module);
// How often the module is loaded now (0 for unknown names).
uint32_t ModuleLoadCount(std::u16string_view name);

// The code of the calling thread's last failed module call; SetLastModuleError(0) clears it.
uint32_t LastModuleError();
void SetLastModuleError(uint32_t code);

}  // namespace platform
