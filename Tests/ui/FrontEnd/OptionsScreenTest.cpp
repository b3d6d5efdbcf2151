// The options screen as the main menu shows it, built from the sample's screen file over a data
// tree of default settings, with the user's settings file in a temporary home and the key-binding
// and camera services registered: the panes and their buttons, the tag bits outside and inside a
// battle, leaving the page, the engine's device events, a screen without its common pane; the
// controls page's fill, quick combos, Apply, Reset and Cancel; and the key fields driven by keys
// posted as the engine's input handler posts them.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/ui/FrontEnd/OptionsScreenFixture.h"

namespace {

using namespace optionstest;

// ---- The frame ----

TEST_F(OptionsScreenTest, TaggedControlsAreEnabledByTheirBitsOutsideAndInsideABattle) {
  Make();
  // The sample tags its option controls 0xC0 and the video button 0x80; a window the screen
  // file did not tag is left alone.
  auto* inBattleOnly = new kv::XWinLua(page, kvString(u"inBattleOnly"));
  // The three windows cover the three cases: the controls button carries both bits and stays
  // enabled throughout, the video button carries only the outside bit, and this window only the
  // battle bit.
  inBattleOnly->SetTag(UIFrontOptions::kTagInBattle);
  auto* untagged = new kv::XWinLua(page, kvString(u"untagged"));
  // The untagged window starts out disabled, so a content update that treated a missing tag as
  // "enable" would show up in the checks below.
  untagged->ModifyFlags(kv::XWin::kDisabled, 0);
  kv::XWin* video = Find(u"btnOpenGraphicOptions");
  kv::XWin* controls = Find(u"btnOpenControlOptions");
  ASSERT_NE(video, nullptr);
  ASSERT_NE(controls, nullptr);
  const auto enabled = [](kv::XWin* w) { return !w->HasFlag(kv::XWin::kDisabled); };

  page->UpdatePage();
  EXPECT_TRUE(enabled(video));
  EXPECT_TRUE(enabled(controls));
  EXPECT_FALSE(enabled(inBattleOnly));
  EXPECT_FALSE(enabled(untagged));
  {
    // A current game client is what makes the page count as inside a battle. The scope object is
    // declared after the client, so it is destroyed first and the page never sees a client that is
    // already gone.
    logic::GameClient client;
    logic::CurrentGameClientScope current(&client);
    page->UpdatePage();
    EXPECT_FALSE(enabled(video)) << "0x80 only";
    EXPECT_TRUE(enabled(controls));
    EXPECT_TRUE(enabled(inBattleOnly));
    EXPECT_FALSE(enabled(untagged));
  }
  // The scope has ended, so the same bits must now give the outside result again; the update may
  // not remember the battle.
  page->UpdatePage();
  EXPECT_TRUE(enabled(video));
  EXPECT_FALSE(enabled(inBattleOnly));
  // A pane's own buttons carry no tag: a content update leaves the Apply of an unchanged pane off.
  OpenControls();
  ASSERT_FALSE(ApplyEnabled());
  page->UpdatePage();
  EXPECT_FALSE(ApplyEnabled());
}

// Both kinds of control are changed, a slider and a key field, because each has to be filled again
// from the stored settings when the page is left. No button is clicked: hiding the page alone must
// do the work of Cancel.
TEST_F(OptionsScreenTest, LeavingThePageDiscardsAnUnappliedChangeClosesThePaneAndWritesTheSettingsFile) {
  Make();
  OpenControls();
  auto* speed = Find<kv::XGauge>(u"sldCntrlOption_CameraSpeed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetValue(), 100);
  speed->SetValue(250, true);
  Field(kMove)->SetFocus();
  Key(kKeyK, true);
  Key(kKeyK, false);
  // The controls report their changes through the event queue, so the page learns of them, and
  // enables Apply, only when a frame has processed it.
  Frames(1);
  EXPECT_TRUE(ApplyEnabled());
  // The file must be absent here, otherwise its existence at the end would not prove that hiding
  // the page wrote it.
  ASSERT_FALSE(std::filesystem::exists(SettingsPath()));

  page->OnPageHide();
  EXPECT_FALSE(page->IsControlsPaneOpen());
  EXPECT_TRUE(Find(UIFrontOptions::kCommonPane)->HasFlag(kv::XWin::kVisible));
  EXPECT_FALSE(Find(UIFrontOptions::kControlsPane)->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(speed->GetValue(), 100) << "the stored value again";
  // The default settings hold an empty element for this hot key, so the field falls back to the
  // command's default, M, and the K typed above is gone.
  EXPECT_EQ(Field(kMove)->GetKey(), kKeyM);
  EXPECT_EQ(Setting(u"settings/game/camera_speed"), "100");
  EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
}

// The default settings give a width and height of 0, so the 800 x 600 expected below can only have
// been read from the running engine.
TEST_F(OptionsScreenTest, TheEngineDeviceEventsReadTheDisplayModeAgainWithTheVideoPaneClosed) {
  ASSERT_TRUE(test::StartEngineFacade(800, 600));
  Make();
  ASSERT_FALSE(page->IsVideoPaneOpen());
  // The capture starts after the screen is made, so that what the page logs while it is being
  // created cannot satisfy the checks.
  test::LogCapture log(UIFrontOptions::kDisplayLogChannel);
  corvidEngInvokeEvent(crv::EngineEvent::kDeviceReset, 0, nullptr);
  EXPECT_EQ(page->GetDisplayMode().width, 800);
  EXPECT_EQ(page->GetDisplayMode().height, 600);
  const std::u16string text = log.Text();
  EXPECT_NE(text.find(u"Fill controls on DeviceEvent."), std::u16string::npos) << kvString(text).ToUtf8();
  EXPECT_NE(text.find(u"Display mode: 800 x 600, FullScreen = "), std::u16string::npos) << kvString(text).ToUtf8();
  // Without clearing, the text of the reset event would still be found and the check for the lost
  // device would fail.
  log.Clear();
  corvidEngInvokeEvent(crv::EngineEvent::kDeviceLost, 0, nullptr);
  EXPECT_EQ(log.Text().find(u"Fill controls"), std::u16string::npos) << "a lost device is not listened to";
}

// The screen comes from a test folder mounted in place of the sample's. The capture has to exist
// before Make, because the missing pane is reported while the page is being created.
TEST_F(OptionsScreenTest, AScreenWithoutItsCommonPaneIsLoggedAndBindsNothing) {
  test::LogCapture log;
  Make(test::TestDataPath("FrontEnd"));
  EXPECT_NE(log.Text().find(u"UIInit: control not found - wndCommonOptionsPane"), std::u16string::npos)
      << kvString(log.Text()).ToUtf8();
  auto* open = Find<kv::XButton>(u"btnOpenControlOptions");
  ASSERT_NE(open, nullptr);
  // The button's click, as the button posts it.
  kv::kvEventManager::Instance()->PostEvent(open->GetEventId(kvString(u"OnClick")), open->GetEventerId(), nullptr, 0);
  Frames(1);
  EXPECT_FALSE(page->IsControlsPaneOpen());
  // With no key fields bound, the fixture's Field and Text would throw for any row, so this test
  // must not use them.
  EXPECT_TRUE(page->GetKeyControls().empty());
}

// ---- The controls page ----

TEST_F(OptionsScreenTest, WithoutHotKeySettingsTheFieldsShowTheDefaultsAndApplyStoresAndBindsThem) {
  Make();
  // Showing a default must not store it: each field already holds its default key while the
  // setting behind it is still empty.
  for (size_t row = 0; row < ui::kHotKeySettings.size(); ++row) {
    const ui::HotKeySetting& key = ui::kHotKeySettings[row];
    SCOPED_TRACE(kvString(key.setting).ToUtf8());
    EXPECT_EQ(Field(row)->GetKey(), app::ShortcutManager::Instance()->FindKeyCode(kvString(key.defaultKey)));
    EXPECT_EQ(HotKeySetting(row), "");
  }
  EXPECT_EQ(Text(kMove), "M");
  OpenControls();
  ClickButton(u"btnOk");
  for (size_t row = 0; row < ui::kHotKeySettings.size(); ++row) {
    const ui::HotKeySetting& key = ui::kHotKeySettings[row];
    SCOPED_TRACE(kvString(key.setting).ToUtf8());
    // The expected name makes a round trip from default key to code and back to name, so the
    // stored text is the shortcut manager's own spelling. For the move row that is M, code 0x32,
    // stored as "DIK_M".
    const int32_t code = app::ShortcutManager::Instance()->FindKeyCode(kvString(key.defaultKey));
    EXPECT_EQ(HotKeySetting(row), app::ShortcutManager::Instance()->GetKeyName(code).ToUtf8());
    EXPECT_EQ(app::ShortcutManager::GetCommandKey(key.command), code);
  }
  // One literal name is checked as well, since the loop takes its expected names from the shortcut
  // manager itself.
  EXPECT_EQ(HotKeySetting(kMove), "DIK_M");
  EXPECT_TRUE(std::filesystem::exists(SettingsPath())) << "Ok applies and writes the file";
}

// The pane stays closed for the whole test, so the stored value and the camera's new state can
// only come from the quick combo.
TEST_F(OptionsScreenTest, AQuickComboStoresAndAppliesAtOnceWithoutThePanesApply) {
  Make();
  ShowPage();
  auto* quick = Find<kv::XComboBox>(u"q_cbxCtrlOption_CursorAtBorder");
  auto* detailed = Find<kv::XComboBox>(u"cbxCtrlOption_CursorAtBorder");
  ASSERT_NE(quick, nullptr);
  ASSERT_NE(detailed, nullptr);
  ASSERT_EQ(quick->GetSelected(), 1);
  // The camera is made to read the stored 1 first; the 0 seen at the end is then a real change and
  // not a starting value.
  m_camera->LoadSettings();
  ASSERT_EQ(m_camera->GetBorderAction(), 1);
  // The state of Apply is compared with what it was before, because the rule is only that a quick
  // combo leaves it as it is.
  const bool applyBefore = ApplyEnabled();
  quick->SetSelected(0, true);
  Frames(1);
  EXPECT_EQ(detailed->GetSelected(), 0);
  EXPECT_EQ(Setting(u"settings/game/camera_at_border_action"), "0");
  EXPECT_EQ(m_camera->GetBorderAction(), 0) << "the camera read its settings again";
  EXPECT_EQ(ApplyEnabled(), applyBefore);
}

// The combo's rows run against intuition: row 1 is off and row 0 is on, and the row number is also
// the stored value. Off works by raising the idle time to 10000000, which no idle player reaches.
TEST_F(OptionsScreenTest, TheCinematicCameraOffNeverStartsItAndOnTakesItsIdleTimeFromTheSettings) {
  Make();
  ShowPage();
  auto* quick = Find<kv::XComboBox>(u"q_cbxCtrlOption_FancyMode");
  ASSERT_NE(quick, nullptr);
  // 20 differs from both expected results, 10000000 for off and 45 from the default settings, so
  // neither check can pass on a value left over. The fixture puts the global tweakables back
  // afterwards.
  dsp::GetGameTweakables().FANCY_MODE_TIME = 20;
  quick->SetSelected(1, true);
  Frames(1);
  EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE, 1);
  EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE_TIME, 10000000);
  EXPECT_EQ(Setting(u"settings/game/camera_fancy_mode"), "1");
  quick->SetSelected(0, true);
  Frames(1);
  EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE, 0);
  EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE_TIME, 45);
}

