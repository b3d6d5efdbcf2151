// The options screen's video page: the display mode (the renderer's; a change is confirmed in
// the timed revert dialog before it is stored), the 14 quality options with the presets and the
// live brightness, and the three quick controls of the common pane that act at once.
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/Engine/EngineChecks.h"
#include "app/Engine/EngineMachine.h"
#include "app/Engine/EngineSubsystem.h"
#include "app/Localization/Localization.h"
#include "engine/Renderer/ProfileValues.h"
#include "engine/Facade/corvidEng.h"
#include "ui/FrontEnd/UIFrontOptions.h"
#include "ui/FrontEnd/UIOptionsVideoApplyDialog.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIComboRefill.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XComboBox.h"

namespace {

// Positions in both kVideoCombos and m_videoCombos, so a new entry needs its table row at the same
// place. kVideoComboCount sizes both and must stay last.
enum VideoCombo : size_t {
  kModes, kQuickModes, kRate, kVSync, kAntialiasing, kQuality, kQuickQuality, kAnisotropy, kShadows,
  kShadowsQuality, kModels, kTextures, kShaders, kTrees, kWater, kPhysics, kGrass, kTreesShadows, kTrails,
  kReflections, kSunFlares, kVideoComboCount
};

// One combo entry. The text is a localization key when it goes through Refill, but the texts of
// kCoverageSampling are shown as they stand.
struct Item {
  const char16_t* text;
  int32_t value;
};
using Items = std::initializer_list<Item>;
// Enabled comes first, so the index runs opposite to the flag: ReadQualityControls takes 1 -
// index, which gives 1 for Enabled and 0 for Disabled.
constexpr Items kOnOff = {{u"OPTION_GR_ENABLED", 0}, {u"OPTION_GR_DISABLED", 1}};
constexpr Items kThreeLevels = {{u"OPTION_GR_HIGH", 0}, {u"OPTION_GR_MEDIUM", 1}, {u"OPTION_GR_LOW", 2}};
// The values are preset levels and run opposite to the list: level 3 (high) is at index 1 and
// level 1 (low) at index 3. UpdateVideoState counts on this when it selects index 4 - level.
constexpr Items kPresets = {
    {u"OPTION_GR_CUSTOM", 0}, {u"OPTION_GR_HIGH", 3}, {u"OPTION_GR_MEDIUM", 2}, {u"OPTION_GR_LOW", 1}};
constexpr Items kNone = {};

// A combo of the pane: its window, its fixed items (none for the lists made from the renderer)
// and the quality option it shows (-1 for none).
struct VideoComboInfo {
  const char16_t* name;
  Items items;
  int32_t option;
};
// The rows must follow the order of VideoCombo. The two shadow combos have no option of their own
// because together they make up a single one, which ReadQualityControls and FillQualityControls
// treat separately.
const std::array<VideoComboInfo, kVideoComboCount> kVideoCombos{{
    {u"cbxGROption_DisplayModes", kNone, -1},
    {u"q_edtGROption_DisplayModes", kNone, -1},
    {u"cbxGROption_RefreshRate", kNone, -1},
    {u"cbxGROption_VSync", kOnOff, -1},
    {u"cbxGROption_Antialiasing", kNone, -1},
    {u"cbxGROption_Quality", kPresets, -1},
    {u"q_edtGROption_Quality", kPresets, -1},
    {u"cbxGROption_Anisotropy", kNone, GraphicsSettings::Anisotropy},
    {u"cbxGROption_Shadows", kOnOff, -1},
    {u"cbxGROption_ShadowsQuality", kThreeLevels, -1},
    {u"cbxGROption_ModelsQuality", kThreeLevels, GraphicsSettings::ModelsQuality},
    {u"cbxGROption_TexturesQuality", kThreeLevels, GraphicsSettings::TexturesQuality},
    {u"cbxGROption_ShadersQuality", kThreeLevels, GraphicsSettings::ShadersQuality},
    {u"cbxGROption_TreesQuality", kThreeLevels, GraphicsSettings::TreesQuality},
    {u"cbxGROption_WaterQuality", {{u"OPTION_GR_HIGH", 0}, {u"OPTION_GR_LOW", 1}}, GraphicsSettings::WaterQuality},
    {u"cbxGROption_PhysicsQuality",
     {{u"OPTION_GR_HIGH", 0}, {u"OPTION_GR_MEDIUM", 1}, {u"OPTION_GR_LOW", 2}, {u"OPTION_GR_DISABLED", 3}},
     GraphicsSettings::PhysicsQuality},
    {u"cbxGROption_Grass", kOnOff, GraphicsSettings::GrassEnabled},
    {u"cbxGROption_TreesShadows", kOnOff, GraphicsSettings::TreesShadowsEnabled},
    {u"cbxGROption_Trails", kOnOff, GraphicsSettings::TrailsEnabled},
    {u"cbxGROption_Reflections", kOnOff, GraphicsSettings::ReflectionsEnabled},
    {u"cbxGROption_SunFlares", kOnOff, GraphicsSettings::SunFlaresEnabled},
}};

// The combos whose index is the option's value, and those showing a flag (index 0 = on).
constexpr VideoCombo kIndexCombos[] = {kModels, kTextures, kShaders, kTrees, kWater, kPhysics};
constexpr VideoCombo kFlagCombos[] = {kGrass, kTreesShadows, kTrails, kReflections, kSunFlares};
// The coverage-sampling anti-aliasing codes.
constexpr Item kCoverageSampling[] = {
    {u"8x CSAA", 1032}, {u"8xQ CSAA", 2056}, {u"16x CSAA", 1040}, {u"16xQ CSAA", 2064}};
constexpr int32_t kMinimumWidth = 1024;
constexpr int32_t kMinimumHeight = 768;
constexpr int32_t kBrightnessMaximum = 100;
constexpr int32_t kResetBrightness = 50;

// Asks the renderer and not the settings. The two differ while the revert dialog is open, when the
// new mode is already active but not yet stored.
crv::DisplaySettings CurrentMode() {
  crv::DisplaySettings mode;
  corvidEngGetDisplaySettings(mode);
  return mode;
}

// Without profile values nothing is stored and the caller is not told.
void StoreOptions(const GraphicsSettings& options) {
  if (app::ProfileValues* values = crv::AppProfile().values) options.Store(*values);
}

// Equal for the page: the quality options and brightness.
bool SameOptions(const GraphicsSettings& a, const GraphicsSettings& b) {
  return a.Equals(b) && a.Get(GraphicsSettings::Brightness) == b.Get(GraphicsSettings::Brightness);
}

// The item lists are refilled with their change events muted.
void Refill(kv::XComboBox& combo, const std::vector<Item>& items) {
  std::vector<std::pair<kv::kvString, int32_t>> texts;
  for (const Item& item : items) texts.emplace_back(app::Localize(kv::kvString(item.text)), item.value);
  RefillComboMuted(combo, texts);
}

// Selects the first item of that value silently; false (index 0 selected) when none has it.
bool SelectValue(kv::XComboBox* combo, int32_t value) {
  if (combo == nullptr) return false;
  for (int32_t i = 0; i < combo->GetCount(); ++i) {
    if (combo->GetItemData(i, -1) == value) {
      combo->SetSelected(i, false);
      return true;
    }
  }
  combo->SetSelected(0, false);
  return false;
}

// Gives the data of the selected item, where Selected gives its index. The fallback covers a
// missing combo as well as an empty selection.
int32_t SelectedData(const kv::XComboBox* combo, int32_t fallback) {
  if (combo == nullptr || combo->GetSelected() < 0) return fallback;
  return combo->GetItemData(combo->GetSelected(), fallback);
}

int32_t Selected(const kv::XComboBox* combo) { return combo != nullptr ? combo->GetSelected() : -1; }

void LogDisplayMode(const char16_t* caption, const crv::DisplaySettings& mode) {
  kv::kvLog::MessageOn(UIFrontOptions::kDisplayLogChannel, u"%s", caption);
  kv::kvLog::MessageOn(UIFrontOptions::kDisplayLogChannel,
                       u"Display mode: %d x %d, FullScreen = %d, RefreshRate = %d, VSync = %d, Multisampling = %d",
                       mode.width, mode.height, mode.fullScreen, mode.refreshRate, mode.vSync, mode.multisample);
}

void LogOptions(const char16_t* caption, const GraphicsSettings& options) {
  // Indexed by option number, so the order of the names must follow the numbering in
  // GraphicsSettings.
  static constexpr const char16_t* kNames[GraphicsSettings::kCount] = {
      u"uiAnisotropy", u"uiBrightness", u"iShadows", u"uiModelsQuality", u"uiTexturesQuality",
      u"uiShadersQuality", u"uiGrassEnabled", u"iPhysicsQuality", u"uiTreesShadowsEnabled", u"uiTrailsEnabled",
      u"uiTreesQuality", u"uiReflectionsEnabled", u"uiWaterQuality", u"uiSunFlaresEnabled"};
  kv::kvString block;
  for (int32_t i = 0; i < GraphicsSettings::kCount; ++i)
    block += kv::kvString::Format(u"\t\t\t%s = %d\n", kNames[i], options.Get(i));
  kv::kvLog::MessageOn(UIFrontOptions::kDisplayLogChannel, u"%s", caption);
  kv::kvLog::MessageOn(UIFrontOptions::kDisplayLogChannel, u"%s", block.c_str());
}

}  // namespace

