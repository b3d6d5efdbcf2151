// The LAN, Internet and credits pages as the game's main menu makes them, from the sample's
// screens and settings in a temporary home: the nickname kept valid and stored while it is typed
// (keys through the input layer), its defaults, the LAN start's road through the online engine (an
// engine that can enter the LAN mode without net layers, and the real one, whose published player
// a second engine's browser finds over 127.0.0.1), the "cheats" switch on
// both menu items, the Internet page's sub-pages and its leaving; the credits page's running text
// restarted and the videos frozen while it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "logic/Game/LGameBase.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsEngine.h"
#include "platform/System/MessageBox.h"
#include "online/Online/gsNetLayerGT2.h"
#include "online/Online/gsSBWrapper.h"
#include "platform/GameSpy/GameSpy.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/FrontEnd/UIFrontCredits.h"
#include "ui/FrontEnd/UIFrontNetGames.h"
#include "ui/FrontEnd/UIInetSubPages.h"
#include "ui/FrontEnd/UIInet_LoginPage.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "tests/Platform/GameSpy/LanPortsLock.h"
#include "ui/FrontEnd/UIRunningStringCtrl.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

constexpr const char16_t* kSetting = UIFrontLANGame::kNicknameSetting;

// What the LAN start did, in order.
using Journal = std::vector<std::string>;

struct RecordingReport : gs::QRWrapper {
  RecordingReport(gs::Engine* engine, Journal* j) : gs::QRWrapper(engine), journal(j) {}
  void SetKey(int32_t key, const kvString& value) override {
    journal->push_back("key " + std::to_string(key) + " " + value.ToUtf8());
    QRWrapper::SetKey(key, value);
  }
  Journal* journal;
};

struct RecordingBrowser : gs::SBWrapper {
  explicit RecordingBrowser(Journal* j) : journal(j) {}
  bool Start() override {
    journal->push_back("browsing");
    return SBWrapper::Start();
  }
  Journal* journal;
};

// An online engine that enters the modes it is asked for without net layers and notes the
// outermost takes of its lock.
struct TestEngine : gs::Engine {
  void Lock() override {
    Engine::Lock();
    if (++depth == 1) journal.push_back("locked");
  }
  void Unlock() override {
    if (--depth == 0) journal.push_back("unlocked");
    Engine::Unlock();
  }
  bool SetMode(int32_t mode) override {
    journal.push_back("mode " + std::to_string(mode));
    // A change of mode resets the session; the LAN mode then has an id: here the test's own.
    const kvString uid = GetUniqueId();
    EnterMode(mode);
    SetUniqueId(uid);
    return true;
  }
  std::unique_ptr<gs::QRWrapper> MakeQRWrapper() override { return std::make_unique<RecordingReport>(this, &journal); }
  std::unique_ptr<gs::SBWrapper> MakeSBWrapper() override { return std::make_unique<RecordingBrowser>(&journal); }
  Journal journal;
  int depth = 0;
};

class TestGame : public logic::LGameBase {
 public:
  TestGame() : LGameBase(nullptr, u"TestGame") {}
  bool FillSaveInfo(logic::GAME_INFO& /*info*/) override { return false; }
};

struct Listener : kv::kvEventer {
  void Heard() { journal->push_back("event " + std::to_string(kv::kvEventManager::Instance()->GetCurrentEvent(0)->eventId)); }
  Journal* journal = nullptr;
};

struct Home : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
  using TempHomeTest::InHome;
};

