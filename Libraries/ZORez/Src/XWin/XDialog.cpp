#include "zorez/XWin/XDialog.h"

#include "platform/Input/KeyCodes.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_plain =
    XWin::RunsAsWindow<XDialog, XTestDialog>() && XWin::HitsAsWindow<XDialog, XTestDialog>();
}  // namespace

namespace {

struct StandardButton {
  const char16_t* name;
  int32_t result;
};
constexpr StandardButton kStandardButtons[] = {
    {u"btnOk", XDialog::kResultOk},   {u"btnCancel", XDialog::kResultCancel}, {u"btnYes", XDialog::kResultYes},
    {u"btnNo", XDialog::kResultNo}, {u"btnClose", XDialog::kResultClose},
};
// The shown standard buttons stand in this order along their row, the first one the default.
constexpr const char16_t* kRowOrder[] = {u"btnOk", u"btnYes", u"btnNo", u"btnCancel", u"btnClose"};
// Escape takes the first of these that shows.
constexpr const char16_t* kCancelling[] = {u"btnCancel", u"btnClose", u"btnNo", u"btnOk"};

// The dialog's standard button of that name inside "window" when it shows; else null.
XWin* ShownStandardButton(XWin& dialog, const char16_t* name) {
  XWin* window = dialog.FindChildByName(kvString(u"window"), false);
  XWin* button = window != nullptr ? window->FindChildByName(kvString(name), false) : nullptr;
  return button != nullptr && button->HasFlag(XWin::kVisible) ? button : nullptr;
}

// The test dialog's controls, by name.
constexpr const char16_t* kGauge = u"Gauge1";
constexpr const char16_t* kListBox = u"ListBox1";
constexpr const char16_t* kComboBox = u"cbTest1";
constexpr const char16_t* kRadioGroup = u"rgTest1";
constexpr const char16_t* kTestButton = u"btnTest";
constexpr const char16_t* kCheckBox = u"chkBox1";
constexpr const char16_t* kLabel = u"Label1";

// Binds the dialog's member to the sender's event ("<eventer name>.<event>").
template <class Dialog>
void Listen(XWin& sender, const char16_t* event, Dialog* dialog, void (Dialog::*method)()) {
  if (kvEventManager* events = kvEventManager::Instance()) {
    events->AddListener(kvString::Format(u"%s.%s", sender.GetEventerName().c_str(), event), dialog->GetEventerId(),
                        dialog, method, dialog->GetEventQueue());
  }
}

// The control of the name below the dialog, of the class wanted; null (and the log record) when
// there is none.
template <class Control>
Control* FindControl(XWin& dialog, const char16_t* name) {
  auto* control = dynamic_cast<Control*>(dialog.FindChildByName(kvString(name), false));
  if (control == nullptr) kvLog::Error(u"UIInit: control not found - %s", name);
  return control;
}

}  // namespace

// ---- Dialog ----

XDialog::XDialog(XWin* parent, const kvString& script, const kvString& name) : XWinLua(nullptr, name) {
  ModifyFlags(kTabStop | kTopmost | kStopsKeys | kStopsMouse, 0);
  ModifyFlags(kVisible, 0);
  // At the end of the parent's children, as the topmost window it is.
  if (parent != nullptr) parent->InsertChild(this, true);
  if (!script.empty()) UICreator::Instance().InitUI(this, script);
}

void XDialog::onGUICreate() {
  if (XWin* window = FindChildByName(kvString(u"window"), false)) {
    window->ModifyFlags(0, kTabStop);
    for (const StandardButton& standard : kStandardButtons) {
      XWin* button = window->FindChildByName(kvString(standard.name), false);
      if (button == nullptr) continue;
      button->SetTag(standard.result);
      Listen(*button, u"OnClick", this, &XDialog::OnButtonClick);
    }
  }
  XWinLua::onGUICreate();
}

std::vector<XWinLua*> XDialog::ShownStandardButtons() {
  std::vector<XWinLua*> shown;
  for (const char16_t* name : kRowOrder)
    if (auto* button = dynamic_cast<XWinLua*>(ShownStandardButton(*this, name))) shown.push_back(button);
  return shown;
}

XWin* XDialog::KeyButton(int32_t key) {
  if (key == platform::DIK_RETURN || key == platform::DIK_NUMPADENTER) {
    const std::vector<XWinLua*> row = ShownStandardButtons();
    return row.empty() ? nullptr : row.front();
  }
  if (key != platform::DIK_ESCAPE) return nullptr;
  for (const char16_t* name : kCancelling)
    if (XWin* button = ShownStandardButton(*this, name)) return button;
  return nullptr;
}

