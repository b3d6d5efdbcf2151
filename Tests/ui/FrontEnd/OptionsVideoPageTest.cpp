// The options screen's video page over the headless renderer with the adapter modes a test gives
// and the engine's real clock in quarter seconds: the timed revert dialog after a display-mode
// change (time-out, Ok, Escape), an Apply of the quality options alone, the display controls in a
// window and in a battle, the presets, the anisotropy list, the brightness preview and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/Main/crvMain.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/ui/FrontEnd/OptionsScreenFixture.h"
#include "ui/FrontEnd/UIOptionsVideoApplyDialog.h"
#include "zorez/XWin/XLabel.h"

namespace {

using namespace optionstest;

// Drives the options screen's video pane through its controls and compares what the combos show,
// what the profile stores and what mode the renderer runs. MakeVideo has to come first, since it
// starts the engine and sets up the fake adapter before the screen is built. OpenVideo, Choose and
// ClickButton then act as the player would, running frames so that posted events arrive.
// TimedFrames also moves the engine's clock, which the revert dialog's countdown needs. Setting
// reads the stored values and Mode the engine's live ones, so a test can tell a change that is
// only applied from one that is kept.
class OptionsVideoPage : public OptionsScreenTest {
 protected:
  void SetUp() override {
    OptionsScreenTest::SetUp();
    test::ResetEngineFacade();
  }
  void TearDown() override {
    // MakeVideo leaves the engine's global clock in mode 4; it goes back to mode 0 so that a later
    // test does not inherit the fixed step.
    corvidEngSetTimeMode(0, 1.0f);
    OptionsScreenTest::TearDown();
  }
  // The engine at 1024 x 768 in full screen (or a window) over three adapter modes, the clock
  // in quarter seconds, then the screen.
  void MakeVideo(bool fullScreen = true, uint32_t maxAnisotropy = 16) {
    // A failed ASSERT in a helper returns from the helper only, so the calling test still runs on
    // from there.
    ASSERT_TRUE(test::StartEngineFacade(1024, 768));
    crv::DisplayMode small{1024, 768, {60, 75}, {2, 4}};
    crv::DisplayMode large{1280, 1024, {60}, {4}};
    crv::DisplayMode tooSmall{800, 600, {60}, {}};
    // Given out of order and with one mode too many: the tests expect the list "1024 x 768", "1280
    // x 1024", so the screen has to sort the modes and leave 800 x 600 out.
    Renderer().setDisplayModes({large, tooSmall, small});
    Renderer().setMaxAnisotropy(maxAnisotropy);
    // The engine call only flips the state, so it is made just when the current state differs from
    // the wanted one.
    if ((Mode().fullScreen != 0) != fullScreen) corvidEngToggleFullScreen();
    test::ZeroEngineRealTime();
    corvidEngSetTimeMode(4, 1.0f);
    // Comes last because building the screen already fills lists from the renderer: the anisotropy
    // test reads its combo right after this call, without showing the page.
    Make();
  }
  // The cast is unchecked: it holds only while the engine's global renderer is the headless one,
  // so call this after StartEngineFacade.
  static crv::HeadlessRenderer& Renderer() { return *static_cast<crv::HeadlessRenderer*>(crvMain::pRenderer); }
  // Asks the engine and not the combos, so a choice that was never applied does not show up here.
  static crv::DisplaySettings Mode() {
    crv::DisplaySettings mode;
    corvidEngGetDisplaySettings(mode);
    return mode;
  }
  void OpenVideo() {
    ShowPage();
    ClickButton(u"btnOpenGraphicOptions");
    ASSERT_TRUE(page->IsVideoPaneOpen());
  }
  kv::XComboBox* Combo(const char16_t* name) { return Find<kv::XComboBox>(name); }
  // Chosen as the player chooses: with its change event, delivered.
  void Choose(const char16_t* name, int32_t index) {
    kv::XComboBox* combo = Combo(name);
    ASSERT_NE(combo, nullptr) << kvString(name).ToUtf8();
    combo->SetSelected(index, true);
    Frames(1);
  }
  std::string ShownText(const char16_t* name) { return kvString(Combo(name)->GetItemText(Combo(name)->GetSelected())).ToUtf8(); }
  std::vector<std::string> Items(const char16_t* name) {
    std::vector<std::string> items;
    for (int32_t i = 0; i < Combo(name)->GetCount(); ++i) items.push_back(kvString(Combo(name)->GetItemText(i)).ToUtf8());
    return items;
  }
  // The text a key shows in the loaded language.
  static std::string L(const char* key) { return app::Localize(kvString::FromUtf8(key), false).ToUtf8(); }
  bool Disabled(const char16_t* name) { return Find(name)->HasFlag(kv::XWin::kDisabled); }
  // The five display combos share one state, but the brightness sliders have their own: a battle
  // locks the combos and leaves the sliders usable, while a window disables both.
  void ExpectDisplayControls(bool display, bool brightness) {
    for (const char16_t* name : {u"cbxGROption_DisplayModes", u"q_edtGROption_DisplayModes", u"cbxGROption_RefreshRate",
                                 u"cbxGROption_VSync", u"cbxGROption_Antialiasing"})
      EXPECT_EQ(Disabled(name), !display) << kvString(name).ToUtf8();
    EXPECT_EQ(Disabled(u"sldGROption_Brightness"), !brightness);
    EXPECT_EQ(Disabled(u"q_sldGROption_Brightness"), !brightness);
  }
  bool VideoApplyEnabled() { return !page->GetVideoApply()->HasFlag(kv::XWin::kDisabled); }
  // Null means that no dialog is open; the tests use this both to wait for it and to see it
  // closed. The search starts at the menu, not at the page.
  UIOptionsVideoApplyDialog* Dialog() {
    return dynamic_cast<UIOptionsVideoApplyDialog*>(
        menu->FindChildByName(kvString(UIOptionsVideoApplyDialog::kWindowName), false));
  }
  // Frames of a quarter second of engine time each.
  void TimedFrames(int count) {
    for (int i = 0; i < count; ++i) {
      // The clock moves before the frame, so the frame already sees the new time. Four rounds make
      // one second: TimedFrames(4 * 14) lets 14 seconds pass.
      crv::getEngineTimer()->update();
      Frames(1);
    }
  }
  // The dialog's button clicked, as the button posts it.
  void ClickDialog(const char16_t* name) {
    kv::XWin* button = Dialog()->FindChildByName(kvString(name), false);
    ASSERT_NE(button, nullptr);
    kv::kvEventManager::Instance()->PostEvent(button->GetEventId(kvString(u"OnClick")), button->GetEventerId(), nullptr, 0);
    Frames(2);
  }
  // The pane's Apply with a larger resolution and lower model detail chosen: the dialog is up.
  void ApplyLargerModeAndModels() {
    OpenVideo();
    ASSERT_EQ(Items(u"cbxGROption_DisplayModes"), (std::vector<std::string>{"1024 x 768", "1280 x 1024"}));
    // Index 1 means 1280 x 1024 only because of the list order checked just above; a change to the
    // modes in MakeVideo has to be followed here.
    Choose(u"cbxGROption_DisplayModes", 1);
    Choose(u"cbxGROption_ModelsQuality", 2);
    ASSERT_TRUE(VideoApplyEnabled());
    ClickButton(u"btnApply");
    ASSERT_NE(Dialog(), nullptr);
    // Apply treats the two kinds of setting differently: the quality options go to the profile at
    // once, the mode only to the renderer. A revert therefore has to write the old options back,
    // but has no stored mode to undo.
    ASSERT_EQ(Mode().width, 1280);
    ASSERT_EQ(Setting(u"settings/graphics/ModelsQuality"), "2") << "the options are stored at once";
    ASSERT_EQ(Setting(u"settings/graphics/Width"), "0") << "the mode is not, yet";
  }
};

TEST_F(OptionsVideoPage, FifteenSecondsWithoutAnAnswerRestoreTheModeAndTheOptionsStoredBeforeApply) {
  MakeVideo();
  ApplyLargerModeAndModels();
  TimedFrames(4);
  // The pointer belongs to the dialog, so it may be used only while the dialog is open; nothing
  // reads it after the time-out.
  auto* text = dynamic_cast<kv::XStaticText*>(Dialog()->FindChildByName(kvString(u"stCancelText"), false));
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->GetText().ToUtf8().find("15"), std::string::npos) << text->GetText().ToUtf8();
  // One second has passed before this, so the dialog must still be up at 15 seconds. The eight
  // frames further down bring it to 17, by when it must be gone; the exact frame of the time-out
  // is left open.
  TimedFrames(4 * 14);
  ASSERT_NE(Dialog(), nullptr) << "still counting";
  EXPECT_NE(text->GetText().ToUtf8().find("1"), std::string::npos) << text->GetText().ToUtf8();
  EXPECT_EQ(Mode().width, 1280);
  TimedFrames(8);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Mode().width, 1024);
  EXPECT_EQ(Mode().height, 768);
  EXPECT_EQ(Setting(u"settings/graphics/ModelsQuality"), "0") << "stored again";
  EXPECT_EQ(Combo(u"cbxGROption_ModelsQuality")->GetSelected(), 0);
  EXPECT_EQ(ShownText(u"cbxGROption_DisplayModes"), "1024 x 768");
  EXPECT_EQ(Setting(u"settings/graphics/Width"), "0");
  EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
}