// Without profile values the result is a default-constructed GraphicsSettings, so callers need no
// check.
GraphicsSettings UIFrontOptions::ReadStoredQuality() {
  GraphicsSettings options;
  if (app::ProfileValues* values = crv::AppProfile().values) options.Load(*values);
  return options;
}

// Finds the controls before connecting any handler. If one is missing, m_videoBound stays unset
// and the page's fill, read and apply methods return at once, which lets them use the pointers
// unchecked.
void UIFrontOptions::BindVideoPage() {
  m_videoCombos.assign(kVideoComboCount, nullptr);
  for (size_t i = 0; i < kVideoComboCount; ++i) {
    m_videoCombos[i] = dynamic_cast<kv::XComboBox*>(Required(kVideoCombos[i].name));
    if (m_videoCombos[i] == nullptr) return;
  }
  m_brightness = dynamic_cast<kv::XGauge*>(Required(u"sldGROption_Brightness"));
  if (m_brightness == nullptr) return;
  m_quickBrightness = dynamic_cast<kv::XGauge*>(Required(u"q_sldGROption_Brightness"));
  if (m_quickBrightness == nullptr) return;

  for (size_t i = 0; i < kVideoComboCount; ++i) {
    // Most combos only need the page's state refreshed. The four below also change other controls
    // or act at once, so they replace this default.
    void (UIFrontOptions::*handler)() = &UIFrontOptions::OnVideoValueChanged;
    if (i == kModes) handler = &UIFrontOptions::OnDisplayModeChanged;
    if (i == kQuality) handler = &UIFrontOptions::OnQualityChanged;
    if (i == kQuickModes) handler = &UIFrontOptions::OnQuickDisplayModeChanged;
    if (i == kQuickQuality) handler = &UIFrontOptions::OnQuickQualityChanged;
    Bind(m_videoCombos[i], kVideoCombos[i].name, u"OnChange", handler);
  }
  // The renderer has no HDR switch: a screen that shows one only has the state follow it.
  if (kv::XWin* hdr = FindChildByName(kv::kvString(u"cbxGROption_HDR"), false))
    Bind(hdr, u"cbxGROption_HDR", u"OnChange", &UIFrontOptions::OnVideoValueChanged);
  Bind(m_brightness, u"sldGROption_Brightness", u"OnChange", &UIFrontOptions::OnBrightnessChanged);
  Bind(m_quickBrightness, u"q_sldGROption_Brightness", u"OnChange", &UIFrontOptions::OnQuickBrightnessChanged);
  // Only resolutions from 1024 x 768 up are listed. FillVideoLists adds them to both resolution
  // combos in this order, so a combo index is also an index into m_displayModes.
  corvidEngEnumDisplayModes(kMinimumWidth, kMinimumHeight, m_displayModes);
  m_videoBound = true;
}

