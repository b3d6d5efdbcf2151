// The save and load pages on the sample's main-menu screen and page file, on the main window, over
// a save folder of the temporary home and a data tree of two campaign missions and a single one:
// which files the list takes and in which order, what a row shows, the remembered row, and the
// pages' buttons, double click, questions (answered in the modal loop's turns), covers, events and
// deletions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "logic/Game/GameInfo.h"
#include "logic/Game/SavedGame.h"
#include "platform/System/MessageBox.h"
#include "platform/Window/GlWindow.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ModalTurns.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/FrontEnd/SaveLoadListProcessor.h"
#include "ui/FrontEnd/UIFrontSaveLoad.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/FrontEnd/UISaveLoadScrollItem.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Stream/kvFileStream_FS.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XDialog.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

using kv::XWin;
using kv::kvString;

// The campaign "usa" of the missions "first" and "last"; the single scenario "lone".
constexpr const char* kMain = R"(<root>
<preferences><campaigns><campaigns>
  <campaign name="usa"><UI><caption>Crossroads</caption></UI><missions><mission>first</mission><mission>last</mission></missions></campaign>
</campaigns></campaigns></preferences>
<game><scenarios><sample>
  <scenario name="first"><UI><caption>FIRST</caption></UI><combat><combatants><item id="0" race="usa"/></combatants></combat></scenario>
  <scenario name="last"><UI><caption>LAST</caption></UI><combat><combatants><item id="0" race="usa"/></combatants></combat></scenario>
  <scenario name="lone"><UI><caption>LONE</caption></UI><combat><combatants><item id="1" race="ger"/></combatants></combat></scenario>
</sample></scenarios></game>
</root>)";

// The test cannot act while a question box runs its own loop, so the answers are given from
// onTurn, which is called during the loop's turns.
struct ModalServices : test::ModalTurns<test::ScriptedGuiServices> {};

// The payloads of the page events it hears.
struct Listener : kv::kvEventer {
  // Reads the event while it is being delivered and keeps its payload as keyed data, so a test can
  // ask for "filename" afterwards. Load and save events land in the same list, in the order they
  // arrive.
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    payloads.emplace_back(event->payload, event->size);
  }
  std::vector<kv::kvDataStorage> payloads;
};

// The defaults describe a game just begun at difficulty 1, which a row shows as Normal. Every
// description gets the same creation time, so a test's files differ by name, kind, size or
// mission.
logic::GAME_INFO Info(const char16_t* type, const char16_t* scenario, int32_t gameTime = 0, int32_t difficulty = 1) {
  logic::GAME_INFO info;
  info.type = type;
  info.scenario = scenario;
  info.gameTime = gameTime;
  info.difficulty = difficulty;
  info.localCombatantID = 0;
  // A row shows this as 07.01.2027 09:07: the first two numbers are year and month, the fourth is
  // the day, and the fifth and sixth are hour and minute.
  info.creationTime = {2027, 1, 5, 7, 9, 7, 3, 0};
  return info;
}

