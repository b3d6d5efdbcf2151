#pragma once
// The online start-up registrations: the classes that the online code creates from names found in
// messages (the lobby's two containers and eleven commands, with the command factory), and the
// table of army codes. The statistics record types join this one list, after the lobby classes.
// A static library's file is linked only when something else of it is used, so a program that
// reads lobby messages calls RegisterOnlineClasses first: the programs' entry, the online tests'
// start-up and the lobby fuzz target do.
// Rules: the rows register once, before main; the function only links them and reports.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace gs {

// Links the table into the program and answers whether every row registered; the same answer on
// every call, which registers nothing again.
bool RegisterOnlineClasses();

// The army codes by army index: "usa", "ger", "rus".
inline constexpr int32_t kArmyCodeCount = 3;
extern const char16_t* const ArmyCodes[kArmyCodeCount];
// The code of an army index; "unknown" for an index outside the table.
kv::kvString ArmyCodeOf(int32_t index);
// The index of an army code, -1 for a code outside the table.
int32_t ArmyIndexOf(const kv::kvString& code);

}  // namespace gs
