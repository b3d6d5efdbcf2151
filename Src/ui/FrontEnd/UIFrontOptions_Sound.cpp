// The options screen's sound page: the output device, sound on or off, the channels and the
// mixing quality (which take effect through a restart of the sound system) and the volumes of the
// five sound categories, whose quick sliders on the common pane apply at once.
#include <algorithm>
#include <array>

#include "app/Localization/Localization.h"
#include "sound/Sound/SoundSystem.h"
#include "ui/FrontEnd/UIFrontOptions.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XComboBox.h"

namespace {

constexpr const char16_t* kEnabled = u"settings/sound/enabled";
constexpr const char16_t* kDeviceId = u"settings/sound/device_id";
constexpr const char16_t* kChannels = u"settings/sound/channels";
constexpr const char16_t* kChannelsMix = u"settings/sound/channels_mix";
// A slider step of channels and of the mix.
constexpr int32_t kChannelStep = 1000;
constexpr int32_t kMixStep = 32;
// Used when nothing is stored: 3000 / 1000 puts the channels slider at 3, its top, and 32 / 32
// puts the mix slider at 1, its bottom.
constexpr int32_t kChannelsFallback = 3000;
constexpr int32_t kMixFallback = 32;

// One sound category. The category text is both part of the settings path and the name given to
// the sound system; the other two name its slider on the sound page and the quick one.
struct VolumeOption {
  const char16_t* category;
  const char16_t* control;
  const char16_t* quick;
};
// The position in this table is shared with m_volumes and m_quickVolumes, so OnVolumeChanged can
// turn the sender's position back into a category.
constexpr std::array<VolumeOption, UIFrontOptions::kVolumeCount> kVolumes{{
    {u"master", u"sldSNDOption_MasterVolume", u"q_sldSNDOption_MasterVolume"},
    {u"effects", u"sldSNDOption_EffectsVolume", u"q_sldSNDOption_EffectsVolume"},
    {u"music", u"sldSNDOption_MusicVolume", u"q_sldSNDOption_MusicVolume"},
    {u"ambient", u"sldSNDOption_AmbientVolume", u"q_sldSNDOption_AmbientVolume"},
    {u"game", u"sldSNDOption_GUIVolume", u"q_sldSNDOption_GUIVolume"},
}};

// For u"music" this gives settings/sound/categories/music/volume, which holds a fraction from 0 to
// 1 and not the slider's percentage.
kv::kvString VolumePath(const char16_t* category) {
  return kv::kvString::Format(u"settings/sound/categories/%s/volume", category);
}

// Looked up at each use and tested by the callers: without a sound system the settings are still
// stored, just not applied.
SoundSystem* Sound() { return kv::SubsystemRegistry::Find<SoundSystem>(); }

// The value of the selected item; the fallback without a selection.
int32_t SelectedValue(const kv::XComboBox& combo, int32_t fallback) {
  const int32_t index = combo.GetSelected();
  return index < 0 ? fallback : combo.GetItemData(index, fallback);
}

}  // namespace

// Rebuilds m_soundDevices from the FMOD drivers. A position in the list is the driver number,
// which BindSoundPage uses as item data and ApplySound stores as the device id. Without an
// initialized sound system the list stays empty.
void UIFrontOptions::ListSoundDevices() {
  m_soundDevices.clear();
  SoundSystem* sound = Sound();
  FMOD::System* system = sound != nullptr && sound->is_initialized() ? sound->low_level_system() : nullptr;
  if (system == nullptr) return;
  int count = 0;
  if (system->getNumDrivers(&count) != FMOD_OK) return;
  for (int index = 0; index < count; ++index) {
    // FMOD is told of 255 bytes out of 256 and the last one is zeroed afterwards, so FromUtf8
    // meets a terminator even after a cut-off name.
    char name[256] = {};
    // Ends the listing instead of skipping the driver: a gap would shift the later ones down and
    // break the match between position and driver number.
    if (system->getDriverInfo(index, name, 255) != FMOD_OK) return;
    name[255] = 0;
    SoundDeviceInfo device;
    device.name = name[0] != 0 ? kv::kvString::FromUtf8(name) : kv::kvString::Format(u"DirectSound Device %d", index + 1);
    m_soundDevices.push_back(std::move(device));
  }
}

