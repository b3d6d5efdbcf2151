#pragma once
// Lenient reading of script arguments and table fields for the hand-written bindings, and the
// lists they hand back. Nothing here raises a script error for a wrong argument: a missing or
// wrongly typed number reads 0, a text empty, a boolean false; a table field keeps the caller's
// default unless its Lua type fits. Whole numbers go through the battle's one checked
// float-to-int32 conversion (TruncToInt32), so NaN and huge values stay defined.
// Tables are read raw (no metamethods run), so a hostile table cannot raise an error across the
// caller's C++ objects.
// Rules: the state's thread, inside a binding; every function leaves the stack as it found it,
// except the Push functions, which push one value.
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace logic::script {

// Argument at index: a number (or numeric text) as a single-precision float, else 0. Values
// beyond the float range become the infinity of their sign.
float ArgFloat(lua_State* L, int index);
// Argument at index: the script's number itself (double), numeric text too, else 0.
double ArgNumber(lua_State* L, int index);
// Argument at index: ArgFloat truncated toward zero through TruncToInt32.
int32_t ArgInt(lua_State* L, int index);
// Argument at index: seconds as whole milliseconds, ArgFloat x 1000 truncated through TruncToInt32.
int32_t ArgMilliseconds(lua_State* L, int index);
// Argument at index: Lua truth (nil, false and a missing argument are false).
bool ArgBool(lua_State* L, int index);
// Argument at index: a text or a number's text form, else empty; the bytes as the script gave them.
std::string ArgText(lua_State* L, int index);

// Field name of the table at index: changes value only when the table has the field with a
// fitting type (a number or numeric text; a text or number; a boolean, and only a boolean).
void FieldFloat(lua_State* L, int index, const char* name, float& value);
void FieldInt(lua_State* L, int index, const char* name, int32_t& value);
void FieldBool(lua_State* L, int index, const char* name, bool& value);
void FieldText(lua_State* L, int index, const char* name, std::string& value);

// Entries 1 .. n (n: the table's length) of the table at index, in array order: a number as
// ArgInt reads it, any other value -1. Not a table: none. At most kMaxListItems entries are read.
std::vector<int32_t> IdArray(lua_State* L, int index);
// The numbers among entries 1 .. n of the table at index, in array order, each truncated; every
// other entry is left out. false (ids untouched) when the argument is not a table.
bool NumbersOfArray(lua_State* L, int index, std::vector<int32_t>& ids);
// The most entries one call reads of an array: a sparse table's length may be far beyond the
// entries it holds, and a call must not allocate for it.
constexpr size_t kMaxListItems = 65536;

// Pushes a new array {ids[0], ids[1], ...} at keys 1, 2, ...
void PushIdList(lua_State* L, const std::vector<int32_t>& ids);
// Pushes the bytes as a Lua string ("" for none).
void PushText(lua_State* L, const std::string& text);

}  // namespace logic::script
