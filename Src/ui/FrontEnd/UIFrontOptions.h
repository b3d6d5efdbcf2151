#pragma once
// UIFrontOptions: the options screen, the front page "FrontOptions" of the main menu (its windows
// from "Data/GUI/UIMain/FrontPages/UIFrontOptions.lua"); the in-game menu shows the same page in a
// battle. One common pane "wndCommonOptionsPane" with quick controls that act at once and three
// buttons that open the detailed panes of sound ("wndAudioOptionsPane"), video
// ("wndGraphicOptionsPane") and controls ("wndControlOptionsPane") in its place; each detailed
// pane has "btnOk", "btnCancel" and "btnApply", the video and controls panes "btnResetToDefault".
// The controls pane sets the camera speeds, the mouse and camera behaviours, the cinematic camera
// and the 22 hot keys (UIKeyBindCtrl fields sharing the screen's key table); its five combos have
// quick twins ("q_" + name) on the common pane. The sound pane chooses the output device, sound
// on or off, channels and mixing quality (applied by restarting the sound system when they
// changed) and the five category volumes, whose quick sliders apply at once
// (UIFrontOptions_Sound.cpp). The video pane edits the display mode (resolution, refresh rate,
// vertical sync, anti-aliasing: the renderer's, stored only once the player keeps it in the
// UIOptionsVideoApplyDialog that follows a change) and the 14 quality options with their presets
// and live brightness; its quick twins (display mode, preset, brightness) apply and store at once
// (UIFrontOptions_Video.cpp).
// A control whose tag has bit 0x80 may be changed outside a battle, 0x40 during one; UpdatePage
// enables and disables them by that.
// Settings live in app::Profile under "settings/game" (ui/Screens/ControlSettings.h names the hot
// keys); the sound and controls panes write the settings file after their Apply, the quick
// controls when the page is hidden or the screen goes.
// Rules: main thread, except construction, which may run on the logic thread with the main menu;
// the windows (and the engine event handler) are then made at the page's first main-thread Run.
// A missing window is logged ("UIInit: control not found - %s" when a step needs it, which ends
// that step; "UI control not found - %s" when a binding is skipped) and the screen goes on with
// what it found.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/Renderer/DisplaySettings.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIKeyBindCtrl.h"
#include "zorez/Data/Variant.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/UICreator.h"

namespace kv {
class XButton;
class XComboBox;
class XGauge;
}  // namespace kv

class UIFrontOptions : public UIFrontPageBase, public kv::UIProvider {
 public:
  static constexpr const char16_t* kWindowName = u"FrontOptions";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontOptions.lua";
  static constexpr const char16_t* kCommonPane = u"wndCommonOptionsPane";
  static constexpr const char16_t* kSoundPane = u"wndAudioOptionsPane";
  static constexpr const char16_t* kVideoPane = u"wndGraphicOptionsPane";
  static constexpr const char16_t* kControlsPane = u"wndControlOptionsPane";
  // Tag bits of an option control.
  static constexpr int32_t kTagOutsideBattle = 0x80;
  static constexpr int32_t kTagInBattle = 0x40;
  // The log channel of the display-mode lines.
  static constexpr int32_t kDisplayLogChannel = 16;

  // The five combos of the controls pane (their quick twins are "q_" + name), in this order.
  enum ControlsCombo : int32_t { kFancyMode, kOrdersWithMouse, kCursorAtBorder, kZoomWithWheel, kOrientationWithMouse,
                                 kComboCount };
  // The three camera sliders, in this order.
  enum ControlsSlider : int32_t { kCameraSpeed, kCameraAngularSpeed, kCameraZoomSpeed, kSliderCount };
  // The sound categories with volume sliders.
  static constexpr size_t kVolumeCount = 5;

  // An output device of the sound system; its position in the list is its device id.
  struct SoundDeviceInfo {
    kv::kvString name;
  };

  explicit UIFrontOptions(UIMainMenu* menu);
  // Saves the settings file.
  ~UIFrontOptions() override;

  // Finds the panes and binds their buttons, creates the windows, then binds and fills the pages
  // with change events muted.
  void onGUICreate() override;
  bool Run() override;
  // After a change of screen size or skin: the display mode read again, then the re-layout.
  void Refresh() override;
  // Enables the tagged controls for outside or inside a battle; refreshes the display mode.
  void UpdatePage() override;
  void OnPageShow() override;
  // Cancels the open detailed pane, then saves the settings file.
  void OnPageHide() override;
  // "UIKeyBindCtrl" while this screen's own Lua file runs; null otherwise.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
  // Engine events 0 (device created) and 1 (device reset): the display mode read again.
  void OnEngineEvent(int32_t kind);