// Fills the lists that do not depend on the resolution. Refresh rates and anti-aliasing differ per
// display mode and come later, from FillRateAndSamplingLists.
void UIFrontOptions::FillVideoLists() {
  if (!m_videoBound) return;
  m_brightness->SetRange(0, kBrightnessMaximum);
  m_quickBrightness->SetRange(0, kBrightnessMaximum);
  for (size_t i = 0; i < kVideoComboCount; ++i)
    if (kVideoCombos[i].items.size() != 0)
      Refill(*m_videoCombos[i], std::vector<Item>(kVideoCombos[i].items.begin(), kVideoCombos[i].items.end()));
  std::vector<std::pair<kv::kvString, int32_t>> modes;
  for (size_t i = 0; i < m_displayModes.size(); ++i)
    modes.emplace_back(kv::kvString::Format(u"%d x %d", m_displayModes[i].width, m_displayModes[i].height),
                       static_cast<int32_t>(i));
  RefillComboMuted(*m_videoCombos[kModes], modes);
  RefillComboMuted(*m_videoCombos[kQuickModes], modes);
  std::vector<std::pair<kv::kvString, int32_t>> anisotropy{{app::Localize(kv::kvString(u"OPTION_GR_NONE")), 0}};
  const uint32_t maximum = corvidEngGetMaxAnisotropy();
  // Doubles from 2 up to what the renderer allows: a maximum of 16 gives 2x, 4x, 8x and 16x after
  // None. The bound of 1024 ends the loop for a huge maximum too, where doubling would otherwise
  // wrap to 0 and never stop.
  for (uint32_t level = 2; level <= maximum && level <= 1024; level *= 2)
    anisotropy.emplace_back(kv::kvString::Format(u"%dx", static_cast<int32_t>(level)), static_cast<int32_t>(level));
  RefillComboMuted(*m_videoCombos[kAnisotropy], anisotropy);
}

