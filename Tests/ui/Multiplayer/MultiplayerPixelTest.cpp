// The multiplayer screen played on the drawing engine (its Direct3D 9 back end on the OpenGL
// executor, offscreen) with pages of the test's own, each a fill of one probe colour: after a
// switch the picture shows the second page's colour; a waiting dialog from the sample's screen
// file then covers the page's middle, and its Cancel, clicked through the window layer and the
// engine's input handler as the player's mouse is, ends the step as cancelled and takes the
// dialog away. A seating page of the test stage shows its four rows with the red team separators
// of the 2 x 2 layout between the second and the third row only, and the swap offer that reaches
// the host is answered by a click on its Yes button, as the player's mouse clicks it. The
// messenger the screen makes shows a test provider's contacts as rows, a friend's online icon, a
// typed line in its target's colour and the unread indicator. The screens read the sample's texts.
// Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "app/Engine/InputHandler.h"
#include "app/Localization/Localization.h"
#include "engine/Facade/corvidEng.h"
#include "online/Online/gsJob.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/Input/InputDevice.h"
#include "platform/Window/Mouse.h"
#include "platform/Window/SdlInput.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "tests/ui/Multiplayer/SeatingTestStage.h"
#include "tests/ui/Multiplayer/StagingPageFixture.h"
#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "tests/ui/Multiplayer/SeatingTestStage.h"
#include "ui/Messenger/IMMessengerFriendsList.h"
#include "ui/Messenger/IMMessengerListItem.h"
#include "ui/Messenger/IMMessengerPlayerList.h"
#include "ui/Messenger/IMMessengerWindow.h"
#include "ui/Messenger/IMSendPanel.h"
#include "ui/Multiplayer/UILANGame.h"
#include "ui/Multiplayer/UISlotsSwapDialog.h"
#include "ui/Multiplayer/UIInetChat.h"
#include "ui/Multiplayer/UIInet_StagePages.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIFader.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

using kv::kvString;

constexpr uint32_t kWidth = 1280, kHeight = 1024;  // a display mode at the interface's scale 1
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

// A 16 x 16 opaque TGA of the colour (32 bits, top row first).
std::vector<uint8_t> Tga(uint32_t rgb) {
  std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 32, 0x28};
  for (int i = 0; i < 16 * 16; ++i)
    bytes.insert(bytes.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16), 0xFF});
  return bytes;
}

// The probe pictures, and the sample's interface files and shaders (their folders' case on disk).
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  std::string narrow = test::LowerFileName(name);
  std::replace(narrow.begin(), narrow.end(), '\\', '/');
  if (narrow == "gui/probe_red.tga") return test::ServeBytes(Tga(kRed), buffer, size);
  if (narrow == "gui/probe_green.tga") return test::ServeBytes(Tga(kGreen), buffer, size);
  const std::string common = "data/gui/common/";
  if (narrow.starts_with(common)) {
    return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/common/" + narrow.substr(common.size())),
                            buffer, size);
  }
  const std::string staging = "data/gui/scenarious/multiplayer/";
  if (narrow.starts_with(staging)) {
    return test::ServeBytes(
        test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/Scenarious/Multiplayer/" + narrow.substr(staging.size())), buffer,
        size);
  }
  const std::string messenger = "data/gui/outgame/multiplayer/dds/messenger/";
  if (narrow.starts_with(messenger)) {
    return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/Outgame/Multiplayer/dds/Messenger/" +
                                                narrow.substr(messenger.size())),
                            buffer, size);
  }
  if (narrow == "data/gui/white.dds")
    return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/white.dds"), buffer, size);
  // The shaders, whose folders are lower case on disk.
  return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/../" + narrow), buffer, size);
}

struct ScriptedStillServices : test::StillGuiServices {
  using test::StillGuiServices::StillGuiServices;
  void ExecScriptFile(const kvString& path) override { machine.ExecFile(path); }
  void ExecScriptString(const kvString& script) override { machine.ExecString(script); }
  // A screen file's "$KEY" texts read as the program reads them.
  kvString TranslateText(const char* key) override { return app::Localize(kvString::FromUtf8(key != nullptr ? key : "")); }
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

// A step that runs until it is cancelled.
struct Endless : gs::Job {
  explicit Endless(std::vector<bool>* ends) : m_ends(ends) {}
  bool IsFinished() override { return false; }
  void OnFinish(bool success) override { m_ends->push_back(success); }
  std::vector<bool>* m_ends;
};

struct Caller : kv::kvEventer {
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    outcomes.emplace_back(event->payload, event->size);
  }
  std::vector<kv::kvDataStorage> outcomes;
};

