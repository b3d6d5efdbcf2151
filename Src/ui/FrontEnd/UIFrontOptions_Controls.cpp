// The options screen's controls page: the camera and mouse combos with their quick twins, the
// camera sliders and the 22 hot-key fields.
#include <array>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "ui/FrontEnd/UIFrontOptions.h"
#include "ui/Screens/ControlSettings.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XComboBox.h"

namespace {

// A combo of the pane, its quick twin "q_" + control, and its two items (the stored value is the
// item's index).
struct ComboOption {
  const char16_t* setting;
  // Used when the settings tree has no value at the path.
  int32_t fallback;
  const char16_t* control;
  const char16_t* quick;
  // Text keys, localized when the combo is filled. For the fancy mode a stored 0 selects
  // GC_OPTION_ON and 1 selects GC_OPTION_OFF.
  const char16_t* items[2];
};
// The order must match the ControlsCombo enum, because ApplyControls indexes this table and
// m_combos with its values. kCursorAtBorder is 2 and so reaches camera_at_border_action, whose
// fallback 1 selects GC_OPTION_MOVE.
constexpr std::array<ComboOption, UIFrontOptions::kComboCount> kCombos{{
    {u"settings/game/camera_fancy_mode", 0, u"cbxCtrlOption_FancyMode", u"q_cbxCtrlOption_FancyMode",
     {u"GC_OPTION_ON", u"GC_OPTION_OFF"}},
    {u"settings/game/orders_with_mouse_buttons", 0, u"cbxCtrlOption_OrdersWithMouseButtons",
     u"q_cbxCtrlOption_OrdersWithMouseButtons", {u"GC_OPTION_LEFT", u"GC_OPTION_RIGHT"}},
    {u"settings/game/camera_at_border_action", 1, u"cbxCtrlOption_CursorAtBorder", u"q_cbxCtrlOption_CursorAtBorder",
     {u"GC_OPTION_ROTATE", u"GC_OPTION_MOVE"}},
    {u"settings/game/camera_zoom_type_with_mouse_wheel", 0, u"cbxCtrlOption_ZoomTypeWithMouseWheel",
     u"q_cbxCtrlOption_ZoomTypeWithMouseWheel", {u"GC_OPTION_NICHT", u"GC_OPTION_YEP"}},
    {u"settings/game/camera_orientation_type_with_mouse", 0, u"cbxCtrlOption_OrientationTypeWithMouse",
     u"q_cbxCtrlOption_OrientationTypeWithMouse", {u"GC_OPTION_NICHT", u"GC_OPTION_YEP"}},
}};

struct SliderOption {
  const char16_t* setting;
  int32_t fallback;
  const char16_t* control;
  int32_t minimum;
  int32_t maximum;
};
// In the order of ControlsSlider. Each fallback must lie within its own limits, as 100 does in 30
// to 500.
constexpr std::array<SliderOption, UIFrontOptions::kSliderCount> kSliders{{
    {u"settings/game/camera_speed", 100, u"sldCntrlOption_CameraSpeed", 30, 500},
    {u"settings/game/camera_angular_speed", 60, u"sldCntrlOption_CameraAngularSpeed", 20, 300},
    {u"settings/game/camera_zoom_speed", 90, u"sldCntrlOption_CameraZoomSpeed", 20, 300},
}};

// The largest DirectInput code a key field may hold.
constexpr int32_t kLastKeyCode = 255;

// The reader of the settings tree the page fills from: the current settings or the defaults;
// null when that tree is missing.
ui::SettingReader SettingsOf(bool defaults) {
  app::Profile* profile = app::Profile::Instance();
  // A null result makes an empty reader, which callers must test before calling it.
  if (profile == nullptr) return nullptr;
  if (!defaults) {
    if (profile->GetWorkingTree() == nullptr) return nullptr;
    // The reader holds a bare pointer, here to the profile and below to the defaults tree, so it
    // is for immediate use and must not be kept.
    return [profile](const kv::kvString& path, const Variant& fallback) { return profile->GetValue(path, fallback); };
  }
  kv::kvDMNode* tree = profile->GetDefaults();
  if (tree == nullptr) return nullptr;
  return [tree](const kv::kvString& path, const Variant& fallback) {
    kv::kvDMNode* node = tree->GetNode(path);
    return node != nullptr ? node->getValue() : fallback;
  };
}

int32_t ReadInt(const ui::SettingReader& read, const char16_t* path, int32_t fallback) {
  return read(kv::kvString(path), Variant::fromInt(fallback)).toInt();
}

}  // namespace

