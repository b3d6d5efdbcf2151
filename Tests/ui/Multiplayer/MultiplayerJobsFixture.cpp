/*
 * Builds a small in-process world in which the published engine and further engines can log in,
 * join a room and fetch statistics. SetUp puts the transport, the HTTP route and the HTTP client
 * in place before the own engine enters Internet mode, and TearDown takes the engines out of that
 * mode before it removes what they ran on. The helpers start a request and then pump until its
 * result shows, with a limit on ticks or on time.
 */
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"

#include "online/Online/gsPeerJobs.h"
#include "online/Statistics/gsStatService.h"
#include "platform/Http/InProcessRoute.h"
#include "tests/Support/EventQueueWait.h"
#include "tests/online/Online/AddressedLoopback.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

void MultiplayerJobsTest::SetUp() {
  PeerTest::SetUp();
  transport = std::make_unique<hrxTransport>();
  transport->SetInstance(transport.get());
  ASSERT_EQ((new AddressedLoopback(u"udp", kUdpAddress))->Register(), 0);
  platform::http::SetInProcessRoute(kStatHost, [this](const platform::http::InProcessRequest& request) {
    // The host part is cut off, so the statistics face gets the URL from "/action/" to its end.
    const size_t path = request.url.find("/action/");
    const auto reply = Services().AnswerStatistics(request.url.substr(path), request.body);
    return platform::http::InProcessResponse{reply.status, reply.contentType, reply.body};
  });
  m_http = new app::HttpClient();
  kv::SubsystemRegistry::RegisterSubsystem(m_http);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(m_http));
  // MakePeerWrapper passes on the clock it finds at that moment, so the clock is assigned before
  // the mode is entered.
  own.clock = [this] { return now; };
  own.Enter(app::OnlineSession::kModeInternet);
  own.SetInstance(&own);
  AddEngine(own);
}

void MultiplayerJobsTest::TearDown() {
  own.Enter(app::OnlineSession::kModeOff);
  for (auto& other : m_others) other->Enter(app::OnlineSession::kModeOff);
  m_others.clear();
  engine.SetInstance(&engine);
  transport->SetInstance(nullptr);
  transport.reset();
  platform::http::SetInProcessRoute(kStatHost, nullptr);
  PeerTest::TearDown();
}

MultiplayerEngine& MultiplayerJobsTest::AddOtherEngine() {
  // Each engine is held by pointer, so the returned reference stays valid when the vector grows.
  m_others.push_back(std::make_unique<MultiplayerEngine>());
  MultiplayerEngine& other = *m_others.back();
  other.clock = [this] { return now; };
  other.Enter(app::OnlineSession::kModeInternet);
  AddEngine(other);
  return other;
}

// The end is checked before each pump and once after the last: 8 ticks give up to 8 pumps and 9
// checks, and a processor that has already ended costs no pump.
bool MultiplayerJobsTest::Run(gs::JobProcessor& processor, int ticks) {
  for (int i = 0; i < ticks; ++i) {
    if (processor.IsFinished()) return true;
    Pump();
  }
  return processor.IsFinished();
}

bool MultiplayerJobsTest::OwnInGroup() {
  gs::JobProcessor login(new gs::JobPeerLogin({kv::kvString(kAnnMail), kv::kvString(u"pw"), kv::kvString(u"Ann"), {}}, 0));
  if (!Run(login, 8) || login.IsFailed()) return false;
  if (OwnPeer().JoinGroupRoom(kGroupId) != 1) return false;
  Pump(2);
  return OwnPeer().IsInRoom(gs::PeerWrapper::kGroupRoom);
}

bool MultiplayerJobsTest::OwnProfileLoaded(float skill) {
  Services().AddStatAccount("ann@example.test", "pw", "Ann", kAnnProfile);
  Services().SetStatSkill(kAnnProfile, skill);
  gs::StatService& stats = own.GetStatService();
  stats.SetHost(kv::kvString::FromUtf8(kStatHost));
  stats.SetClock([this] { return now; });
  {
    // The lock covers the request only and is released before the wait, during which the HTTP
    // client's thread answers.
    std::lock_guard<std::recursive_mutex> hold(stats.GetLock());
    stats.RequestLogin({kv::kvString(kAnnMail), kv::kvString(u"pw"), kv::kvString(u"Ann"), {}}, false);
  }
  if (!PumpUntil([&] { return stats.IsLoggedIn(); })) return false;
  return PumpUntil([&] {
    std::lock_guard<std::recursive_mutex> hold(stats.GetLock());
    // Starts as null in every round, so success needs both the result 3 and a pointer set by this
    // very call.
    const gs::StatData::ProfileData* profile = nullptr;
    return stats.RequestProfileData(kAnnProfile, &profile, false) == 3 && profile != nullptr;
  });
}

bool MultiplayerJobsTest::PumpUntil(const std::function<bool()>& done) { return ProcessQueueUntil(0, done); }

}  // namespace test