class MultiplayerPixelTest : public testing::Test {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    platform::ResetMouse();
    app::ResetLocalization();
    test::BootEventManagerWithMainQueue();
    kv::kvGUIRenderer::ResetScale();
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    m_resources.SetInstance(&m_resources);
    // The screens show the sample's texts, as the program does.
    app::LoadLocalizationFile(kvString(u"data/local/english.txt"));
    kv::UICreator::OpenLua(services.machine.GetState());
    engine.Start(kWidth, kHeight, &ServeFile, "ui_multiplayer_pixel_test", [this] {
      gui.emplace();
      services.renderer = &*gui;
      kv::XWinServices::Install(&services);
    });
    kv::UICreator::Instance();
    m_input = std::make_unique<crv::InputHandler>();
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
    // Each engine frame is a second of the engine's clock, which the fades run on.
    corvidEngSetTimeMode(4, 1.0f);
    screen = new UILANGame(1);
    main->AddChild(screen);
    screen->InitValue("child_align", kv::variant::FromNarrow("screen"));
    screen->onGUICreate();
    main->ScheduleShow(screen, true);
  }
  void TearDown() override {
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    if (main != nullptr) main->Destroy();
    main = nullptr;
    m_input.reset();
    kv::kvGUIRenderer::ResetScale();
    if (engine.Started()) engine.Stop();
    kv::XWinServices::Install(nullptr);
    gui.reset();
    m_resources.SetInstance(nullptr);
    kv::SubsystemRegistry::DeactivateAll();
    app::ResetLocalization();
    platform::ResetMouse();
  }

  // A page filled with the probe picture.
  kv::XWinLua* ProbePage(const char16_t* name, const char* texture) {
    auto* page = new kv::XWinLua(screen->GetGuiPlace(), kvString(name));
    page->InitValue("child_align", kv::variant::FromNarrow("client"));
    auto* fill = new kv::XSprite(page, kvString(u"fill"));
    fill->InitValue("child_align", kv::variant::FromNarrow("client"));
    fill->InitValue("sprite", kv::variant::FromNarrow(texture));
    page->ModifyFlags(0, kv::XWin::kVisible);
    return page;
  }
  std::shared_ptr<platform::d3d9::Surface> Frame() {
    services.now += 0.1f;
    main->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return engine.Frame(kWidth, kHeight);
  }
  // Frames until the screen's switches and the main window's fade are done, then two more; the
  // last picture.
  std::shared_ptr<platform::d3d9::Surface> Settle() {
    std::shared_ptr<platform::d3d9::Surface> copy;
    for (int i = 0; i < 60 && (screen->GetJobCount() > 0 || UIFader::GetRunning() != nullptr); ++i) copy = Frame();
    for (int i = 0; i < 2; ++i) copy = Frame();
    return copy;
  }
  static void Click(const kv::XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    for (bool left : {false, true, false}) {
      test::InjectMouse(x, y, left);
      kv::kvEventManager::Instance()->ProcessQueue(0);
      kv::kvEventManager::Instance()->ProcessQueue(0);  // what the first run posted (clicks)
    }
  }
  static uint32_t Pixel(const std::shared_ptr<platform::d3d9::Surface>& copy, int32_t x, int32_t y) {
    if (!copy) return 0xDEAD;
    uint32_t pixel = 0;
    std::memcpy(&pixel, copy->Bytes().data() + y * copy->Pitch() + x * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
  }
  static bool Near(uint32_t pixel, uint32_t rgb) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 24) return false;
    return true;
  }

  test::EngineOnOpenGl engine;
  ScriptedStillServices services{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  std::optional<crv::GUI_Renderer> gui;
  UIAppMain* main = nullptr;
  UILANGame* screen = nullptr;

 private:
  kv::kvResourceManager m_resources;
  std::unique_ptr<crv::InputHandler> m_input;
};

