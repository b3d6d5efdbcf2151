#pragma once
// The save and load pages of the main menu ("FrontSave" and "FrontLoad", their windows from
// "Data/GUI/UIMain/FrontPages/UIFrontSaveLoad.lua": InitSavePage and InitLoadPage), also shown by
// the in-game menu. Both list the saved games in "lbSaveLoadGames" (SaveLoadListProcessor) and do
// no file work of their own but deleting: the load page raises "LoadGame" through the main menu,
// the save page posts "SaveGame" itself, each with the key "filename" (the chosen save's resource
// path; empty on the save page's new-save row, which asks the logic for a fresh name). Every row's
// "btnDelete" deletes that row's file after a question, and only a file of the save folder.
// Rules: main thread, except construction, which may run on the logic thread with the main menu;
// the windows are then built on the page's first main-thread Run. A missing control is logged and
// ends the step that needs it.
#include <cstdint>
#include <utility>

#include "ui/FrontEnd/UIFrontPageBase.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XCustomListBox;
}  // namespace kv

class UISaveLoadScrollItem;

// What the two pages share: their event, their list and the rows' delete buttons.
class UIFrontSaveLoadPage : public UIFrontPageBase {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontSaveLoad.lua";
  static constexpr const char16_t* kList = u"lbSaveLoadGames";

  // The page's own event ("LoadGame" or "SaveGame"), -1 for any other name.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  bool Run() override;
  // Refreshes the list when the page is chosen.
  void OnPageShow() override { UpdatePage(); }

  // A row's delete button: after the question, its file deleted and its row removed (the other
  // rows and the buttons stay as they are until the next refresh); a failed deletion says so.
  void OnDeleteSavedGame();

  // The list, null (logged "UIInit: control not found - lbSaveLoadGames") when missing.
  kv::XCustomListBox* List() const;
  // The selected row, null when none.
  UISaveLoadScrollItem* SelectedRow() const;

 protected:
  UIFrontSaveLoadPage(UIMainMenu* menu, const char16_t* windowName, const char16_t* eventName, const char16_t* start);
  // Binds the page's button and the list's double click to the handler (logged when missing).
  template <class T>
  void BindControls(const char16_t* button, T* page, void (T::*handler)()) {
    for (const auto& [name, event] : {std::pair{button, u"OnClick"}, std::pair{kList, u"OnDblClick"}}) {
      if (kv::XWin* control = Child(name)) {
        Listen(*control, event, page, handler);
      } else {
        NotBound(name);
      }
    }
  }
  static void NotBound(const char16_t* name);
  // Binds every row's delete button to OnDeleteSavedGame.
  void BindDeleteButtons(kv::XCustomListBox& list);
  kv::XWin* Child(const char16_t* name) const;
  // The index of the row whose delete button is the eventer; -1 when none.
  static int32_t RowOfDeleteButton(const kv::XCustomListBox& list, int32_t sender);
  int32_t GetEvent() const { return m_event; }

 private:
  void BuildWindows();

  kv::kvString m_eventName;
  kv::kvString m_start;
  int32_t m_event = -1;
  bool m_windowsBuilt = false;
};

class UIFrontLoad : public UIFrontSaveLoadPage {
 public:
  static constexpr const char16_t* kWindowName = u"FrontLoad";
  static constexpr const char16_t* kEvent = u"LoadGame";
  static constexpr const char16_t* kButton = u"btnLoadGame";

  explicit UIFrontLoad(UIMainMenu* menu);

  // Binds the button and the list, then fills the list at once, so that the page's menu item is
  // disabled without saves before the page was ever opened.
  void onGUICreate() override;
  // The list refilled; "btnLoadGame" and the page's menu item disabled while it is empty.
  void UpdatePage() override;
  // The selected row's file to the logic ("LoadGame"); the new-save row says it is empty.
  void OnLoadGame();
};

class UIFrontSave : public UIFrontSaveLoadPage {
 public:
  static constexpr const char16_t* kWindowName = u"FrontSave";
  static constexpr const char16_t* kEvent = u"SaveGame";
  static constexpr const char16_t* kButton = u"btnSaveGame";

  explicit UIFrontSave(UIMainMenu* menu);

  void onGUICreate() override;
  // The list refilled with the new-save row first; "btnSaveGame" enabled while it has rows.
  void UpdatePage() override;
  // An existing save is overwritten only after the question; then the covers go up and
  // "SaveGame" goes to the logic.
  void OnSaveGame();
};
