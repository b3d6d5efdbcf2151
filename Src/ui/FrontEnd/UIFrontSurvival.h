#pragma once
// UIFrontSurvival: the survival page of the main menu ("FrontSurvival", its windows from
// "Data/GUI/UIMain/FrontPages/UIFrontSurvival.lua"). It lists the missions of the campaign
// "survival" (one UISVMissionItem row each, with the icon of the player's side), shows the chosen
// mission's title, description and picture and the best times held out on each difficulty (the
// settings nodes "settings/survival/scenario[@id='<mission>']/easy", "normal" and "hard", in
// milliseconds, written after a survival battle by UIInfoPageSurvivalTime), and on its start
// button or a double click on a row raises "StartSurvival" through the main menu with the
// battle's start parameters as key/value text, the scenario's opponent played by the computer.
// The last mission and difficulty live in the registry profile section "UIFrontSurvival".
//
// Rules: main thread, except construction, which may run on the logic thread with the main menu;
// the windows are then built on the page's first main-thread Run. The list is built once, when
// the page's window is created; every walk of the data and settings trees holds the data lock.
// A missing control is logged and ends the step that needs it.
#include <cstdint>

#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIMissionItem.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XCustomListBox;
}  // namespace kv

// One row of the mission list: the mission's title and the icon of the player's side.
class UISVMissionItem : public UIMissionItem {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontSurvival.lua:InitMissionItem";

  // Builds the row from its Lua function, then shows the side's icon in "sprIcon_1".
  UISVMissionItem(kv::XScrollPane* list, const kv::kvString& missionName, const kv::kvString& caption,
                  const kv::kvString& sideRace, int32_t opponentId);

  // The computer opponent's combatant id; -1 when the scenario has none.
  int32_t GetOpponentId() const { return m_opponentId; }

 private:
  int32_t m_opponentId;
};

class UIFrontSurvival : public UIFrontPageBase {
 public:
  static constexpr const char16_t* kWindowName = u"FrontSurvival";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontSurvival.lua";
  static constexpr const char16_t* kEvent = u"StartSurvival";
  static constexpr const char16_t* kProfileSection = u"UIFrontSurvival";
  // The best times of a mission in the user settings, by its name.
  static constexpr const char16_t* kResults = u"settings/survival/scenario[@id='%s']";

  explicit UIFrontSurvival(UIMainMenu* menu);

  // Binds the controls, fills the mission list and the difficulty list, restores the last choices
  // and disables the page's item when there is no mission.
  void onGUICreate() override;
  // Once the page is created, the chosen mission's details again.
  void UpdatePage() override;
  // "unknown_mission_sprite"; the rest as a Lua window.
  void InitValue(const char* key, const kv::variant& value) override;
  // "StartSurvival", -1 for any other name.
  int32_t GetEventId(const kv::kvString& eventName) const override;

  // The list's change: the mission's title, description, picture and best times.
  void UpdateMissionInfo();
  // The start button or a double click: the choices into the profile and the start parameters
  // to the logic.
  void OnStart();

  const kv::kvString& GetUnknownMissionSprite() const { return m_unknownMissionSprite; }

 private:
  kv::XCustomListBox* MissionList();

  int32_t m_startEvent = -1;
  kv::kvString m_unknownMissionSprite;
};