TEST_F(OptionsVideoPage, OkInTheDialogStoresTheRenderersNewModeAndEscapeRestoresIt) {
  MakeVideo();
  ApplyLargerModeAndModels();
  // Changed while the dialog is up and never applied. If Ok stored what the controls show,
  // Multisampling would not stay 0 below.
  Choose(u"cbxGROption_Antialiasing", 1);
  ClickDialog(u"btnOk");
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Setting(u"settings/graphics/Width"), "1280");
  EXPECT_EQ(Setting(u"settings/graphics/Height"), "1024");
  EXPECT_EQ(Setting(u"settings/graphics/FullScreen"), "1");
  EXPECT_EQ(Setting(u"settings/graphics/RefreshRate"), "0");
  EXPECT_EQ(Setting(u"settings/graphics/Multisampling"), "0") << "the renderer's mode, not the controls'";
  EXPECT_EQ(Mode().width, 1280);

  // The second round starts from 1280 x 1024 and applies 1024 x 768. Escape has to return to the
  // mode in use before this Apply, 1280, and not to the 1024 the engine started with.
  Choose(u"cbxGROption_DisplayModes", 0);
  ClickButton(u"btnApply");
  ASSERT_NE(Dialog(), nullptr);
  TimedFrames(4);
  Key(UIOptionsVideoApplyDialog::kKeyEscape, true);
  Key(UIOptionsVideoApplyDialog::kKeyEscape, false);
  Frames(2);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Mode().width, 1280) << "restored";
  EXPECT_EQ(Setting(u"settings/graphics/Width"), "1280");
}

