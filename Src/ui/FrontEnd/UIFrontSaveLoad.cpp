/*
 * Runs the load and save pages over one shared list of saved games. Each page registers its event,
 * builds its windows at once or on its first main-thread Run, and refills the list on every
 * refresh, after which the rows' delete buttons are bound anew. A click is resolved to a file
 * name, from the selected row or from the row owning the clicked delete button, and that name is
 * the payload of the load or save event. Names are copied before a question box opens, because
 * rows may be replaced while it waits.
 */
#include "ui/FrontEnd/UIFrontSaveLoad.h"

#include "app/Localization/Localization.h"
#include "logic/Game/SavedGame.h"
#include "ui/FrontEnd/SaveLoadListProcessor.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/FrontEnd/UISaveLoadScrollItem.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XListBox.h"

namespace {

using kv::kvString;

constexpr int32_t kBoxError = 0x10;
constexpr int32_t kBoxQuestion = 0x24;
constexpr int32_t kBoxWarning = 0x34;
constexpr int32_t kAnswerYes = 6;
constexpr const char16_t* kFileKey = u"filename";

// A null window is accepted, so callers can pass a lookup's result straight in.
void SetDisabled(kv::XWin* window, bool disabled) {
  if (window != nullptr) window->ModifyFlags(disabled ? kv::XWin::kDisabled : 0u, disabled ? 0u : kv::XWin::kDisabled);
}

// Callers keep the returned storage in a local, since the event call receives only a raw pointer
// and size taken from it.
kv::kvDataStorage FilePayload(const kvString& file) {
  kv::kvDataStorage storage;
  storage.Set(kFileKey, file.c_str());
  return storage;
}

}  // namespace

// --- what the pages share ---

UIFrontSaveLoadPage::UIFrontSaveLoadPage(UIMainMenu* menu, const char16_t* windowName, const char16_t* eventName,
                                         const char16_t* start)
    : UIFrontPageBase(menu, kvString(windowName)), m_eventName(eventName), m_start(start) {
  m_event = RegisterEvent(m_eventName);
  // On another thread nothing is built here; the flag stays false and Run does the work later.
  if (kv::UICreator::Instance().IsMainThread()) BuildWindows();
}

void UIFrontSaveLoadPage::BuildWindows() {
  m_windowsBuilt = true;
  // The menu's creation lays the page out and creates it with the rest of the tree; a page built
  // after that creates itself now.
  kv::UICreator::Instance().InitUI(this, kvString::Format(u"%s:%s", kScript, m_start.c_str()), !IsCreated());
}

bool UIFrontSaveLoadPage::Run() {
  if (!m_windowsBuilt && kv::UICreator::Instance().IsMainThread()) BuildWindows();
  return UIFrontPageBase::Run();
}

int32_t UIFrontSaveLoadPage::GetEventId(const kvString& eventName) const { return eventName == m_eventName ? m_event : -1; }

void UIFrontSaveLoadPage::NotBound(const char16_t* name) { kv::kvLog::Error(u"UI control not found - %s", name); }

kv::XWin* UIFrontSaveLoadPage::Child(const char16_t* name) const {
  // The lookup is not a const method, hence the cast; it lets the const accessors List and
  // SelectedRow share it.
  return const_cast<UIFrontSaveLoadPage*>(this)->FindChildByName(kvString(name), false);
}

kv::XCustomListBox* UIFrontSaveLoadPage::List() const {
  auto* list = dynamic_cast<kv::XCustomListBox*>(Child(kList));
  if (list == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", kList);
  return list;
}

// Null covers a missing list, no selection and an item of another type alike.
UISaveLoadScrollItem* UIFrontSaveLoadPage::SelectedRow() const {
  kv::XCustomListBox* list = List();
  return list != nullptr ? dynamic_cast<UISaveLoadScrollItem*>(list->GetSelectedItem()) : nullptr;
}

// Needed after every refill, because the listeners are tied to the eventer ids of the individual
// buttons.
void UIFrontSaveLoadPage::BindDeleteButtons(kv::XCustomListBox& list) {
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    auto* row = dynamic_cast<UISaveLoadScrollItem*>(list.GetItem(i));
    if (row == nullptr) continue;
    if (kv::XWin* button = row->FindChildByName(kvString(UISaveLoadScrollItem::kDeleteButton), false)) {
      Listen(*button, u"OnClick", this, &UIFrontSaveLoadPage::OnDeleteSavedGame);
    } else {
      NotBound(UISaveLoadScrollItem::kDeleteButton);
    }
  }
}