TEST_F(OptionsScreenTest, DeleteStoresNoKeyAndUnbindsTheCommand) {
  Make();
  OpenControls();
  Field(kMove)->SetFocus();
  Key(UIKeyBindCtrl::kKeyDelete, true);
  Key(UIKeyBindCtrl::kKeyDelete, false);
  Frames(1);
  EXPECT_EQ(Field(kMove)->GetKey(), 0);
  EXPECT_EQ(Text(kMove), "(none)");
  ClickButton(u"btnOk");
  EXPECT_FALSE(page->IsControlsPaneOpen());
  // A deleted key needs a stored name of its own. An empty setting means that nothing was chosen
  // and is shown as the default key, so storing an empty text here would bring M back the next
  // time the fields are filled.
  EXPECT_EQ(HotKeySetting(kMove), "NO_KEY");
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_MOVE), 0);
}

// A setting may name a key the language gives no name (Caps Lock here): the field refuses it and
// holds no key, and Apply stores "NO_KEY" and unbinds the command, as for an unknown name,
// instead of handing the key table a code it refuses (which kept the old key bound).
TEST_F(OptionsScreenTest, ASettingNamingAKeyWithoutANameShowsNotAllowedAndAppliesAsNoKey) {
  Make();
  // An index into ui::kHotKeySettings, like kMove and kAttack; it has to follow the table if rows
  // are moved.
  const size_t stop = 13;
  ASSERT_TRUE(m_profile.SetValue(ui::HotKeyPath(ui::kHotKeySettings[stop]), Variant::fromWString(kvString(u"DIK_CAPSLOCK"))));
  ASSERT_TRUE(m_profile.SetValue(ui::HotKeyPath(ui::kHotKeySettings[kAttack]), Variant::fromWString(kvString(u"DIK_NOPE"))));
  // Make has already filled the fields from the defaults, so they have to be filled again to see
  // the two names just stored.
  page->FillKeyBindingOptions(false);
  EXPECT_EQ(Text(stop), "Not allowed");
  EXPECT_EQ(Text(kAttack), "(none)") << "an unknown name";
  OpenControls();
  ClickButton(u"btnOk");
  for (const size_t row : {stop, kAttack}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(HotKeySetting(row), "NO_KEY");
    EXPECT_EQ(app::ShortcutManager::GetCommandKey(ui::kHotKeySettings[row].command), 0);
  }
}