// Builds the program's surroundings by hand, from event manager to main window, and leaves the
// menu to MakeMenu. A test writes its save files first, because the pages fill their lists while
// the menu is made.
class SaveLoadPagesTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    test::BootEventManagerWithMainQueue();
    // The folder has to exist before it is mounted as "save" further down.
    std::filesystem::create_directories(SaveFolder());
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    ASSERT_TRUE(resources.AddMount(u"save", u"file", kvString::FromUtf8(SaveFolder())));
    // The managers are members of this fixture but are reached through a global instance pointer.
    // TearDown sets those pointers back to null before the members are destroyed.
    resources.SetInstance(&resources);
    data.Initialize();
    data.SetInstance(&data);
    // The data tree comes from the text above instead of a file. Any path other than main.xml is
    // refused, so nothing else can slip into the tree.
    data.SetResourceReader([](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = kMain;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"main.xml"));
    app::ResetLocalization();
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    // The services are filled in before they are installed, as windows made later draw, script and
    // tell the time through them.
    services.machine = &machine;
    services.renderer = &recorder;
    services.now = 100.0f;
    kv::kvGUIRenderer::ResetScale();
    kv::XWinServices::Install(&services);
    process = std::make_unique<app::MainProcess>(u"Test.Maker", u"SaveLoadPages");
    process->SetInstance(process.get());
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
    main->SetSize(1280, 800);
    platform::SetInputInjected(true);
    platform::SetMessageBoxEcho(false);
    listener.SetName(&listener, kvString(u"SaveLoadTestListener"));
    // Every modal box opened by a page now ends up in AnswerTurn. The callback captures the
    // fixture, which is why TearDown clears it first.
    services.onTurn = [this](int turn) { AnswerTurn(turn); };
  }
  // Runs even when an ASSERT ended SetUp early, hence the checks of `main` and `process`. The
  // windows are destroyed while the services, the data and the resources they use are still
  // installed, and those go afterwards.
  void TearDown() override {
    services.onTurn = nullptr;
    listener.Unregister();
    platform::SetMessageBoxEcho(true);
    platform::SetInputInjected(false);
    XWin::ReleaseMouse();
    // The menu was inserted into the main window and the pages into the menu, so destroying the
    // main window is enough for all of them.
    if (main != nullptr) main->Destroy();
    main = nullptr;
    if (process) process->SetInstance(nullptr);
    process.reset();
    kv::XWinServices::Install(nullptr);
    kv::kvGUIRenderer::ResetScale();
    app::ResetLocalization();
    data.SetInstance(nullptr);
    resources.SetInstance(nullptr);
    kv::SubsystemRegistry::DeactivateAll();
    TempHomeTest::TearDown();
  }

  // Mounted under the name "save", so user/save/x.simple in the home is listed by the pages as
  // save/x.simple.
  std::string SaveFolder() const { return InHome("user/save"); }

  // A saved game of the magic holding only its description, padded with zeros to `size` bytes.
  void WriteSave(const std::string& name, const char* magic, logic::GAME_INFO info, size_t size = 0) {
    const std::string path = SaveFolder() + "/" + name;
    {
      // The inner block closes the streams before the file is measured. Without it, data still
      // held back could make the size below too small.
      kv::kvFileStream_FS file;
      ASSERT_TRUE(file.OpenUtf8(path, kv::kvOpenWrite | kv::kvOpenCreate));
      // The terminating zero is part of what is written. Write takes kSaveMagicBytes from this
      // string, so the magic and its zero together must be at least that long.
      const std::string header = std::string(magic) + '\0';
      ASSERT_TRUE(file.Write(header.data(), logic::kSaveMagicBytes));
      // Only the magic is stored plain. The description follows it through the compressing stream,
      // in an archive signed with the same magic.
      kv::kvCompressStream compressed(&file);
      ArchiveHolder holder;
      ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinarySigned(magic, 0, false), compressed, info));
    }
    const size_t written = std::filesystem::file_size(path);
    // A size of 0 asks for no padding, and the file is then compared with itself. Any other size
    // must leave room for the magic and the description, since padding can make a file longer but
    // not shorter.
    ASSERT_LE(written, size == 0 ? written : size);
    if (size > written) std::ofstream(path, std::ios::binary | std::ios::app) << std::string(size - written, '\0');
  }
  void WriteMenuSave(const std::string& name, logic::GAME_INFO info = Info(u"simple", u"lone")) {
    WriteSave(name, logic::kSaveMagicMenu, info);
  }

  // The menu of the sample's screen with the two pages, created as the program creates it.
  void MakeMenu() {
    menu = new UIMainMenu(kvString(UIMainMenu::kScript));
    main->InsertChild(menu, true);
    menu->ModifyFlags(XWin::kVisible, 0);
    // Both pages are added before the creation step, so they are created along with the menu.
    menu->AddPage(load = new UIFrontLoad(menu));
    menu->AddPage(save = new UIFrontSave(menu));
    menu->onGUICreate();
    // One listener hears the load and the save event, and the payload does not say which it was. A
    // test knows it from the control it used.
    for (const char16_t* name : {UIFrontLoad::kEvent, UIFrontSave::kEvent}) {
      const int32_t event = menu->FindEvent(name);
      ASSERT_GE(event, 0);
      kv::kvEventManager::Instance()->AddListener(event, listener.GetEventerId(), &listener, &Listener::Heard, 0);
    }
    // The menu's first content update.
    Frames(3);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // The clock moves on by a tenth of a second per frame, so 40 frames are 4 seconds for
      // whatever the windows time. The queue is processed after the window has run, which delivers
      // in the same frame what that run posted.
      services.now += 0.1f;
      main->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
  }
  // A control's event as the control raises it, delivered.
  void Raise(XWin& control, const char16_t* event, int32_t payload = 0) {
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    events->PostEventByName(kvString::Format(u"%s.%s", control.GetEventerName().c_str(), event), control.GetEventerId(),
                            &payload, sizeof payload);
    events->ProcessQueue(0);
  }

  static kv::XCustomListBox* List(UIFrontSaveLoadPage* page) {
    return dynamic_cast<kv::XCustomListBox*>(page->FindChildByName(kvString(UIFrontSaveLoadPage::kList), false));
  }
  static UISaveLoadScrollItem* Row(UIFrontSaveLoadPage* page, int32_t index) {
    return dynamic_cast<UISaveLoadScrollItem*>(List(page)->GetItem(index));
  }
  static std::vector<std::string> Files(UIFrontSaveLoadPage* page) {
    std::vector<std::string> files;
    // The save page's new-save row has no file and appears as an empty name at the front.
    for (int32_t i = 0; i < List(page)->GetCount(); ++i) files.push_back(Row(page, i)->GetFileName().ToUtf8());
    return files;
  }
  static std::string Text(XWin* row, const char16_t* name) {
    auto* label = dynamic_cast<kv::XLabel*>(row->FindChildByName(kvString(name), false));
    // A missing label gives "(none)", which keeps it apart from a label that is there but has no
    // text.
    return label != nullptr ? kvString(label->GetText()).ToUtf8() : "(none)";
  }
  // A null window counts as not disabled, so an expectation of true also proves that the control
  // was found.
  static bool Disabled(const XWin* window) { return window != nullptr && (window->GetFlags() & XWin::kDisabled) != 0; }
  int Covers() const {
    int count = 0;
    // Looks at the direct children of the main window alone, where the covers are inserted.
    for (XWin* child : main->GetChildren()) count += dynamic_cast<UIScreenHider*>(child) != nullptr ? 1 : 0;
    return count;
  }

  // The open box's caption and text are recorded; it is answered with the next of `answers` (No
  // when they run out) once its pop-up had a turn.
  void AnswerTurn(int turn) {
    // The first turn just moves the clock on by a second, and the answer follows on the next one.
    // The count starts again with each box, so two boxes in a row are both answered.
    if (turn == 0) {
      services.now += 1.0f;
      return;
    }
    if (turn != 1) return;
    const std::list<XWin*>& children = main->GetChildren();
    // Searches from the last child backwards, so with several windows open the one added last is
    // considered first. Windows that are not running modally are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      auto* dialog = dynamic_cast<kv::XDialog*>(*it);
      if (dialog == nullptr || !dialog->IsModal()) continue;
      boxes.push_back(Text(dialog, u"txtDlgCaption") + " | " + Text(dialog, u"txtMessage"));
      const int32_t answer = answers.empty() ? kv::XDialog::kResultNo : answers.front();
      // An answer is used up by its box, so `answers` lists one entry for each question in the
      // order they will be asked.
      if (!answers.empty()) answers.erase(answers.begin());
      dialog->EndDialog(answer);
      return;
    }
    ADD_FAILURE() << "no box open";
  }

  kv::kvResourceManager resources;
  kv::kvDataManager data;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  test::RecordingRenderer recorder;
  // Declared after the Lua machine and the renderer it points to, and so destroyed before them.
  ModalServices services;
  std::unique_ptr<app::MainProcess> process;
  UIAppMain* main = nullptr;
  // The menu and both pages belong to the window tree. These pointers are set by MakeMenu and are
  // not to be deleted here.
  UIMainMenu* menu = nullptr;
  UIFrontLoad* load = nullptr;
  UIFrontSave* save = nullptr;
  Listener listener;
  std::vector<int32_t> answers;
  std::vector<std::string> boxes;
};

