// The player's mission HUD's roads through the file dialogs: the macro button's recording, saved
// under a name into the replay mount and sent back as one macro command; the disposition buttons'
// save and load dialogs answered during the modal loop's turns, the test thread standing in for
// the logic thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <optional>
#include <tuple>

#include "logic/Game/ReplayMacro.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/LoadDisposition.h"
#include "platform/System/Files.h"
#include "platform/System/MessageBox.h"
#include "platform/Window/GlWindow.h"
#include "tests/logic/Game/LogicThreadStandIn.h"
#include "tests/ui/Hud/PlayerHudFixture.h"
#include "ui/Mission/DispositionWriter.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XDialog.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XListBox.h"

namespace player_hud_test {
namespace {

// The macro button records the applied orders from its first click to its second: an empty
// recording is reported and saves nothing, a cancelled name discards the recording; a cancelled
// choice of macro sends nothing. A HUD going while it records gives the channel back.
TEST_F(PlayerHud, TheRecordingButtonRecordsUntilItsSecondClickAndAnEmptyRecordingSavesNothing) {
  auto* replay = new logic::ReplayManager();
  kv::SubsystemRegistry::RegisterSubsystem(replay);
  const std::string replayFolder = home.Path("replay");
  ASSERT_TRUE(platform::CreateDirectories(replayFolder));
  ASSERT_TRUE(resources.AddMount(u"replay", u"file", kvString::FromUtf8(replayFolder)));
  NotingHud* hud = MakeHud();
  auto* button = dynamic_cast<kv::XTextButton*>(hud->FindChildByName(kvString(u"btnRecording"), false));
  ASSERT_NE(button, nullptr);
  button->ModifyFlags(XWin::kVisible, 0);
  logic::ReplayListener other;

  Click(button);
  ASSERT_TRUE(hud->IsRecordingMacro());
  EXPECT_EQ(button->GetText(), u"STOP");
  EXPECT_FALSE(replay->AddListener(&other, logic::ReplayManager::kChannelOrders)) << "the channel is the HUD's";
  std::vector<std::string> boxes;
  platform::SetMessageBoxSink([&boxes](std::string_view line) { boxes.emplace_back(line); });
  Click(button);
  platform::SetMessageBoxSink(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"MessageBox (information) [Save macro] No commands to save!"});
  EXPECT_FALSE(hud->IsRecordingMacro());
  EXPECT_EQ(button->GetText(), u"RECORD");

  Click(button);
  ASSERT_NE(hud->GetMacroListener(), nullptr);
  logic::ReplayData order;
  order.channel = logic::ReplayManager::kChannelOrders;
  order.time = 100;
  order.data = {1};
  hud->GetMacroListener()->OnRecord(order);
  Click(button);
  EXPECT_FALSE(hud->IsRecordingMacro()) << "nobody names the file: the dialog cancels";
  EXPECT_TRUE(platform::ListDirectory(replayFolder).empty()) << "neither recording wrote a file";
  EXPECT_TRUE(replay->AddListener(&other, logic::ReplayManager::kChannelOrders)) << "the channel is free again";
  replay->RemoveListener(logic::ReplayManager::kChannelOrders);

  hud->LoadReplayMacro();
  EXPECT_TRUE(hud->sent.empty()) << "no macro chosen";

