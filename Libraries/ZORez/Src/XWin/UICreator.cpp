#include "zorez/XWin/UICreator.h"

#include "zorez/Log/kvLog.h"

namespace kv {
namespace {

UICreator::LuaRegistration g_registration = nullptr;

}  // namespace

void UICreator::SetLuaRegistration(LuaRegistration registration) { g_registration = registration; }

bool UICreator::HasLuaRegistration() { return g_registration != nullptr; }

bool UICreator::RegisterLua(lua_State* state) {
  if (state == nullptr) return false;
  if (g_registration == nullptr) {
    kvLog::Warning(u"%S: no interface toolkit; the script state gets no interface functions",
                   "kv::UICreator::RegisterLua");
    return false;
  }
  g_registration(state);
  return true;
}

}  // namespace kv