void UIFrontOptions::BindControlsPage() {
  // While this is set, the change listeners leave the Apply button alone.
  m_controlsSetup = true;
  // Every exit goes through this, so the setup flag cannot stay set. After finish(false) the page
  // counts as unbound, and filling or applying it does nothing.
  const auto finish = [this](bool bound) {
    m_controlsSetup = false;
    m_controlsBound = bound;
  };
  for (size_t i = 0; i < kCombos.size(); ++i) {
    m_quickCombos[i] = dynamic_cast<kv::XComboBox*>(Required(kCombos[i].quick));
    if (m_quickCombos[i] == nullptr) return finish(false);
  }
  for (size_t i = 0; i < kCombos.size(); ++i) {
    m_combos[i] = dynamic_cast<kv::XComboBox*>(Required(kCombos[i].control));
    if (m_combos[i] == nullptr) return finish(false);
  }
  for (size_t i = 0; i < kSliders.size(); ++i) {
    m_sliders[i] = dynamic_cast<kv::XGauge*>(Required(kSliders[i].control));
    if (m_sliders[i] == nullptr) return finish(false);
  }
  // Collected locally, so that m_keyControls stays empty unless every field was found. All lookups
  // come before the first listener is bound.
  std::deque<UIKeyBindCtrl*> keys;
  for (const ui::HotKeySetting& key : ui::kHotKeySettings) {
    keys.push_back(dynamic_cast<UIKeyBindCtrl*>(Required(key.control)));
    if (keys.back() == nullptr) return finish(false);
  }
  for (size_t i = 0; i < kCombos.size(); ++i) {
    for (kv::XComboBox* combo : {m_combos[i], m_quickCombos[i]}) {
      combo->Clear();
      // The item number is both the position and the value, which is why the selected index can be
      // stored as the setting.
      for (int32_t item = 0; item < 2; ++item) combo->AddItem(app::Localize(kv::kvString(kCombos[i].items[item])), item);
    }
  }
  // The limits are in place before FillKeyBindingOptions sets the first values.
  for (size_t i = 0; i < kSliders.size(); ++i) m_sliders[i]->SetRange(kSliders[i].minimum, kSliders[i].maximum);
  for (size_t i = 0; i < kCombos.size(); ++i) {
    Bind(m_quickCombos[i], kCombos[i].quick, u"OnChange", &UIFrontOptions::OnQuickComboChanged);
    Bind(m_combos[i], kCombos[i].control, u"OnChange", &UIFrontOptions::OnComboChanged);
  }
  for (size_t i = 0; i < kSliders.size(); ++i)
    Bind(m_sliders[i], kSliders[i].control, u"OnChange", &UIFrontOptions::OnControlsValueChanged);
  finish(true);
  // The order of kHotKeySettings is kept: field i belongs to setting i, here and when filling and
  // applying.
  m_keyControls = std::move(keys);
  for (size_t i = 0; i < m_keyControls.size(); ++i)
    Bind(m_keyControls[i], ui::kHotKeySettings[i].control, u"OnFinalChange", &UIFrontOptions::OnControlsValueChanged);
}

void UIFrontOptions::FillKeyBindingOptions(bool fromDefaults) {
  if (!m_controlsBound) return;
  const ui::SettingReader read = SettingsOf(fromDefaults);
  if (!read) return;
  for (size_t i = 0; i < kCombos.size(); ++i) {
    const int32_t index = ReadInt(read, kCombos[i].setting, kCombos[i].fallback);
    m_combos[i]->SetSelected(index, false);
    m_quickCombos[i]->SetSelected(index, false);
  }
  for (size_t i = 0; i < kSliders.size(); ++i)
    m_sliders[i]->SetValue(ReadInt(read, kSliders[i].setting, kSliders[i].fallback), false);

  // The keys a field may take: those with a display name.
  for (int32_t code = 1; code <= kLastKeyCode; ++code) {
    const kv::kvString id = kv::kvString::Format(u"KEYID_%02X", code);
    const kv::kvString& name = app::Localize(id, false);
    // A code without a text comes back as its own id and is left out of the table. Code 30, for
    // example, asks for "KEYID_1E" and is skipped if the answer is "KEYID_1E" too.
    if (name == id) continue;
    KeyTableEntry& entry = m_keyTable[code];
    entry.name = name;
    // On a refill the entry may still name the field that held the key before, so owners are
    // cleared before the fields attach again.
    entry.owner = -1;
  }
  const app::ShortcutManager* shortcuts = app::ShortcutManager::Instance();
  const int32_t escapeTarget = m_controlsButtons.ok != nullptr ? m_controlsButtons.ok->GetId() : 0;
  for (size_t i = 0; i < m_keyControls.size(); ++i) {
    const kv::kvString name = ui::ReadHotKeyName(ui::kHotKeySettings[i], read);
    // Settings hold key names, while fields work with codes; without the shortcut manager the
    // field gets 0, no key.
    m_keyControls[i]->Attach(&m_keyTable, shortcuts != nullptr ? shortcuts->FindKeyCode(name) : 0, escapeTarget);
  }
}