  Click(button);
  ASSERT_TRUE(hud->IsRecordingMacro());
  hud->Destroy();
  EXPECT_TRUE(replay->AddListener(&other, logic::ReplayManager::kChannelOrders)) << "given back by the HUD going";
  replay->RemoveListener(logic::ReplayManager::kChannelOrders);
  kv::SubsystemRegistry::ShutdownSubsystem(replay);
}

// The macro's road through the HUD's dialogs, answered as a person answers them: the recording
// stopped with a name typed and confirmed in the save dialog lands in the replay mount under that
// name with ".rmc": the replay file's version and the records by time, equal times in their order;
// the macro button's load dialog lists the mount's macros by name, and the one picked goes out as
// one macro command holding that file's bytes.
TEST_F(PlayerHud, AConfirmedNameSavesTheMacroIntoTheReplayMountAndThePickedMacroIsSent) {
  auto* replay = new logic::ReplayManager();
  kv::SubsystemRegistry::RegisterSubsystem(replay);
  const std::string replayFolder = home.Path("replay");
  ASSERT_TRUE(platform::CreateDirectories(replayFolder));
  ASSERT_TRUE(resources.AddMount(u"replay", u"file", kvString::FromUtf8(replayFolder)));
  ASSERT_TRUE(platform::WriteFileAtomically(replayFolder + "/older.rmc", "another macro"));
  struct Injecting {
    Injecting() { platform::SetInputInjected(true); }
    ~Injecting() { platform::SetInputInjected(false); }
  } injecting;
  NotingHud* hud = MakeHud();
  auto* recording = dynamic_cast<kv::XTextButton*>(hud->FindChildByName(kvString(u"btnRecording"), false));
  XWin* macros = hud->FindChildByName(kvString(u"btnLoadMacros"), false);
  ASSERT_NE(recording, nullptr);
  ASSERT_NE(macros, nullptr);
  recording->ModifyFlags(XWin::kVisible, 0);
  macros->ModifyFlags(XWin::kVisible, 0);
  // The modal dialog open under the root.
  const auto openDialog = [this]() -> kv::XDialog* {
    for (auto it = root->GetChildren().rbegin(); it != root->GetChildren().rend(); ++it) {
      if (auto* dialog = dynamic_cast<kv::XDialog*>(*it); dialog != nullptr && dialog->IsModal()) return dialog;
    }
    return nullptr;
  };
  // The first turn lets the dialog's pop-up end; the second does the answer and clicks OK.
  const auto answer = [&](const std::function<void(kv::XDialog&)>& fill) {
    scripts.onTurn = [&, fill](int turn) {
      if (turn == 0) scripts.now += 1.0f;
      if (turn != 1) return;
      kv::XDialog* dialog = openDialog();
      ASSERT_NE(dialog, nullptr);
      fill(*dialog);
      Click(dialog->FindChildByName(kvString(u"btnOk"), false));
    };
  };

  Click(recording);
  ASSERT_TRUE(hud->IsRecordingMacro());
  // Orders as the game client applies them, the later one first and two at one time.
  const auto order = [](int32_t time, uint8_t tag) {
    logic::ReplayData record;
    record.channel = logic::ReplayManager::kChannelOrders;
    record.time = time;
    record.data = {tag, 0x5A};
    return record;
  };
  for (const logic::ReplayData& record : {order(12000, 3), order(10000, 1), order(10500, 2), order(10500, 4)})
    hud->GetMacroListener()->OnRecord(record);
  kvString dialogName;
  answer([&](kv::XDialog& dialog) {
    dialogName = dialog.GetWindowName();
    auto* name = dynamic_cast<kv::XEdit*>(dialog.FindChildByName(kvString(u"edFileName"), false));
    ASSERT_NE(name, nullptr);
    name->SetText(u"tanks", false);
  });
  Click(recording);
  scripts.onTurn = nullptr;
  EXPECT_EQ(dialogName, u"Save File");
  EXPECT_FALSE(hud->IsRecordingMacro());
  EXPECT_EQ(recording->GetText(), u"RECORD");
  const std::optional<std::string> saved = platform::ReadWholeFile(replayFolder + "/tanks.rmc");
  ASSERT_TRUE(saved.has_value()) << "the confirmed name in the replay mount";
  std::vector<uint8_t> file(saved->begin(), saved->end());
  kv::kvMemStream stream(file.data(), static_cast<uint32_t>(file.size()), false);
  std::vector<logic::ReplayData> read;
  ASSERT_TRUE(replay->ReadRecords(stream, read));
  std::vector<std::tuple<int32_t, int32_t, std::vector<uint8_t>>> records;
  for (const logic::ReplayData& record : read) records.emplace_back(record.time, record.channel, record.data);
  const int32_t orders = logic::ReplayManager::kChannelOrders;
  EXPECT_EQ(records, (std::vector<std::tuple<int32_t, int32_t, std::vector<uint8_t>>>{
                         {10000, orders, {1, 0x5A}}, {10500, orders, {2, 0x5A}}, {10500, orders, {4, 0x5A}},
                         {12000, orders, {3, 0x5A}}}));
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(replayFolder)) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"older.rmc", "tanks.rmc"})) << "no temporary file left";

  std::vector<std::u16string> listed;
  answer([&](kv::XDialog& dialog) {
    dialogName = dialog.GetWindowName();
    auto* list = dynamic_cast<kv::XListBox*>(dialog.FindChildByName(kvString(u"lbxFileList"), false));
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < list->GetCount(); ++i) listed.push_back(list->GetItemText(i));
    list->SetSelected(1, true);
  });
  Click(macros);
  scripts.onTurn = nullptr;
  EXPECT_EQ(dialogName, u"Load file");
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"older", u"tanks"}));
  ASSERT_EQ(hud->sent.size(), 1u);
  const auto* macro = dynamic_cast<const logic::cmd::control::GameControlCmd_LoadReplayMacro*>(hud->sent[0].get());
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->m_data, file);
  kv::SubsystemRegistry::ShutdownSubsystem(replay);
}