// Rebuilds both lists for one display mode, then selects the wanted values again. A value the mode
// does not offer falls back to the first item: asking for 144 where only 60 is listed selects
// Default.
void UIFrontOptions::FillRateAndSamplingLists(const crv::DisplayMode& entry, int32_t refreshRate,
                                              int32_t multisampling) {
  std::vector<std::pair<kv::kvString, int32_t>> rates{{app::Localize(kv::kvString(u"OPTION_GR_DEFAULT")), 0}};
  // Zero is skipped because the Default item already carries it.
  for (const int32_t rate : entry.refreshRates)
    if (rate != 0) rates.emplace_back(kv::kvString::Format(u"%d", rate), rate);
  RefillComboMuted(*m_videoCombos[kRate], rates);
  std::vector<std::pair<kv::kvString, int32_t>> sampling{{app::Localize(kv::kvString(u"OPTION_GR_NONE")), 0}};
  for (const int32_t level : entry.multisampleTypes)
    if (level > 0) sampling.emplace_back(kv::kvString::Format(u"%dx", level), level);
  // These depend on a renderer feature and not on the display mode, so they are added after the
  // levels of the entry.
  if (corvidEngIsFeatureSupported())
    for (const Item& code : kCoverageSampling) sampling.emplace_back(kv::kvString(code.text), code.value);
  RefillComboMuted(*m_videoCombos[kAntialiasing], sampling);
  m_videoCombos[kRate]->SetSelected(0, false);
  m_videoCombos[kAntialiasing]->SetSelected(0, false);
  SelectValue(m_videoCombos[kRate], refreshRate);
  SelectValue(m_videoCombos[kAntialiasing], multisampling);
}

// Gives an index that is valid in m_displayModes, or -1, so callers can use it for access after
// testing the sign alone.
int32_t UIFrontOptions::SelectedDisplayMode(const kv::XComboBox* combo) const {
  const int32_t index = Selected(combo);
  return index >= 0 && static_cast<size_t>(index) < m_displayModes.size() ? index : -1;
}

// Starts from the stored options and overwrites those that have a control, so the result is a
// complete set. Nothing is applied or stored.
GraphicsSettings UIFrontOptions::ReadQualityControls() const {
  GraphicsSettings options = ReadStoredQuality();
  if (!m_videoBound) return options;
  options.Set(GraphicsSettings::Anisotropy, SelectedData(m_videoCombos[kAnisotropy], 0));
  options.Set(GraphicsSettings::Brightness, m_brightness->GetValue());
  // Two combos make one number: -1 when shadows are off, otherwise the index of the quality, so
  // enabled with Medium gives 1.
  options.Set(GraphicsSettings::Shadows, Selected(m_videoCombos[kShadows]) != 0 ? -1 : Selected(m_videoCombos[kShadowsQuality]));
  for (const VideoCombo combo : kIndexCombos) options.Set(kVideoCombos[combo].option, Selected(m_videoCombos[combo]));
  for (const VideoCombo combo : kFlagCombos) options.Set(kVideoCombos[combo].option, 1 - Selected(m_videoCombos[combo]));
  return options;
}

