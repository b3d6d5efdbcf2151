#pragma once
// UIFrontDeathmatch: the skirmish page of the main menu ("FrontDeathmatch", its windows from
// "Data/GUI/UIMain/FrontPages/UIFrontDeathmatch.lua"). It lists the missions of the campaign
// "skirmish" (one UIDMMissionItem row each, with the flags of the first two races of the
// mission's combatants), shows the chosen mission's title, description and picture, offers the
// mission's human combatants by their race's name and the resources, income, victory rule and
// difficulty lists, and on its start button or a double click on a row raises "StartDeathmatch"
// through the main menu with the battle's start parameters as key/value text. The last choices
// live in the registry profile section "UIFrontDeathmatch".
//
// Rules: main thread, except construction, which may run on the logic thread with the main menu;
// the windows are then built on the page's first main-thread Run. Every walk of the data tree
// holds the data lock. A missing control is logged and ends the step that needs it.
#include <cstdint>
#include <initializer_list>

#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIMissionItem.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XCustomListBox;
}  // namespace kv

// One row of the mission list: the mission's title and the flags of its two races.
class UIDMMissionItem : public UIMissionItem {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontDeathmatch.lua:InitMissionItem";

  // Builds the row from its Lua function, then shows the races' flags in "sprIcon_1" and
  // "sprIcon_2".
  UIDMMissionItem(kv::XScrollPane* list, const kv::kvString& missionName, const kv::kvString& caption,
                  const kv::kvString& firstRace, const kv::kvString& secondRace);
};

class UIFrontDeathmatch : public UIFrontPageBase {
 public:
  static constexpr const char16_t* kWindowName = u"FrontDeathmatch";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontDeathmatch.lua";
  static constexpr const char16_t* kEvent = u"StartDeathmatch";
  static constexpr const char16_t* kProfileSection = u"UIFrontDeathmatch";

  explicit UIFrontDeathmatch(UIMainMenu* menu);

  // Binds the controls, fills the mission list and the four option lists and restores the last
  // choices; disables the page's item when there is no mission.
  void onGUICreate() override;
  // Builds the windows on the first main-thread run when the page was made on another thread.
  bool Run() override;
  // "unknown_mission_sprite"; the rest as a Lua window.
  void InitValue(const char* key, const kv::variant& value) override;
  // "StartDeathmatch", -1 for any other name.
  int32_t GetEventId(const kv::kvString& eventName) const override;

  // The list's change: the mission's title, description and picture, and its combatants.
  void onChangeCurrentMission();
  // The start button or a double click: the choices into the profile and the start parameters
  // to the logic.
  void onStartDeathmatch();

  const kv::kvString& GetUnknownMissionSprite() const { return m_unknownMissionSprite; }

 private:
  void BuildWindows();
  kv::XWin* Find(const char16_t* name, bool logged = true) const;
  kv::XCustomListBox* MissionList() const;
  // Fills one option list and selects the index; false (logged) when the combo is missing.
  bool FillOption(const char16_t* combo, std::initializer_list<const char16_t*> keys, const char16_t* profileKey,
                  int32_t defaultIndex) const;

  int32_t m_startEvent = -1;
  kv::kvString m_unknownMissionSprite;
  bool m_windowsBuilt = false;
};