TEST_F(OptionsVideoPage, AResolutionChosenAloneEnablesApplyWhichOpensTheDialog) {
  MakeVideo();
  OpenVideo();
  ASSERT_FALSE(VideoApplyEnabled());
  Choose(u"cbxGROption_DisplayModes", 1);
  EXPECT_TRUE(VideoApplyEnabled());
  // The rates follow the chosen resolution: the large mode offers 60 alone, while the small one
  // also has 75, so a list left from the old choice would show it.
  EXPECT_EQ(Items(u"cbxGROption_RefreshRate"), (std::vector<std::string>{L("OPTION_GR_DEFAULT"), "60"}));
  ClickButton(u"btnApply");
  EXPECT_NE(Dialog(), nullptr);
  EXPECT_EQ(Mode().width, 1280);
}

TEST_F(OptionsVideoPage, AnApplyOfTheQualityOptionsAloneAppliesAndStoresThemWithoutADialog) {
  MakeVideo();
  OpenVideo();
  EXPECT_FALSE(VideoApplyEnabled());
  // Item 1 is stored as -1, as seen after Ok, so the index is not the stored value. Choosing it
  // also disables the two combos that refine the shadows.
  Choose(u"cbxGROption_Shadows", 1);
  EXPECT_TRUE(Disabled(u"cbxGROption_ShadowsQuality"));
  EXPECT_TRUE(Disabled(u"cbxGROption_TreesShadows"));
  EXPECT_TRUE(VideoApplyEnabled());
  // Forgets the renderer calls made so far, so that the count at the end covers the pane's Ok
  // alone.
  Renderer().clearCalls();
  ClickButton(u"btnOk");
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_FALSE(page->IsVideoPaneOpen());
  EXPECT_EQ(Setting(u"settings/graphics/Shadows"), "-1");
  EXPECT_EQ(std::count(Renderer().calls().begin(), Renderer().calls().end(), "changeDisplayMode"), 0);
}