// Resolves the controls first and connects the handlers only when all of them were found. A
// missing one returns early without setting m_soundBound, and until that is set FillSoundControls
// and ApplySound do nothing.
void UIFrontOptions::BindSoundPage() {
  ListSoundDevices();
  m_soundButtons = {};
  if (!FindPaneButtons(*m_soundPane, m_soundButtons)) return;
  for (const char16_t* hidden : {u"btnResetToDefault", u"labelResetToDefault"})
    if (kv::XWin* window = m_soundPane->FindChildByName(kv::kvString(hidden), false))
      window->ModifyFlags(0, kv::XWin::kVisible);

  m_soundEnable = dynamic_cast<kv::XComboBox*>(Required(u"cbxSNDOption_SoundEnable"));
  if (m_soundEnable == nullptr) return;
  m_soundEnable->Clear();
  m_soundEnable->AddItem(app::Localize(kv::kvString(u"SND_OPTION_SYSTEM_DISABLED")), 0);
  m_soundEnable->AddItem(app::Localize(kv::kvString(u"SND_OPTION_SYSTEM_ENABLED")), 1);
  m_soundDevice = dynamic_cast<kv::XComboBox*>(Required(u"cbxSNDOption_SoundDevice"));
  if (m_soundDevice == nullptr) return;
  m_soundDevice->Clear();
  for (size_t id = 0; id < m_soundDevices.size(); ++id) m_soundDevice->AddItem(m_soundDevices[id].name, static_cast<int32_t>(id));
  if (m_soundDevices.empty()) m_soundDevice->AddItem(app::Localize(kv::kvString(u"SND_OPTION_DEVICE_NOT_FOUND")), 0);
  // The selection starts from the driver in the sound system's own settings, not from the stored
  // device id. A number outside the list selects the first item: with 2 items, driver 5 gives 0.
  const int32_t current = snd_evt::_snd_system::settings.driver;
  m_soundDevice->SetSelected(current >= 0 && current < m_soundDevice->GetCount() ? current : 0, false);
  m_soundChannels = dynamic_cast<kv::XGauge*>(Required(u"sldSNDOption_SoundChannels"));
  if (m_soundChannels == nullptr) return;
  m_soundQuality = dynamic_cast<kv::XGauge*>(Required(u"cbxSNDOption_SoundQuality"));
  if (m_soundQuality == nullptr) return;
  for (size_t i = 0; i < kVolumes.size(); ++i) {
    m_volumes[i] = dynamic_cast<kv::XGauge*>(Required(kVolumes[i].control));
    m_quickVolumes[i] = dynamic_cast<kv::XGauge*>(Required(kVolumes[i].quick));
    if (m_volumes[i] == nullptr || m_quickVolumes[i] == nullptr) return;
  }

  Bind(m_soundEnable, u"cbxSNDOption_SoundEnable", u"OnChange", &UIFrontOptions::OnSoundEnableChanged);
  Bind(m_soundDevice, u"cbxSNDOption_SoundDevice", u"OnChange", &UIFrontOptions::OnSoundValueChanged);
  Bind(m_soundChannels, u"sldSNDOption_SoundChannels", u"OnChange", &UIFrontOptions::OnSoundValueChanged);
  Bind(m_soundQuality, u"cbxSNDOption_SoundQuality", u"OnChange", &UIFrontOptions::OnSoundValueChanged);
  for (size_t i = 0; i < kVolumes.size(); ++i) {
    Bind(m_volumes[i], kVolumes[i].control, u"OnChange", &UIFrontOptions::OnVolumeChanged);
    Bind(m_quickVolumes[i], kVolumes[i].quick, u"OnChange", &UIFrontOptions::OnVolumeChanged);
  }
  m_soundBound = true;
}

// Shows the stored values without applying anything. With withQuick false the quick sliders keep
// their positions, as on Cancel, because OnVolumeChanged stores a quick volume the moment it
// moves.
void UIFrontOptions::FillSoundControls(bool withQuick) {
  if (!m_soundBound) return;
  for (kv::XWin* window : {static_cast<kv::XWin*>(m_soundEnable), static_cast<kv::XWin*>(m_soundDevice),
                           static_cast<kv::XWin*>(m_soundChannels), static_cast<kv::XWin*>(m_soundQuality)})
    Enable(window, false);
  for (size_t i = 0; i < kVolumes.size(); ++i) {
    Enable(m_volumes[i], false);
    Enable(m_quickVolumes[i], false);
  }
  // With nothing stored, sound counts as on only if a device was listed.
  const bool on = StoredInt(kEnabled, m_soundDevices.empty() ? 0 : 1) != 0;
  m_soundEnable->SetSelected(on ? 1 : 0, false);
  Enable(m_soundEnable, true);
  Enable(m_soundDevice, on);
  const struct {
    kv::XGauge* slider;
    const char16_t* path;
    int32_t step;
    int32_t fallback;
  } steps[] = {{m_soundChannels, kChannels, kChannelStep, kChannelsFallback},
               {m_soundQuality, kChannelsMix, kMixStep, kMixFallback}};
  for (const auto& s : steps) {
    s.slider->SetRange(1, 3);
    // The division drops the remainder and the clamp keeps the result on the slider: 2500 stored
    // channels show as 2, 500 as 1 and 9000 as 3. ApplySound multiplies back, so applying that 2
    // stores 2000 and counts as a change.
    s.slider->SetValue(std::clamp(StoredInt(s.path, s.fallback) / s.step, 1, 3), false);
    Enable(s.slider, on);
  }
  for (size_t i = 0; i < kVolumes.size(); ++i) {
    m_volumes[i]->SetRange(0, 100);
    m_quickVolumes[i]->SetRange(0, 100);
    // Truncated, in double: a stored 0.57 shows 56.
    const double volume = StoredValue(VolumePath(kVolumes[i].category).c_str(), Variant::fromFloat(1.0f)).toFloat();
    // Clamped before the cast, because converting a double that does not fit int32_t is undefined
    // behaviour.
    const int32_t value = static_cast<int32_t>(std::clamp(volume * 100.0, -1.0, 101.0));
    m_volumes[i]->SetValue(value, false);
    if (withQuick) m_quickVolumes[i]->SetValue(value, false);
    Enable(m_volumes[i], on);
    Enable(m_quickVolumes[i], on);
  }
  Enable(m_soundButtons.apply, false);
}