// The HUD's disposition buttons with their file dialogs answered by clicks during the modal loop's
// turns, the test thread standing in for the logic thread: the save dialog's name reaches the
// logic process as a command that writes "Replay/<name>.dsf" at the logic's turn (one file for the
// name with or without ".dsf"); the load dialog lists the "*.dsf" files of "replay" and then of
// "game/scenarios", each folder sorted, and the chosen file's bytes leave in one load command,
// only with a game client.
class PlayerHudDispositions : public PlayerHud {
 protected:
  void SetUp() override {
    PlayerHud::SetUp();
    for (const char* folder : {"replay", "game/scenarios"}) ASSERT_TRUE(platform::CreateDirectories(home.Path(folder)));
    ASSERT_TRUE(resources.AddMount(u"replay", u"file", kvString::FromUtf8(home.Path("replay"))));
    ASSERT_TRUE(resources.AddMount(u"game", u"file", kvString::FromUtf8(home.Path("game"))));
    platform::SetInputInjected(true);
  }
  void TearDown() override {
    platform::SetInputInjected(false);
    scripts.onTurn = nullptr;
    PlayerHud::TearDown();
  }

  // The dialog that runs modally now: the root's last child that is a modal dialog.
  kv::XDialog* OpenDialog() const {
    const std::list<XWin*>& children = root->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (auto* dialog = dynamic_cast<kv::XDialog*>(*it); dialog != nullptr && dialog->IsModal()) return dialog;
    }
    return nullptr;
  }
  template <class T>
  static T* Child(XWin* dialog, const char16_t* name) {
    return dialog != nullptr ? dynamic_cast<T*>(dialog->FindChildByName(kvString(name), false)) : nullptr;
  }
  // At the dialog's second turn: `look` at it, then a click on its button of that name.
  void AnswerWith(const char16_t* button, std::function<void(kv::XDialog*)> look = {}) {
    scripts.onTurn = [this, button, look](int turn) {
      if (turn != 1) return;
      kv::XDialog* dialog = OpenDialog();
      ASSERT_NE(dialog, nullptr);
      if (look) look(dialog);
      Click(Child<XWin>(dialog, button));
    };
  }
  // The dialog's file list, and the name typed into its name field.
  static std::vector<std::u16string> Listed(kv::XDialog* dialog) {
    std::vector<std::u16string> names;
    if (auto* list = Child<kv::XListBox>(dialog, u"lbxFileList"))
      for (int32_t i = 0; i < list->GetCount(); ++i) names.emplace_back(list->GetItemText(i));
    return names;
  }
  static void Type(kv::XDialog* dialog, const char16_t* name) {
    auto* edit = Child<kv::XEdit>(dialog, u"edFileName");
    ASSERT_NE(edit, nullptr);
    edit->SetText(kvString(name), false);
  }
  static XWin* Shown(XWin& hud, const char16_t* name) {
    XWin* button = hud.FindChildByName(kvString(name), false);
    if (button != nullptr) button->ModifyFlags(XWin::kVisible, 0);
    return button;
  }
  std::vector<std::string> ReplayFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : platform::ListDirectory(home.Path("replay"))) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  void Write(const std::string& relative, const std::string& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomically(home.Path(relative), bytes));
  }
};

