#pragma once
// The options screen as the main menu shows it, built from the sample's screen file over a data
// tree of default settings (and, when asked, the sample's sound data with a sound system on the
// loopback driver), with the user's settings file in a temporary home and the key-binding and
// camera services registered.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "dsp/Commands/GameTweakables.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Lockstep/GameClient.h"
#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/SoundSystem.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/Support/TestData.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "ui/FrontEnd/UIFrontOptions.h"
#include "ui/FrontEnd/UIKeyBindCtrl.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Screens/ControlSettings.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XComboBox.h"

namespace optionstest {

using kv::kvString;

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample's packages and its sound data (the "sounds" block of its data tree).
inline const std::string kPackages = std::string(FIELDRUN_SAMPLE_DATA) + "/..";
inline std::string SampleSounds() {
  const std::string main = Slurp(kPackages + "/../game/main.xml");
  const size_t from = main.find("<sounds>");
  const size_t to = main.find("</sounds>");
  if (from == std::string::npos || to == std::string::npos) return {};
  return main.substr(from, to + 9 - from);
}

// The sound settings of the defaults (all five volumes full).
inline const std::string kSoundDefaults =
    "<enabled>1</enabled><device_id>0</device_id><channels>3000</channels><channels_mix>32</channels_mix>"
    "<categories><master><volume>1.0</volume></master><effects><volume>1.0</volume></effects>"
    "<music><volume>1.0</volume></music><ambient><volume>1.0</volume></ambient><game><volume>1.0</volume></game>"
    "</categories>";

// The graphics settings of the defaults: the display mode and the quality options at their
// fallbacks.
inline const std::string kGraphicsDefaults =
    "<Width>0</Width><Height>0</Height><FullScreen>1</FullScreen><VSync>0</VSync><RefreshRate>0</RefreshRate>"
    "<Multisampling>0</Multisampling><Anisotropy>0</Anisotropy><Brightness>50</Brightness><Shadows>0</Shadows>"
    "<ModelsQuality>0</ModelsQuality><TexturesQuality>0</TexturesQuality><ShadersQuality>0</ShadersQuality>"
    "<GrassEnabled>1</GrassEnabled><PhysicsQuality>1</PhysicsQuality><TreesShadowsEnabled>1</TreesShadowsEnabled>"
    "<TrailsEnabled>1</TrailsEnabled><TreesQuality>0</TreesQuality><ReflectionsEnabled>1</ReflectionsEnabled>"
    "<WaterQuality>0</WaterQuality><SunFlaresEnabled>0</SunFlaresEnabled>";

// The defaults: the controls' settings with the hot keys present but empty (no key chosen), the
// cinematic camera's idle time, the sound settings given, and the sound data when asked.
inline std::string DefaultsXml(const std::string& sound, bool soundData) {
  std::string keys;
  for (const ui::HotKeySetting& key : ui::kHotKeySettings) {
    const std::string name = kvString(key.setting).ToUtf8();
    keys += "<" + name + "/>";
  }
  return "<root><default_settings><settings><game>"
         "<camera_fancy_mode>0</camera_fancy_mode><camera_fancy_mode_time>45</camera_fancy_mode_time>"
         "<orders_with_mouse_buttons>0</orders_with_mouse_buttons><camera_speed>100</camera_speed>"
         "<camera_angular_speed>60</camera_angular_speed><camera_zoom_speed>90</camera_zoom_speed>"
         "<camera_at_border_action>1</camera_at_border_action>"
         "<camera_zoom_type_with_mouse_wheel>0</camera_zoom_type_with_mouse_wheel>"
         "<camera_orientation_type_with_mouse>0</camera_orientation_type_with_mouse>"
         "<hot_keys>" + keys + "</hot_keys>"
         "</game><sound>" + sound + "</sound><graphics>" + kGraphicsDefaults + "</graphics></settings></default_settings>" +
         (soundData ? "<preferences>" + SampleSounds() + "</preferences>" : std::string()) + "</root>";
}

// The key names the fields may take (what the tables of a language hold): letters, Page Up and
// Down, Home, End and Delete; Caps Lock (0x3A) has none.
constexpr const char16_t* kKeyTexts =
    u"KEYID_10\tQ\nKEYID_11\tW\nKEYID_12\tE\nKEYID_13\tR\nKEYID_14\tT\nKEYID_15\tY\nKEYID_16\tU\nKEYID_17\tI\n"
    u"KEYID_1E\tA\nKEYID_1F\tS\nKEYID_20\tD\nKEYID_21\tF\nKEYID_22\tG\nKEYID_24\tJ\nKEYID_25\tK\nKEYID_2D\tX\n"
    u"KEYID_2E\tC\nKEYID_31\tN\nKEYID_32\tM\nKEYID_C7\tHome\nKEYID_C9\tPage Up\nKEYID_CF\tEnd\nKEYID_D1\tPage Down\n"
    u"KEYID_D3\tDel\nGC_OPTION_NOT_ASSIGNED\t(none)\nGC_OPTION_NOT_ALLOWED\tNot allowed\n";

constexpr int32_t kKeyF = 0x21, kKeyK = 0x25, kKeyM = 0x32, kCapsLock = 0x3A;
constexpr size_t kMove = 10, kAttack = 11;  // rows of ui::kHotKeySettings

struct Home : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
  using TempHomeTest::InHome;
};