TEST_F(OptionsScreenTest, ResetShowsTheDefaultsAndEnablesApplyAndCancelBringsBackTheStoredValues) {
  Make();
  // Each of the three stored values differs from its default (K and M, 200 and 100, 1 and 0), so
  // every check below can tell a stored value from a default.
  ASSERT_TRUE(m_profile.SetValue(ui::HotKeyPath(ui::kHotKeySettings[kMove]), Variant::fromWString(kvString(u"DIK_K"))));
  ASSERT_TRUE(m_profile.SetValue(kvString(u"settings/game/camera_speed"), Variant::fromInt(200)));
  ASSERT_TRUE(m_profile.SetValue(kvString(u"settings/game/orders_with_mouse_buttons"), Variant::fromInt(1)));
  page->FillKeyBindingOptions(false);
  OpenControls();
  auto* speed = Find<kv::XGauge>(u"sldCntrlOption_CameraSpeed");
  auto* orders = Find<kv::XComboBox>(u"cbxCtrlOption_OrdersWithMouseButtons");
  ASSERT_EQ(speed->GetValue(), 200);
  ASSERT_EQ(Field(kMove)->GetKey(), kKeyK);
  // Filling the controls from the settings does not count as a change by the user.
  ASSERT_FALSE(ApplyEnabled());

  ClickButton(u"btnResetToDefault");
  EXPECT_TRUE(ApplyEnabled());
  EXPECT_EQ(speed->GetValue(), 100);
  EXPECT_EQ(orders->GetSelected(), 0);
  EXPECT_EQ(Field(kMove)->GetKey(), kKeyM);
  EXPECT_EQ(Text(kMove), "M");
  EXPECT_EQ(Setting(u"settings/game/camera_speed"), "200") << "nothing stored before Apply";

  ClickButton(u"btnCancel");
  EXPECT_FALSE(page->IsControlsPaneOpen());
  EXPECT_EQ(speed->GetValue(), 200);
  EXPECT_EQ(orders->GetSelected(), 1);
  EXPECT_EQ(Field(kMove)->GetKey(), kKeyK);
  Frames(1);
  EXPECT_EQ(Text(kMove), "K");
  // Taking the move field from K to M and back to K must leave the other fields with their own
  // keys.
  EXPECT_EQ(Field(kAttack)->GetKey(), kKeyF);
}