TEST_F(MultiplayerPixelTest, TheSecondPageShowsAfterItsSwitchAndTheWaitingDialogsCancelEndsIt) {
  ASSERT_NE(screen->GetGuiPlace(), nullptr);
  kv::XWinLua* red = ProbePage(u"RedPage", "texture:gui/probe_red.tga");
  kv::XWinLua* green = ProbePage(u"GreenPage", "texture:gui/probe_green.tga");
  const int32_t redId = red->GetId();
  screen->SwitchTo(red, UIMultiplayerGame::kSwitchFlags);
  uint32_t middle = Pixel(Settle(), kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Near(middle, kRed)) << std::hex << middle;
  screen->SwitchTo(green, UIMultiplayerGame::kSwitchFlags);
  middle = Pixel(Settle(), kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Near(middle, kGreen)) << std::hex << middle << ": the second page's colour";
  EXPECT_EQ(kv::XWin::FindById(redId), nullptr) << "the first page went with its fade";
  EXPECT_EQ(screen->GetActivePage(), green);

  Caller caller;
  caller.SetName(&caller, kvString(u"MultiplayerPixelPage"));
  const int32_t finished = kv::kvEventManager::Instance()->AddListener(
      kvString(u"MultiplayerPixelPage.JoinStageFinished"), caller.GetEventerId(), &caller, &Caller::Heard, 0);
  std::vector<bool> ends;
  auto* waiting = new UIWaiting(green, kvString(u"JoinStage"), new Endless(&ends), true, finished);
  const int32_t waitingId = waiting->GetId();
  std::shared_ptr<platform::d3d9::Surface> copy;
  for (int i = 0; i < 3; ++i) copy = Frame();
  EXPECT_FALSE(Near(Pixel(copy, kWidth / 2, kHeight / 2), kGreen)) << "the dialog's box covers the middle";
  EXPECT_TRUE(Near(Pixel(copy, 40, kHeight / 2), kGreen)) << "the page shows beside it";
  kv::XWin* cancel = waiting->FindChildByName(kvString(UIWaiting::kCancelButton), false);
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(cancel->IsVisibleChain());
  Click(cancel);
  EXPECT_EQ(kv::XWin::FindById(waitingId), nullptr) << "gone with the click";
  EXPECT_EQ(ends, std::vector<bool>{false});
  ASSERT_EQ(caller.outcomes.size(), 1u);
  EXPECT_EQ(caller.outcomes[0].Get(u"name"), u"JoinStage");
  EXPECT_EQ(caller.outcomes[0].GetInt(u"success", -1), 0);
  EXPECT_EQ(caller.outcomes[0].GetInt(u"canceled", -1), 1);
  test::InjectMouse(1, 1, false);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  for (int i = 0; i < 2; ++i) copy = Frame();
  EXPECT_TRUE(Near(Pixel(copy, kWidth / 2, kHeight / 2), kGreen)) << "the page again";
  caller.Unregister();
}