// The reverse of ReadQualityControls. Selections are set without events, so filling does not
// trigger the change handlers. Index options are limited to their list: a stored water quality of
// 7 shows the last item, index 1.
void UIFrontOptions::FillQualityControls(const GraphicsSettings& options) {
  if (!m_videoBound) return;
  const int32_t shadows = options.Get(GraphicsSettings::Shadows);
  m_videoCombos[kShadows]->SetSelected(shadows < 0 ? 1 : 0, false);
  // With shadows off the number holds no quality, so the combo keeps its last choice. A stored
  // value above 2 shows as Low.
  if (shadows >= 0) m_videoCombos[kShadowsQuality]->SetSelected(std::min(shadows, 2), false);
  SelectValue(m_videoCombos[kAnisotropy], options.Get(GraphicsSettings::Anisotropy));
  // A damaged settings file may hold any number: the nearest item is shown.
  for (const VideoCombo combo : kIndexCombos)
    m_videoCombos[combo]->SetSelected(
        std::clamp(options.Get(kVideoCombos[combo].option), 0, std::max(0, m_videoCombos[combo]->GetCount() - 1)), false);
  for (const VideoCombo combo : kFlagCombos)
    m_videoCombos[combo]->SetSelected(options.Get(kVideoCombos[combo].option) != 0 ? 0 : 1, false);
  const bool shadowsOn = Selected(m_videoCombos[kShadows]) == 0;
  Enable(m_videoCombos[kShadowsQuality], shadowsOn);
  Enable(m_videoCombos[kTreesShadows], shadowsOn);
  Enable(m_videoCombos[kPhysics], !corvidEngIsPhysicsForcedDisable());
  m_brightness->SetValue(options.Get(GraphicsSettings::Brightness), false);
  m_quickBrightness->SetValue(options.Get(GraphicsSettings::Brightness), false);
}

// Overwrites only the fields that have a control. fullScreen stays as passed in, and so does the
// size when no listed resolution is selected, which is why callers start from CurrentMode.
void UIFrontOptions::ReadDisplayModeControls(crv::DisplaySettings& mode) const {
  if (!m_videoBound) return;
  const int32_t entry = SelectedDisplayMode(m_videoCombos[kModes]);
  if (entry >= 0) {
    mode.width = m_displayModes[static_cast<size_t>(entry)].width;
    mode.height = m_displayModes[static_cast<size_t>(entry)].height;
  }
  mode.refreshRate = SelectedData(m_videoCombos[kRate], 0);
  mode.vSync = Selected(m_videoCombos[kVSync]) == 0 ? 1 : 0;
  mode.multisample = SelectedData(m_videoCombos[kAntialiasing], 0);
}

// Shows a mode and decides what may be changed: the display combos need a full-screen mode outside
// battle, the brightness sliders need fullScreen to be exactly 1.
void UIFrontOptions::FillDisplayModeControls(const crv::DisplaySettings& mode) {
  if (!m_videoBound) return;
  const bool displayEditable = mode.fullScreen != 0 && !InBattle();
  for (const VideoCombo combo : {kModes, kQuickModes, kRate, kVSync, kAntialiasing})
    Enable(m_videoCombos[combo], displayEditable);
  Enable(m_brightness, mode.fullScreen == 1);
  Enable(m_quickBrightness, mode.fullScreen == 1);
  int32_t match = -1;
  for (size_t i = 0; i < m_displayModes.size(); ++i)
    if (m_displayModes[i].width == mode.width && m_displayModes[i].height == mode.height) match = static_cast<int32_t>(i);
  // A size that is not in the list, such as that of a resized window, leaves the resolution, rate
  // and anti-aliasing combos as they were.
  if (match >= 0) {
    m_videoCombos[kModes]->SetSelected(match, false);
    m_videoCombos[kQuickModes]->SetSelected(match, false);
  }
  m_videoCombos[kVSync]->SetSelected(mode.vSync == 1 ? 0 : 1, false);
  if (match >= 0) FillRateAndSamplingLists(m_displayModes[static_cast<size_t>(match)], mode.refreshRate, mode.multisample);
}

