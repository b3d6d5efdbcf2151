/*
 * Starts a side's mission script and lets later events call functions in it. Initialisation finds
 * the script path in the scenario data, runs the file in the game client's Lua state and then
 * creates the script helper, which is afterwards ticked, archived and made current before each
 * call by name. The human side runs that same initialisation first, then creates its HUD, reads
 * the eventer names on the main thread and binds two HUD events to script calls.
 */
#include "logic/Game/AICombatant.h"

#include "app/Process/MainThreadCall.h"
#include "app/Process/ScreenFactory.h"
#include "logic/Combat/Combat.h"
#include "logic/Game/CombatProfile.h"
#include "logic/Game/CombatantEntryEvents.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/LuaState.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

AICombatant::AICombatant(hrxLogicEntry* parent, const char16_t* kindText, int32_t combatantId)
    : GameCombatant(parent), m_combatantId(combatantId), m_kindText(kindText) {}

// Defined here because the header only forward-declares ScriptHelper, and unique_ptr needs the
// complete type to delete it.
AICombatant::~AICombatant() = default;

Combat* AICombatant::GetBattle() const { return dynamic_cast<Combat*>(GetParent()); }

bool AICombatant::onInitInstance() {
  const COMBAT_PARAMS* params = GetCurrentCombatParams();
  // Only the lowest bit matters: flags of 3 skip the script, flags of 2 do not. Missing parameters
  // do not skip it either.
  if (params != nullptr && (params->additional_flags & 1u) != 0) return true;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  Combat* battle = GetBattle();
  if (data == nullptr || battle == nullptr) return true;
  // Held until the function returns, so the script run and the creation of the helper also happen
  // under the data lock.
  kv::kvDataManager::DataLockGuard lock(*data);
  kv::kvString script;
  if (kv::kvDMNode* scenario = data->GetNodeById(battle->GetScenarioNodeId())) {
    kv::kvDMNodeCollection nodes(1);
    // For combatant 2 the path is combat/combatants/item[@id=2], and the first match is used. A
    // missing node, item or attribute leaves script empty, which ends the setup below without an
    // error.
    scenario->FindNodes(kv::kvString::Format(u"combat/combatants/item[@id=%d]", m_combatantId), nodes);
    if (kv::kvDMNode* node = nodes.getItem(0))
      if (const kv::kvString* attribute = node->GetAttribute(u"script")) script = *attribute;
  }
  if (script.empty()) return true;
  if (GameClient* client = GetCurrentGameClient()) {
    client->GetLuaState().ExecuteFileW(script);
  } else {
    // A missing client is only logged; the helper is still created afterwards.
    kv::kvLog::Error(u"logic::AICombatant::onInitInstance: no game client to run '%s'", script.c_str());
  }
  m_pScriptHelper = std::make_unique<ScriptHelper>(m_combatantId, m_kindText, battle->GetCommonAIData());
  return true;
}

void AICombatant::Tick() {
  if (m_pScriptHelper) m_pScriptHelper->Tick();
}

void AICombatant::Serialize(kv::Archive& ar) {
  ar.BaseClass<GameCombatant>(*this);
  // Saving writes this value and loading overwrites it. A stored true ends the method without
  // touching a helper the side may already have.
  bool noHelper = m_pScriptHelper == nullptr;
  ar.Member("SerializeMethod(m_pScriptHelper, PointerAsObjectMethod())", noHelper);
  if (ar.Failed() || noHelper) return;
  // Reachable only on loading, since on saving the flag mirrors the pointer. The helper is not
  // created here, so onInitInstance must have made it before its members can be read.
  if (!m_pScriptHelper) {
    ar.MarkFailed("logic::AICombatant::Serialize", "a script helper was stored but the side has none");
    return;
  }
  m_pScriptHelper->Serialize(ar);
}

void AICombatant::CallPayloadFunction(const std::string& name, bool keepEnabled) {
  if (name.empty()) return;
  // Set before the call so that the script function runs with this side's helper current. A side
  // without a helper sets null.
  SetCurrentScriptHelper(m_pScriptHelper.get());
  if (GameClient* client = GetCurrentGameClient()) client->GetLuaState().CallByName(name, keepEnabled);
}

std::string AICombatant::CurrentWidePayload() const { return CurrentEventWideText(GetEventQueue()); }

std::string AICombatant::CurrentNarrowPayload() const { return CurrentEventNarrowText(GetEventQueue()); }

std::shared_ptr<CombatProfile> AICombatant::MakeCombatProfile() const {
  const Combat* battle = GetBattle();
  return std::make_shared<CombatProfile>(m_combatantId, battle ? battle->GetScenarioNodeId() : -1);
}

// Each exit returns the base result, so a missing window, factory or HUD does not count as a
// failed initialisation.
bool Human::onInitInstance() {
  const bool result = AICombatant::onInitInstance();
  Combat* battle = GetBattle();
  // The HUD lives in the battle's window.
  app::CombatScreen* window = battle ? battle->GetCombatUI().get() : nullptr;
  if (window == nullptr) return result;
  app::ScreenFactory* screens = app::FindScreenFactory("logic::Human::onInitInstance");
  if (screens == nullptr) return result;
  m_pHud = screens->CreateHumanHud(*window, GetCombatantId(), 1);
  // None when the interface ended before it was built.
  if (m_pHud == nullptr) return result;
  BindHudEvents(TakeHud(*m_pHud, MakeCombatProfile()));
  return result;
}

Human::HudEventers Human::TakeHud(app::HumanHud& hud, std::shared_ptr<CombatProfile> viewer) {
  HudEventers eventers;
  // The lambda works on locals by reference and eventers is returned right after, so the call has
  // to finish before it returns. Copying the names out lets the binding proceed without touching
  // the window again.
  app::RunOnMainThread([&hud, &viewer, &eventers] {
    hud.SetViewerRecord(std::move(viewer));
    kv::XWin& window = hud.GetHudWindow();
    eventers.hud = window.GetEventerName();
    eventers.windowId = window.GetId();
    if (kv::XWin* container = window.FindChildByName(u"objectiveContainer", false)) {
      eventers.objectives = container->GetEventerName();
      eventers.objectivesFound = true;
    }
  });
  return eventers;
}

void Human::BindHudEvents(const HudEventers& eventers) {
  if (eventers.objectivesFound) {
    ListenTo(*this, eventers.objectives, u"ShowObjectiveInfo", &Human::OnShowObjectiveInfo);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", u"objectiveContainer");
  }
  ListenTo(*this, eventers.hud, u"PressFlashBotton", &Human::OnPressFlashBotton);
}

// The HUD pointer is not archived; onInitInstance is what sets it.
void Human::Serialize(kv::Archive& ar) { ar.BaseClass<AICombatant>(*this); }

// The payload is the function name itself: a payload of "foo" calls the script function foo.
void Human::OnShowObjectiveInfo() { CallPayloadFunction(CurrentWidePayload(), false); }

void Human::OnPressFlashBotton() { CallPayloadFunction(CurrentWidePayload(), false); }

}  // namespace logic