TEST_F(MultiplayerPixelTest, TheSeatingShowsFourRowsAndTheTeamSeparatorsAndAnOfferIsAnsweredByAClick) {
  ASSERT_NE(screen->GetGuiPlace(), nullptr);
  kv::XWinLua* green = ProbePage(u"GreenPage", "texture:gui/probe_green.tga");
  screen->SwitchTo(green, UIMultiplayerGame::kSwitchFlags);
  Settle();
  test::SeatingStage stage(green);
  test::TestSlotsContainer* host = stage.Join("h", "Hosting");
  dynamic_cast<kv::XWinLua*>(host->GetParent())->InitValue("child_align", kv::variant::FromNarrow("client"));
  host->InitValue("left", kv::variant::FromInt(100));
  host->InitValue("top", kv::variant::FromInt(100));
  host->InitValue("direction", kv::variant::FromNarrow("bottom"));
  for (int32_t r = 0; r < 4; ++r) {
    UISlotInfo* row = host->GetSlot(r);
    row->InitValue("width", kv::variant::FromInt(600));
    row->InitValue("height", kv::variant::FromInt(100));
    for (kv::XSprite* separator : {row->GetSeparatorTop(), row->GetSeparatorBottom()}) {
      separator->InitValue("sprite", kv::variant::FromNarrow("texture:gui/probe_red.tga"));
      separator->InitValue("child_align", kv::variant::FromNarrow(separator == row->GetSeparatorTop() ? "top" : "bottom"));
      separator->InitValue("height", kv::variant::FromInt(12));
    }
    row->onGUICreate();  // lays the built row out again with its new sizes
  }
  host->Arrange();
  stage.SetLayout(2, 2);
  UISlotInfo* first = host->GetSlot(0);
  std::shared_ptr<platform::d3d9::Surface> copy;
  for (int i = 0; i < 3; ++i) {
    copy = Frame();
    ASSERT_EQ(first, host->GetSlot(0)) << "the rows are made once";
  }
  std::vector<kv::XRect> rects;
  for (int32_t r = 0; r < 4; ++r) {
    ASSERT_TRUE(host->GetSlot(r)->IsVisibleChain()) << r;
    rects.push_back(host->GetSlot(r)->GetRect());
  }
  for (int32_t r = 1; r < 4; ++r) EXPECT_GE(rects[r].top, rects[r - 1].bottom) << "rows one below the other";
  const auto probe = [&](int32_t row, bool atTop) {
    const kv::XRect& rect = rects[static_cast<size_t>(row)];
    return Pixel(copy, (rect.left + rect.right) / 2, atTop ? rect.top + 5 : rect.bottom - 6);
  };
  EXPECT_TRUE(Near(probe(1, false), kRed)) << std::hex << probe(1, false) << ": the first team's last row";
  EXPECT_TRUE(Near(probe(2, true), kRed)) << std::hex << probe(2, true) << ": the second team's first row";
  for (auto [row, atTop] : {std::pair{0, true}, {0, false}, {1, true}, {2, false}, {3, true}, {3, false}})
    EXPECT_TRUE(Near(probe(row, atTop), kGreen)) << row << (atTop ? " top " : " bottom ") << std::hex << probe(row, atTop);

  stage.Join("a", "Nick_a");
  stage.Settle();
  stage.Copy("a")->movePlayer(kv::kvString(u"a"), 0, false);
  stage.Settle();
  UISlotsSwapDialog* offer = UISlotsSwapDialog::GetLiveOf(host);
  ASSERT_NE(offer, nullptr);
  ASSERT_EQ(offer->GetMode(), UISlotsSwapDialog::kModeOffer);
  // The asking copy shares the process: its waiting box, made later, covers the host's screen
  // with its dimmed background. Each copy has a screen of its own in play; here the asker's box
  // is hidden while the host answers.
  UISlotsSwapDialog* waiting = UISlotsSwapDialog::GetLiveOf(stage.Copy("a"));
  ASSERT_NE(waiting, nullptr);
  ASSERT_EQ(waiting->GetMode(), UISlotsSwapDialog::kModeWaiting);
  waiting->ModifyFlags(0, kv::XWin::kVisible);
  for (int i = 0; i < 5; ++i) copy = Frame();
  kv::XWin* yes = offer->FindChildByName(kvString(u"btnYes"), false);
  ASSERT_NE(yes, nullptr);
  ASSERT_TRUE(yes->IsVisibleChain());
  stage.sent.clear();
  Click(yes);
  EXPECT_EQ(offer->GetResult(), kv::XDialog::kResultYes);
  ASSERT_EQ(stage.sent.size(), 1u) << "the click answered once";
  EXPECT_EQ(stage.sent[0].command, "SW_ANS");
  EXPECT_EQ(stage.sent[0].params, "0") << "Yes";
  stage.Settle();
  EXPECT_EQ(UISlotsSwapDialog::GetLive(), nullptr) << "both sides acknowledged";
  EXPECT_TRUE(stage.Host()->GetPending().empty());
  test::InjectMouse(1, 1, false);
  kv::kvEventManager::Instance()->ProcessQueue(0);
}

// The sample's chat panel drawn over a page: a player line shows in the panel file's message
// colour inside the list, where nothing of that colour was before.
TEST_F(MultiplayerPixelTest, TheChatPanelsPlayerLineShowsInItsColour) {
  kv::XWinLua* green = ProbePage(u"GreenPage", "texture:gui/probe_green.tga");
  screen->SwitchTo(green, UIMultiplayerGame::kSwitchFlags);
  Settle();
  auto* chat = new UIInetChat(green, kvString(u"chat"));
  kv::UICreator::Instance().InitUI(chat, kvString(u"Data/GUI/Outgame/Multiplayer/UIChat.lua"));
  chat->SetPosition(200, 200);
  ASSERT_NE(chat->GetMessageList(), nullptr);
  const uint32_t colour = chat->GetMessageColour() & 0x00FFFFFFu;
  const kv::XRect list = chat->GetMessageList()->GetRect();
  auto shows = [&](const std::shared_ptr<platform::d3d9::Surface>& copy) {
    for (int32_t y = list.top; y < list.top + 24; ++y)
      for (int32_t x = list.left; x < list.right; ++x)
        if (Near(Pixel(copy, x, y), colour)) return true;
    return false;
  };
  std::shared_ptr<platform::d3d9::Surface> copy;
  for (int i = 0; i < 2; ++i) copy = Frame();
  EXPECT_FALSE(shows(copy)) << "an empty list";
  chat->AddMessage(UIChat::kPlayerLine, kvString(u"Bob"), kvString(u"WWWWWWWW"));
  for (int i = 0; i < 2; ++i) copy = Frame();
  EXPECT_TRUE(shows(copy)) << "the player line in " << std::hex << colour;
}