// Brings everything that depends on the other controls up to date: the Apply button, the preset
// shown and the shadow combos. Handlers call it last, once the controls hold their final values.
void UIFrontOptions::UpdateVideoState() {
  if (!m_videoBound) return;
  const GraphicsSettings options = ReadQualityControls();
  const crv::DisplaySettings current = CurrentMode();
  // Copied from the current mode so that fields without a control compare equal and do not switch
  // Apply on by themselves.
  crv::DisplaySettings mode = current;
  ReadDisplayModeControls(mode);
  Enable(m_videoButtons.apply, !(SameOptions(options, ReadStoredQuality()) && mode == current));

  int32_t shown = 0;
  // Applies each preset to a copy of the options: if that changes nothing and the multisampling
  // fits too, the page already shows this preset. Level 3 gives index 1 and level 1 gives index 3;
  // without a match, 0 stays and Custom is shown.
  for (int32_t level = 1; level <= 3 && shown == 0; ++level) {
    GraphicsSettings preset = options;
    preset.ApplyPreset(level);
    if (preset.Equals(options) && MultisamplingForLevel(level) == mode.multisample) shown = 4 - level;
  }
  // Set without an event, since OnQualityChanged and OnQuickQualityChanged would otherwise apply
  // the preset that was merely recognized.
  m_videoCombos[kQuality]->SetSelected(shown, false);
  m_videoCombos[kQuickQuality]->SetSelected(shown, false);
  const bool shadowsOn = Selected(m_videoCombos[kShadows]) == 0;
  Enable(m_videoCombos[kShadowsQuality], shadowsOn);
  Enable(m_videoCombos[kTreesShadows], shadowsOn);
}

// Called only once a mode is settled: by the quick controls right away, and for the detailed page
// when the revert dialog's answer keeps the mode.
void UIFrontOptions::StoreDisplayMode(const crv::DisplaySettings& mode) {
  Store(u"settings/graphics/Width", Variant::fromInt(mode.width));
  Store(u"settings/graphics/Height", Variant::fromInt(mode.height));
  Store(u"settings/graphics/FullScreen", Variant::fromInt(mode.fullScreen));
  Store(u"settings/graphics/VSync", Variant::fromInt(mode.vSync));
  Store(u"settings/graphics/RefreshRate", Variant::fromInt(mode.refreshRate));
  Store(u"settings/graphics/Multisampling", Variant::fromInt(mode.multisample));
}

// Sends the slider's brightness to the renderer without storing it. The methods that change the
// display mode call it afterwards so the new mode gets the same brightness.
void UIFrontOptions::ApplySliderBrightness() {
  if (!m_videoBound) return;
  ApplyGraphicsSetting(GraphicsSettings::Brightness, m_brightness->GetValue());
  m_quickBrightness->SetValue(m_brightness->GetValue(), false);
}

// ---- The detailed pane's handlers ----

void UIFrontOptions::OnDisplayModeChanged() {
  const int32_t entry = SelectedDisplayMode(m_videoCombos[kModes]);
  if (entry < 0) return;
  // Both selections are read as arguments, before the lists are rebuilt, so the chosen rate and
  // anti-aliasing survive if the new resolution has them.
  FillRateAndSamplingLists(m_displayModes[static_cast<size_t>(entry)], SelectedData(m_videoCombos[kRate], 0),
                           SelectedData(m_videoCombos[kAntialiasing], 0));
  // The state follows too: a resolution chosen alone would otherwise leave Apply off.
  UpdateVideoState();
}

// A live preview: the renderer follows the slider, but the value is stored only by Apply, and
// OnVideoCancel puts the stored one back.
void UIFrontOptions::OnBrightnessChanged() {
  ApplySliderBrightness();
  UpdateVideoState();
}