void UIFrontOptions::OnSoundEnableChanged() {
  if (m_soundEnable == nullptr) return;
  const int32_t selected = SelectedValue(*m_soundEnable, 1);
  // Apply is only ever switched on here: going back to the stored choice must not hide other
  // pending edits.
  if (selected != StoredInt(kEnabled, 1)) Enable(m_soundButtons.apply, true);
  const bool on = selected != 0;
  Enable(m_soundDevice, on);
  Enable(m_soundChannels, on);
  Enable(m_soundQuality, on);
  for (kv::XGauge* slider : m_volumes) Enable(slider, on);
}

void UIFrontOptions::OnSoundValueChanged() { Enable(m_soundButtons.apply, true); }

// Serves both sets of sliders and tells them apart by the sender. A page slider only makes Apply
// available, while a quick slider is stored and heard at once.
void UIFrontOptions::OnVolumeChanged() {
  if (Sender(m_volumes, u"OnChange") >= 0) {
    Enable(m_soundButtons.apply, true);
    return;
  }
  const int32_t quick = Sender(m_quickVolumes, u"OnChange");
  if (quick < 0) return;
  const size_t i = static_cast<size_t>(quick);
  const int32_t value = m_quickVolumes[i]->GetValue();
  // Keeps the page slider in step without an event, which would come back here and switch Apply
  // on.
  if (m_volumes[i] != nullptr) m_volumes[i]->SetValue(value, false);
  SetCategoryVolume(kVolumes[i].category, value);
}

void UIFrontOptions::SetCategoryVolume(const char16_t* category, int32_t value) {
  // In double: a float product would store 80 as 0.79999995, shown as 79 again.
  const float volume = static_cast<float>(std::clamp(value, 0, 100) * 0.01);
  Store(VolumePath(category).c_str(), Variant::fromFloat(volume));
  if (SoundSystem* sound = Sound()) sound->SetCategoryVolume(category, volume);
}

// Stores the page's values, then restarts the sound system at most once. Volumes never need the
// restart, since SetCategoryVolume hands them over directly.
void UIFrontOptions::ApplySound() {
  if (!m_soundBound) return;
  bool restart = false;
  const auto compare = [&restart](const char16_t* path, int32_t fallback, int32_t value) {
    // The old value has to be read before Store overwrites it. The flag is only ever set, so one
    // changed setting among the four is enough and a later equal one does not clear it.
    if (StoredInt(path, fallback) != value) restart = true;
    Store(path, Variant::fromInt(value));
  };
  const int32_t enabled = SelectedValue(*m_soundEnable, 1);
  compare(kEnabled, 1, enabled);
  compare(kDeviceId, 0, SelectedValue(*m_soundDevice, 0));
  compare(kChannels, kChannelsFallback, m_soundChannels->GetValue() * kChannelStep);
  compare(kChannelsMix, kMixFallback, m_soundQuality->GetValue() * kMixStep);
  for (size_t i = 0; i < kVolumes.size(); ++i) {
    const int32_t value = m_volumes[i]->GetValue();
    m_quickVolumes[i]->SetValue(value, false);
    SetCategoryVolume(kVolumes[i].category, value);
  }
  if (restart) {
    if (SoundSystem* sound = Sound()) sound->Restart(enabled != 0);
  }
  FillSoundControls(true);
}

void UIFrontOptions::OnSoundApply() {
  Enable(m_soundButtons.apply, false);
  ApplySound();
  SaveSettings();
}

void UIFrontOptions::OnSoundOk() {
  OnSoundApply();
  ClosePane(m_soundPane, m_soundOpen);
}

void UIFrontOptions::OnSoundCancel() {
  FillSoundControls(false);
  ClosePane(m_soundPane, m_soundOpen);
}