// ---- The list ----

TEST_F(SaveLoadPagesTest, AnEmptyFolderGivesTheSavePageOnlyItsNewSaveRowAndTheLoadPageNothing) {
  MakeMenu();
  save->UpdatePage();
  ASSERT_EQ(List(save)->GetCount(), 1);
  // The new-save row is selected by itself, so the save button has something to act on even in an
  // empty folder. The load list in the same state has no rows and reports -1.
  EXPECT_EQ(List(save)->GetSelected(), 0);
  EXPECT_EQ(Row(save, 0)->GetFileName(), u"");
  const XWin* remove = Row(save, 0)->FindChildByName(kvString(UISaveLoadScrollItem::kDeleteButton), false);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->GetFlags() & XWin::kVisible, 0u) << "the new-save row cannot be deleted";

  EXPECT_EQ(List(load)->GetCount(), 0);
  EXPECT_EQ(List(load)->GetSelected(), -1);
}

TEST_F(SaveLoadPagesTest, TheListTakesSavesByMagicSizeAndDescriptionNewestFirst) {
  WriteMenuSave("270101_101010.simple");
  WriteMenuSave("270102_090000.simple");
  // This file and the next differ by one byte and by nothing else that matters to the list: 209715
  // bytes are accepted, 209716 are not.
  WriteSave("270103_000000.simple", logic::kSaveMagicMenu, Info(u"simple", u"lone"), 209715);
  WriteSave("270104_000000.simple", logic::kSaveMagicMenu, Info(u"simple", u"lone"), 209716);
  // Nearly twice as large as the menu save that is refused, yet listed, because the size limit
  // does not apply to the battle magic.
  WriteSave("270105_000000.simple", logic::kSaveMagicBattle, Info(u"simple", u"lone"), 400000);
  // The length is given because the literal contains a zero, at which the string would otherwise
  // end after 12 characters. 12 for the name, 1 for the zero and 7 for the rest make 20.
  std::ofstream(SaveFolder() + "/270106_000000.simple", std::ios::binary) << std::string("IVL_SAVE0001\0garbage", 20);
  std::ofstream(SaveFolder() + "/270107_000000.simple", std::ios::binary) << "IVL_SAVE0002 and more bytes";
  // Shorter than any magic, so reading the header already fails.
  std::ofstream(SaveFolder() + "/270108_000000.simple", std::ios::binary) << "IVL";
  test::LogCapture log;
  MakeMenu();
  // All descriptions carry the same creation time, so the order cannot come from it. It follows
  // the newest date in the file names.
  EXPECT_EQ(Files(load), (std::vector<std::string>{"save/270105_000000.simple", "save/270103_000000.simple",
                                                   "save/270102_090000.simple", "save/270101_101010.simple"}));
  // Each file left out is named once in the log (the pages refill their lists at every refresh),
  // and stays on disk.
  std::vector<std::string> unlisted;
  for (const std::u16string& line : log.Lines()) {
    const size_t at = line.find(u"SaveLoadListProcessor: 'save/");
    // The searched text is 29 characters long, and a name such as 270104_000000.simple has 20. The
    // cut therefore yields the bare file name without the folder.
    if (at != std::u16string::npos) unlisted.push_back(kvString(line.substr(at + 29, 20).c_str()).ToUtf8());
  }
  EXPECT_EQ(unlisted, (std::vector<std::string>{"270108_000000.simple", "270107_000000.simple", "270106_000000.simple",
                                                "270104_000000.simple"}));
  for (const char* name : {"270104_000000.simple", "270106_000000.simple", "270107_000000.simple", "270108_000000.simple"})
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() + "/" + name)) << name;
  save->UpdatePage();
  EXPECT_EQ(Files(save), (std::vector<std::string>{"", "save/270105_000000.simple", "save/270103_000000.simple",
                                                   "save/270102_090000.simple", "save/270101_101010.simple"}));
}