void UIFrontOptions::OnQualityChanged() {
  const int32_t level = SelectedData(m_videoCombos[kQuality], 0);
  // Custom has the value 0 and describes a state, not a preset, so choosing it changes nothing.
  if (level < 1 || level > 3) return;
  // Starts from the controls and not from the settings, so edits not yet applied are kept wherever
  // the preset leaves them alone. The result only goes back into the controls; Apply is still
  // needed.
  GraphicsSettings preset = ReadQualityControls();
  preset.ApplyPreset(level);
  FillQualityControls(preset);
  crv::DisplaySettings mode = CurrentMode();
  ReadDisplayModeControls(mode);
  mode.multisample = MultisamplingForLevel(level);
  FillDisplayModeControls(mode);
  UpdateVideoState();
}

void UIFrontOptions::OnVideoValueChanged() { UpdateVideoState(); }

// ---- The quick controls: applied and stored at once ----

void UIFrontOptions::OnQuickBrightnessChanged() {
  if (!m_videoBound) return;
  const int32_t value = m_quickBrightness->GetValue();
  ApplyGraphicsSetting(GraphicsSettings::Brightness, value);
  m_brightness->SetValue(value, false);
  // Only the brightness is changed in the stored set. Reading the controls here would also store
  // edits of the detailed page that nobody has applied.
  GraphicsSettings stored = ReadStoredQuality();
  stored.Set(GraphicsSettings::Brightness, value);
  StoreOptions(stored);
}

void UIFrontOptions::OnQuickDisplayModeChanged() {
  const int32_t entry = SelectedDisplayMode(m_videoCombos[kQuickModes]);
  if (entry < 0) return;
  crv::DisplaySettings mode = CurrentMode();
  mode.width = m_displayModes[static_cast<size_t>(entry)].width;
  mode.height = m_displayModes[static_cast<size_t>(entry)].height;
  // Changed and stored without the revert dialog, which belongs to ApplyVideo. Width and height
  // come from the list, the other fields from the active mode.
  corvidEngChangeDisplayMode(mode);
  StoreDisplayMode(mode);
  FillDisplayModeControls(mode);
  ApplySliderBrightness();
  UpdateVideoState();
}

void UIFrontOptions::OnQuickQualityChanged() {
  const int32_t level = SelectedData(m_videoCombos[kQuickQuality], 0);
  if (level < 1 || level > 3) return;
  // Built on the stored options, unlike OnQualityChanged, so pending edits of the detailed page do
  // not slip in. FillQualityControls below replaces them with the result.
  GraphicsSettings preset = ReadStoredQuality();
  preset.Set(GraphicsSettings::Brightness, m_quickBrightness->GetValue());
  preset.ApplyPreset(level);
  preset.ApplyAll();
  StoreOptions(preset);
  FillQualityControls(preset);
  crv::DisplaySettings mode = CurrentMode();
  mode.multisample = MultisamplingForLevel(level);
  corvidEngChangeDisplayMode(mode);
  FillDisplayModeControls(mode);
  StoreDisplayMode(mode);
  ApplySliderBrightness();
  UpdateVideoState();
}

// ---- Apply, Ok, Cancel, Reset and the revert dialog's answer ----

void UIFrontOptions::ApplyVideo() {
  if (!m_videoBound) return;
  const GraphicsSettings options = ReadQualityControls();
  // Read before StoreOptions overwrites it. It serves as the base for ApplyChanged and later as
  // the state the revert dialog can return to.
  const GraphicsSettings stored = ReadStoredQuality();
  if (SameOptions(options, stored)) {
    kv::kvLog::MessageOn(kDisplayLogChannel, u"Video quality options don't apply because old and new options are equals.");
  } else {
    options.ApplyChanged(stored);
    StoreOptions(options);
    LogOptions(u"Apply video quality options.", options);
  }
  // Quality and display mode are handled apart: a change of quality alone is stored above and
  // opens no dialog.
  const crv::DisplaySettings old = CurrentMode();
  crv::DisplaySettings mode = old;
  ReadDisplayModeControls(mode);
  if (mode == old) {
    kv::kvLog::MessageOn(kDisplayLogChannel, u"Display mode don't apply because old and new display modes are equals.");
  } else {
    // Holds the quality options from before this Apply as well as the old mode, so reverting
    // undoes both, although the options are already stored by now.
    const VideoRevertData revert{stored, old};
    LogDisplayMode(u"Apply display mode", mode);
    // The new mode is shown at once but deliberately not stored: the settings keep the old one
    // until OnVideoApplyResult hears that the player accepts it.
    corvidEngChangeDisplayMode(mode);
    ApplySliderBrightness();
    UpdateVideoState();
    kv::XWin* parent = UIAppMain::Get();
    if (parent == nullptr) parent = GetParent();
    auto* dialog = new UIOptionsVideoApplyDialog(parent, revert);
    // The answer arrives later as an event under this dialog's own name. OnVideoApplyResult
    // removes the listener again, so each dialog is answered once.
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->AddListener(dialog->GetApplyEventName(), GetEventerId(), this, &UIFrontOptions::OnVideoApplyResult,
                          GetEventQueue());
  }
  UpdateVideoState();
}