int32_t XDialog::onKeyDown(int32_t key, int32_t modifiers) {
  if (KeyButton(key) == nullptr) return XWinLua::onKeyDown(key, modifiers);
  m_keyDown = key;
  return 0;
}

int32_t XDialog::onKeyUp(int32_t key, int32_t modifiers) {
  XWin* button = KeyButton(key);
  if (button == nullptr) return XWinLua::onKeyUp(key, modifiers);
  if (key != m_keyDown) return 0;
  m_keyDown = 0;
  // A tag of 0: a button the dialog never bound, which a click would not answer either.
  if (!button->HasFlag(kDisabled) && button->GetTag() != 0) EndDialog(button->GetTag());
  return 0;
}

void XDialog::OnButtonClick() {
  if (XWin* button = GetEventSender(GetEventQueue())) EndDialog(button->GetTag());
}

bool XDialog::CanClose() { return true; }

bool XDialog::EndDialog(int32_t result) {
  m_result = result;
  const bool mayClose = CanClose();
  if (mayClose && m_modal) XWinServices::Get().EndModalLoop();
  return mayClose;
}

int32_t XDialog::DoModal() {
  m_modal = true;
  m_keyDown = 0;
  // In front of the content (drawn first, hit last) and over the whole screen: a press anywhere
  // outside the dialog's controls lands on it and, the dialog stopping the mouse, goes no further.
  auto* blocker = new XWinLua(nullptr, kvString());
  const int32_t blockerId = blocker->GetId();
  InsertChild(blocker, false);
  blocker->ApplyLayout(kAlignScreen);

  XWinMain* root = nullptr;
  if (GetParent() == nullptr) {
    root = XWinMain::GetRoot();
    if (root != nullptr) root->InsertChild(this, true);
  }
  if (CanTakeFocus()) SetFocus();

  XWinServices::Get().RunModalLoop();

  // The event that opened the dialog (a button's click, say) reaches no further listener.
  if (kvEventManager* events = kvEventManager::Instance()) {
    if (kvEventManager::CurrentEvent* current = events->GetCurrentEvent(GetEventQueue())) current->handled = 1;
  }
  if (root != nullptr && XWinMain::GetRoot() == root && GetParent() == root) root->RemoveChild(this);
  if (XWin* left = FindChildById(blockerId, true)) left->Destroy();
  m_modal = false;
  return m_result;
}

// ---- Test dialog ----

XTestDialog::XTestDialog(XWin* parent) : XDialog(parent, kvString(u"XDialogs.lua:TestDialog"), kvString()) {
  auto* gauge = FindControl<XGauge>(*this, kGauge);
  if (gauge == nullptr) return;
  gauge->SetValue(40, true);
  if (XWin* button = FindChildByName(kvString(kTestButton), false)) {
    Listen(*button, u"OnClick", this, &XTestDialog::OnTestClick);
  } else {
    kvLog::Error(u"UI control not found - %s", kTestButton);
  }
  Listen(*gauge, u"OnChange", this, &XTestDialog::OnGaugeChange);
  auto* list = FindControl<XListBox>(*this, kListBox);
  if (list == nullptr) return;
  for (int32_t i = 0; i < 40; ++i) {
    list->AddTextItem(kvString::Format(u"Listbox item %d (very-very-very long string)", i), 0);
  }
  auto* combo = FindControl<XComboBox>(*this, kComboBox);
  if (combo == nullptr) return;
  for (int32_t i = 0; i < 20; ++i) combo->AddItem(kvString::Format(u"Combo item %d", i), 0);
  auto* group = FindControl<XRadioGroup>(*this, kRadioGroup);
  if (group == nullptr) return;
  group->AddItem("Added by the dialog's code", 0);
  group->SetSelected(1);
}

void XTestDialog::OnTestClick() {
  XWin* check = FindControl<XWin>(*this, kCheckBox);
  if (check == nullptr) return;
  if (check->HasFlag(kVisible)) {
    check->ModifyFlags(0, kVisible);
  } else {
    check->ModifyFlags(kVisible, 0);
  }
  auto* gauge = FindControl<XGauge>(*this, kGauge);
  if (gauge == nullptr) return;
  if (auto* list = FindControl<XListBox>(*this, kListBox)) list->ScrollBy(gauge->GetValue());
}

void XTestDialog::OnGaugeChange() {
  auto* gauge = FindControl<XGauge>(*this, kGauge);
  if (gauge == nullptr) return;
  auto* label = FindControl<XStaticText>(*this, kLabel);
  if (label == nullptr) return;
  label->SetText(kvString::Format(u"%d%%", gauge->GetValue()));
}

}  // namespace kv
