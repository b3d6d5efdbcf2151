/*
 * Maps a node name to the function codes whose text occurs in it. A lookup goes to a cache shared
 * by the whole program; on a miss the name is copied and searched once for each code that has a
 * pattern, and the resulting table points into that copy. Entries are not removed, so callers may
 * keep a table pointer. The code table behind the search also answers the questions about a code's
 * name, so its row order matters to all of them.
 */
#include "engine/Scene/NodeFunctionNames.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "zorez/Text/kvString.h"

namespace crv {
namespace {

// Row order is a contract: code n sits at index n - 1, so FN_FIRE0 (8) is the row at index 7. A
// row inserted or moved here without the same change in the enum would give every code after it
// the wrong text.
constexpr std::array<NodeFunctionNames::Code, FN_TOTAL - 1> kCodes{{
    {u"FN_NONE", nullptr, nullptr},  // 1
    {u"FN_FIRERANGE", nullptr, nullptr},  // 2
    {u"FN_SELECTION", nullptr, nullptr},  // 3
    {u"FN_ROOT", u"root", nullptr},  // 4
    {u"FN_ROTATEVEHICLE", u"rotatevehicle", nullptr},  // 5
    {u"FN_GUNTOWER0", u"guntower0", nullptr},  // 6
    {u"FN_GUNTOWER1", u"guntower1", nullptr},  // 7
    {u"FN_FIRE0", u"fire0", nullptr},  // 8
    {u"FN_FIRE1", u"fire1", u"rbi12"},  // 9
    {u"FN_FIRE2", u"fire2", nullptr},  // 10
    {u"FN_FIRE3", u"fire3", nullptr},  // 11
    {u"FN_FIRE4", u"fire4", nullptr},  // 12
    {u"FN_FIRE5", u"fire5", nullptr},  // 13
    {u"FN_FIRE6", u"fire6", nullptr},  // 14
    {u"FN_FIRE7", u"fire7", nullptr},  // 15
    {u"FN_SIMPLEWHEEL", u"simplewheel", nullptr},  // 16
    {u"FN_TURNWHEEL0", u"turnwheel0", nullptr},  // 17
    {u"FN_TURNWHEEL1", u"turnwheel1", nullptr},  // 18
    {u"FN_STEPEMITTER0", u"stepemitter0", nullptr},  // 19
    {u"FN_STEPEMITTER1", u"stepemitter1", nullptr},  // 20
    {u"FN_STEPEMITTER2", u"stepemitter2", nullptr},  // 21
    {u"FN_STEPEMITTER3", u"stepemitter3", nullptr},  // 22
    {u"FN_EF_SMOKE0", u"ef_smoke0", nullptr},  // 23
    {u"FN_EF_SMOKE1", u"ef_smoke1", nullptr},  // 24
    {u"FN_EF_ENGINESMOKE0", u"ef_enginesmoke0", nullptr},  // 25
    {u"FN_EF_ENGINESMOKE1", u"ef_enginesmoke1", nullptr},  // 26
    {u"FN_EF_BODYSMOKE0", u"ef_bodysmoke0", u"rbi07"},  // 27
    {u"FN_EF_BODYSMOKE1", u"ef_bodysmoke1", nullptr},  // 28
    {u"FN_EF_BODYSMOKE2", u"ef_bodysmoke2", nullptr},  // 29
    {u"FN_EF_BODYSMOKE3", u"ef_bodysmoke3", nullptr},  // 30
    {u"FN_EF_TOWERSMOKE0", u"ef_towersmoke0", nullptr},  // 31
    {u"FN_EF_TOWERSMOKE1", u"ef_towersmoke1", nullptr},  // 32
    {u"FN_EF_LIGHT0", u"ef_light0", u"soshka0"},  // 33
    {u"FN_EF_LIGHT1", u"ef_light1", u"soshka1"},  // 34
    {u"FN_ROTATEGUN0", u"rotategun0", nullptr},  // 35
    {u"FN_ROTATEGUN1", u"rotategun1", nullptr},  // 36
    {u"FN_GUNRECOILED0", u"gunrecoiled0", nullptr},  // 37
    {u"FN_GUNRECOILED1", u"gunrecoiled1", nullptr},  // 38
    {u"FN_LINK0", u"link0", nullptr},  // 39
    {u"FN_LINK1", u"link1", nullptr},  // 40
    {u"FN_EF_WINDOWCOMBUSTION0", u"ef_windowcombustion0", u"track0"},  // 41
    {u"FN_EF_WINDOWCOMBUSTION1", u"ef_windowcombustion1", u"track1"},  // 42
    {u"FN_EF_WINDOWCOMBUSTION2", u"ef_windowcombustion2", u"track2"},  // 43
    {u"FN_EF_WINDOWCOMBUSTION3", u"ef_windowcombustion3", u"track3"},  // 44
    {u"FN_EF_WINDOWCOMBUSTION4", u"ef_windowcombustion4", nullptr},  // 45
    {u"FN_EF_WINDOWCOMBUSTION5", u"ef_windowcombustion5", nullptr},  // 46
    {u"FN_EF_WINDOWCOMBUSTION6", u"ef_windowcombustion6", nullptr},  // 47
    {u"FN_EF_WINDOWCOMBUSTION7", u"ef_windowcombustion7", nullptr},  // 48
    {u"FN_EF_WINDOWCOMBUSTION8", u"ef_windowcombustion8", nullptr},  // 49
    {u"FN_EF_WINDOWCOMBUSTION9", u"ef_windowcombustion9", nullptr},  // 50
    {u"FN_EF_WINDOWCOMBUSTION10", u"ef_windowcombustion10", nullptr},  // 51
    {u"FN_EF_CHIMNEY", u"ef_chimney", nullptr},  // 52
    {u"FN_EF_DEFAULTCOMBUSTION0", u"ef_defaultcombustion0", u"part0"},  // 53
    {u"FN_EF_DEFAULTCOMBUSTION1", u"ef_defaultcombustion1", u"part1"},  // 54
    {u"FN_EF_DEFAULTCOMBUSTION2", u"ef_defaultcombustion2", u"part2"},  // 55
    {u"FN_EF_DEFAULTCOMBUSTION3", u"ef_defaultcombustion3", nullptr},  // 56
    {u"FN_EF_DEFAULTCOMBUSTION4", u"ef_defaultcombustion4", nullptr},  // 57
    {u"FN_EF_DEFAULTCOMBUSTION5", u"ef_defaultcombustion5", nullptr},  // 58
    {u"FN_EF_DEFAULTCOMBUSTION6", u"ef_defaultcombustion6", nullptr},  // 59
    {u"FN_EF_DEFAULTCOMBUSTION7", u"ef_defaultcombustion7", nullptr},  // 60
    {u"FN_EF_DEFAULTCOMBUSTION8", u"ef_defaultcombustion8", nullptr},  // 61
    {u"FN_EF_DEFAULTCOMBUSTION9", u"ef_defaultcombustion9", nullptr},  // 62
    {u"FN_EF_DEFAULTCOMBUSTION10", u"ef_defaultcombustion10", nullptr},  // 63
}};

// These names are for scripts and are separate from the alias column above, which is searched in
// node names. Several drop the number and mean the first of a series: FN_GUNRECOILED gives
// FN_GUNRECOILED0 (37).
constexpr std::array<NodeFunctionNames::ScriptAlias, 6> kScriptAliases{{
    {u"FN_ROTATE", FN_ROTATEVEHICLE},
    {u"FN_WHEEL", FN_SIMPLEWHEEL},
    {u"FN_GUNRECOILED", FN_GUNRECOILED0},
    {u"FN_STEP_EMIT0", FN_STEPEMITTER0},
    {u"FN_STEP_EMIT1", FN_STEPEMITTER1},
    {u"FN_FAN", FN_EF_SMOKE0},
}};

// A cached name: its own copy and the table that points into it. The string's buffer does not
// move once the entry is in the map (entries are never copied, only the unique_ptr).
struct CachedName {
  // Must not change once the table is filled, as the table's pointers lead into this buffer.
  std::u16string text;
  NodeFunctionNames::Table table{};
};

// The transparent comparator std::less<> lets a lookup search with a string view, so a hit
// allocates no string.
std::map<std::u16string, std::unique_ptr<CachedName>, std::less<>>& Cache() {
  static std::map<std::u16string, std::unique_ptr<CachedName>, std::less<>> cache;
  return cache;
}

// One name can set several codes, because a pattern matches anywhere in it.
// "ef_windowcombustion10" also contains "ef_windowcombustion1", so entries 51 and 42 both point at
// its start.
std::unique_ptr<CachedName> Build(std::u16string_view name) {
  auto cached = std::make_unique<CachedName>();
  cached->text.assign(name);
  const std::u16string_view text = cached->text;
  cached->table[FN_NONE] = cached->text.c_str();
  // The search starts at FN_ROOT because the rows of codes 1 to 3 have a null pattern, which must
  // not reach find. Entries 0, 2 and 3 therefore stay null.
  for (uint32_t code = FN_ROOT; code < FN_TOTAL; ++code) {
    const NodeFunctionNames::Code& entry = kCodes[code - 1];
    size_t at = text.find(entry.pattern);
    // The alias counts only when the pattern is absent. "turret_rbi12" has no "fire1", so the
    // alias is found at offset 7 and entry 9 reads "rbi12".
    if (at == std::u16string_view::npos && entry.alias != nullptr) at = text.find(entry.alias);
    // The pointer runs to the end of the name, not of the pattern: for "fire1_left" entry 9 reads
    // "fire1_left".
    if (at != std::u16string_view::npos) cached->table[code] = cached->text.c_str() + at;
  }
  return cached;
}

}  // namespace

const NodeFunctionNames::Table* NodeFunctionNames::lookup(const char16_t* name) {
  if (name == nullptr) return nullptr;
  // Letters are compared as given, with no case folding; an empty name is valid and gets a table
  // whose only set entry is the empty text at FN_NONE.
  const std::u16string_view key(name);
  auto& cache = Cache();
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(std::u16string(key), Build(key)).first;
  // The address stays good while the map grows, since each table lives in its own heap object.
  return &found->second->table;
}

const NodeFunctionNames::Code* NodeFunctionNames::code(uint32_t code) {
  return code >= FN_NONE && code < FN_TOTAL ? &kCodes[code - 1] : nullptr;
}

const char16_t* NodeFunctionNames::displayName(int32_t value) {
  // The cast turns a negative value into a very large one (-1 becomes 4294967295), so it fails the
  // range test and gets the unknown text.
  if (const Code* known = code(static_cast<uint32_t>(value))) return known->name;
  thread_local char16_t buffer[32];
  const kv::kvString text = kv::kvString::Format(u"< unknown bone #%d >", value);
  const std::u16string_view view(text.c_str());
  // One place is kept for the terminator, leaving 31 characters; the longest text, for
  // -2147483648, takes 29.
  const size_t length = std::min(view.size(), std::size(buffer) - 1);
  view.copy(buffer, length);
  // view.copy writes no terminator of its own.
  buffer[length] = u'\0';
  return buffer;
}

std::span<const NodeFunctionNames::ScriptAlias> NodeFunctionNames::scriptAliases() { return kScriptAliases; }

}  // namespace crv