TEST_F(OptionsVideoPage, InAWindowTheDisplayCombosAndBothBrightnessSlidersAreDisabled) {
  MakeVideo(false);
  // The controls' states are set by UpdatePage, so the pane need not be opened for this check.
  page->UpdatePage();
  ExpectDisplayControls(false, false);
}

TEST_F(OptionsVideoPage, InABattleTheDisplayCombosAreDisabledEvenInFullScreen) {
  MakeVideo();
  page->UpdatePage();
  // Checked first with no game client, so that the change seen afterwards can only come from the
  // client.
  ExpectDisplayControls(true, true);
  logic::GameClient client;
  // Makes the client current for the rest of the test. Declared after the client, the scope ends
  // before the client is destroyed.
  logic::CurrentGameClientScope current(&client);
  page->UpdatePage();
  ExpectDisplayControls(false, true);
}

TEST_F(OptionsVideoPage, TheHighPresetWithFourSamplesShowsHighInBothPresetCombosAndWithoutThemCustom) {
  MakeVideo();
  OpenVideo();
  ASSERT_EQ(Items(u"cbxGROption_Quality"),
            (std::vector<std::string>{L("OPTION_GR_CUSTOM"), L("OPTION_GR_HIGH"), L("OPTION_GR_MEDIUM"), L("OPTION_GR_LOW")}));
  // High needs the 4 samples that the 1024 x 768 mode offers. It only moves the other combos; the
  // profile is untouched until an Apply.
  Choose(u"cbxGROption_Quality", 1);
  EXPECT_EQ(ShownText(u"cbxGROption_Antialiasing"), "4x");
  EXPECT_EQ(ShownText(u"cbxGROption_Anisotropy"), "4x");
  EXPECT_EQ(ShownText(u"cbxGROption_Quality"), L("OPTION_GR_HIGH"));
  EXPECT_EQ(ShownText(u"q_edtGROption_Quality"), L("OPTION_GR_HIGH"));
  EXPECT_EQ(Setting(u"settings/graphics/Anisotropy"), "0") << "nothing applied";
  // One control that departs from the preset is enough to turn both preset combos to Custom.
  Choose(u"cbxGROption_Antialiasing", 0);
  EXPECT_EQ(ShownText(u"cbxGROption_Quality"), L("OPTION_GR_CUSTOM"));
  EXPECT_EQ(ShownText(u"q_edtGROption_Quality"), L("OPTION_GR_CUSTOM"));
}

TEST_F(OptionsVideoPage, StoredValuesOutsideTheListsShowTheNearestItemAndApplyStoresThat) {
  MakeVideo();
  // Written before OpenVideo, which has to pick them up. 9 is past the end and shows the last
  // item, 2; 5 counts as on, which is item 0 but is stored as 1; 3 lies between 2x and 4x and
  // shows none, not a neighbour.
  ASSERT_TRUE(m_profile.SetValue(kvString(u"settings/graphics/ModelsQuality"), Variant::fromInt(9)));
  ASSERT_TRUE(m_profile.SetValue(kvString(u"settings/graphics/GrassEnabled"), Variant::fromInt(5)));
  ASSERT_TRUE(m_profile.SetValue(kvString(u"settings/graphics/Anisotropy"), Variant::fromInt(3)));
  OpenVideo();
  EXPECT_EQ(Combo(u"cbxGROption_ModelsQuality")->GetSelected(), 2);
  EXPECT_EQ(Combo(u"cbxGROption_Grass")->GetSelected(), 0) << "on";
  EXPECT_EQ(Combo(u"cbxGROption_Anisotropy")->GetSelected(), 0) << "none";
  // Nothing was chosen by hand: Apply is enabled because the shown items differ from the stored
  // values.
  ASSERT_TRUE(VideoApplyEnabled());
  ClickButton(u"btnApply");
  EXPECT_EQ(Setting(u"settings/graphics/ModelsQuality"), "2");
  EXPECT_EQ(Setting(u"settings/graphics/GrassEnabled"), "1");
  EXPECT_EQ(Setting(u"settings/graphics/Anisotropy"), "0");
}