  // The controls page (UIFrontOptions_Controls.cpp). Fills its controls from the defaults
  // ("/root/default_settings") or the current settings; nothing when that tree is missing.
  void FillKeyBindingOptions(bool fromDefaults);
  // Stores the page's values, sets the display tweakables, reloads the camera's settings and
  // binds the hot keys.
  void ApplyControls();
  // Every key field detached from the key table.
  void ResetKeyControls();

  // The sound page (UIFrontOptions_Sound.cpp). Fills its controls from the settings, the quick
  // volume sliders too when asked.
  void FillSoundControls(bool withQuick);
  // Stores the value (clamped to 0..100) as the category's volume and sets it on the sound
  // system's category at once.
  static void SetCategoryVolume(const char16_t* category, int32_t value);
  // Stores the page's values and the volumes; restarts the sound system when sound on or off,
  // the device, the channels or the mixing quality changed.
  void ApplySound();
  const std::vector<SoundDeviceInfo>& GetSoundDevices() const { return m_soundDevices; }

  // The video page (UIFrontOptions_Video.cpp): the mappings between its controls and the quality
  // options and display mode; filling selects silently.
  GraphicsSettings ReadQualityControls() const;
  void FillQualityControls(const GraphicsSettings& options);
  // Takes Width, Height, RefreshRate, VSync and Multisampling from the controls.
  void ReadDisplayModeControls(crv::DisplaySettings& mode) const;
  void FillDisplayModeControls(const crv::DisplaySettings& mode);
  // Apply's enabled state and the preset shown, from the controls.
  void UpdateVideoState();
  // Applies and stores the changed quality options; a changed display mode is set and the
  // revert dialog opened.
  void ApplyVideo();
  // Stores the display mode's six values.
  static void StoreDisplayMode(const crv::DisplaySettings& mode);
  const std::vector<crv::DisplayMode>& GetDisplayModes() const { return m_displayModes; }
  kv::XButton* GetVideoApply() const { return m_videoButtons.apply; }

  bool IsSoundPaneOpen() const { return m_soundOpen; }
  bool IsVideoPaneOpen() const { return m_videoOpen; }
  bool IsControlsPaneOpen() const { return m_controlsOpen; }
  const std::deque<UIKeyBindCtrl*>& GetKeyControls() const { return m_keyControls; }
  const KeyTable& GetKeyTable() const { return m_keyTable; }
  kv::XButton* GetControlsApply() const { return m_controlsButtons.apply; }
  // The display mode the renderer gave last.
  const crv::DisplaySettings& GetDisplayMode() const { return m_displayMode; }

 private:
  struct PaneButtons {
    kv::XButton* ok = nullptr;
    kv::XButton* cancel = nullptr;
    kv::XButton* apply = nullptr;
  };
  class DeviceEvents;

  void BuildWindows();
  // Whether a battle runs here (a local game client exists).
  static bool InBattle();
  // The quality options of the settings.
  static GraphicsSettings ReadStoredQuality();
  // Enables or disables a window (nothing for null).
  static void Enable(kv::XWin* window, bool enabled);
  // The event being delivered on the main thread's queue; -1 outside a delivery.
  static int32_t CurrentEventId();
  // The index of the window whose `event` is being delivered; -1 for none.
  template <class Windows>
  static int32_t Sender(const Windows& windows, const char16_t* event);
  // The current settings' value, or the fallback without the key or the settings.
  static Variant StoredValue(const char16_t* path, const Variant& fallback);
  static int32_t StoredInt(const char16_t* path, int32_t fallback) {
    return StoredValue(path, Variant::fromInt(fallback)).toInt();
  }
  // Stores at an existing key of the current settings.
  static void Store(const char16_t* path, const Variant& value);
  // Writes the user settings file (nothing without a profile or its settings).
  static void SaveSettings();
  // onGUICreate's steps before the toolkit's creation; false when a required window is missing.
  bool BindFrame();
  // A descendant by name, or null with "UIInit: control not found - %s".
  kv::XWin* Required(const char16_t* name);
  // The pane's three buttons; false (logged) when one is missing.
  bool FindPaneButtons(kv::XWin& pane, PaneButtons& buttons) const;
  // Binds the method to the event of the named descendant of `within`; "UI control not found -
  // %s" when it is missing.
  void Bind(kv::XWin& within, const char16_t* name, const char16_t* event, void (UIFrontOptions::*method)());
  void Bind(kv::XWin* control, const char16_t* name, const char16_t* event, void (UIFrontOptions::*method)());
  // Fades from one pane to the other through the main window (at once without one).
  static void Fade(kv::XWin* from, kv::XWin* to);
  // Reads the renderer's display mode and, with a reason, logs it.
  void ReadDisplayMode(const char16_t* reason);