void UIFrontSaveLoadPage::OnDeleteSavedGame() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // All rows share this handler, so the sender of the event being handled is what tells them
  // apart.
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  if (event == nullptr || event->sender < 0) return;
  kv::XCustomListBox* list = List();
  if (list == nullptr) return;
  // The row whose own delete button was clicked, whichever row is selected.
  const int32_t index = RowOfDeleteButton(*list, event->sender);
  if (index < 0) return;
  // The cast cannot give null here: RowOfDeleteButton returns only indexes whose item passed the
  // same cast.
  const kvString file = dynamic_cast<UISaveLoadScrollItem*>(list->GetItem(index))->GetFileName();
  const kvString text = app::LocalizeNarrow("MSG_INFO_GAME_REMOVE_TEXT");
  const kvString caption = app::LocalizeNarrow("MSG_REMOVE_CAPTION");
  // Frames run while the question waits: a refresh may replace the rows, so only the file name
  // is kept across it.
  if (ShowAppMessageBox(text.c_str(), caption.c_str(), kBoxWarning) != kAnswerYes) return;
  // Only a file of the save folder is ever deleted, whatever a row was made with.
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  // The tests run left to right, so Delete is not reached with a rejected name or without a
  // resource manager. Each of the three failures is logged and shown, and the row stays.
  if (!logic::IsSaveFileName(file) || resources == nullptr || !resources->Delete(file)) {
    kv::kvLog::Error(u"UIFrontSaveLoadPage::OnDeleteSavedGame: cannot delete '%s'", file.c_str());
    ShowAppMessageBox(u"$MSG_INFO_GAME_REMOVE_ERROR_TEXT", u"$MSG_REMOVE_CAPTION", kBoxError);
    return;
  }
  // Looked up again, and the row searched by file name, because the earlier pointer and index may
  // no longer hold after the question. If no row has that name now, nothing is removed.
  list = List();
  if (list == nullptr) return;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    auto* row = dynamic_cast<UISaveLoadScrollItem*>(list->GetItem(i));
    if (row != nullptr && row->GetFileName() == file) {
      list->RemoveItem(i);
      // Leaves at once, since the removal changes the count and the indexes the loop relies on.
      return;
    }
  }
}

int32_t UIFrontSaveLoadPage::RowOfDeleteButton(const kv::XCustomListBox& list, int32_t sender) {
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    auto* row = dynamic_cast<UISaveLoadScrollItem*>(list.GetItem(i));
    if (row == nullptr) continue;
    const kv::XWin* button = row->FindChildByName(kvString(UISaveLoadScrollItem::kDeleteButton), false);
    if (button != nullptr && button->GetEventerId() == sender) return i;
  }
  return -1;
}

// --- the load page ---

UIFrontLoad::UIFrontLoad(UIMainMenu* menu) : UIFrontSaveLoadPage(menu, kWindowName, kEvent, u"InitLoadPage") {}

void UIFrontLoad::onGUICreate() {
  UIFrontSaveLoadPage::onGUICreate();
  BindControls(kButton, this, &UIFrontLoad::OnLoadGame);
  // UpdatePage returns early until the page is created, so this call comes after the base
  // creation.
  UpdatePage();
}

void UIFrontLoad::UpdatePage() {
  if (!IsCreated()) return;
  kv::XCustomListBox* list = List();
  if (list == nullptr) return;
  SaveLoadListProcessor(list, SaveLoadListProcessor::kModeLoad);
  const bool empty = list->GetCount() == 0;
  SetDisabled(Child(kButton), empty);
  // The menu item follows the list too, so with no saves the page cannot be chosen from it.
  SetDisabled(GetMenuButton(), empty);
  if (!empty) BindDeleteButtons(*list);
}

void UIFrontLoad::OnLoadGame() {
  UISaveLoadScrollItem* row = SelectedRow();
  if (row == nullptr) return;
  // An empty name marks a row without a file; the player is told and no event is raised.
  if (row->GetFileName().empty()) {
    ShowAppMessageBox(u"", u"$MSG_LOAD_EMPTY", kBoxError);
    return;
  }
  const kv::kvDataStorage storage = FilePayload(row->GetFileName());
  if (UIMainMenu* menu = GetOwner()) menu->InvokeEvent(GetEvent(), storage.Data(), storage.ByteSize());
}

// --- the save page ---

UIFrontSave::UIFrontSave(UIMainMenu* menu) : UIFrontSaveLoadPage(menu, kWindowName, kEvent, u"InitSavePage") {}

void UIFrontSave::onGUICreate() {
  UIFrontSaveLoadPage::onGUICreate();
  // The list is filled by the page's refreshes, not here.
  BindControls(kButton, this, &UIFrontSave::OnSaveGame);
}

void UIFrontSave::UpdatePage() {
  if (!IsCreated()) return;
  kv::XCustomListBox* list = List();
  if (list == nullptr) return;
  SaveLoadListProcessor(list, SaveLoadListProcessor::kModeSave);
  BindDeleteButtons(*list);
  // Unlike the load page, the menu item is left alone here.
  SetDisabled(Child(kButton), list->GetCount() == 0);
}

void UIFrontSave::OnSaveGame() {
  UISaveLoadScrollItem* row = SelectedRow();
  if (row == nullptr) return;
  // Copied before the question, so the row is not touched again once the box has been open.
  const kvString file = row->GetFileName();
  // An empty name skips the question, as there is no file to overwrite; with a name, any answer
  // but yes ends the save.
  if (!file.empty() && ShowAppMessageBox(u"$MSG_INFO_GAME_REWRITE_TEXT", u"$MSG_SAVE_CAPTION", kBoxQuestion) != kAnswerYes)
    return;
  const kv::kvDataStorage storage = FilePayload(file);
  // Without the main window the covers are skipped, but the event is still posted.
  if (UIAppMain* main = UIAppMain::Get()) {
    new UIScreenHider(main, 4.0f, 0.3f, true, false);
    new UIScreenHider(main, 1.5f, 0.3f, false, true);
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(GetEvent(), GetEventerId(), storage.Data(), storage.ByteSize());
}