TEST_F(SaveLoadPagesTest, TheLoadListSelectsTheRememberedRowAndTheFirstForOnePastTheEnd) {
  for (const char* name : {"270101_000000.simple", "270102_000000.simple", "270103_000000.simple"}) WriteMenuSave(name);
  const kvString section = SaveLoadListProcessor::ProfileSection();
  EXPECT_EQ(section, u"SaveLoadListProcessor");
  // Three saves give the rows 0 to 2. 2 and 1 are taken as stored, while 3, the first index past
  // the end, and 5 both fall back to row 0.
  const struct {
    int32_t stored;
    int32_t selected;
  } cases[] = {{5, 0}, {3, 0}, {2, 2}, {1, 1}};
  MakeMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Written before the update, since the page reads the remembered row when it refills its list.
    ASSERT_TRUE(kv::kvProfile::Instance().WriteInt(section, kvString(SaveLoadListProcessor::kProfileValue), c.stored));
    load->UpdatePage();
    EXPECT_EQ(List(load)->GetSelected(), c.selected);
  }
}

TEST_F(SaveLoadPagesTest, ARowShowsItsCampaignOrSingleLineTitleAndSaveTime) {
  const struct {
    const char* file;
    logic::GAME_INFO info;
    const char* text;
    const char* title;
  } cases[] = {
      {"a.campaign", Info(u"campaign", u"first", 3725000, 0), "Crossroads\nMission 1 / 01:02:05 \nDifficulty: Easy", "FIRST"},
      {"b.campaign", Info(u"campaign", u"last", 125000, 2), "Crossroads\nCampaign completed\nDifficulty: Hard", "LAST"},
      {"c.nest", Info(u"nest", u"first", 125000, 1), "Crossroads: autosave\nMission 1\nDifficulty: Normal", "FIRST"},
      {"d.simple", Info(u"simple", u"lone", 125000, 7), "Single scenario / 02:05 \nDifficulty: <unknown>", "LONE"},
      {"e.simple", Info(u"simple", u"gone", 125000, 1), "(empty)", ""},
      // A name that would change the query finds nothing.
      {"f.simple", Info(u"simple", u"lone' or @name='first", 125000, 1), "(empty)", ""},
  };
  // The files are named a to f in the order of the cases, and the list runs from the last name to
  // the first.
  for (const auto& c : cases) WriteMenuSave(c.file, c.info);
  MakeMenu();
  constexpr int32_t kRows = static_cast<int32_t>(std::size(cases));
  ASSERT_EQ(List(load)->GetCount(), kRows);
  for (int32_t i = 0; i < kRows; ++i) {
    // Row 0 therefore belongs to case 5, f.simple, and row 5 to case 0, a.campaign.
    const auto& c = cases[kRows - 1 - i];
    SCOPED_TRACE(c.file);
    UISaveLoadScrollItem* row = Row(load, i);
    const std::string text = Text(row, u"lbText");
    // A row without text is compared as "(empty)", while a missing label would come back as
    // "(none)" and fail.
    EXPECT_EQ(text.empty() ? "(empty)" : text, c.text);
    auto* title = dynamic_cast<kv::XTextButton*>(row->FindChildByName(kvString(u"btnTitle"), false));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(kvString(title->GetText()).ToUtf8(), c.title);
    EXPECT_EQ(Text(row, u"lbTime"), "07.01.2027 09:07");
    // The marker's name is made from the kind of save, for example sprAdding_nest for an autosave.
    const XWin* marker = row->FindChildByName(u"sprAdding_" + c.info.type, false);
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->GetFlags() & XWin::kVisible, 0u) << "the kind's marker shows";
  }
  // The time is in milliseconds: 3725000 are 3725 seconds, or 1 hour, 2 minutes and 5 seconds.
  // 125000 are 2 minutes and 5 seconds, and the hours are left out when there are none. The blanks
  // on both sides belong to the text and are seen in the rows above.
  EXPECT_EQ(UISaveLoadScrollItem::GameTimeText(3725000), u" 01:02:05 ");
  EXPECT_EQ(UISaveLoadScrollItem::GameTimeText(125000), u" 02:05 ");
}