// The join page of a passworded game from the sample's page file: what is typed into its password
// box is drawn as stars only (the same picture as a box that holds stars), never as the text.
TEST_F(MultiplayerPixelTest, TheJoinPagesPasswordBoxDrawsOnlyStars) {
  kv::XWinLua* green = ProbePage(u"GreenPage", "texture:gui/probe_green.tga");
  screen->SwitchTo(green, UIMultiplayerGame::kSwitchFlags);
  Settle();
  auto* page = new UIInet_JoinStagePage(green, kvString(u"Hal"), -1);
  kv::XEdit* box = page->GetPasswordBox();
  ASSERT_NE(box, nullptr);
  page->SetFocus();  // no caret blinking in the box
  const kv::XRect r = box->GetRect();
  auto picture = [&](const char16_t* text) {
    box->SetText(kvString(text), false);
    std::shared_ptr<platform::d3d9::Surface> copy;
    for (int i = 0; i < 2; ++i) copy = Frame();
    std::vector<uint32_t> pixels;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) pixels.push_back(Pixel(copy, x, y));
    return pixels;
  };
  auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  };
  const std::vector<uint32_t> empty = picture(u"");
  const std::vector<uint32_t> typed = picture(u"WWWWWWWW");
  EXPECT_GT(differing(empty, typed), 20u) << "something is drawn for the typed text";
  box->SetPasswordChar(0);
  const std::vector<uint32_t> stars = picture(u"********");
  const std::vector<uint32_t> plain = picture(u"WWWWWWWW");
  EXPECT_EQ(differing(typed, stars), 0u) << "the typed text shows as stars";
  EXPECT_GT(differing(typed, plain), 20u) << "and not as itself";
  page->Destroy();
}