// Counts the "OnFinalChange" events of each field.
struct Listener : kv::kvEventer {
  void Heard() { ++heard[kv::kvEventManager::Instance()->GetCurrentEvent(0)->sender]; }
  std::map<int32_t, int> heard;
};

// The sound service reading the profile, counting its restarts (a shutdown that keeps the sources).
class CountingSound : public SoundSystem {
 public:
  bool on_shutdown(bool reinitialize) override {
    if (reinitialize) ++restarts;
    return SoundSystem::on_shutdown(reinitialize);
  }
  int restarts = 0;
};

class OptionsScreenTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    m_home.Enter();
    app::ResetLocalization();
    GuiFixture::SetUp();
    services.now = 100.0f;
    m_saved = dsp::GetGameTweakables();
    app::ParseLocalizationText(kKeyTexts);
    kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
    m_camera = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(m_camera);
    m_listener.SetName(&m_listener, kvString(u"OptionsTestListener"));
  }
  void TearDown() override {
    m_listener.Unregister();
    kv::XWinServices::Install(&services);
    if (menu != nullptr) menu->Destroy();
    menu = nullptr;
    if (sound != nullptr) {
      kv::SubsystemRegistry::ShutdownSubsystem(sound);
      sound = nullptr;
      platform::fmod::SetFileReader({});
      platform::fmod::ClearSimulatedDrivers();
      platform::fmod::SetLoopbackDriver(false);
      snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
    }
    m_resources.SetInstance(nullptr);
    m_profile.SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    dsp::GetGameTweakables() = m_saved;
    GuiFixture::TearDown();
    test::ResetEngineFacade();
    app::ResetLocalization();
    m_home.Leave();
  }

  // The data tree, the settings (the stored file's values laid over the defaults), the screen
  // files of `folder`, the sound system when `withSound` (started from the settings on the
  // loopback driver, or on the simulated drivers set before) and the menu with the options page.
  void Make(const std::string& folder = FIELDRUN_SAMPLE_DATA, bool withSound = false) {
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    const std::string xml = DefaultsXml(soundDefaults, withSound);
    m_data.SetResourceReader([xml](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = xml;
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    ASSERT_TRUE(m_profile.BuildTrees(m_data.GetNode(u"/root/default_settings"), SettingsFile()));
    m_profile.SetInstance(&m_profile);
    if (withSound) StartSound();
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(folder)));
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(m_machine.GetState());
    m_scripts.machine = &m_machine;
    m_scripts.now = services.now;
    kv::XWinServices::Install(&m_scripts);
    root->SetSize(1280, 800);
    kv::UICreator::Instance();
    menu = new UIMainMenu(kvString(u"data/GUI/UIMain/_init.lua"));
    root->InsertChild(menu, true);
    menu->ModifyFlags(kv::XWin::kVisible, 0);
    menu->onGUICreate();
    page = new UIFrontOptions(menu);
    menu->AddPage(page);
    if (!page->IsCreated()) page->onGUICreate();
    Frames(2);
  }
  void StartSound() {
    platform::fmod::SetLoopbackDriver(true);
    snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
    platform::fmod::SetFileReader([](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      const std::string text = Slurp(kPackages + "/" + std::string(name));
      if (text.empty()) {
        error = "no such file";
        return false;
      }
      bytes.assign(text.begin(), text.end());
      return true;
    });
    sound = static_cast<CountingSound*>(kv::SubsystemRegistry::RegisterSubsystem(new CountingSound()));
    ASSERT_TRUE(sound->initialize(false));
    if (snd_evt::_snd_system::settings.enabled) {
      ASSERT_TRUE(sound->enable(false));
    }
  }
  // The mix's loudness (root mean square) over a tenth of a second of updates and rendering.
  double Loudness() {
    double energy = 0.0;
    for (int step = 0; step < 2; ++step) {
      sound->update(m_soundNow += 0.05f);
      std::vector<float> block(2400 * 2);
      EXPECT_EQ(platform::fmod::RenderLoopback(sound->low_level_system(), block.data(), 2400), FMOD_OK);
      for (const float v : block) energy += double{v} * v;
    }
    return std::sqrt(energy / (2 * 2400 * 2));
  }
  kvString SettingsFile() const { return kvString::FromUtf8(SettingsPath()); }
  std::string SettingsPath() const { return m_home.InHome("settings"); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      m_scripts.now += 0.1f;
      menu->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
  }
  void ShowPage() {
    menu->SelectPage(kvString(UIFrontOptions::kWindowName));
    Frames(3);
    ASSERT_TRUE(page->HasFlag(kv::XWin::kVisible));
  }
  template <class T = kv::XWin>
  T* Find(const char16_t* name) {
    return dynamic_cast<T*>(page->FindChildByName(kvString(name), false));
  }
  void ClickButton(const char16_t* name) {
    auto* button = Find<kv::XButton>(name);
    ASSERT_NE(button, nullptr) << kvString(name).ToUtf8();
    const kv::XRect& r = button->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
    Frames(1);
  }
  // The controls pane opened by its button on the shown page.
  void OpenControls() {
    ShowPage();
    ClickButton(u"btnOpenControlOptions");
    ASSERT_TRUE(page->IsControlsPaneOpen());
    ASSERT_TRUE(Find(UIFrontOptions::kControlsPane)->HasFlag(kv::XWin::kVisible));
  }
  UIKeyBindCtrl* Field(size_t row) { return page->GetKeyControls().at(row); }
  std::string Text(size_t row) { return Field(row)->GetText().ToUtf8(); }
  void ListenToFields() {
    for (UIKeyBindCtrl* field : page->GetKeyControls())
      kv::kvEventManager::Instance()->AddListener(field->GetEventId(kvString(u"OnFinalChange")), m_listener.GetEventerId(),
                                                  &m_listener, &Listener::Heard, 0);
    m_listener.heard.clear();
  }
  int Heard(size_t row) { return m_listener.heard[Field(row)->GetEventerId()]; }
  std::string Setting(const char16_t* path) { return m_profile.GetValue(kvString(path), Variant()).toWString().ToUtf8(); }
  std::string HotKeySetting(size_t row) { return Setting(ui::HotKeyPath(ui::kHotKeySettings[row]).c_str()); }
  bool ApplyEnabled() { return !page->GetControlsApply()->HasFlag(kv::XWin::kDisabled); }

  UIMainMenu* menu = nullptr;
  UIFrontOptions* page = nullptr;
  CountingSound* sound = nullptr;
  std::string soundDefaults = kSoundDefaults;
  app::Profile m_profile;
  app::CameraHandler* m_camera = nullptr;
  Listener m_listener;

 private:
  Home m_home;
  kv::kvDataManager m_data;
  test::ScriptedGuiServices m_scripts;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  dsp::GameTweakables m_saved;
  float m_soundNow = 0.0f;
};

}  // namespace optionstest
