#include "zorez/Script/kvLuaMachine.h"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <string>

#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Text/CodePage.h"

namespace kv {
namespace {

std::atomic<kvLuaMachine*> g_current{nullptr};
std::atomic<kvLuaMachine::Allocator> g_defaultAllocator{nullptr};

// Script files larger than this are not run (data scripts are a few hundred kilobytes).
constexpr uint32_t kMaxScriptBytes = 64u << 20;

void* SystemAllocator(void*, void* block, size_t, size_t newSize) {
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, newSize);
}

int Panic(lua_State* state) {
  kvLog::ErrorA("kv::kvLuaMachine: unprotected error: %s", lua_tostring(state, -1));
  return 0;
}

bool ReadScript(const kvString& path, std::string& bytes) {
  kvResourceManager* resources = kvResourceManager::Instance();
  if (!resources) return false;
  const bool fileSystem = path.find(u':') != kvString::npos || (!path.empty() && path[0] == u'/');
  const int32_t handle = fileSystem ? resources->OpenFileSystemPath(path, 0x1) : resources->Open(path, 0x1);
  if (handle < 0) return false;
  const bool ok = resources->ReadAll(handle, bytes, kMaxScriptBytes);
  resources->Close(handle);
  return ok;
}

}  // namespace

kvLuaMachine::kvLuaMachine(Allocator allocator) {
  if (!allocator) allocator = g_defaultAllocator.load();
  m_state = lua_newstate(allocator ? allocator : SystemAllocator, nullptr);
  if (!m_state) {
    kvLog::ErrorA("%s: cannot create a Lua state", "kv::kvLuaMachine::kvLuaMachine");
    return;
  }
  lua_atpanic(m_state, Panic);
  luaL_openlibs(m_state);
}

void kvLuaMachine::SetDefaultAllocator(Allocator allocator) { g_defaultAllocator.store(allocator); }

kvLuaMachine::~kvLuaMachine() {
  kvLuaMachine* self = this;
  g_current.compare_exchange_strong(self, nullptr);
  if (m_state) lua_close(m_state);
}

bool kvLuaMachine::ExecBuffer(std::string_view bytes, const char* chunkName) {
  if (!m_state) return false;
  if (luaL_loadbuffer(m_state, bytes.data(), bytes.size(), chunkName) != 0 ||
      lua_pcall(m_state, 0, 0, 0) != 0) {
    const char* message = lua_tostring(m_state, -1);
    kvLog::ErrorA("%s: %s", "kv::kvLuaMachine::Exec", message ? message : "(error without message)");
    lua_pop(m_state, 1);
    return false;
  }
  return true;
}

bool kvLuaMachine::ExecString(const kvString& script) {
  return ExecBuffer(WideToNarrow(script), "=string");
}

bool kvLuaMachine::ExecFile(const kvString& path) {
  std::string bytes;
  if (!ReadScript(path, bytes)) {
    kvLog::Error(u"%S: cannot read '%s'", "kv::kvLuaMachine::ExecFile", path.c_str());
    return false;
  }
  const std::string chunkName = "@" + path.ToUtf8();
  return ExecBuffer(bytes, chunkName.c_str());
}

kvLuaMachine* kvLuaMachine::Current() { return g_current.load(); }

void kvLuaMachine::SetCurrent(kvLuaMachine* machine) { g_current.store(machine); }

}  // namespace kv