// The host's staging page from the sample's screen file on the LAN screen, with the multiplayer
// scenarios of the staging tests: the chosen scenario's picture shows (its red sky above its
// green field) where the page's picture sprite lies; after a change of the game type that the
// three seated players refuse, the game's warning box covers the page and the list shows the
// previous entry.
class HostPagePixelTest : public MultiplayerPixelTest, public kv::UIProvider {
 protected:
  void SetUp() override {
    MultiplayerPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_home.SetUp();
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    const std::string xml = test::StagingMainXml(true);
    m_data.SetResourceReader([xml](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = xml;
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    process = std::make_unique<app::MainProcess>(u"Test.Maker", u"HostPagePixel");
    process->SetInstance(process.get());
    // The posted box shows as the game's box over the main window; nobody answers it here.
    platform::SetMessageBoxHandler([this](std::u16string_view text, std::u16string_view caption,
                                          platform::MessageBoxIcon icon, platform::MessageBoxButtons) {
      const int32_t style = icon == platform::MessageBoxIcon::Warning ? XAppMessageBox::kIconExclamation : 0;
      box = new XAppMessageBox(main, kvString(std::u16string(text)), kvString(std::u16string(caption)), style);
      box->PopUp();
      return std::optional<platform::MessageBoxResult>(platform::MessageBoxResult::Ok);
    });
  }
  void TearDown() override {
    stage.reset();
    platform::SetMessageBoxHandler(nullptr);
    if (process) process->SetInstance(nullptr);
    process.reset();
    MultiplayerPixelTest::TearDown();
    m_data.SetInstance(nullptr);
    m_home.TearDown();
  }
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& controlName) override {
    if (std::strcmp(typeName, "ctrlSlotsContainer") == 0) {
      auto* container = new test::TestSlotsContainer(parent, *stage, kvString(u"h"));
      container->shared = &hostParams;
      return container;
    }
    if (std::strcmp(typeName, "ctrlChat") == 0) return new test::StagingChat(parent, controlName);
    return test::CreateChatPanelPart(parent, typeName, controlName);
  }
  std::shared_ptr<platform::d3d9::Surface> StageFrame() {
    stage->Frame();
    std::shared_ptr<platform::d3d9::Surface> copy = Frame();
    process->Step();
    return copy;
  }

  std::unique_ptr<test::SeatingStage> stage;
  std::unique_ptr<app::MainProcess> process;
  logic::COMBAT_PARAMS hostParams;
  XAppMessageBox* box = nullptr;

 private:
  struct Home : test::TempHomeTest {
    void TestBody() override {}
    using TempHomeTest::SetUp;
    using TempHomeTest::TearDown;
  };
  Home m_home;
  kv::kvDataManager m_data;
};

TEST_F(HostPagePixelTest, TheChosenScenariosPictureShowsAndARefusedGameTypeBringsTheBoxAndThePreviousEntry) {
  ASSERT_NE(screen->GetGuiPlace(), nullptr);
  stage = std::make_unique<test::SeatingStage>(screen->GetGuiPlace());
  stage->Enter("h", "Hosting");
  auto* page = new test::TestHostPage(screen->GetGuiPlace(), *stage, "h", UIMultiplayer_HostPage::kCreateFromButton, &hostParams);
  kv::UICreator::Instance().InitUI(page, kvString(UIMultiplayer_HostPage::kScreenFunction));
  ASSERT_NE(page->GetMissionMap(), nullptr) << "the page is built";
  stage->Seat("h", page);
  page->ModifyFlags(0, kv::XWin::kVisible);
  screen->SwitchTo(page, UIMultiplayerGame::kSwitchFlags);
  std::shared_ptr<platform::d3d9::Surface> copy;
  for (int i = 0; i < 3; ++i) copy = StageFrame();
  copy = Settle();
  ASSERT_EQ(page->GetSlots()->getRowCount(), 4) << "two teams of two, the default";
  // The one against one scenario with a picture.
  page->GetGameTypeList()->SetSelected(0, true);
  for (int i = 0; i < 4; ++i) copy = StageFrame();
  ASSERT_EQ(hostParams.scenario, u"sample_mp_duel");
  const kv::XRect map = page->GetMissionMap()->GetRect();
  ASSERT_GT(map.right - map.left, 100);
  const int32_t middle = (map.left + map.right) / 2;
  const uint32_t sky = Pixel(copy, middle, map.top + (map.bottom - map.top) / 5);
  const uint32_t field = Pixel(copy, middle, map.bottom - (map.bottom - map.top) / 8);
  EXPECT_TRUE(Near(sky, 0xBE4632)) << std::hex << sky << ": the picture's sky";
  EXPECT_TRUE(Near(field, 0x3C8C32)) << std::hex << field << ": the picture's field";

  // Three players seated on two teams of two; one against one is refused.
  page->GetGameTypeList()->SetSelected(1, true);
  for (int i = 0; i < 4; ++i) copy = StageFrame();
  ASSERT_EQ(page->GetSlots()->getRowCount(), 4);
  for (const char* id : {"a", "b"}) {
    stage->Enter(id, std::string("Nick_") + id);
    page->GetSlots()->placeNewPlayer(kvString::FromUtf8(id));
  }
  for (int i = 0; i < 3; ++i) copy = StageFrame();
  ASSERT_EQ(page->GetSlots()->countPlayers(), 3);
  const std::shared_ptr<platform::d3d9::Surface> before = copy;
  page->GetGameTypeList()->SetSelected(0, true);
  for (int i = 0; i < 6; ++i) copy = StageFrame();
  ASSERT_NE(box, nullptr) << "the warning was posted and shown";
  ASSERT_TRUE(box->IsVisibleChain());
  const kv::XRect boxRect = box->GetRect();
  const int32_t bx = (boxRect.left + boxRect.right) / 2, by = (boxRect.top + boxRect.bottom) / 2;
  EXPECT_NE(Pixel(copy, bx, by), Pixel(before, bx, by)) << "the box covers the page";
  EXPECT_EQ(page->GetGameTypeList()->GetSelected(), 1) << "the previous entry";
  EXPECT_EQ(page->GetGameTypeList()->GetText(), GetGameTypeText(1));
  EXPECT_EQ(page->GetSlots()->getRowCount(), 4);
  box->Destroy();
  box = nullptr;
}

// The messenger the screen made, drawn over a page: a test provider's two contacts are two rows
// of the players list (their white names where the empty list had none), a presence friend's row
// shows the sample's online icon, a line typed into the inline panel and sent with Enter shows in
// the history in the colour of its target, and the unread indicator lights over the closed
// messenger's button. Mouse and keys go in through the window layer, as the player's do.
class MessengerPixelTest : public MultiplayerPixelTest {
 protected:
  void SetUp() override {
    MultiplayerPixelTest::SetUp();
    if (IsSkipped()) return;
    green = ProbePage(u"GreenPage", "texture:gui/probe_green.tga");
    screen->SwitchTo(green, UIMultiplayerGame::kSwitchFlags);
    Settle();
    messenger = dynamic_cast<IMMessengerWindow*>(IMMessenger::GetInstance());
    ASSERT_NE(messenger, nullptr) << "the multiplayer screen made the messenger";
    auto provider = std::make_unique<fieldrun_test::TestProvider>(messenger, kvString(u"ProvPeerGR"));
    room = provider.get();
    messenger->AddProvider(std::move(provider));
    auto presenceProvider = std::make_unique<fieldrun_test::TestProvider>(messenger, kvString(IMProvider::kPresenceName));
    presence = presenceProvider.get();
    messenger->AddProvider(std::move(presenceProvider));
    auto protocol = std::make_unique<fieldrun_test::TestProtocol>(messenger, kvString(u"ProtPeer"), kvString(u"GS"));
    sent = protocol.get();
    messenger->AddProtocol(std::move(protocol));
  }
  void TearDown() override {
    platform::ResetSdlInput();
    platform::KeyboardDevice::ResetSystemKeyboard();
    MultiplayerPixelTest::TearDown();
  }
  kv::XWin* Named(const char16_t* name) const { return messenger->FindChildByName(kvString(name), false); }
  // A key pressed and released through the window layer (SDL scancodes), a frame for each.
  void Stroke(int32_t scancode) {
    for (bool down : {true, false}) {
      platform::DeliverWindowEvent(platform::WindowEvent::Key(scancode, down));
      Frame();
    }
  }
  // Pixels near the colour inside the rectangle.
  static int32_t CountNear(const std::shared_ptr<platform::d3d9::Surface>& copy, const kv::XRect& r, uint32_t rgb) {
    int32_t count = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) count += Near(Pixel(copy, x, y), rgb) ? 1 : 0;
    return count;
  }
  std::shared_ptr<platform::d3d9::Surface> Frames(int n) {
    std::shared_ptr<platform::d3d9::Surface> copy;
    for (int i = 0; i < n; ++i) copy = Frame();
    return copy;
  }

