// The saved script globals: one table block of typed entries, nested tables inside it (each with
// its metatable marker), written and read with the archive's own value operations; then the state
// of the generator behind math.random, so that a loaded battle's scripts draw what the saved one
// would have drawn next.
//
// Safety on loading: Lua 5.1 does not verify byte code, so a crafted save could run native code
// through a loaded function. Functions are therefore never compiled from a save: their entries are
// read and skipped, and the key keeps what the fresh start defined. Every store is raw (no script
// metamethod runs while a save loads), nesting deeper than the setting "lua_save_max_depth" fails
// the load, and the Lua stack is checked at each level.
#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "logic/Scenario/Script/ScriptApi_AIHelper.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Script/ScriptRandom.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace {

// The kind codes of the entries.
constexpr int32_t kNumber = 2;
constexpr int32_t kBoolean = 3;
constexpr int32_t kString = 4;
constexpr int32_t kTable = 5;
constexpr int32_t kFunction = 6;
constexpr int32_t kObject = 9;
constexpr int32_t kBlockStart = 10;
constexpr int32_t kBlockEnd = 11;
constexpr int32_t kMetatable = 12;
constexpr int32_t kNoMetatable = 0;
// Or-ed into the code when the key is a number (an int follows instead of a string).
constexpr int32_t kNumberKey = 0x100;

constexpr const char* kPrototypeType = "const CompanyPrototype";
constexpr const char* kPointType = "rPoint";

// The globals the start rebuilds (the libraries and the scenario's tables): never written.
constexpr const char* kSkippedGlobals[] = {"_G",      "coroutine", "debug",      "file",     "io",
                                           "math",    "os",        "package",    "string",   "table",
                                           "properties", "scenario", "objects", "threads"};

// Stack slots one level of the walk needs (key, value, nested table, metatable, spares).
constexpr int kSlotsPerLevel = 8;

// What a load may read in all, whatever the file says: entries (of every table) and the bytes of
// their keys, texts and function bodies. A battle's globals are a small fraction of either.
constexpr uint32_t kMaxLoadedEntries = 1u << 20;
constexpr size_t kMaxLoadedBytes = size_t{64} << 20;
// A code no writer stores: the archive leaves a value that is not there as it was, so a code
// still holding it was never read (the data ended before the block did).
constexpr int32_t kNoCode = INT32_MIN;

bool IsSkippedGlobal(const char* key) {
  for (const char* name : kSkippedGlobals)
    if (std::strcmp(key, name) == 0) return true;
  return false;
}

// The nesting limit of saved tables, from the settings store.
int32_t MaxDepth() {
  const int32_t setting =
      kv::kvEnvironmentVariables::getInstance()->GetInt(u"lua_save_max_depth", LuaState::kDefaultMaxSaveDepth);
  return std::clamp<int32_t>(setting, 1, LuaState::kMaxSaveDepthSetting);
}

// A number as an int key, truncated toward zero; out-of-range and not-a-number keys become 0.
int32_t KeyInt(lua_Number key) {
  if (!(key > -2147483649.0 && key < 2147483648.0)) return 0;
  return static_cast<int32_t>(key);
}

// A string up to its first zero byte, as the saved form holds it.
std::string TextAt(lua_State* L, int index) { return std::string(lua_tostring(L, index)); }

// The compiled form of a function: written for the format, never loaded.
struct LuaDumpData {
  static constexpr const char* kTypeName = "struct LuaDumpData";
  std::vector<uint8_t> bytes;

  void Serialize(kv::Archive& ar) {
    uint32_t used = static_cast<uint32_t>(bytes.size());
    ar.Unnamed(used);
    kv::Detail::SerializeBytes(ar, bytes);
  }
};

int DumpWriter(lua_State*, const void* piece, size_t size, void* data) {
  auto& bytes = static_cast<LuaDumpData*>(data)->bytes;
  const auto* first = static_cast<const uint8_t*>(piece);
  bytes.insert(bytes.end(), first, first + size);
  return 0;
}

class Saver {
 public:
  Saver(kv::Archive& ar, lua_State* L) : m_ar(ar), m_L(L), m_maxDepth(MaxDepth()) {}

  // Writes the table at index as one block.
  void Table(int index, bool globals) {
    Int(kBlockStart);
    const int table = index < 0 ? lua_gettop(m_L) + index + 1 : index;
    m_path.push_back(lua_topointer(m_L, table));
    lua_pushnil(m_L);
    while (lua_next(m_L, table) != 0) {
      Entry(globals);
      lua_pop(m_L, 1);
    }
    m_path.pop_back();
    Int(kBlockEnd);
  }