  void OpenSoundPane();
  void OpenVideoPane();
  void OpenControlsPane();
  void ClosePane(kv::XWin* pane, bool& open);
  // The sound page (UIFrontOptions_Sound.cpp).
  void BindSoundPage();
  void ListSoundDevices();
  void OnSoundEnableChanged();
  void OnSoundValueChanged();
  void OnVolumeChanged();
  void OnSoundOk();
  void OnSoundCancel();
  void OnSoundApply();
  void OnVideoOk();
  void OnVideoCancel();
  void OnVideoApply();
  void OnVideoReset();
  // The video page (UIFrontOptions_Video.cpp).
  void BindVideoPage();
  void FillVideoLists();
  void FillRateAndSamplingLists(const crv::DisplayMode& entry, int32_t refreshRate, int32_t multisampling);
  // The selected entry of the mode list; -1 for none.
  int32_t SelectedDisplayMode(const kv::XComboBox* combo) const;
  // Applies the detailed slider's brightness and copies it silently into the quick one.
  void ApplySliderBrightness();
  void OnDisplayModeChanged();
  void OnBrightnessChanged();
  void OnQualityChanged();
  void OnVideoValueChanged();
  void OnQuickBrightnessChanged();
  void OnQuickDisplayModeChanged();
  void OnQuickQualityChanged();
  void OnVideoApplyResult();

  // The controls page (UIFrontOptions_Controls.cpp).
  void BindControlsPage();
  void OnQuickComboChanged();
  void OnComboChanged();
  void OnControlsValueChanged();
  void OnControlsOk();
  void OnControlsCancel();
  void OnControlsApply();
  void OnControlsReset();
  void EnableControlsApply(bool enabled);

  kv::XWin* m_commonPane = nullptr;
  kv::XWin* m_soundPane = nullptr;
  kv::XWin* m_videoPane = nullptr;
  kv::XWin* m_controlsPane = nullptr;
  bool m_soundOpen = false;
  bool m_videoOpen = false;
  bool m_controlsOpen = false;
  PaneButtons m_soundButtons;
  PaneButtons m_videoButtons;
  PaneButtons m_controlsButtons;
  crv::DisplaySettings m_displayMode;
  std::unique_ptr<DeviceEvents> m_deviceEvents;

  // The sound page's windows.
  std::vector<SoundDeviceInfo> m_soundDevices;
  kv::XComboBox* m_soundEnable = nullptr;
  kv::XComboBox* m_soundDevice = nullptr;
  kv::XGauge* m_soundChannels = nullptr;
  kv::XGauge* m_soundQuality = nullptr;
  std::array<kv::XGauge*, kVolumeCount> m_volumes{};
  std::array<kv::XGauge*, kVolumeCount> m_quickVolumes{};
  bool m_soundBound = false;

  // The video page's windows (by UIFrontOptions_Video.cpp's table) and the renderer's modes.
  std::vector<crv::DisplayMode> m_displayModes;
  std::vector<kv::XComboBox*> m_videoCombos;
  kv::XGauge* m_brightness = nullptr;
  kv::XGauge* m_quickBrightness = nullptr;
  bool m_videoBound = false;

  // The controls page's windows: they belong to the screen's tree.
  std::array<kv::XComboBox*, kComboCount> m_combos{};
  std::array<kv::XComboBox*, kComboCount> m_quickCombos{};
  std::array<kv::XGauge*, kSliderCount> m_sliders{};
  std::deque<UIKeyBindCtrl*> m_keyControls;  // in the order of ui::kHotKeySettings
  KeyTable m_keyTable;
  bool m_controlsSetup = false;
  bool m_controlsBound = false;
  bool m_windowsBuilt = false;
};

template <class Windows>
int32_t UIFrontOptions::Sender(const Windows& windows, const char16_t* event) {
  const int32_t current = CurrentEventId();
  if (current < 0) return -1;
  for (size_t i = 0; i < windows.size(); ++i)
    if (windows[i] != nullptr && windows[i]->GetEventId(kv::kvString(event)) == current) return static_cast<int32_t>(i);
  return -1;
}