void UIFrontOptions::ApplyControls() {
  if (!m_controlsBound) return;
  ui::SettingReader read = SettingsOf(false);
  // Without settings every read gives its fallback, so the tweakables and hot keys are still
  // applied although Store may have nowhere to write.
  if (!read) read = [](const kv::kvString&, const Variant& fallback) { return fallback; };
  const int32_t fancy = m_combos[kFancyMode]->GetSelected();
  const int32_t ordersWithMouse = m_combos[kOrdersWithMouse]->GetSelected();
  Store(kCombos[kFancyMode].setting, Variant::fromInt(fancy));
  ui::SetCameraTweakables(fancy, ordersWithMouse, read);
  Store(kCombos[kOrdersWithMouse].setting, Variant::fromInt(ordersWithMouse));
  for (size_t i = 0; i < kSliders.size(); ++i) Store(kSliders[i].setting, Variant::fromInt(m_sliders[i]->GetValue()));
  for (const ControlsCombo combo : {kCursorAtBorder, kZoomWithWheel, kOrientationWithMouse})
    Store(kCombos[combo].setting, Variant::fromInt(m_combos[combo]->GetSelected()));
  // Must follow the stores above, or the camera would reload the old values.
  if (app::CameraHandler* camera = app::CameraHandler::Instance()) camera->LoadSettings();

  const app::ShortcutManager* shortcuts = app::ShortcutManager::Instance();
  for (size_t i = 0; i < m_keyControls.size(); ++i) {
    int32_t code = m_keyControls[i]->GetKey();
    // Delete clears a field; a field left without a key of the table (a refused key named by the
    // settings) holds none either.
    if (code == UIKeyBindCtrl::kKeyDelete || code < 1 || code > kLastKeyCode) code = 0;
    ui::BindHotKey(ui::kHotKeySettings[i], code);
    const kv::kvString name = shortcuts != nullptr ? shortcuts->GetKeyName(code) : kv::kvString(u"NO_KEY");
    Store(ui::HotKeyPath(ui::kHotKeySettings[i]).c_str(), Variant::fromWString(name));
  }
}

void UIFrontOptions::ResetKeyControls() {
  for (UIKeyBindCtrl* control : m_keyControls) control->Detach();
}

void UIFrontOptions::EnableControlsApply(bool enabled) {
  Enable(m_controlsButtons.apply, enabled);
}

void UIFrontOptions::OnQuickComboChanged() {
  const int32_t index = Sender(m_quickCombos, u"OnChange");
  if (index < 0 || m_combos[static_cast<size_t>(index)] == nullptr) return;
  // ApplyControls reads the detailed combos, so the new choice has to be copied there first. It
  // stores the whole page, not just this combo; the file is written later, when the page is hidden
  // or the screen goes.
  m_combos[static_cast<size_t>(index)]->SetSelected(m_quickCombos[static_cast<size_t>(index)]->GetSelected(), false);
  ApplyControls();
}

void UIFrontOptions::OnComboChanged() {
  const int32_t index = Sender(m_combos, u"OnChange");
  // The quick twin follows at once, before anything is stored; Cancel sets both back from the
  // settings.
  if (index >= 0 && m_quickCombos[static_cast<size_t>(index)] != nullptr)
    m_quickCombos[static_cast<size_t>(index)]->SetSelected(m_combos[static_cast<size_t>(index)]->GetSelected(), false);
  if (!m_controlsSetup) EnableControlsApply(true);
}

void UIFrontOptions::OnControlsValueChanged() {
  // Shared by the sliders and key fields. Which one changed does not matter, since Apply stores
  // them all.
  if (!m_controlsSetup) EnableControlsApply(true);
}

void UIFrontOptions::OnControlsApply() {
  EnableControlsApply(false);
  ApplyControls();
  SaveSettings();
}

void UIFrontOptions::OnControlsOk() {
  OnControlsApply();
  ClosePane(m_controlsPane, m_controlsOpen);
}

void UIFrontOptions::OnControlsCancel() {
  // Reads the current settings, so changes already confirmed with Apply stay and only later edits
  // are lost.
  FillKeyBindingOptions(false);
  ClosePane(m_controlsPane, m_controlsOpen);
}

void UIFrontOptions::OnControlsReset() {
  EnableControlsApply(false);
  // The fields let go of their keys before the refill clears the owners and attaches them with the
  // default keys.
  ResetKeyControls();
  FillKeyBindingOptions(true);
  // The defaults are only shown so far, in the quick combos too. Apply or Ok stores them, and
  // Cancel brings back the current settings.
  if (!m_controlsSetup) EnableControlsApply(true);
}