TEST_F(OptionsVideoPage, TheAnisotropyListEndsAtTheDevicesMaximum) {
  // With a maximum of 8 the doubling steps stop at 8x, and no 16x is offered.
  MakeVideo(true, 8);
  EXPECT_EQ(Items(u"cbxGROption_Anisotropy"), (std::vector<std::string>{L("OPTION_GR_NONE"), "2x", "4x", "8x"}));
}

TEST_F(OptionsVideoPage, TheBrightnessSliderPreviewsAtOnceCancelRestoresTheStoredOneTheQuickSliderStoresIt) {
  MakeVideo();
  OpenVideo();
  auto* slider = Find<kv::XGauge>(u"sldGROption_Brightness");
  ASSERT_NE(slider, nullptr);
  slider->SetValue(80, true);
  Frames(1);
  // Gamma is 1.5 minus a hundredth of the slider's value, so a brighter setting gives a lower
  // gamma: 80 gives 0.7, 50 gives 1.0 and 20 gives 1.3.
  EXPECT_FLOAT_EQ(Renderer().gamma(), 1.5f - 0.8f);
  EXPECT_EQ(Find<kv::XGauge>(u"q_sldGROption_Brightness")->GetValue(), 80);
  EXPECT_EQ(Setting(u"settings/graphics/Brightness"), "50");
  // The preview has changed the renderer and both sliders but not the profile, so Cancel can go
  // back to the stored 50.
  ClickButton(u"btnCancel");
  EXPECT_FLOAT_EQ(Renderer().gamma(), 1.5f - 0.5f);
  EXPECT_EQ(slider->GetValue(), 50);

  // The quick slider has no Apply behind it: its change reaches the renderer, the profile and the
  // pane's slider together.
  Find<kv::XGauge>(u"q_sldGROption_Brightness")->SetValue(20, true);
  Frames(1);
  EXPECT_FLOAT_EQ(Renderer().gamma(), 1.5f - 0.2f);
  EXPECT_EQ(Setting(u"settings/graphics/Brightness"), "20");
  EXPECT_EQ(slider->GetValue(), 20);
}

// The level depends on the machine: whichever it is, the controls show its preset.
TEST_F(OptionsVideoPage, ResetShowsThePresetOfTheMachinesLevelAndStoresOnlyTheBrightnessOfFifty) {
  MakeVideo();
  // The stored value usually starts at 50, so 70 is set first; otherwise the 50 expected below
  // would prove nothing.
  ASSERT_TRUE(m_profile.SetValue(kvString(u"settings/graphics/Brightness"), Variant::fromInt(70)));
  OpenVideo();
  ClickButton(u"btnResetToDefault");
  Frames(1);
  // Item 0 is Custom. High, Medium or Low will do, but the values set by the reset must match one
  // of them exactly.
  EXPECT_NE(Combo(u"cbxGROption_Quality")->GetSelected(), 0) << ShownText(u"cbxGROption_Quality");
  EXPECT_EQ(Combo(u"q_edtGROption_Quality")->GetSelected(), Combo(u"cbxGROption_Quality")->GetSelected());
  EXPECT_TRUE(VideoApplyEnabled());
  EXPECT_EQ(Setting(u"settings/graphics/Brightness"), "50") << "by the quick slider's own change";
  EXPECT_FLOAT_EQ(Renderer().gamma(), 1.0f);
  EXPECT_EQ(Setting(u"settings/graphics/Anisotropy"), "0") << "the rest waits for Apply";
  EXPECT_EQ(Setting(u"settings/graphics/Shadows"), "0");
}

TEST_F(OptionsVideoPage, TheQuickResolutionChangesAndStoresTheModeWithoutADialog) {
  MakeVideo();
  ShowPage();
  // Works on the page with the pane closed. Unlike the pane's combo, this one applies and stores
  // the mode in one step, and the pane's combo follows.
  Choose(u"q_edtGROption_DisplayModes", 1);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Mode().width, 1280);
  EXPECT_EQ(Setting(u"settings/graphics/Width"), "1280");
  EXPECT_EQ(ShownText(u"cbxGROption_DisplayModes"), "1280 x 1024");
}

}  // namespace