// ---- The key fields ----

TEST_F(OptionsScreenTest, AKeyTakenFromAnotherFieldLeavesItUnassignedOneFrameLaterAndBothReportIt) {
  Make();
  OpenControls();
  // These frames run off the events still queued from opening the pane, so that the listener
  // counts only what the key press causes.
  Frames(2);
  ListenToFields();
  Field(kMove)->SetFocus();
  Key(kKeyF, true);
  EXPECT_EQ(Field(kMove)->GetKey(), kKeyF);
  EXPECT_EQ(Text(kMove), "F");
  // The key is taken in two steps: the pressed field has it at once, and the former owner notices
  // during its own update that it has lost it. For that short time two fields show the same key.
  EXPECT_EQ(Field(kAttack)->GetKey(), kKeyF) << "until its next frame";
  Key(kKeyF, false);
  Frames(1);
  EXPECT_EQ(Field(kAttack)->GetKey(), 0);
  EXPECT_EQ(Text(kAttack), "(none)");
  // A second frame leaves time for the events posted during the first to be delivered before they
  // are counted.
  Frames(1);
  EXPECT_EQ(Heard(kMove), 1);
  EXPECT_EQ(Heard(kAttack), 1);
  EXPECT_TRUE(ApplyEnabled());
  // M, given up by the move field, is free for any field.
  EXPECT_EQ(page->GetKeyTable().at(kKeyM).owner, -1);
  EXPECT_EQ(page->GetKeyTable().at(kKeyF).owner, Field(kMove)->GetId());
}