void UIFrontOptions::OnVideoApplyResult() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(0) : nullptr;
  if (event == nullptr) return;
  // The payload itself is the answer: a complete VideoRevertData means go back, anything else
  // means keep the new mode.
  if (event->payload != nullptr && event->size == sizeof(VideoRevertData)) {
    VideoRevertData revert;
    // The data is copied byte by byte out of the event, so VideoRevertData has to remain a type
    // that survives such a copy.
    std::memcpy(static_cast<void*>(&revert), event->payload, sizeof(revert));
    // ApplyVideo has already stored the new options, so this is the active state against which
    // ApplyChanged finds what to undo. The old display mode needs no storing, because the settings
    // never received the new one.
    const GraphicsSettings current = ReadStoredQuality();
    corvidEngChangeDisplayMode(revert.mode);
    revert.options.ApplyChanged(current);
    StoreOptions(revert.options);
    FillDisplayModeControls(revert.mode);
    FillQualityControls(revert.options);
    LogDisplayMode(u"Revert display mode", revert.mode);
    LogOptions(u"Revert video quality options.", revert.options);
    ApplySliderBrightness();
  } else {
    // The mode is accepted, and only now do the settings take it over from the renderer.
    StoreDisplayMode(CurrentMode());
  }
  UpdateVideoState();
  const int32_t eventId = event->eventId;
  events->RemoveListener(eventId, GetEventerId(), this, &UIFrontOptions::OnVideoApplyResult);
  SaveSettings();
}

void UIFrontOptions::OnVideoApply() {
  Enable(m_videoButtons.apply, false);
  ApplyVideo();
}

// After ApplyVideo the stored options are the new ones, so OnVideoCancel has nothing to undo and
// serves to refill the controls and close the pane.
void UIFrontOptions::OnVideoOk() {
  ApplyVideo();
  OnVideoCancel();
}

void UIFrontOptions::OnVideoCancel() {
  const GraphicsSettings stored = ReadStoredQuality();
  FillQualityControls(stored);
  FillDisplayModeControls(CurrentMode());
  // Dragging the slider has already changed the renderer, so refilling the controls is not enough
  // to undo it.
  ApplyGraphicsSetting(GraphicsSettings::Brightness, stored.Get(GraphicsSettings::Brightness));
  ClosePane(m_videoPane, m_videoOpen);
}

// Picks a preset level by the machine's performance and shows it in the controls. The quality
// options and the anti-aliasing still wait for Apply.
void UIFrontOptions::OnVideoReset() {
  if (!m_videoBound) return;
  const crv::EngineMachine machine = crv::EngineMachine::Platform();
  int32_t level = 3;
  // The shift by 20 divides by 1048576, turning bytes into megabytes: 2147483648 becomes 2048.
  crv::DetectPerformance(machine, static_cast<uint32_t>(crv::MeasureVideoMemory(machine) >> 20), level);
  GraphicsSettings preset;
  // The 0 reaches the sliders through FillQualityControls and is replaced on the quick one by
  // kResetBrightness below.
  preset.Set(GraphicsSettings::Brightness, 0);
  preset.ApplyPreset(level);
  FillQualityControls(preset);
  crv::DisplaySettings mode = CurrentMode();
  mode.multisample = MultisamplingForLevel(level);
  FillDisplayModeControls(mode);
  // Passes true where the page's other SetValue calls pass false, so the change is announced and
  // OnQuickBrightnessChanged applies 50, copies it to the page's slider and stores it.
  m_quickBrightness->SetValue(kResetBrightness, true);
  UpdateVideoState();
}
