// The options screen's sound page over the sample's sound data, heard through the loopback mix:
// the quick volume sliders that apply at once, the detailed ones that wait for Apply, the restart
// of the sound system that only sound on or off, the device, channels and mixing quality bring
// (the front end's music playing on after it), the slider conversions and the device list.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/ui/FrontEnd/OptionsScreenFixture.h"

namespace {

using namespace optionstest;

// Quieter than any music of the sample, louder than silence.
constexpr double kHeard = 0.01;

// Steps and readings shared by the sound tests. MusicLoudness and CategoryVolume use the sound
// system, which exists only after Make was called with sound; the other helpers work on the page
// and the profile alone.
class OptionsSoundPage : public OptionsScreenTest {
 protected:
  // An ASSERT that fails in here ends only this helper and not the test that called it, so later
  // failures of that test may be a consequence.
  void OpenSound() {
    ShowPage();
    ClickButton(u"btnOpenAudioOptions");
    ASSERT_TRUE(page->IsSoundPaneOpen());
  }
  kv::XGauge* Gauge(const char16_t* name) { return Find<kv::XGauge>(name); }
  // The music alone: the interface's own sounds of the steps before (the page change's glide of
  // 0.35 s, the clicks) are mixed away first.
  double MusicLoudness() {
    // Each Loudness call advances the mix by 0.1 s, so five of them pass 0.5 s, longer than the
    // glide, and only the sixth is measured.
    for (int i = 0; i < 5; ++i) Loudness();
    return Loudness();
  }
  kv::XComboBox* Combo(const char16_t* name) { return Find<kv::XComboBox>(name); }
  bool Disabled(const char16_t* name) { return Find(name)->HasFlag(kv::XWin::kDisabled); }
  // The fixture's ApplyEnabled reads the button of the controls pane; this one looks inside the
  // sound pane.
  bool SoundApplyEnabled() {
    return !Find(UIFrontOptions::kSoundPane)->FindChildByName(kvString(u"btnApply"), false)->HasFlag(kv::XWin::kDisabled);
  }
  // The fallback of -1 is outside the range of volumes, so a missing setting cannot be mistaken
  // for a stored volume of 0.
  float Stored(const char16_t* path) { return m_profile.GetValue(kvString(path), Variant::fromFloat(-1.0f)).toFloat(); }
  float CategoryVolume(const char16_t* category) {
    float volume = -1.0f;
    EXPECT_TRUE(sound->GetCategoryVolume(category, volume));
    return volume;
  }
};

// The two sliders of one volume are followed through three places: the stored setting, the
// category's volume in the sound system and the rendered mix. The quick slider reaches all three
// at once, the detailed one only through Apply.
TEST_F(OptionsSoundPage, AQuickVolumeIsStoredAndHeardAtOnceADetailedOneWaitsForApplyAndNeitherRestarts) {
  Make(FIELDRUN_SAMPLE_DATA, true);
  ASSERT_TRUE(sound->IsEnabled());
  ShowPage();
  ASSERT_TRUE(sound->PlayMusic(kvString(u"main_menu")));
  // The music has to be audible first, otherwise the silence checked below would prove nothing.
  ASSERT_GT(Loudness(), kHeard) << "the front end's music";

  kv::XGauge* quick = Gauge(u"q_sldSNDOption_MusicVolume");
  kv::XGauge* detailed = Gauge(u"sldSNDOption_MusicVolume");
  ASSERT_NE(quick, nullptr);
  ASSERT_NE(detailed, nullptr);
  ASSERT_EQ(quick->GetValue(), 100);
  quick->SetValue(0, true);
  Frames(1);
  EXPECT_EQ(detailed->GetValue(), 0) << "moved along";
  EXPECT_FLOAT_EQ(Stored(u"settings/sound/categories/music/volume"), 0.0f);
  EXPECT_FLOAT_EQ(CategoryVolume(u"music"), 0.0f);
  EXPECT_LT(MusicLoudness(), kHeard / 10) << "silent without an Apply";

  OpenSound();
  // The quick change is already stored, so the pane opens with nothing left to apply.
  EXPECT_FALSE(SoundApplyEnabled());
  detailed->SetValue(80, true);
  Frames(1);
  EXPECT_TRUE(SoundApplyEnabled());
  // The sliders follow each other in one direction only: a quick change moves the detailed slider
  // at once, while the quick slider waits until Apply has stored the detailed value.
  EXPECT_EQ(quick->GetValue(), 0);
  EXPECT_FLOAT_EQ(Stored(u"settings/sound/categories/music/volume"), 0.0f) << "nothing before Apply";
  EXPECT_LT(MusicLoudness(), kHeard / 10);

  ClickButton(u"btnApply");
  EXPECT_FALSE(SoundApplyEnabled());
  EXPECT_EQ(quick->GetValue(), 80);
  // The slider counts in hundredths, so 80 is stored as 0.8.
  EXPECT_FLOAT_EQ(Stored(u"settings/sound/categories/music/volume"), 0.8f);
  EXPECT_FLOAT_EQ(CategoryVolume(u"music"), 0.8f);
  EXPECT_GT(Loudness(), kHeard);
  EXPECT_EQ(sound->restarts, 0) << "volumes alone do not restart the sound system";
  EXPECT_TRUE(std::filesystem::exists(SettingsPath())) << "Apply writes the settings file";
}

TEST_F(OptionsSoundPage, ChangedChannelsRestartTheSoundSystemOnceAndTheFrontEndsMusicPlaysOn) {
  Make(FIELDRUN_SAMPLE_DATA, true);
  ShowPage();
  ASSERT_TRUE(sound->PlayMusic(kvString(u"main_menu")));
  ASSERT_GT(Loudness(), kHeard);
  OpenSound();
  kv::XGauge* channels = Gauge(u"sldSNDOption_SoundChannels");
  ASSERT_NE(channels, nullptr);
  // The slider counts in thousands of channels: the default 3000 stands at 3, and moving it to 2
  // stores 2000.
  ASSERT_EQ(channels->GetValue(), 3);
  channels->SetValue(2, true);
  Frames(1);
  EXPECT_TRUE(SoundApplyEnabled());
  ClickButton(u"btnApply");
  EXPECT_EQ(sound->restarts, 1);
  // These settings belong to the sound system and not to the profile, so the 2000 here shows that
  // the restart happened after the new value was stored.
  EXPECT_EQ(snd_evt::_snd_system::settings.channels, 2000) << "read again by the restart";
  EXPECT_EQ(Setting(u"settings/sound/channels"), "2000");
  EXPECT_TRUE(sound->IsEnabled());
  EXPECT_GT(Loudness(), kHeard) << "the music plays again";
  // Ok applies as well, but compares with what is stored, so a second restart would mean that an
  // unchanged value was taken for a change.
  ClickButton(u"btnOk");
  EXPECT_EQ(sound->restarts, 1) << "nothing changed";
  EXPECT_FALSE(page->IsSoundPaneOpen());
}

TEST_F(OptionsSoundPage, SwitchingSoundOffDisablesTheDetailedControlsAtOnceAndApplyRestartsWithSoundOff) {
  Make(FIELDRUN_SAMPLE_DATA, true);
  OpenSound();
  kv::XComboBox* enable = Combo(u"cbxSNDOption_SoundEnable");
  ASSERT_NE(enable, nullptr);
  ASSERT_EQ(enable->GetSelectedData(), 1);
  // SetSelected takes a row, and GetSelectedData gives the value behind it. Here both are 0 for
  // off and 1 for on.
  enable->SetSelected(0, true);
  Frames(1);
  for (const char16_t* name : {u"cbxSNDOption_SoundDevice", u"sldSNDOption_SoundChannels", u"cbxSNDOption_SoundQuality",
                               u"sldSNDOption_MasterVolume", u"sldSNDOption_GUIVolume"}) {
    SCOPED_TRACE(kvString(name).ToUtf8());
    EXPECT_TRUE(Disabled(name));
  }
  EXPECT_FALSE(Disabled(u"q_sldSNDOption_MasterVolume")) << "the quick sliders stay";
  EXPECT_TRUE(SoundApplyEnabled());
  EXPECT_EQ(sound->restarts, 0) << "not before Apply";
  EXPECT_TRUE(sound->IsEnabled());

  ClickButton(u"btnApply");
  EXPECT_EQ(sound->restarts, 1);
  EXPECT_FALSE(sound->IsEnabled());
  // Sound switched off is not a sound system shut down: the restart leaves it initialized, and it
  // can be enabled again below.
  EXPECT_TRUE(sound->is_initialized());
  EXPECT_EQ(Setting(u"settings/sound/enabled"), "0");
  // The quick sliders are disabled only now, because Apply fills them from the stored settings;
  // the unapplied choice did not touch them.
  EXPECT_TRUE(Disabled(u"q_sldSNDOption_MasterVolume")) << "filled again with sound off";

  enable->SetSelected(1, true);
  Frames(1);
  ClickButton(u"btnApply");
  // The count runs on from the first restart, so switching sound back on costs exactly one more.
  EXPECT_EQ(sound->restarts, 2);
  EXPECT_TRUE(sound->IsEnabled());
}

// The sliders' steps from stored values, and what Apply stores for them.
TEST_F(OptionsSoundPage, ChannelsAndMixShowWholeStepsWithinOneToThreeAndApplyStoresTheSteps) {
  // No sound system is started here, so ApplySound is seen working on the settings alone.
  Make();
  // A stored value is divided by its step, 1000 for channels and 32 for the mix, the fraction is
  // dropped and the result is kept within 1 to 3. So 2500 gives 2, 64000 gives 64 and then 3, and
  // 0 is raised to 1. Apply stores the step shown, which changes 70 to 2 times 32, or 64, although
  // nobody moved the slider.
  const struct {
    const char16_t* path;
    const char16_t* slider;
    int32_t stored;
    int32_t shown;
    const char* applied;
  } cases[] = {
      {u"settings/sound/channels", u"sldSNDOption_SoundChannels", 1500, 1, "1000"},
      {u"settings/sound/channels", u"sldSNDOption_SoundChannels", 2500, 2, "2000"},
      {u"settings/sound/channels", u"sldSNDOption_SoundChannels", 64000, 3, "3000"},
      {u"settings/sound/channels", u"sldSNDOption_SoundChannels", 0, 1, "1000"},
      {u"settings/sound/channels_mix", u"cbxSNDOption_SoundQuality", 70, 2, "64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(m_profile.SetValue(kvString(c.path), Variant::fromInt(c.stored)));
    page->FillSoundControls(true);
    EXPECT_EQ(Gauge(c.slider)->GetValue(), c.shown);
    page->ApplySound();
    EXPECT_EQ(Setting(c.path), c.applied);
  }
}

TEST_F(OptionsSoundPage, AStoredVolumeIsShownTruncatedAndOutOfRangeValuesAreClampedWhenSet) {
  Make();
  // As a float 0.57 lies slightly below its decimal value, and a hundred times it is about
  // 56.9999993, which truncates to 56. Rounding the result, or multiplying in float precision,
  // would give 57.
  ASSERT_TRUE(m_profile.SetValue(kvString(u"settings/sound/categories/ambient/volume"), Variant::fromFloat(0.57f)));
  page->FillSoundControls(true);
  EXPECT_EQ(Gauge(u"sldSNDOption_AmbientVolume")->GetValue(), 56);
  EXPECT_EQ(Gauge(u"q_sldSNDOption_AmbientVolume")->GetValue(), 56);
  for (const auto& [given, stored] : {std::pair{-5, 0.0f}, std::pair{250, 1.0f}}) {
    // The volume is given in percent and limited before it is stored: -5 becomes 0 and 250 becomes
    // 1.0.
    UIFrontOptions::SetCategoryVolume(u"ambient", given);
    EXPECT_FLOAT_EQ(Stored(u"settings/sound/categories/ambient/volume"), stored);
  }
}

TEST_F(OptionsSoundPage, WithoutADeviceTheListSaysNotFoundAndSoundShowsOffWhenNotStored) {
  // The empty driver list has to be set before Make, which starts the sound system and fills the
  // device list.
  platform::fmod::SetSimulatedDrivers({});
  // The enabled setting is left out on purpose of this test: with no stored choice, the combo has
  // to show off when there is no device.
  soundDefaults = "<device_id>0</device_id><channels>3000</channels><channels_mix>32</channels_mix>";
  Make(FIELDRUN_SAMPLE_DATA, true);
  EXPECT_TRUE(page->GetSoundDevices().empty());
  kv::XComboBox* devices = Combo(u"cbxSNDOption_SoundDevice");
  ASSERT_EQ(devices->GetCount(), 1);
  // The list is not left empty but holds one row with a message. The fixture's texts have no entry
  // for it, so the key itself is shown.
  EXPECT_EQ(kvString(devices->GetItemText(0)).ToUtf8(), "SND_OPTION_DEVICE_NOT_FOUND");
  EXPECT_EQ(Combo(u"cbxSNDOption_SoundEnable")->GetSelectedData(), 0);
  EXPECT_TRUE(Disabled(u"cbxSNDOption_SoundDevice"));
}

TEST_F(OptionsSoundPage, TheDevicesOfTheSoundSystemAreListedAndAnotherOneIsTakenByTheRestart) {
  // The first driver keeps the loopback driver's own name, and the second has none, so the page
  // must make one up.
  platform::fmod::SimulatedDriver unnamed;
  unnamed.name.clear();
  platform::fmod::SetSimulatedDrivers({platform::fmod::SimulatedDriver{}, unnamed});
  Make(FIELDRUN_SAMPLE_DATA, true);
  ASSERT_EQ(page->GetSoundDevices().size(), 2u);
  EXPECT_EQ(page->GetSoundDevices()[0].name.ToUtf8(), std::string(platform::fmod::kLoopbackDriverName));
  // The made-up name counts from one, while the stored device_id counts from zero: the second
  // device is named 2 and stored as 1.
  EXPECT_EQ(page->GetSoundDevices()[1].name.ToUtf8(), "DirectSound Device 2") << "a device without a name";
  kv::XComboBox* devices = Combo(u"cbxSNDOption_SoundDevice");
  ASSERT_EQ(devices->GetCount(), 2);
  EXPECT_EQ(devices->GetSelectedData(), 0);
  OpenSound();
  devices->SetSelected(1, true);
  Frames(1);
  EXPECT_TRUE(SoundApplyEnabled());
  ClickButton(u"btnApply");
  EXPECT_EQ(sound->restarts, 1);
  EXPECT_EQ(Setting(u"settings/sound/device_id"), "1");
  EXPECT_EQ(snd_evt::_snd_system::settings.driver, 1);
  EXPECT_TRUE(sound->IsEnabled());
}

// Cancel fills the detailed controls from the stored settings. The effects change was never
// stored, so 100 returns, but the master change of the quick slider was stored at once and is not
// undone.
TEST_F(OptionsSoundPage, CancelFillsTheDetailedControlsAgainAndLeavesTheQuickOnes) {
  Make();
  OpenSound();
  Gauge(u"sldSNDOption_EffectsVolume")->SetValue(10, true);
  Gauge(u"q_sldSNDOption_MasterVolume")->SetValue(30, true);
  Frames(1);
  ClickButton(u"btnCancel");
  EXPECT_FALSE(page->IsSoundPaneOpen());
  EXPECT_EQ(Gauge(u"sldSNDOption_EffectsVolume")->GetValue(), 100);
  EXPECT_EQ(Gauge(u"q_sldSNDOption_MasterVolume")->GetValue(), 30);
  EXPECT_EQ(Gauge(u"sldSNDOption_MasterVolume")->GetValue(), 30) << "stored by the quick slider";
}

}  // namespace
