#pragma once
// UIFrontSingleScenario: the single scenario page of the main menu ("FrontSingleScenario", its
// windows from "Data/GUI/UIMain/FrontPages/UIFrontSingleScenario.lua"). It lists the missions of
// the campaign "single" that the player has opened (the setting
// "settings/single_scenario/open_missions", names split at " ,;:\t."), in the campaign's order,
// one UISingleMissionItem each; shows the chosen mission's caption ("caption2") and description
// ("description") and glides the big map ("BigMap", a UIBigMap the page's script makes through the
// page's control provider) to the mission's point; and on its start button or a double click on a
// row raises "StartSingleScenario" through the main menu with the battle's start parameters
// (scenario, mode 1, the difficulty of "cbDifficultyLevel"). A mission is listed only when its
// scenario exists, has a caption and a "UI/map_point" node. Without missions the page's item is
// disabled.
//
// Rules: main thread, except construction, which may run on the logic thread with the main menu;
// the windows are then built on the page's first main-thread Run. Every walk of the data tree
// holds the data lock; mission names from the settings reach a query only through the data
// tree's guarded formatting. A missing control is logged and ends the step that needs it.
#include <cstdint>

#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/Screens/UICommonScrollItem.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/UICreator.h"

namespace kv {
class XCustomListBox;
class XLabel;
class XSprite;
}  // namespace kv

// One row of the mission list: the mission's caption in a normal and an active label, a selection
// and an active sprite, built by the race's own layout function of the page's script
// ("CreateSingleMissionItem_<race>").
class UISingleMissionItem : public UICommonScrollItem {
 public:
  // The layout function's reference without the race.
  static constexpr const char16_t* kLayout = u"Data/GUI/UIMain/FrontPages/UIFrontSingleScenario.lua:CreateSingleMissionItem_";

  // Builds the row from the race's layout function, then finds its four controls (the first
  // missing one is logged and ends the search); the active label starts hidden.
  UISingleMissionItem(kv::XScrollPane* list, const kv::kvString& race);

  // Both labels' text.
  void SetCaption(const kv::kvString& text);
  // The normal label's text (empty without it).
  kv::kvString GetCaption() const;
  void SetDescription(const kv::kvString& text) { m_description = text; }
  void SetRace(const kv::kvString& race) { m_race = race; }
  void SetMissionName(const kv::kvString& name) { m_missionName = name; }
  void SetMapPoint(kv::XPoint point) { m_mapPoint = point; }
  const kv::kvString& GetDescription() const { return m_description; }
  const kv::kvString& GetRace() const { return m_race; }
  const kv::kvString& GetMissionName() const { return m_missionName; }
  kv::XPoint GetMapPoint() const { return m_mapPoint; }
  bool IsActive() const { return m_active; }

  // A change shows the active sprite and label for the selected row, the normal label otherwise.
  void SetActive(bool active) override;
  // The selection sprite under the mouse; an inactive row shows its active label there.
  void SetHover(bool hover);
  // The looks from the selected and mouse-over bits, then the row's own run.
  bool Run() override;
  // The mouse-over bit goes; handled.
  int32_t onMouseOut() override;

 private:
  bool m_active = false;
  kv::kvString m_race;
  kv::kvString m_description;
  kv::kvString m_missionName;
  // Children of the row (the window tree owns them).
  kv::XLabel* m_name = nullptr;
  kv::XLabel* m_activeName = nullptr;
  kv::XSprite* m_selection = nullptr;
  kv::XSprite* m_activeSprite = nullptr;
  kv::XPoint m_mapPoint{};
};

class UIFrontSingleScenario : public UIFrontPageBase, public kv::UIProvider {
 public:
  static constexpr const char16_t* kWindowName = u"FrontSingleScenario";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontSingleScenario.lua";
  static constexpr const char16_t* kEvent = u"StartSingleScenario";
  static constexpr const char16_t* kOpenMissionsSetting = u"settings/single_scenario/open_missions";
  static constexpr const char16_t* kMissions =
      u"/root/preferences/campaigns/campaigns/campaign[@name='single']/missions/mission";
  // Where a mission without a coordinate stands on that axis (picture pixels).
  static constexpr int32_t kDefaultPoint = 500;

  explicit UIFrontSingleScenario(UIMainMenu* menu);

  // Binds the controls, fills the difficulty list, selects the current campaign's difficulty and
  // fills the mission list.
  void onGUICreate() override;
  // Builds the windows on the first main-thread run when the page was made on another thread.
  bool Run() override;
  // "StartSingleScenario", -1 for any other name.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  // The open missions listed again; the first selected; the item enabled exactly when there is one.
  void UpdatePage() override;
  // "UIBigMap" while the page's own script runs; nothing else.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  // The list's change: the caption, the description and the map's glide to the mission.
  void OnSelectionChanged();
  // The start button or a double click: the chosen mission's start parameters to the logic.
  void OnStart();

 private:
  void BuildWindows();
  kv::XWin* Find(const char16_t* name, bool logged = true) const;
  kv::XCustomListBox* MissionList() const;

  int32_t m_startEvent = -1;
  bool m_windowsBuilt = false;
};