// ---- The pages ----

TEST_F(SaveLoadPagesTest, WithoutSavesBothLoadButtonsAreDisabledBeforeThePageWasOpened) {
  MakeMenu();
  // Nothing has called UpdatePage on the load page at this point, so the disabled state must come
  // from making the menu.
  EXPECT_TRUE(Disabled(load->FindChildByName(kvString(UIFrontLoad::kButton), false)));
  ASSERT_NE(load->GetMenuButton(), nullptr);
  EXPECT_TRUE(Disabled(load->GetMenuButton()));
  // The sample's menu has no save item (there is nothing to save outside a battle): the page
  // stands behind the menu's hidden item, for the in-game menu.
  ASSERT_NE(save->GetMenuButton(), nullptr);
  EXPECT_EQ(save->GetMenuButton()->GetWindowName(), kvString(UIMainMenu::kFakeItem));
  // A file written after the list was filled stays unnoticed until the page is updated, and that
  // update also enables the page's button and the menu's.
  WriteMenuSave("270101_000000.simple");
  load->UpdatePage();
  EXPECT_FALSE(Disabled(load->FindChildByName(kvString(UIFrontLoad::kButton), false)));
  EXPECT_FALSE(Disabled(load->GetMenuButton()));
}

TEST_F(SaveLoadPagesTest, OverwritingAsksFirstAndNoSendsNothingAndRaisesNoCover) {
  WriteMenuSave("270101_000000.simple");
  MakeMenu();
  save->UpdatePage();
  // Row 0 is the new-save row, so row 1 is the existing file that would be overwritten.
  List(save)->SetSelected(1, true);
  answers = {kv::XDialog::kResultNo};
  Raise(*save->FindChildByName(kvString(UIFrontSave::kButton), false), u"OnClick");
  Frames(3);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Save game | Save over this game?"}));
  EXPECT_TRUE(listener.payloads.empty());
  EXPECT_EQ(Covers(), 0);

  answers = {kv::XDialog::kResultYes};
  // The double click goes through the same question as the button. Both covers are there as soon
  // as it has been answered, while the page's event needs one more frame to reach the listener.
  Raise(*List(save), u"OnDblClick", 1);
  EXPECT_EQ(Covers(), 2) << "black while the logic saves, and a cover that takes the mouse";
  Frames(1);
  ASSERT_EQ(listener.payloads.size(), 1u);
  EXPECT_EQ(listener.payloads[0].Get(u"filename", u"none"), u"save/270101_000000.simple");
}