TEST_F(PlayerHudDispositions, TheSavedNameReachesTheLogicProcessAndWritesOneFileWithOrWithoutItsExtension) {
  test::LogicThreadStandIn logic;
  Write("replay/older.dsf", "x");
  Write("replay/macro.rmc", "x");
  NotingHud* hud = MakeHud();
  XWin* save = Shown(*hud, u"btnSaveDisposition");
  ASSERT_NE(save, nullptr);
  kvString title;
  std::vector<std::u16string> listed;
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) {
    title = dialog->GetWindowName();
    listed = Listed(dialog);
    Type(dialog, u"first");
  });
  Click(save);
  EXPECT_EQ(title, u"Save File");
  EXPECT_EQ(listed, std::vector<std::u16string>{u"older"}) << "the folder's dispositions, without their extension";
  EXPECT_EQ(ReplayFiles(), (std::vector<std::string>{"macro.rmc", "older.dsf"})) << "written at the logic's turn only";
  logic.hrxProcess::Tick();
  EXPECT_EQ(ReplayFiles(), (std::vector<std::string>{"first.dsf", "macro.rmc", "older.dsf"}));
  const auto written = platform::ReadWholeFile(home.Path("replay/first.dsf"));
  ASSERT_TRUE(written.has_value());
  const std::vector<uint8_t> empty = mission::DispositionBytes(nullptr);
  EXPECT_EQ(std::vector<uint8_t>(written->begin(), written->end()), empty) << "no battle: a container of no commands";

  // The same name typed with its extension writes the same file again; a cancelled dialog posts
  // nothing.
  ASSERT_TRUE(platform::WriteFileAtomically(home.Path("replay/first.dsf"), "stale"));
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) { Type(dialog, u"first.dsf"); });
  Click(save);
  logic.hrxProcess::Tick();
  EXPECT_EQ(ReplayFiles(), (std::vector<std::string>{"first.dsf", "macro.rmc", "older.dsf"}));
  EXPECT_EQ(platform::ReadWholeFile(home.Path("replay/first.dsf")), std::string(empty.begin(), empty.end()));
  AnswerWith(u"btnCancel", [&](kv::XDialog* dialog) { Type(dialog, u"second"); });
  Click(save);
  logic.hrxProcess::Tick();
  EXPECT_EQ(ReplayFiles(), (std::vector<std::string>{"first.dsf", "macro.rmc", "older.dsf"}));
  EXPECT_TRUE(hud->sent.empty()) << "saving sends nothing to the battle";
}

TEST_F(PlayerHudDispositions, TheChosenFilesBytesLeaveInOneLoadCommandOnlyWithAGameClient) {
  static constexpr char kScenario[] = "FW_DSP0006 scenario\0\x01\xFF";
  const std::string scenario(kScenario, sizeof kScenario - 1);
  Write("replay/b.dsf", "replay b");
  Write("replay/a.dsf", "replay a");
  Write("replay/notes.txt", "not listed");
  Write("game/scenarios/attack.dsf", scenario);
  NotingHud* hud = MakeHud();
  XWin* load = Shown(*hud, u"btnLoadDisposition");
  ASSERT_NE(load, nullptr);

  // Without a game client the choice goes nowhere.
  AnswerWith(u"btnOk");
  Click(load);
  EXPECT_TRUE(hud->sent.empty());

  logic::GameClient client;
  logic::CurrentGameClientScope current(&client);
  kvString title;
  std::vector<std::u16string> listed;
  int32_t preselected = -1;
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) {
    title = dialog->GetWindowName();
    listed = Listed(dialog);
    auto* list = Child<kv::XListBox>(dialog, u"lbxFileList");
    ASSERT_NE(list, nullptr);
    preselected = list->GetSelected();
    list->SetSelected(2, true);
  });
  Click(load);
  EXPECT_EQ(title, u"Load file");
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"a", u"b", u"attack"})) << "the replays sorted, then the scenarios";
  EXPECT_EQ(preselected, 0);
  ASSERT_EQ(hud->sent.size(), 1u);
  auto* command = dynamic_cast<logic::cmd::control::GameControlCmd_LoadDisposition*>(hud->sent[0].get());
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(std::string(command->m_data.begin(), command->m_data.end()), scenario) << "the whole file, byte for byte";
  EXPECT_TRUE(command->m_clearUnits);

  // The preselected first entry; a cancelled dialog sends nothing.
  AnswerWith(u"btnOk");
  Click(load);
  ASSERT_EQ(hud->sent.size(), 2u);
  command = dynamic_cast<logic::cmd::control::GameControlCmd_LoadDisposition*>(hud->sent[1].get());
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(std::string(command->m_data.begin(), command->m_data.end()), "replay a");
  AnswerWith(u"btnCancel");
  Click(load);
  EXPECT_EQ(hud->sent.size(), 2u);
}

}  // namespace
}  // namespace player_hud_test