 private:
  void Int(int32_t value) {
    if (!m_ar.Failed()) m_ar.Unnamed(value);
  }
  template <class T>
  void Value(T value) {
    if (!m_ar.Failed()) m_ar.Unnamed(value);
  }

  // The entry whose key is at -2 and value at -1.
  void Entry(bool globals) {
    const int keyType = lua_type(m_L, -2);
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) return;
    const bool numberKey = keyType == LUA_TNUMBER;
    // lua_tostring would turn a number key into a string in place and break lua_next.
    const std::string textKey = numberKey ? std::string() : TextAt(m_L, -2);
    const int32_t intKey = numberKey ? KeyInt(lua_tonumber(m_L, -2)) : 0;
    const auto head = [&](int32_t code) {
      Int(numberKey ? (code | kNumberKey) : code);
      if (numberKey) Int(intKey);
      else Value(textKey);
    };
    switch (lua_type(m_L, -1)) {
      case LUA_TBOOLEAN:
        head(kBoolean);
        Value(lua_toboolean(m_L, -1) != 0);
        break;
      case LUA_TNUMBER:
        head(kNumber);
        Value(static_cast<float>(lua_tonumber(m_L, -1)));
        break;
      case LUA_TSTRING:
        head(kString);
        Value(TextAt(m_L, -1));
        break;
      case LUA_TTABLE:
        if (globals && !numberKey && IsSkippedGlobal(textKey.c_str())) return;
        NestedTable(head, textKey, intKey);
        break;
      case LUA_TFUNCTION:
        if (lua_iscfunction(m_L, -1)) return;
        Function(head);
        break;
      case LUA_TUSERDATA:
      case LUA_TLIGHTUSERDATA:
        Object(head);
        break;
      default:
        break;  // nil, threads
    }
  }

  template <class Head>
  void NestedTable(const Head& head, const std::string& textKey, int32_t intKey) {
    const void* table = lua_topointer(m_L, -1);
    if (std::find(m_path.begin(), m_path.end(), table) != m_path.end()) {
      kv::kvLog::ErrorA("LuaState::SaveState: the table under '%s' (%d) contains itself; the repeat is left out",
                        textKey.c_str(), intKey);
      return;
    }
    if (static_cast<int32_t>(m_path.size()) > m_maxDepth || !lua_checkstack(m_L, kSlotsPerLevel)) {
      kv::kvLog::ErrorA("LuaState::SaveState: the table under '%s' (%d) is nested deeper than %d; left out",
                        textKey.c_str(), intKey, m_maxDepth);
      return;
    }
    head(kTable);
    Table(-1, false);
    if (lua_getmetatable(m_L, -1)) {
      Int(kMetatable);
      if (std::find(m_path.begin(), m_path.end(), lua_topointer(m_L, -1)) != m_path.end()) {
        // A metatable on the path: an empty block keeps the marker's form.
        Int(kBlockStart);
        Int(kBlockEnd);
      } else {
        Table(-1, false);
      }
      lua_pop(m_L, 1);
    } else {
      Int(kNoMetatable);
    }
  }

  template <class Head>
  void Function(const Head& head) {
    LuaDumpData dump;
    lua_pushvalue(m_L, -1);
    lua_dump(m_L, DumpWriter, &dump);
    lua_pop(m_L, 1);
    head(kFunction);
    if (!m_ar.Failed()) m_ar.Unnamed(dump);
  }

  template <class Head>
  void Object(const Head& head) {
    const std::string type = logic::ScriptTypeName(m_L, -1);
    if (type == kPrototypeType) {
      const logic::CompanyPrototype* prototype = logic::ReadScriptPrototype(m_L, -1);
      head(kObject);
      Value(type);
      if (!m_ar.Failed()) m_ar.Unnamed(kv::Cross(prototype));
      return;
    }
    common::PointT<float> point;
    if (type == kPointType && logic::ReadScriptPoint(m_L, -1, point.x, point.y)) {
      head(kObject);
      Value(type);
      if (!m_ar.Failed()) m_ar.Unnamed(point);
      return;
    }
    const kv::kvString wide = kv::kvString::FromUtf8(type);
    kv::kvLog::Error(u"SAVELOAD: Unknown write userdata - %s", wide.c_str());
  }

  kv::Archive& m_ar;
  lua_State* m_L;
  const int32_t m_maxDepth;
  std::vector<const void*> m_path;  // the tables from the globals down to the one being written
};