// An environment variable set or removed for the test's time.
class Environment {
 public:
  Environment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Environment() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

class NetPagesTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    m_home.Enter();
    app::ResetLocalization();
    GuiFixture::SetUp();
    services.now = 100.0f;
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    m_data.SetResourceReader([](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      std::ostringstream text;
      text << std::ifstream(std::string(FIELDRUN_SAMPLE_DATA) + "/../../game/main.xml", std::ios::binary).rdbuf();
      bytes = text.str();
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    ASSERT_TRUE(m_profile.BuildTrees(m_data.GetNode(u"/root/default_settings"), kvString::FromUtf8(m_home.InHome("settings"))));
    m_profile.SetInstance(&m_profile);
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(m_machine.GetState());
    m_scripts.machine = &m_machine;
    m_scripts.now = services.now;
    kv::XWinServices::Install(&m_scripts);
    root->SetSize(640, 480);
    kv::UICreator::Instance();
    m_listener.journal = &engine.journal;
    m_listener.SetName(&m_listener, kvString(u"NetPagesTestListener"));
  }
  void TearDown() override {
    XVideoWnd::SetVideosSuspended(false);
    UIFrontPageBase::SetCommandLine(nullptr);
    m_listener.Unregister();
    if (menu != nullptr) menu->Destroy();
    menu = nullptr;
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
    engine.SetInstance(nullptr);
    kv::XWinServices::Install(&services);
    m_resources.SetInstance(nullptr);
    m_profile.SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    GuiFixture::TearDown();
    app::ResetLocalization();
    m_home.Leave();
  }

  // The game's menu, shown, with both events heard; three frames.
  void MakeMenu() {
    if (menu != nullptr) menu->Destroy();
    menu = new UIMainMenu();
    root->InsertChild(menu, true);
    menu->ModifyFlags(kv::XWin::kVisible, 0);
    menu->onGUICreate();
    lan = dynamic_cast<UIFrontLANGame*>(menu->FindChildByName(kvString(UIFrontLANGame::kWindowName), false));
    inet = dynamic_cast<UIFrontInetGame*>(menu->FindChildByName(kvString(UIFrontInetGame::kWindowName), false));
    ASSERT_TRUE(lan != nullptr && inet != nullptr);
    for (const char16_t* name : {UIFrontLANGame::kEvent, UIFrontInetGame::kEvent}) {
      const int32_t event = menu->FindEvent(name);
      ASSERT_GE(event, 0);
      kv::kvEventManager::Instance()->AddListener(event, m_listener.GetEventerId(), &m_listener, &Listener::Heard, 0);
    }
    Frames(3);
  }
  // A tenth of a second a frame: the menu's windows slide away before a start's event.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      m_scripts.now += 0.1f;
      menu->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
  }
  void Click(kv::XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  void Open(UIFrontPageBase* page) {
    Click(page->GetMenuButton());
    Frames(4);
    ASSERT_TRUE((page->GetFlags() & kv::XWin::kVisible) != 0);
  }
  // Characters typed into the focused window, each delivered before the next.
  void Type(const std::u16string& text) {
    for (char16_t c : text) {
      Char(c);
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
    Frames(1);
  }
  kv::XEdit* Edit() { return lan->GetNicknameEdit(); }
  bool StartEnabled() { return (lan->GetStartButton()->GetFlags() & kv::XWin::kDisabled) == 0; }
  std::string Stored() { return m_profile.GetValue(kvString(kSetting), Variant::fromWString(u"<none>")).toWString().ToUtf8(); }
  static bool Visible(const kv::XWin* window) { return window != nullptr && (window->GetFlags() & kv::XWin::kVisible) != 0; }
  static bool Enabled(const kv::XWin* window) { return window != nullptr && (window->GetFlags() & kv::XWin::kDisabled) == 0; }

  UIMainMenu* menu = nullptr;
  UIFrontLANGame* lan = nullptr;
  UIFrontInetGame* inet = nullptr;
  TestEngine engine;
  app::Profile m_profile;

 private:
  Home m_home;
  kv::kvDataManager m_data;
  test::ScriptedGuiServices m_scripts;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  Listener m_listener;
};

TEST_F(NetPagesTest, AStoredNicknameIsShownValidAndEveryTypedCharacterIsNormalisedAndStored) {
  ASSERT_TRUE(m_profile.SetValue(kvString(kSetting), Variant::fromWString(u"42Hans")));
  test::LogCapture log;
  MakeMenu();
  EXPECT_EQ(Edit()->GetText(), u"Hans") << "the leading digits dropped";
  EXPECT_EQ(Stored(), "42Hans") << "showing stores nothing";
  EXPECT_TRUE(StartEnabled());
  Open(lan);
  Click(Edit());
  Edit()->SetCaret(static_cast<int32_t>(Edit()->GetText().size()));
  Type(u"\\");
  EXPECT_EQ(Edit()->GetText(), u"Hans") << "a backslash goes at once";
  Type(u"i\u00e9");
  EXPECT_EQ(Edit()->GetText(), u"Hansi") << "a character above 126 too";
  EXPECT_EQ(Stored(), "Hansi");
  Type(u"abcdefghijklmnopqr");
  EXPECT_EQ(Edit()->GetText(), u"Hansiabcdefghijklmno") << "cut at twenty";
  EXPECT_EQ(Stored(), "Hansiabcdefghijklmno");
  EXPECT_TRUE(StartEnabled());

  // Three valid characters are kept as typed but cannot start.
  Edit()->SetText(kvString(u"Abc"), true);
  Frames(1);
  EXPECT_EQ(Edit()->GetText(), u"Abc");
  EXPECT_EQ(Stored(), "Abc");
  EXPECT_FALSE(StartEnabled());
  Click(lan->GetStartButton());
  lan->OnStartLANGame();  // a click that arrives anyway
  Frames(4);
  EXPECT_TRUE(engine.journal.empty()) << "nothing asked of the engine, nothing raised";
  EXPECT_EQ(log.Text().find(u"not found"), std::u16string::npos) << kvString(log.Text()).ToUtf8();

  // The stored name comes back with the next menu.
  MakeMenu();
  EXPECT_EQ(Edit()->GetText(), u"Abc");
}

TEST_F(NetPagesTest, WithoutAStoredNameTheUserNameIsTakenAndWithoutOneAPlayerNumber) {
  {
    Environment windows("USERNAME", nullptr), here("USER", "1erika");
    MakeMenu();
    EXPECT_EQ(Edit()->GetText(), u"erika") << "USER stands in for USERNAME, normalised";
  }
  {
    Environment windows("USERNAME", "Fritz"), here("USER", "erika");
    MakeMenu();
    EXPECT_EQ(Edit()->GetText(), u"Fritz");
  }
  Environment windows("USERNAME", ""), here("USER", nullptr);
  MakeMenu();
  const std::string shown = Edit()->GetText().ToUtf8();
  std::smatch number;
  ASSERT_TRUE(std::regex_match(shown, number, std::regex("player([0-9]+)"))) << shown;
  EXPECT_LE(std::stoi(number[1]), 32767);
  EXPECT_TRUE(StartEnabled());
  EXPECT_EQ(Stored(), "") << "the default is not stored until edited";
}

TEST_F(NetPagesTest, TheStartLocksSwitchesToLanPublishesBrowsesUnlocksAndThenRaisesItsEvent) {
  engine.SetUniqueId(kvString(u"uid-7"));
  engine.SetInstance(&engine);
  ASSERT_TRUE(m_profile.SetValue(kvString(kSetting), Variant::fromWString(u"Hans")));
  MakeMenu();
  Open(lan);
  engine.journal.clear();
  Click(lan->GetStartButton());
  Frames(12);
  const std::string event = "event " + std::to_string(menu->FindEvent(UIFrontLANGame::kEvent));
  EXPECT_EQ(engine.journal, (Journal{"locked", "mode 1", "key 5 uid-7", "key 0 Hans", "key 2 browse", "browsing",
                                     "unlocked", event}));
  EXPECT_EQ(engine.GetMode(), app::OnlineSession::kModeLAN) << "left in the LAN mode for the match screens";
}

TEST_F(NetPagesTest, WithTheOnlineEngineTheStartPublishesThePlayerWhomASecondCopyFindsOnTheLan) {
  test::LanPortsLock lanPorts;
  platform::gamespy::KitSettings settings;
  settings.bindAddress = "127.0.0.1";
  settings.browseTargets = {"127.0.0.1"};  // a test never broadcasts
  platform::gamespy::SetKitSettings(settings);
  hrxTransport transport;
  transport.SetInstance(&transport);
  gs::Engine real;
  real.SetInstance(&real);
  ASSERT_TRUE(m_profile.SetValue(kvString(kSetting), Variant::fromWString(u"Hans")));
  MakeMenu();
  Open(lan);
  engine.journal.clear();
  Click(lan->GetStartButton());
  // The menu slides away before it raises the event.
  Frames(12);
  EXPECT_EQ(real.GetMode(), app::OnlineSession::kModeLAN);
  EXPECT_NE(real.GetGT2Layer(), nullptr) << "the LAN mode holds the GT2 layer";
  const kvString uid = real.GetUniqueId();
  EXPECT_FALSE(uid.empty());
  EXPECT_EQ(real.GetQRWrapper()->GetKey(gs::QRWrapper::kUniqueIdKey), uid);
  EXPECT_EQ(real.GetQRWrapper()->GetKey(0), u"Hans");
  EXPECT_TRUE(real.GetSBWrapper()->IsStarted());
  EXPECT_EQ(engine.journal, (Journal{"event " + std::to_string(menu->FindEvent(UIFrontLANGame::kEvent))}));
  EXPECT_FALSE(real.IsLocked());

  // A second copy of the game in this process browses the LAN and lists the player.
  gs::Engine other;
  ASSERT_TRUE(other.SetMode(app::OnlineSession::kModeLAN));
  other.GetSBWrapper()->SetClock([] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  });
  ASSERT_TRUE(other.GetSBWrapper()->Start());
  std::optional<gs::SBServerInfo> listed;
  for (int i = 0; i < 400 && !listed.has_value(); ++i) {
    real.Think();
    other.Think();
    gs::LocableGuard hold(other);
    gs::LocableGuard browsing(*other.GetSBWrapper());
    const gs::SBServerInfo* entry = nullptr;
    if (other.GetSBWrapper()->FindServer(uid, &entry) == 3) listed = *entry;
    if (!listed.has_value()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(listed.has_value()) << "the second copy found the player";
  EXPECT_EQ(listed->nick, u"Hans");
  EXPECT_EQ(listed->status, 0) << "browse";
  EXPECT_EQ(listed->address, kvString::Format(u"127.0.0.1:%d", static_cast<int32_t>(platform::gamespy::GetLocalPort(real.GetGT2Socket()))));
  other.SetMode(app::OnlineSession::kModeOff);
  real.SetMode(app::OnlineSession::kModeOff);
  real.SetInstance(nullptr);
  transport.SetInstance(nullptr);
  platform::gamespy::SetKitSettings({});
}

TEST_F(NetPagesTest, WhenTheNetLayersCannotStartTheLanStartLeavesThePageAsItWasAndRaisesNothing) {
  gs::Engine real;  // no transport: the GT2 layer cannot be registered
  real.SetInstance(&real);
  ASSERT_TRUE(m_profile.SetValue(kvString(kSetting), Variant::fromWString(u"Hans")));
  MakeMenu();
  Open(lan);
  app::ParseLocalizationText(u"MSG_NETLAYERS_FAILED\tInternet play services are not available\nMSG_ERROR_CAPTION\tError\n");
  test::LogCapture log;
  std::vector<std::string> boxes;
  const platform::MessageBoxSink before = platform::GetMessageBoxSink();
  platform::SetMessageBoxEcho(false);
  platform::SetMessageBoxSink([&boxes](std::string_view line) { boxes.emplace_back(line); });
  Click(lan->GetStartButton());
  Frames(4);
  platform::SetMessageBoxSink(before);
  platform::SetMessageBoxEcho(true);
  EXPECT_NE(log.Text().find(u"Error: $MSG_NETLAYERS_FAILED"), std::u16string::npos);
  // The player is told why on screen, in the language's text, not only in the log.
  EXPECT_EQ(boxes, std::vector<std::string>{"MessageBox (warning) [Error] Internet play services are not available"});
  EXPECT_TRUE(engine.journal.empty()) << "no event";
  EXPECT_TRUE(Visible(lan)) << "the menu did not leave";
  EXPECT_TRUE(Visible(menu->FindChildByName(kvString(UIMainMenu::kPagesFrame), false)));
  EXPECT_EQ(Edit()->GetText(), u"Hans");
  EXPECT_EQ(real.GetMode(), app::OnlineSession::kModeOff);
  EXPECT_TRUE(real.HasError()) << "the engine keeps the failure for the screens";
  EXPECT_FALSE(real.IsLocked());
  real.SetInstance(nullptr);
}

TEST_F(NetPagesTest, ANonZeroCheatsSwitchDisablesBothItemsAtEveryContentUpdate) {
  struct Case {
    std::vector<std::string> switches;
    bool enabled;
  };
  const Case cases[] = {{{"fieldrun"}, true}, {{"fieldrun", "-cheats=0"}, true}, {{"fieldrun", "-cheats=1"}, false},
                        {{"fieldrun", "-cheats:2"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches.back());
    const kv::kvCommandLine line(c.switches, "/opt/game/fieldrun", kvString(u"1.0.0.0"));
    UIFrontPageBase::SetCommandLine(&line);
    MakeMenu();
    EXPECT_EQ(Enabled(lan->GetMenuButton()), c.enabled);
    EXPECT_EQ(Enabled(inet->GetMenuButton()), c.enabled);
    // Each update applies the rule again, also over a button disabled in between.
    lan->GetMenuButton()->ModifyFlags(c.enabled ? kv::XWin::kDisabled : 0u, c.enabled ? 0u : kv::XWin::kDisabled);
    menu->OnUpdateContent(UIMainMenu::kShowNoPage);
    EXPECT_EQ(Enabled(lan->GetMenuButton()), c.enabled);
    UIFrontPageBase::SetCommandLine(nullptr);
  }
}

TEST_F(NetPagesTest, TheInternetPageShowsTheBoundAccountSubPageWithoutSavedAccountsAndSwitchesBetweenThem) {
  MakeMenu();
  EXPECT_EQ(inet->CreateControl(inet, "FrontPageInetLoginX", kvString(u"x")), nullptr);
  Open(inet);
  kv::XWin* login = inet->FindChildByName(kvString(UIFrontInetGame::kLoginPage), false);
  kv::XWin* profile = inet->FindChildByName(kvString(UIFrontInetGame::kProfilePage), false);
  ASSERT_NE(dynamic_cast<UIInet_LoginPage*>(login), nullptr);
  ASSERT_NE(dynamic_cast<UIInet_ProfilePage*>(profile), nullptr);
  EXPECT_EQ(inet->GetCurrentSubPage(), profile) << "no saved profiles";
  EXPECT_TRUE(Visible(profile));
  EXPECT_FALSE(Visible(login));
  EXPECT_TRUE(dynamic_cast<UIInet_ProfilePage*>(profile)->IsCreated()) << "both sections bound";

  inet->ShowLoginPage();
  EXPECT_EQ(inet->GetCurrentSubPage(), login);
  EXPECT_TRUE(Visible(login));
  EXPECT_FALSE(Visible(profile));
  inet->ShowProfilePage();
  EXPECT_EQ(inet->GetCurrentSubPage(), profile);
}

TEST_F(NetPagesTest, LeavingTheInternetPageSwitchesTheEngineOffOnlyOutsideAGame) {
  engine.SetInstance(&engine);
  MakeMenu();
  Open(inet);
  engine.journal.clear();
  Open(lan);
  EXPECT_EQ(std::count(engine.journal.begin(), engine.journal.end(), "mode 0"), 1) << "switched off once";

  Open(inet);
  engine.SetMode(app::OnlineSession::kModeInternet);
  new TestGame();
  ASSERT_NE(logic::GetCurrentGame(), nullptr);
  engine.journal.clear();
  Open(lan);
  EXPECT_TRUE(engine.journal.empty()) << "a running game keeps its mode";
  EXPECT_EQ(engine.GetMode(), app::OnlineSession::kModeInternet);
}

using CreditsPageTest = NetPagesTest;

TEST_F(CreditsPageTest, ShowingThePageFreezesTheVideosBehindTheMenusStepsAndRestartsItsTextHidingResumesThem) {
  test::LogCapture log;
  MakeMenu();
  auto* credits = dynamic_cast<UIFrontCredits*>(menu->FindChildByName(kvString(UIFrontCredits::kWindowName), false));
  ASSERT_NE(credits, nullptr);
  UIRunningStringCtrl* text = credits->GetControl();
  ASSERT_NE(text, nullptr);
  ASSERT_FALSE(text->GetLines().empty());
  EXPECT_EQ(text->GetLines()[0].text, u"Fieldrun") << "the sample's title key";
  EXPECT_EQ(text->GetTextSpeed(), 40);
  EXPECT_EQ(log.Text().find(u"Can't open"), std::u16string::npos) << kvString(log.Text()).ToUtf8();
  EXPECT_EQ(credits->CreateControl(credits, "UIRunningStringCtrl", kvString(u"x")), nullptr)
      << "only while its own Lua file runs";

  text->ScrollBy(100);
  text->SetSpeed(-300);
  const size_t queued = menu->GetJobCount();
  credits->OnPageShow();
  EXPECT_EQ(menu->GetJobCount(), queued + 1) << "the hand-over with the freeze";
  EXPECT_EQ(text->GetSpeed(), 40);
  const int32_t bottom = kv::kvGUIRenderer::ScaleRect(text->GetRect()).bottom;
  EXPECT_EQ(text->GetLines()[0].rect.top, bottom) << "from below again";
  Frames(3);
  EXPECT_TRUE(XVideoWnd::AreVideosSuspended());
  credits->OnPageHide();
  Frames(2);
  EXPECT_FALSE(XVideoWnd::AreVideosSuspended());

  // As the player goes: the item, then another page's.
  Open(credits);
  EXPECT_TRUE(XVideoWnd::AreVideosSuspended());
  Open(lan);
  EXPECT_FALSE(XVideoWnd::AreVideosSuspended());
}

}  // namespace
