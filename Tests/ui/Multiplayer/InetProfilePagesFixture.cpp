/*
 * Builds and removes the surroundings for tests of the Internet profile pages: a temporary home,
 * an engine in Internet mode as the current instance, a window tree with a recording screen, and a
 * sink that gathers message boxes in `boxes`. InGroup and StatsLoggedIn then bring the peer and
 * the statistics service to the state a test needs, and RunUntil drives a window together with the
 * engines. The engine and the statistics service read the same test clock, `now`.
 */
#include "tests/ui/Multiplayer/InetProfilePagesFixture.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "app/Localization/Localization.h"
#include "online/Online/gsPeerJobs.h"
#include "tests/ui/Multiplayer/InetStatsFixture.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/Multiplayer/InetControls.h"
#include "ui/Multiplayer/UIInetChat.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/Events/kvEventManager.h"

namespace test {

kv::XWinLua* RecordingProfileScreen::CreateControl(kv::XWinLua* parent, const char* typeName,
                                                   const kv::kvString& controlName) {
  // These two types are settled here; all others go on to the shared control factory.
  if (std::string(typeName) == "ctrlChat") return new UIInetChat(parent, controlName);
  if (std::string(typeName) == "HttpSprite") return new UIHttpSprite(parent, controlName);
  return CreateInetControl(parent, typeName, controlName);
}

void InetProfilePagesTest::SetUp() {
  home = std::make_unique<ScopedTempHome>();
  ASSERT_TRUE(home->Made());
  MultiplayerJobsTest::SetUp();
  m_online = std::make_unique<MultiplayerEngine>();
  // Set before the mode is entered, so the engine runs on the test's time from the start.
  m_online->clock = [this] { return now; };
  m_online->Enter(app::OnlineSession::kModeInternet);
  m_online->SetInstance(m_online.get());
  AddEngine(*m_online);
  app::ResetLocalization();
  ProfileManager::ForgetInstance();
  ThreeArmies::Serve(Services());
  scripts = std::make_unique<ChatPanelScripts>(true);
  screen = new RecordingProfileScreen();
  scripts->root->AddChild(screen);
  m_sink = platform::GetMessageBoxSink();
  platform::SetMessageBoxEcho(false);
  platform::SetMessageBoxSink([this](std::string_view line) { boxes.emplace_back(line); });
}

void InetProfilePagesTest::TearDown() {
  // The sink captures this fixture, so it goes before anything it could write to.
  platform::SetMessageBoxSink(m_sink);
  platform::SetMessageBoxEcho(true);
  scripts.reset();
  screen = nullptr;
  ProfileManager::ForgetInstance();
  app::ResetLocalization();
  if (m_online) {
    m_online->Enter(app::OnlineSession::kModeOff);
    m_online->SetInstance(nullptr);
  }
  // Gone while the event manager still is; the base's list of engines is not ticked again.
  m_online.reset();
  // The base fixture's engine becomes the current instance again before the base tears down.
  own.SetInstance(&own);
  MultiplayerJobsTest::TearDown();
  home.reset();
}

bool InetProfilePagesTest::InGroup() {
  gs::JobProcessor login(new gs::JobPeerLogin(AnnAccount(), 0));
  if (!Run(login, 8) || login.IsFailed()) return false;
  // A result of 1 only means the join was started; the room is entered during the pumps, hence the
  // second check.
  if (Peer().JoinGroupRoom(kGroupId) != 1) return false;
  Pump(2);
  return Peer().IsInRoom(gs::PeerWrapper::kGroupRoom);
}

bool InetProfilePagesTest::StatsLoggedIn() {
  gs::StatService& stats = Online().GetStatService();
  stats.SetHost(kv::kvString::FromUtf8(kStatHost));
  stats.SetClock([this] { return now; });
  {
    // Held for the request only; the condition below takes the lock anew for each look, so it is
    // free while pumping.
    std::lock_guard<std::recursive_mutex> hold(stats.GetLock());
    stats.RequestLogin({kv::kvString(kAnnMail), kv::kvString(u"pw"), kv::kvString(u"Ann"), {}}, false);
  }
  return PumpUntil([&] {
    std::lock_guard<std::recursive_mutex> hold(stats.GetLock());
    return stats.IsLoggedIn();
  });
}

// The limit is real time, not `now`. The condition is asked after a frame and a pump, so at least
// one frame always runs.
bool InetProfilePagesTest::RunUntil(kv::XWin& window, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // a loaded machine
  while (std::chrono::steady_clock::now() < end) {
    window.Run();
    Pump(1);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

gs::LoginInfo InetProfilePagesTest::AnnAccount() {
  return {kv::kvString(kAnnMail), kv::kvString(u"pw"), kv::kvString(u"Annie"), {}};
}

// Gives the whole line as the sink receives it, for comparison with `boxes`.
std::string InetProfilePagesTest::Box(const std::string& text) {
  return "MessageBox (warning) [" + app::Localize(kv::kvString(u"MSG_WARNING_CAPTION")).ToUtf8() + "] " + text;
}

}  // namespace test