// Two presses that must not bind anything: a key without a name, and the key the field already
// has. In both cases the field keeps its bound key as the pending one until the release, and
// ignores other keys meanwhile.
TEST_F(OptionsScreenTest, ARefusedKeyShowsNotAllowedWhileHeldTheHeldKeyChangesNothingAndTypingNeverChangesTheText) {
  Make();
  OpenControls();
  Frames(2);
  ListenToFields();
  Field(kMove)->SetFocus();
  struct Case {
    int32_t code;
    const char* held;  // the text while the key is held
  } cases[] = {{kCapsLock, "Not allowed"}, {kKeyM, "M"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Key(c.code, true);
    Frames(1);
    EXPECT_EQ(Text(kMove), c.held);
    EXPECT_EQ(Field(kMove)->GetKey(), kKeyM);
    EXPECT_EQ(Field(kMove)->GetPendingKey(), kKeyM);
    // F belongs to the attack field. If this press were accepted, the move field would take F and
    // the attack field would lose it.
    Key(kKeyF, true);
    EXPECT_EQ(Field(kMove)->GetKey(), kKeyM) << "no other key while one is pending";
    // The first key is released while F is still down, so the release must restore M and must not
    // pick up the key that is still held.
    Key(c.code, false);
    EXPECT_EQ(Text(kMove), "M") << "the bound key again on release";
    EXPECT_EQ(Field(kMove)->GetPendingKey(), UIKeyBindCtrl::kNoPendingKey);
    Key(kKeyF, false);
  }
  Char(u'x');
  Char(u'K');
  EXPECT_EQ(Text(kMove), "M");
  Frames(2);
  // No report at all is expected after both cases: a press that leaves the binding as it was must
  // not look like a change to the page.
  EXPECT_EQ(Heard(kMove), 0);
  EXPECT_EQ(Field(kAttack)->GetKey(), kKeyF);
}

TEST_F(OptionsScreenTest, EscapeGivesTheFocusToThePanesOkButtonAndKeepsTheKey) {
  Make();
  OpenControls();
  Field(kMove)->SetFocus();
  ASSERT_TRUE(Field(kMove)->HasFlag(kv::XWin::kActive));
  // The button is searched for inside the controls pane, because the sound pane has a button of
  // the same name.
  EXPECT_EQ(Field(kMove)->GetEscapeTarget(),
            page->FindChildByName(kvString(UIFrontOptions::kControlsPane), false)
                ->FindChildByName(kvString(u"btnOk"), false)
                ->GetId());
  Key(UIKeyBindCtrl::kKeyEscape, true);
  Key(UIKeyBindCtrl::kKeyEscape, false);
  Frames(1);
  EXPECT_FALSE(Field(kMove)->HasFlag(kv::XWin::kActive));
  kv::XWin* ok = Find(UIFrontOptions::kControlsPane)->FindChildByName(kvString(u"btnOk"), false);
  EXPECT_TRUE(ok->HasFlag(kv::XWin::kActive));
  EXPECT_EQ(Field(kMove)->GetKey(), kKeyM);
  EXPECT_TRUE(page->IsControlsPaneOpen()) << "the menu's Escape does not reach it";
}

}  // namespace