  kv::XWinLua* green = nullptr;
  IMMessengerWindow* messenger = nullptr;
  fieldrun_test::TestProvider* room = nullptr;
  fieldrun_test::TestProvider* presence = nullptr;
  fieldrun_test::TestProtocol* sent = nullptr;
};

TEST_F(MessengerPixelTest, ContactsAreDrawnAsRowsAndATypedLineShowsInItsTargetsColour) {
  Click(Named(u"btnMaximize"));
  ASSERT_TRUE(messenger->IsOpened()) << "the button opened the body";
  for (const auto& [label, text] : {std::pair{u"txtPlayers_active", u"Players"}, {u"txtFriends_inactive", u"Friends"}}) {
    auto* caption = dynamic_cast<kv::XStaticText*>(Named(label));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), text) << "the page's caption in the sample's texts";
  }
  IMMessengerPlayerList* players = messenger->GetPlayersList();
  const kv::XRect list = players->GetRect();
  const kv::XRect firstRows{list.left, list.top, list.right, list.top + 40};
  std::shared_ptr<platform::d3d9::Surface> copy = Frames(2);
  EXPECT_EQ(CountNear(copy, firstRows, 0xFFFFFF), 0) << "an empty list";

  room->Announce(MakePeerContactId(1u), u"Ada");
  room->Announce(MakePeerContactId(2u), u"Bo");
  copy = Frames(2);
  ASSERT_EQ(players->GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    const kv::XRect row = players->GetItemOf(i)->GetRect();
    EXPECT_GE(row.top, list.top) << i;
    EXPECT_GT(CountNear(copy, row, 0xFFFFFF), 2) << "row " << i << " shows its name in white";
  }

  // The row clicked is the inline panel's target; the edit box clicked takes the keys.
  Click(players->GetItemOf(0));
  IMSendPanel* panel = messenger->GetInlinePanel();
  Click(panel->GetEdit());
  kv::XWin* history = Named(u"lbMessages");
  ASSERT_NE(history, nullptr);
  copy = Frames(1);
  constexpr uint32_t kPrivate = 0xFFDCA4;  // a line to one player
  EXPECT_EQ(CountNear(copy, history->GetRect(), kPrivate), 0) << "no line yet";
  for (int32_t scancode : {11, 12}) Stroke(scancode);  // "h", "i"
  EXPECT_EQ(panel->GetEdit()->GetText(), u"hi") << "typed into the edit box";
  Stroke(40);  // Enter
  EXPECT_EQ(sent->sent, std::vector<std::u16string>{u"GS:1:hi"});
  EXPECT_TRUE(panel->GetEdit()->GetText().empty());
  copy = Frames(2);
  EXPECT_GT(CountNear(copy, history->GetRect(), kPrivate), 10) << "the own line in " << std::hex << kPrivate;
}

