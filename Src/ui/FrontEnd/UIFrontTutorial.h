#pragma once
// UIFrontTutorial: the tutorial page of the main menu ("FrontTutorial", its windows from
// "Data/GUI/UIMain/FrontPages/UIFrontTutorial.lua"). It shows one block per mission of the
// campaign "tutorial" (made by the file's function "InitBlock" in the page's container
// "conBlocks": the mission's title, description and picture, a start button and a "completed"
// stamp), stamps the missions named in the setting "settings/tutorial/completed" (which the
// tutorial game writes) and on a block's start button raises "StartTutorial" through the main
// menu with the battle's start parameters (the mission, mode 1, difficulty 0) as key/value text.
// Without tutorial missions the page's menu item is disabled.
//
// Rules: main thread, except construction, which may run on the logic thread with the main menu;
// the windows are then built on the page's first main-thread Run. The blocks are built once, when
// the page's window is created, under the data lock; the stamps follow the setting every time the
// page is shown or the menu refreshes its content. A missing control is logged and ends the step
// that needs it.
#include <cstdint>
#include <map>
#include <vector>

#include "ui/FrontEnd/UIFrontPageBase.h"
#include "zorez/Text/kvString.h"

class UIFrontTutorial : public UIFrontPageBase {
 public:
  static constexpr const char16_t* kWindowName = u"FrontTutorial";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontTutorial.lua";
  static constexpr const char16_t* kBlockScript = u"Data/GUI/UIMain/FrontPages/UIFrontTutorial.lua:InitBlock";
  static constexpr const char16_t* kEvent = u"StartTutorial";
  static constexpr const char16_t* kCompletedSetting = u"settings/tutorial/completed";

  explicit UIFrontTutorial(UIMainMenu* menu);

  // Builds a block per tutorial mission and stamps them; disables the page's item without
  // missions.
  void onGUICreate() override;
  void OnPageShow() override { UpdatePage(); }
  // The completed stamps: shown on the blocks whose scenario the setting names (exactly).
  void UpdatePage() override;
  // "StartTutorial", -1 for any other name.
  int32_t GetEventId(const kv::kvString& eventName) const override;

  // One block for the scenario (under the data lock held by the caller); a scenario that does not
  // exist is logged and gets none, a block missing a control stays unrecorded (its start does
  // nothing).
  void AddBlock(const kv::kvString& scenario);
  // A block's start button: the block's mission with mode 1 and difficulty 0 to the logic.
  void OnStartMission();

  // The recorded blocks: window id -> scenario name, in the order they were made.
  const std::map<int32_t, kv::kvString>& GetBlocks() const { return m_blocks; }
  // The names of a completed list: trailing blanks, tabs and line ends cut, then split at blanks,
  // commas, semicolons, colons, tabs and full stops, empty pieces skipped.
  static std::vector<kv::kvString> CompletedNames(const kv::kvString& text);

 private:
  int32_t m_startEvent = -1;
  std::map<int32_t, kv::kvString> m_blocks;
};
