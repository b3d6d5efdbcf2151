#pragma once
// What the host and the client staging pages share: binding a control's event ("<eventer
// name>.<event>") to a page member (a click-only control that is missing is logged "UI control not
// found - %s"; the required ones are found with FindIMControl), the game screen's parameters, page
// place and network page, the resources texts, the scenario's picture, the warning box both pages
// post, and the input blocker after an accepted change.
// Rules: main thread only.
#include <cstdint>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWin.h"

inline constexpr const char16_t* kScenarioPictureFolder = u"Data/GUI/Scenarious/Multiplayer/";
inline constexpr const char16_t* kUnknownScenarioPicture = u"Data/GUI/Scenarious/Multiplayer/_unknown.dds";
inline constexpr const char16_t* kStagingWarningCaption = u"$MSG_WARNING_CAPTION";
inline constexpr int32_t kStagingWarningStyle = 48;

// The localisation keys of the resources settings 0, 1 and 2.
inline constexpr const char* kResourcesIncreaseTexts[] = {
    "MISSION_RESOURCES_INCREASE_LOW", "MISSION_RESOURCES_INCREASE_MEDIUM", "MISSION_RESOURCES_INCREASE_HIGH"};
inline constexpr const char* kResourcesQuantityTexts[] = {
    "MISSION_RESOURCES_QUANTITY_LOW", "MISSION_RESOURCES_QUANTITY_MEDIUM", "MISSION_RESOURCES_QUANTITY_HIGH"};

namespace logic {
struct COMBAT_PARAMS;
}

// Listens to the control's event with the page's member.
template <class Page>
void BindStagingEvent(Page* page, kv::XWin* control, const char16_t* event, void (Page::*method)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || control == nullptr) return;
  events->AddListener(kv::kvString::Format(u"%s.%s", control->GetEventerName().c_str(), event), page->GetEventerId(),
                      page, method, page->GetEventQueue());
}

// Binds the named descendant's "OnClick"; a missing one is recorded and only its binding is lost.
template <class Page>
void BindStagingClick(Page* page, const char16_t* name, void (Page::*method)()) {
  kv::XWin* control = page->FindChildByName(kv::kvString(name), false);
  if (control == nullptr) {
    kv::kvLog::Error(u"UI control not found - %s", name);
    return;
  }
  BindStagingEvent(page, control, u"OnClick", method);
}

// The live game screen's battle parameters and page place; null without a screen.
logic::COMBAT_PARAMS* GameScreenCombatParams();
kv::XWin* GameScreenPagePlace();
// The game screen's network page; nothing without a screen.
void ShowGameScreenNetworkPage();

// "Data/GUI/Scenarious/Multiplayer/<scenario>.dds" when that resource exists, else the picture of
// an unknown scenario.
kv::kvString ScenarioPicturePath(const kv::kvString& scenario);
// The warning box of the staging pages (the text a localisation key with "$" or a shown text).
void PostStagingWarning(const kv::kvString& text);
// A transparent screen hider over the main window for 1.5 s between fades of 0.3 s, so settings
// cannot change faster than the stage passes them on.
void BlockStagingInput();