TEST_F(MessengerPixelTest, AFriendsRowShowsTheOnlineIcon) {
  IMContact friendOnline(presence, MakeProfileContactId(13));
  friendOnline.SetAttribute(IMContact::kAttrNick, u"Gil");
  friendOnline.SetAttribute(IMContact::kAttrStatus, u"0");
  presence->AddContact(friendOnline);
  Click(Named(u"btnMaximize"));
  Click(Named(u"btnFriendsPage"));
  ASSERT_EQ(messenger->GetCurrentPage(), 1) << "the page button switched";
  std::shared_ptr<platform::d3d9::Surface> copy = Settle();  // the pages' cross-fade
  ASSERT_EQ(messenger->GetFriendsList()->GetCount(), 1);
  kv::XWin* icon = messenger->GetFriendsList()->GetItemOf(0)->FindChildByName(kvString(u"sprStatusIcon"), false);
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->IsVisibleChain());
  const kv::XRect& r = icon->GetRect();
  const uint32_t middle = Pixel(copy, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_TRUE(Near(middle, 0x3CC846)) << std::hex << middle << ": the online frame's green disc";
}

// The caption of the closed messenger's button is drawn inside the button: beside it, over its
// rows, the page shows through untouched.
TEST_F(MessengerPixelTest, TheClosedMessengersButtonHoldsItsWholeCaption) {
  kv::XWin* open = Named(u"btnMaximize");
  ASSERT_NE(open, nullptr);
  const kv::XRect button = open->GetRect();
  const std::shared_ptr<platform::d3d9::Surface> copy = Frames(2);
  constexpr int32_t kStrip = 10;
  for (const kv::XRect& beside : {kv::XRect{button.left - kStrip, button.top, button.left, button.bottom},
                                  kv::XRect{button.right, button.top, button.right + kStrip, button.bottom}}) {
    const int32_t area = (beside.right - beside.left) * (beside.bottom - beside.top);
    EXPECT_EQ(CountNear(copy, beside, kGreen), area) << "the caption spills out of the button at x " << beside.left;
  }
}

TEST_F(MessengerPixelTest, TheIndicatorLightsOverTheClosedMessengersButtonAndGoesWhenOpened) {
  kv::XWin* open = Named(u"btnMaximize");
  ASSERT_NE(open, nullptr);
  const kv::XRect button = open->GetRect();
  const kv::XPoint middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  std::shared_ptr<platform::d3d9::Surface> copy = Frames(2);
  const uint32_t unlit = Pixel(copy, middle.x, button.top + 2);
  messenger->OnMessageReceived(MakePeerContactId(9u), kIMNobodyId, kvString(u"hi"), 0);
  copy = Frames(3);
  ASSERT_TRUE(messenger->IsIndicatorOn());
  const uint32_t lit = Pixel(copy, middle.x, button.top + 2);
  EXPECT_FALSE(Near(lit, unlit)) << std::hex << lit << " against " << unlit << ": the highlight covers the button";
  Click(open);
  EXPECT_FALSE(messenger->IsIndicatorOn());
  Click(Named(u"btnMinimize"));
  copy = Frames(2);
  EXPECT_TRUE(Near(Pixel(copy, middle.x, button.top + 2), unlit)) << "the button as before";
}

}  // namespace