TEST_F(SaveLoadPagesTest, TheNewSaveRowSendsAnEmptyNameWithoutAsking) {
  WriteMenuSave("270101_000000.simple");
  MakeMenu();
  save->UpdatePage();
  // UpdatePage left the new-save row selected, so the click concerns no existing file and there is
  // nothing to ask.
  Raise(*save->FindChildByName(kvString(UIFrontSave::kButton), false), u"OnClick");
  Frames(1);
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(listener.payloads.size(), 1u);
  // The fallback "none" distinguishes an event without the key from one that carries an empty
  // name.
  EXPECT_EQ(listener.payloads[0].Get(u"filename", u"none"), u"");
}

TEST_F(SaveLoadPagesTest, ADoubleClickLoadsLikeTheButton) {
  WriteMenuSave("270101_000000.simple");
  WriteMenuSave("270102_000000.simple");
  MakeMenu();
  // The newest save comes first, so row 1 is the older file, 270101_000000.simple. It is not the
  // default selection, which shows that the load takes the selected row.
  List(load)->SetSelected(1, true);
  Raise(*List(load), u"OnDblClick", 1);
  // The load is asked for after the menu's windows have left, so the test runs 4 seconds of frames
  // before the next click.
  Frames(40);
  Raise(*load->FindChildByName(kvString(UIFrontLoad::kButton), false), u"OnClick");
  Frames(40);
  ASSERT_EQ(listener.payloads.size(), 2u);
  for (const kv::kvDataStorage& payload : listener.payloads)
    EXPECT_EQ(payload.Get(u"filename", u"none"), u"save/270101_000000.simple");
  EXPECT_TRUE(boxes.empty());
}