class Loader {
 public:
  Loader(kv::Archive& ar, lua_State* L) : m_ar(ar), m_L(L), m_maxDepth(MaxDepth()) {}

  // Reads one block into the table on the top of the stack; the stack is as it was afterwards.
  void Table(int32_t depth) {
    int32_t code = Int();
    if (m_ar.Failed()) return;
    if (code != kBlockStart) {
      m_ar.MarkFailed("LuaState::LoadState", "a table block does not start with its code");
      return;
    }
    if (depth > m_maxDepth || !lua_checkstack(m_L, kSlotsPerLevel)) {
      kv::kvLog::ErrorA("LuaState::LoadState: saved tables are nested deeper than %d; the load fails", m_maxDepth);
      m_ar.MarkFailed("LuaState::LoadState", "saved tables nested too deeply");
      return;
    }
    const int table = lua_gettop(m_L);
    for (code = Code(); !m_ar.Failed() && code != kBlockEnd; code = Code()) {
      if (++m_entries > kMaxLoadedEntries) {
        kv::kvLog::ErrorA("LuaState::LoadState: the saved globals hold more than %u entries; the load fails",
                          kMaxLoadedEntries);
        m_ar.MarkFailed("LuaState::LoadState", "too many saved entries");
        return;
      }
      Entry(code, table, depth);
      lua_settop(m_L, table);
    }
  }

 private:
  int32_t Int() {
    int32_t value = 0;
    if (!m_ar.Failed()) m_ar.Unnamed(value);
    return value;
  }
  // An entry's code: the load fails when there is none to read.
  int32_t Code() {
    int32_t value = kNoCode;
    if (!m_ar.Failed()) m_ar.Unnamed(value);
    if (value == kNoCode && !m_ar.Failed()) {
      kv::kvLog::ErrorA("LuaState::LoadState: the saved globals end inside a table block; the load fails");
      m_ar.MarkFailed("LuaState::LoadState", "a table block has no end code");
    }
    return value;
  }
  // Counts bytes read against the whole load's budget; false (the load failed) past it.
  bool Spend(size_t bytes) {
    m_bytes += bytes;
    if (m_bytes <= kMaxLoadedBytes) return true;
    kv::kvLog::ErrorA("LuaState::LoadState: the saved globals pass %zu bytes; the load fails", kMaxLoadedBytes);
    m_ar.MarkFailed("LuaState::LoadState", "saved globals too large");
    return false;
  }
  template <class T>
  T Value() {
    T value{};
    if (!m_ar.Failed()) m_ar.Unnamed(value);
    return value;
  }

  // Pushes the key of the entry; its name for the log in keyText.
  void Key(int32_t code, std::string& keyText) {
    if (code & kNumberKey) {
      const int32_t key = Int();
      keyText = std::to_string(key);
      lua_pushnumber(m_L, key);
      return;
    }
    keyText = Value<std::string>();
    if (!Spend(keyText.size())) return;
    lua_pushlstring(m_L, keyText.data(), keyText.size());
  }

  // One entry into the table at index table; the key is pushed first.
  void Entry(int32_t code, int table, int32_t depth) {
    std::string keyText;
    Key(code, keyText);
    if (m_ar.Failed()) return;
    const int key = lua_gettop(m_L);
    switch (code & ~kNumberKey) {
      case kNumber:
        lua_pushnumber(m_L, Value<float>());
        break;
      case kBoolean:
        lua_pushboolean(m_L, Value<bool>());
        break;
      case kString: {
        const std::string text = Value<std::string>();
        if (!Spend(text.size())) return;
        lua_pushlstring(m_L, text.data(), text.size());
        break;
      }
      case kTable:
        NestedTable(table, key, depth);
        return;
      case kFunction: {
        // Read past, never compiled: the key keeps what the fresh start gave it.
        LuaDumpData dump;
        if (!m_ar.Failed()) m_ar.Unnamed(dump);
        Spend(dump.bytes.size());
        return;
      }
      case kObject:
        if (!Object()) return;
        break;
      default:
        return;  // an unknown kind: the entry (its key read) is left out
    }
    if (m_ar.Failed()) return;
    lua_rawset(m_L, table);
  }

