// The MOB helper's tutorial function of package B: getSelection, the companies selected in the
// tutorial HUD.
#include <lua.hpp>

#include <cstdint>
#include <vector>

#include "app/Process/CombatantHuds.h"
#include "app/Process/MainThreadCall.h"
#include "logic/Game/HumanTutorial.h"
#include "logic/Scenario/Script/ScriptApi_MOBHelper.h"
#include "logic/Scenario/Script/ScriptArguments.h"
#include "zorez/XWin/XWin.h"

namespace logic {

namespace {

// getSelection(): a new array of the ids selected in the tutorial HUD, in its order; nil without a
// tutorial or its HUD. The HUD belongs to the main thread, which copies the list.
int getSelection(lua_State* L) {
  const HumanTutorial* tutorial = HumanTutorial::GetCurrent();
  if (tutorial == nullptr) return 0;
  const int32_t hudId = tutorial->GetHudWindowId();
  bool found = false;
  std::vector<int32_t> ids;
  app::RunOnMainThread([hudId, &found, &ids] {
    const auto* hud = dynamic_cast<const app::TutorialHud*>(kv::XWin::FindById(hudId));
    found = hud != nullptr;
    if (found) ids = hud->GetSelectionList();
  });
  if (!found) return 0;
  script::PushIdList(L, ids);
  return 1;
}

const luaL_Reg kMethodsB[] = {
    {"getSelection", getSelection},
    {nullptr, nullptr},
};

}  // namespace

const luaL_Reg* MOBHelperMethodsB() { return kMethodsB; }

}  // namespace logic