// The menu's windows slide away before the load is asked for, under an invisible cover that keeps
// the mouse off them; the cover goes with them, so that whatever the logic shows next (a loading
// screen's prompt, the menu again after a failed load) takes the player's very first click.
TEST_F(SaveLoadPagesTest, TheCoverOfTheMenusLeavingGoesWithItsWindowsBeforeTheLoadIsAskedFor) {
  WriteMenuSave("270101_000000.simple");
  WriteMenuSave("270102_000000.simple");
  // The menu shows at once, as it does once the program's intro has played.
  UIMainMenu::SkipIntro();
  MakeMenu();
  ASSERT_NE(menu->GetFlags() & XWin::kVisible, 0u);
  List(load)->SetSelected(1, true);
  Raise(*load->FindChildByName(kvString(UIFrontLoad::kButton), false), u"OnClick");
  EXPECT_EQ(Covers(), 1) << "the cover that takes the mouse while the windows slide";
  int frames = 0;
  // Goes frame by frame and stops at the one that delivers the load event. The cover must be up in
  // each frame before it, and the limit of 40 ends the loop if the event does not come.
  while (listener.payloads.empty() && frames < 40) {
    Frames(1);
    ++frames;
    if (listener.payloads.empty()) {
      EXPECT_EQ(Covers(), 1) << "frame " << frames;
    }
  }
  ASSERT_EQ(listener.payloads.size(), 1u);
  EXPECT_GT(frames, 2) << "the windows took their time to slide";
  EXPECT_EQ(Covers(), 0) << "gone by the time the load is asked for, long before its own time is up";
  // The point is the middle of the 1280 by 800 window. A cover still lying there would be hit and
  // would swallow the player's next click.
  EXPECT_EQ(dynamic_cast<UIScreenHider*>(main->HitTest(kv::XPoint{640, 400})), nullptr);
}

TEST_F(SaveLoadPagesTest, EachDeleteButtonDeletesItsOwnRowsFileAfterTheQuestion) {
  WriteMenuSave("270101_000000.simple");
  WriteMenuSave("270102_000000.simple");
  MakeMenu();
  // The selection is on row 0 while the button of row 1 is pressed, so a deletion that went by the
  // selection would remove the wrong file.
  List(load)->SetSelected(0, true);
  // Looks the button up again at each call, because a deletion changes the rows and a pointer kept
  // from before could belong to a row that has gone.
  const auto deleteButton = [this](int32_t row) {
    return Row(load, row)->FindChildByName(kvString(UISaveLoadScrollItem::kDeleteButton), false);
  };
  answers = {kv::XDialog::kResultNo};
  Raise(*deleteButton(1), u"OnClick");
  EXPECT_EQ(boxes, (std::vector<std::string>{"Delete saved game | Delete this saved game?"}));
  EXPECT_EQ(List(load)->GetCount(), 2) << "a refused deletion changes nothing";

  answers = {kv::XDialog::kResultYes};
  Raise(*deleteButton(1), u"OnClick");
  EXPECT_FALSE(std::filesystem::exists(SaveFolder() + "/270101_000000.simple"));
  EXPECT_TRUE(std::filesystem::exists(SaveFolder() + "/270102_000000.simple")) << "the selected row's file stays";
  EXPECT_EQ(Files(load), (std::vector<std::string>{"save/270102_000000.simple"}));

  answers = {kv::XDialog::kResultYes};
  // The remaining save has moved up to row 0, and deleting it empties the list.
  Raise(*deleteButton(0), u"OnClick");
  EXPECT_EQ(List(load)->GetCount(), 0);
  EXPECT_FALSE(Disabled(load->FindChildByName(kvString(UIFrontLoad::kButton), false))) << "until the next refresh";
  load->UpdatePage();
  EXPECT_TRUE(Disabled(load->FindChildByName(kvString(UIFrontLoad::kButton), false)));
}

TEST_F(SaveLoadPagesTest, AFailedDeletionSaysSoAndKeepsTheRow) {
  WriteMenuSave("270101_000000.simple");
  MakeMenu();
  // The file goes behind the page's back: the row's deletion cannot find it.
  std::filesystem::remove(SaveFolder() + "/270101_000000.simple");
  // Two boxes are expected: Yes answers the question, and Ok closes the message about the failure.
  answers = {kv::XDialog::kResultYes, kv::XDialog::kResultOk};
  Raise(*Row(load, 0)->FindChildByName(kvString(UISaveLoadScrollItem::kDeleteButton), false), u"OnClick");
  EXPECT_EQ(boxes, (std::vector<std::string>{"Delete saved game | Delete this saved game?",
                                             "Delete saved game | The saved game could not be deleted."}));
  // The row stays because the deletion did not succeed, even though its file no longer exists.
  EXPECT_EQ(List(load)->GetCount(), 1);
}

}  // namespace