  // target[key] becomes (or stays) a table and takes the nested block, then its metatable.
  void NestedTable(int table, int key, int32_t depth) {
    lua_pushvalue(m_L, key);
    lua_rawget(m_L, table);
    if (!lua_istable(m_L, -1)) {
      lua_pop(m_L, 1);
      lua_newtable(m_L);
      lua_pushvalue(m_L, key);
      lua_pushvalue(m_L, -2);
      lua_rawset(m_L, table);
    }
    Table(depth + 1);
    if (m_ar.Failed()) return;
    const int32_t metatable = Code();
    if (metatable != kMetatable || m_ar.Failed()) return;
    lua_newtable(m_L);
    Table(depth + 1);
    if (m_ar.Failed()) return;
    lua_setmetatable(m_L, -2);
  }

  // Pushes the saved object; false (nothing pushed) for a type not saved.
  bool Object() {
    const std::string type = Value<std::string>();
    if (m_ar.Failed()) return false;
    if (type == kPrototypeType) {
      const logic::CompanyPrototype* prototype = nullptr;
      // The pointer lives in this call only: it must not wait for a target read later.
      m_ar.BlockWaiting(true);
      m_ar.Unnamed(kv::Cross(prototype));
      m_ar.BlockWaiting(false);
      if (m_ar.Failed()) return false;
      if (prototype == nullptr) {
        kv::kvLog::Error(u"LUA: Invalid serialize CompanyPrototype.");
        prototype = logic::GetDummyCompanyPrototype();
      }
      logic::PushScriptPrototype(m_L, prototype);
      return true;
    }
    if (type == kPointType) {
      common::PointT<float> point;
      m_ar.Unnamed(point);
      if (m_ar.Failed()) return false;
      logic::PushScriptPoint(m_L, point.x, point.y);
      return true;
    }
    return false;
  }

  kv::Archive& m_ar;
  lua_State* m_L;
  const int32_t m_maxDepth;
  uint32_t m_entries = 0;  // entries read, every table
  size_t m_bytes = 0;      // key, text and function bytes read
};

}  // namespace

void LuaState::Serialize(kv::Archive& ar) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (ar.Failed()) return;
  if (ar.IsLoading()) {
    const int32_t version = ar.NodeVersion();
    if (version != kArchiveVersion) {
      // One log record, the archive's own: it names both versions.
      const std::string what = "the saved script state has version " + std::to_string(version) +
                               "; this build reads version " + std::to_string(kArchiveVersion);
      ar.MarkFailed("LuaState::Serialize", what.c_str());
      return;
    }
    LoadState(ar, true);
  } else {
    SaveState(ar, true);
  }
  SerializeRandom(ar);
}

// The generator's state and its complement: an archive leaves a value that is not there as it
// was, so the pair tells a missing or damaged state from any real one.
void LuaState::SerializeRandom(kv::Archive& ar) {
  if (ar.Failed()) return;
  kv::ScriptRandom* generator = kv::FindScriptRandom(GetState());
  if (ar.IsSaving()) {
    kv::ScriptRandom fresh;
    fresh.Seed(kv::ScriptRandom::kDefaultSeed);
    uint64_t state = generator != nullptr ? generator->state : fresh.state;
    uint64_t check = ~state;
    ar.Unnamed(state).Unnamed(check);
    return;
  }
  uint64_t state = 0;
  uint64_t check = 0;
  ar.Unnamed(state).Unnamed(check);
  if (ar.Failed()) return;
  if (check != ~state) {
    ar.MarkFailed("LuaState::Serialize", "the state of math.random's generator is missing or damaged");
    return;
  }
  if (generator != nullptr) generator->state = state;
}

void LuaState::SaveState(kv::Archive& ar, bool globals) {
  lua_State* state = GetState();
  if (state == nullptr) {
    // A state that could not be made saves as an empty block, which loads as nothing.
    int32_t start = kBlockStart, end = kBlockEnd;
    ar.Unnamed(start).Unnamed(end);
    return;
  }
  const int top = lua_gettop(state);
  if (globals) lua_pushvalue(state, LUA_GLOBALSINDEX);
  if (lua_istable(state, -1)) Saver(ar, state).Table(-1, globals);
  lua_settop(state, top);
}

void LuaState::LoadState(kv::Archive& ar, bool globals) {
  lua_State* state = GetState();
  if (state == nullptr) {
    ar.MarkFailed("LuaState::LoadState", "the script state could not be created");
    return;
  }
  const int top = lua_gettop(state);
  if (globals) lua_pushvalue(state, LUA_GLOBALSINDEX);
  if (lua_istable(state, -1)) Loader(ar, state).Table(0);
  else ar.MarkFailed("LuaState::LoadState", "no table to load into");
  lua_settop(state, top);
}
