// The online engine's modes with their net layers, its named jobs, its error lines, the hand-over
// of datagrams the GT2 protocol does not know and the NAT-cookie hook; the availability check, the
// hosting keys, the kit's core and downloads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsAvailabilityWrapper.h"
#include "online/Online/gsCoreWrapper.h"
#include "online/Online/gsDownloadService.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Online/gsJob.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsLobbyServer.h"
#include "online/Online/gsNetLayerGT2.h"
#include "online/Online/gsNetLayerSteam.h"
#include "online/Online/gsPeerWrapper.h"
#include "platform/GameSpy/GameSpy.h"
#include "tests/Platform/GameSpy/LanPortsLock.h"
#include "platform/GameSpy/LanQuery.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/GameSpy/Services.h"
#include "platform/Steam/FakeSteam.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ProxyFreeEnvironment.h"
#include "zorez/Events/kvEventManager.h"

namespace {

using kv::kvString;
using Journal = std::vector<std::string>;

// Short names for the three session modes, since the tests below switch between them by value.
constexpr int32_t kOff = app::OnlineSession::kModeOff;
constexpr int32_t kLAN = app::OnlineSession::kModeLAN;
constexpr int32_t kInternet = app::OnlineSession::kModeInternet;

// A report wrapper that notes, as it goes, whether the session was already reset and the layers
// still stood.
struct NotingReport : gs::QRWrapper {
  // The engine goes to the base class and is also kept here, because the destructor asks it for
  // its id and its GT2 layer.
  NotingReport(gs::Engine* engine, Journal* journal) : gs::QRWrapper(engine), engine(engine), journal(journal) {}
  // Runs when the engine drops its report wrapper and records how far the teardown has come by
  // then. The engine must still be able to answer both getters at this moment.
  ~NotingReport() override {
    journal->push_back(std::string("services: uid ") + (engine->GetUniqueId().empty() ? "cleared" : "set") +
                       ", layer " + (engine->GetGT2Layer() != nullptr ? "up" : "gone"));
  }
  gs::Engine* engine;
  Journal* journal;
};

// The journal outlives the engine: what remains of the services goes in the engine's destructor.
struct NotingEngine : gs::Engine {
  // Binds to a journal owned by the caller. The wrapper made below gets the address of that
  // journal and not of an engine member, so it can still write while the base engine's destructor
  // runs and this struct's own members are already gone.
  explicit NotingEngine(Journal& journal) : journal(journal) {}
  // GetQRWrapper obtains its object through this factory, which is how the noting wrapper gets
  // into an otherwise normal engine.
  std::unique_ptr<gs::QRWrapper> MakeQRWrapper() override { return std::make_unique<NotingReport>(this, &journal); }
  Journal& journal;
};

// A job that runs until told to finish and notes its end.
struct WaitingJob : gs::Job {
  // The tests create the job with new, hand it to RunJob and never delete it; the engine disposes
  // of it when it ends or is cut off.
  WaitingJob(gs::Engine* engine, Journal* journal) : engine(engine), journal(journal) {}
  bool IsFinished() override { return done; }
  // The flag tells the two endings apart: true after IsFinished has answered true, false when a
  // change of mode ends the job early. The id and layer in the same line show at which step of the
  // teardown the call came.
  void OnFinish(bool success) override {
    journal->push_back(std::string(success ? "job done" : "job undone") + ": uid " +
                       (engine->GetUniqueId().empty() ? "cleared" : "set") + ", layer " +
                       (engine->GetGT2Layer() != nullptr ? "up" : "gone"));
  }
  bool done = false;
  gs::Engine* engine;
  Journal* journal;
};

class OnlineEngineModes : public testing::Test {
 protected:
  // Declared before the other members, so it is constructed first and destroyed last, after the
  // engine and its sockets are gone.
  test::LanPortsLock lanPorts;
  // Settings, hub and the instance pointers are process-wide, so they are set afresh for each
  // test. Both kit addresses are the loopback address, which keeps LAN queries on this machine.
  // The texts are the ones the tests expect to read back from GetErrorText.
  void SetUp() override {
    platform::gamespy::KitSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.browseTargets = {"127.0.0.1"};
    platform::gamespy::SetKitSettings(settings);
    platform::gamespy::InstallServiceHub(nullptr);
    m_events.SetInstance(&m_events);
    m_transport.SetInstance(&m_transport);
    engine.SetInstance(&engine);
    app::ResetLocalization();
    app::ParseLocalizationText(
        u"MSG_NETLAYERS_FAILED\tInternet play services are not available\n"
        u"MSG_A\tText A\n"
        u"MSG_GAMESPY_GSIACUnavailable\tOnline play is not available.\n"
        u"MSG_GAMESPY_UNKNOWN_ERROR_WITH_CODE\tUnknown error (code %d).\n");
  }
  // The mode goes off first, while the transport and event manager are still installed for the
  // layers to come down on. If the engine is already off this changes nothing, and leftover jobs
  // and wrappers go later, in the engine's destructor.
  void TearDown() override {
    engine.SetMode(kOff);
    platform::gamespy::ReleaseAvailabilityCheck();
    platform::gamespy::InstallServiceHub(nullptr);
    engine.SetInstance(nullptr);
    m_transport.SetInstance(nullptr);
    m_events.SetInstance(nullptr);
    platform::gamespy::SetKitSettings({});
    app::ResetLocalization();
  }
  // Counts lines, not occurrences: a line that holds the part twice still counts once.
  static int CountContaining(const test::LogCapture& log, const std::u16string& part) {
    int count = 0;
    for (const std::u16string& line : log.Lines()) count += line.find(part) != std::u16string::npos ? 1 : 0;
    return count;
  }

  kv::kvEventManager m_events;
  hrxTransport m_transport;
  // Must stand before the engine: the engine binds to it on construction and its destructor may
  // still add entries.
  Journal m_journal;
  // The last member, hence the first destroyed, while the journal, transport and event manager
  // still exist.
  NotingEngine engine{m_journal};
};

TEST_F(OnlineEngineModes, LanHoldsTheGT2LayerAndAnIdThatLastsUntilTheModeChanges) {
  ASSERT_TRUE(engine.SetMode(kLAN));
  ASSERT_NE(engine.GetGT2Layer(), nullptr);
  EXPECT_NE(engine.GetGT2Socket(), nullptr);
  EXPECT_EQ(engine.GetSteamLayer(), nullptr);
  // Held as a value, because the id is compared again after the engine has cleared and redrawn its
  // own.
  const kvString first = engine.GetUniqueId();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.find_first_not_of(u"0123456789"), std::u16string::npos);
  // The id is decimal text of at most 2147483647, so it also fits a signed 32-bit integer.
  EXPECT_LE(std::stoull(first.ToUtf8()), 0x7FFFFFFFull) << "the top bit is clear";

  EXPECT_TRUE(engine.SetMode(kLAN));
  EXPECT_EQ(engine.GetUniqueId(), first) << "the same mode changes nothing";
  EXPECT_TRUE(engine.SetMode(kOff));
  EXPECT_EQ(engine.GetGT2Layer(), nullptr);
  EXPECT_EQ(engine.GetUniqueId(), u"");
  EXPECT_EQ(engine.GetGT2Socket(), nullptr);
  ASSERT_TRUE(engine.SetMode(kLAN));
  EXPECT_NE(engine.GetUniqueId(), first) << "a new LAN mode draws anew";
  // 7 is not a mode. The refusal has to leave the running LAN mode untouched, unlike a failed
  // switch to a real mode, which ends in off.
  EXPECT_FALSE(engine.SetMode(7));
  EXPECT_EQ(engine.GetMode(), kLAN);
  EXPECT_FALSE(engine.IsLocked());
}

TEST_F(OnlineEngineModes, InternetWithoutSteamFallsBackToOffKeepingTheError) {
  test::LogCapture log;
  // Starting from LAN shows that the failed switch gives up the old layers too and does not return
  // to the previous mode.
  ASSERT_TRUE(engine.SetMode(kLAN));
  EXPECT_FALSE(engine.SetMode(kInternet));
  EXPECT_EQ(engine.GetMode(), kOff);
  EXPECT_EQ(engine.GetGT2Layer(), nullptr);
  EXPECT_EQ(engine.GetSteamLayer(), nullptr);
  EXPECT_EQ(engine.GetSteamUnreliableLayer(), nullptr);
  EXPECT_EQ(engine.GetUniqueId(), u"");
  EXPECT_EQ(std::u16string(engine.GetErrorText()), u"Internet play services are not available");
  // The log carries the raw key while GetErrorText gives the localised text, so the two are
  // checked with different strings.
  EXPECT_EQ(CountContaining(log, u"Error: $MSG_NETLAYERS_FAILED"), 1);
  EXPECT_EQ(gs::GetLocalSteamIdString(), nullptr) << "no Steam user";
}

TEST_F(OnlineEngineModes, WithSteamInternetHoldsThreeLayersAndNoId) {
  // Lives only in the test body, so the test itself switches the mode off below, before this
  // object is destroyed; TearDown would come too late.
  platform::steam::FakeSteam steam;
  ASSERT_TRUE(engine.SetMode(kInternet));
  EXPECT_NE(engine.GetGT2Layer(), nullptr);
  EXPECT_NE(engine.GetSteamLayer(), nullptr);
  EXPECT_NE(engine.GetSteamUnreliableLayer(), nullptr);
  // Only the LAN mode draws an id; here it stays empty although the GT2 layer is up, as in LAN.
  EXPECT_EQ(engine.GetUniqueId(), u"");
  ASSERT_NE(gs::GetLocalSteamIdString(), nullptr);
  EXPECT_STREQ(gs::GetLocalSteamIdString(), "1");
  EXPECT_TRUE(engine.SetMode(kOff));
  EXPECT_EQ(engine.GetSteamLayer(), nullptr);
  EXPECT_EQ(engine.GetSteamUnreliableLayer(), nullptr);
}

TEST_F(OnlineEngineModes, TheTeardownGoesJobsSessionServicesLayers) {
  ASSERT_TRUE(engine.SetMode(kLAN));
  auto* job = new WaitingJob(&engine, &engine.journal);
  engine.RunJob(kvString(u"Waiting"), job);
  // One tick starts the job, so that the mode change has a running job to cut off.
  engine.Think();  // started
  // Requested only so that a wrapper exists whose destructor writes the second journal entry.
  engine.GetQRWrapper();
  gs::LobbyClient* client = engine.GetLobbyClient();
  gs::LobbyServer* server = engine.GetLobbyServer();
  EXPECT_EQ(engine.GetLobbyClient(), client);
  EXPECT_EQ(engine.GetLobbyServer(), server);
  EXPECT_TRUE(engine.SetMode(kOff));
  // Read as a sequence: the job ends while the id is still set, then the session is reset, then
  // the wrapper goes with the id cleared but the layer up, and the layers go last. Swapping any
  // two of these steps changes one of the strings.
  EXPECT_EQ(engine.journal, (Journal{"job undone: uid set, layer up", "services: uid cleared, layer up"}));
  EXPECT_EQ(engine.JobCount(), 0u);
}

// The engine never leaves the off mode here, so the final entry shows a cleared id and no layer,
// but success, because the job ended by itself.
TEST_F(OnlineEngineModes, TheCurrentModeKeepsItsJobsAndAnEndedTreeGoesAtTheNextThink) {
  auto* job = new WaitingJob(&engine, &engine.journal);
  engine.RunJob(kvString(u"KeepConnHost"), job);
  EXPECT_EQ(engine.GetJob(kvString(u"KeepConnHost")), job);
  EXPECT_EQ(engine.GetJob(kvString(u"KeepConnClient")), nullptr);
  engine.Think();
  // Setting the mode that is already current returns true without a teardown; otherwise the job
  // would be ended as undone here.
  EXPECT_TRUE(engine.SetMode(kOff)) << "already off";
  EXPECT_EQ(engine.GetJob(kvString(u"KeepConnHost")), job) << "still running";
  job->done = true;
  // This tick polls the job, calls OnFinish and removes it, so the job pointer is not used after
  // this line.
  engine.Think();
  EXPECT_EQ(engine.GetJob(kvString(u"KeepConnHost")), nullptr);
  EXPECT_EQ(engine.JobCount(), 0u);
  EXPECT_EQ(engine.journal, (Journal{"job done: uid cleared, layer gone"}));
}

TEST_F(OnlineEngineModes, EqualErrorsLeaveOneLineAndDifferentOnesTwo) {
  test::LogCapture log;
  engine.ReportError(kvString(u"$MSG_A"));
  // Duplicates are compared after localisation: "$MSG_A" and "Text A" give the same line, so the
  // text does not grow.
  engine.ReportError(kvString(u"Text A"));  // the same localised text
  EXPECT_EQ(std::u16string(engine.GetErrorText()), u"Text A");
  engine.ReportError(kvString(u"Other"));
  EXPECT_EQ(std::u16string(engine.GetErrorText()), u"Text A\nOther");
  // "Text A" is the first of two lines by now, so the comparison is not just with the latest line.
  engine.ReportError(kvString(u"$MSG_A"));
  engine.ReportError(kvString());
  EXPECT_EQ(std::u16string(engine.GetErrorText()), u"Text A\nOther");
  // The four are "$MSG_A", "Text A", "Other" and "$MSG_A" again: a duplicate is kept out of the
  // error text but still logged. Two of them carry the raw key, which the next check counts.
  EXPECT_EQ(CountContaining(log, u"gs::Egnine: ("), 4) << "every report but the empty one is logged";
  EXPECT_EQ(CountContaining(log, u") Error: $MSG_A"), 2);
}

// The same datagrams are sent again as more wrappers come into being, so each change in the answer
// can be traced to the wrapper requested just before.
TEST_F(OnlineEngineModes, DatagramsGoToTheirServiceOrAreNotHandled) {
  const uint8_t shortQuery[] = {0xFE, 0xFD};
  const uint8_t query[] = {0xFE, 0xFD, 0x00, 1, 2, 3, 4};
  const uint8_t textQuery[] = {';', 'd', 'u'};
  // The magic is copied over the front of the buffer and the remaining bytes are filler. Passing a
  // length of 5 later cuts into the magic, and the datagram is no longer recognised.
  uint8_t nat[8] = {0, 0, 0, 0, 0, 0, 1, 2};
  std::copy(std::begin(platform::gamespy::kNatMagic), std::end(platform::gamespy::kNatMagic), nat);
  const uint32_t ip = 0x0100007F;
  EXPECT_FALSE(engine.HandleForeignDatagram(ip, 5000, shortQuery, 2)) << "neither a query nor NAT traffic";
  // The bytes are a valid query but the length is 0: the length decides what may be looked at.
  EXPECT_FALSE(engine.HandleForeignDatagram(ip, 5000, query, 0)) << "empty";
  EXPECT_FALSE(engine.HandleForeignDatagram(ip, 5000, query, sizeof(query))) << "no wrapper takes queries";
  engine.GetQRWrapper();
  EXPECT_FALSE(engine.HandleForeignDatagram(ip, 5000, query, sizeof(query))) << "the report is not started";
  EXPECT_FALSE(engine.HandleForeignDatagram(ip, 5000, textQuery, sizeof(textQuery)));
  // Taken although no peer wrapper has been requested yet; NAT traffic is recognised by its magic
  // alone.
  EXPECT_TRUE(engine.HandleForeignDatagram(ip, 5000, nat, sizeof(nat)));
  EXPECT_FALSE(engine.HandleForeignDatagram(ip, 5000, nat, 5)) << "a cut magic";
  engine.GetPeerWrapper();
  EXPECT_TRUE(engine.HandleForeignDatagram(ip, 5000, query, sizeof(query))) << "the peer wrapper takes queries";
  // Two bytes are too short for a query even now that a wrapper would take one.
  EXPECT_FALSE(engine.HandleForeignDatagram(ip, 5000, shortQuery, 2));
}

TEST_F(OnlineEngineModes, TheNatCookieHookNeverWaitsForTheEngineLock) {
  // The hook is static and receives its engine as the last argument. With no wrapper to ask it
  // answers 0.
  EXPECT_EQ(gs::Engine::NatCookieHook(0x0100007F, 5000, &engine), 0) << "no peer wrapper";
  gs::PeerWrapper* peer = engine.GetPeerWrapper();
  EXPECT_TRUE(peer->HasError()) << "without the service hub the peer wrapper holds its error";
  EXPECT_EQ(peer->ParseQueryPacket(nullptr, 0, 0, 0), 2);
  gs::LocableGuard held(engine);  // another thread holds the engine, as the engine's tick does
  // Needs a second thread: the lock lets its own thread in again, so a call from here would return
  // even if the hook took the lock.
  auto cookie = std::async(std::launch::async, [&] { return gs::Engine::NatCookieHook(0x0100007F, 5000, &engine); });
  // The time limit turns a hook that waits for the lock into a failed check.
  ASSERT_EQ(cookie.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(cookie.get(), 0) << "the peer is not connected";
}

TEST_F(OnlineEngineModes, AMissingPrerequisiteFailsInitialize) {
  test::LogCapture log;
  // The fixture installs an event manager and a transport but no profile, and the log line names
  // the one that was not there.
  EXPECT_FALSE(engine.Initialize());
  EXPECT_EQ(CountContaining(log, u"gs::Engine::Initialize: subsystem activation failed (app::Profile)"), 1);
  EXPECT_EQ(gs::GetTitleConfiguration().secretKey, u"") << "no secret key unless set";
  EXPECT_EQ(gs::GetTitleConfiguration().gameName, u"duvidozivo");
}

// ----- the availability check ---------------------------------------------------------------------

TEST_F(OnlineEngineModes, AvailabilityStartsOnceAndKeepsItsOutcome) {
  platform::gamespy::ServiceHub hub;
  platform::gamespy::InstallServiceHub(&hub);
  // The script gives one result per tick: 0 leaves the check waiting, 1 makes play available. Two
  // ticks are therefore needed below. The name is the title's gameName, under which the engine
  // asks.
  hub.ScriptAvailability("duvidozivo", {0, 1});
  gs::AvailabilityWrapper* check = engine.GetAvailabilityWrapper();
  EXPECT_EQ(check->Start(true), 1);
  // Start answers 1 while a check runs, 2 for a failure it keeps and 3 for success. Even a forced
  // call joins a running check, so the hub counts one start.
  EXPECT_EQ(check->Start(true), 1);
  EXPECT_EQ(hub.AvailabilityChecksStarted(), 1);
  engine.Think();
  EXPECT_FALSE(check->IsAvailable()) << "still waiting";
  engine.Think();
  EXPECT_TRUE(check->IsAvailable());
  check->Stop();
  EXPECT_TRUE(check->IsAvailable()) << "Stop keeps an outcome";
  EXPECT_EQ(check->Start(false), 3);
  // Forcing repeats a failed check but not a successful one.
  EXPECT_EQ(check->Start(true), 3);
  EXPECT_EQ(hub.AvailabilityChecksStarted(), 1);
}

TEST_F(OnlineEngineModes, AFailedCheckIsRepeatedOnlyWhenForced) {
  platform::gamespy::ServiceHub hub;
  platform::gamespy::InstallServiceHub(&hub);
  hub.ScriptAvailability("duvidozivo", {2});
  gs::AvailabilityWrapper* check = engine.GetAvailabilityWrapper();
  // The first check starts without force, since there is no outcome to keep yet.
  EXPECT_EQ(check->Start(false), 1);
  engine.Think();
  EXPECT_TRUE(check->HasError());
  EXPECT_EQ(std::u16string(check->GetErrorText()), u"Online play is not available.");
  EXPECT_EQ(std::u16string(engine.GetErrorText()), u"Online play is not available.") << "reported to the engine";
  EXPECT_EQ(check->Start(false), 2);
  EXPECT_EQ(std::u16string(check->GetErrorText()), u"Online play is not available.") << "kept";
  EXPECT_EQ(hub.AvailabilityChecksStarted(), 1);
  hub.ScriptAvailability("duvidozivo", {5});
  // The forced start clears the old error at once, before the new result arrives with the next
  // tick.
  EXPECT_EQ(check->Start(true), 1);
  EXPECT_FALSE(check->HasError());
  EXPECT_EQ(hub.AvailabilityChecksStarted(), 2);
  engine.Think();
  // Code 5 has no message of its own, so the number goes into the general text: "(code %d)"
  // becomes "(code 5)".
  EXPECT_EQ(std::u16string(check->GetErrorText()), u"Unknown error (code 5).");
  check->Stop();
  EXPECT_TRUE(check->HasError()) << "Stop keeps a failure";
}

TEST_F(OnlineEngineModes, WithoutTheHubOnlinePlayIsNotAvailable) {
  gs::AvailabilityWrapper* check = engine.GetAvailabilityWrapper();
  // Without a hub the start itself still succeeds; the failure only shows at the next tick. That
  // leaves time to stop the running check, which returns to idle and may be started again.
  EXPECT_EQ(check->Start(true), 1);
  check->Stop();
  EXPECT_EQ(check->GetState(), gs::AvailabilityWrapper::kIdle) << "a running check stops";
  EXPECT_EQ(check->Start(true), 1);
  engine.Think();
  EXPECT_TRUE(check->HasError());
}

// ----- hosting keys -------------------------------------------------------------------------------

TEST(HostingKeysTest, TheTablesAnswerByIdNameAndStatus) {
  // Positions count from 0 in the list of ids checked below: 50, 4, 11, so id 11 is at 2. The list
  // has 11 entries, and an id that is not in it gives 11, one past the end.
  EXPECT_EQ(gs::FindQRKeyIndex(11), 2);
  EXPECT_EQ(gs::FindQRKeyIndex(1), 11) << "the host name key is not published";
  EXPECT_EQ(gs::GetQRKeyName(3), u"mapname");
  // Position 6 holds id 53, the id under which the kit knows this name in the next test.
  EXPECT_EQ(gs::GetQRKeyName(6), u"DUZ_KEY_STAGEID");
  // A position outside the table falls back to entry 0, so 42 gives the name of id 50 and -1 gives
  // that id itself.
  EXPECT_EQ(gs::GetQRKeyName(42), u"DUZ_KEY_NICK");
  EXPECT_EQ(gs::GetQRKeyId(-1), 50);
  EXPECT_EQ(gs::GetQRKeyType(99), 0);
  EXPECT_EQ(gs::GetHostStatusIndex(u"closedplaying"), 3);
  // The comparison is case-sensitive, and an unknown status gives 0.
  EXPECT_EQ(gs::GetHostStatusIndex(u"Closedplaying"), 0);
  EXPECT_EQ(gs::GetHostStatusIndex(u"client_playing"), 4);
  std::vector<uint8_t> ids;
  gs::GetQRKeyIds(0, ids);
  // The order matters, as the positions above index into it.
  EXPECT_EQ(ids, (std::vector<uint8_t>{50, 4, 11, 5, 51, 52, 53, 2, 8, 10, 3}));
  std::vector<uint8_t> players;
  gs::GetQRKeyIds(1, players);
  EXPECT_TRUE(players.empty());
}

TEST(HostingKeysTest, TwoWrappersRegisterTheGamesOwnKeysOnce) {
  gs::QRWrapper first(nullptr);
  gs::QRWrapper second(nullptr);
  // Registration happens in the wrapper's constructor and is remembered for the whole process, so
  // this holds whether the test runs alone or after others.
  EXPECT_FALSE(gs::RegisterCustomQRKeys()) << "the first wrapper of the process did";
  EXPECT_EQ(platform::gamespy::QrKeyName(53), "DUZ_KEY_STAGEID");
  EXPECT_EQ(platform::gamespy::QrKeyName(50), "DUZ_KEY_NICK");
}

// ----- core and downloads -------------------------------------------------------------------------

TEST_F(OnlineEngineModes, TheCoreRunsWhileItHasUsers) {
  // Acquire and Release count users: the first one starts the core, the last one to leave shuts it
  // down, and a tick in between does not disturb it.
  gs::CoreWrapper* core = engine.GetCoreWrapper();
  core->Acquire();
  core->Acquire();
  EXPECT_EQ(core->GetState(), 2);
  EXPECT_TRUE(platform::gamespy::CoreIsInitialized());
  core->Release();
  EXPECT_EQ(core->GetState(), 2) << "one user is left";
  engine.Think();
  core->Release();
  EXPECT_EQ(core->GetState(), 0);
  EXPECT_EQ(core->GetUsers(), 0);
  // The last Release completes the shutdown itself; no further tick is needed.
  EXPECT_FALSE(platform::gamespy::CoreIsShutdownPending());
}

struct Body : gs::DownloadSink {
  // Appends, because the content may come in several pieces.
  void Write(const uint8_t* bytes, int32_t length, int32_t) override {
    text.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  }
  std::string text;
};

class Downloads : public OnlineEngineModes {
 protected:
  void SetUp() override {
    // The base fixture comes first, since the queue and listeners are set up on its event manager.
    OnlineEngineModes::SetUp();
    m_queue = m_events.CreateQueue();
    listener.SetName(&listener, kvString(u"DownloadListener"));
    for (const char16_t* name : {u"onProgress", u"onComplete", u"onError"}) {
      // Listens by name, so it can be attached before the download service is first requested.
      // Events wait in the fixture's own queue until Run processes it.
      m_events.AddListener(kvString(u"DownloadService.") + kvString(name), listener.GetEventerId(), this,
                           &Downloads::OnEvent, m_queue);
    }
  }
  void OnEvent() {
    const auto* event = m_events.GetCurrentEvent(m_queue);
    gs::DownloadService* service = engine.GetDownloadService();
    // Progress events arrive here as well and add no line.
    if (event->eventId == service->GetCompleteEventId()) lines.push_back("complete");
    if (event->eventId == service->GetErrorEventId()) {
      int32_t code = 0;
      // The payload is raw bytes, so the code is copied out instead of read through a cast
      // pointer; 404 becomes "error 404".
      std::memcpy(&code, event->payload, sizeof(code));
      lines.push_back("error " + std::to_string(code));
    }
  }
  // Ticks until the download ended or five seconds passed, then delivers the events.
  void Run() {
    // Reaching the limit does not fail by itself; the expected line is then absent and the test's
    // comparison fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // a loaded machine
    while (engine.GetDownloadService()->IsActive() && std::chrono::steady_clock::now() < end) {
      engine.Think();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Handlers run only here, after the loop, so lines stays empty while a download is under way.
    m_events.ProcessQueue(m_queue);
  }
  struct Listener : kv::kvEventer {} listener;
  int32_t m_queue = -1;
  Journal lines;
  test::ProxyFreeEnvironment noProxy;
};

TEST_F(Downloads, OneAtATimeARefusedStartLeavesNoneAndAFailureIsOneError) {
  test::LoopbackHttpServer server([](const test::LoopbackHttpServer::Request& request) {
    if (request.target == "/missing") {
      return test::LoopbackHttpServer::Reply{test::LoopbackHttpServer::Response(404, "Not Found", {}, "gone")};
    }
    return test::LoopbackHttpServer::Reply{test::LoopbackHttpServer::Response(200, "OK", {}, "hello world"), 50};
  });
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  gs::DownloadService* service = engine.GetDownloadService();
  Body body;
  Body other;
  EXPECT_EQ(service->Download(base + "/file", &body), 3);
  // Download answers 3 when it starts, 1 when another is running and 2 when it refuses the
  // address. The sink of the refused call gets nothing, which the empty text below confirms.
  EXPECT_EQ(service->Download(base + "/other", &other), 1) << "one download at a time";
  Run();
  EXPECT_EQ(body.text, "hello world");
  EXPECT_EQ(other.text, "");
  EXPECT_EQ(lines, (Journal{"complete"}));

  EXPECT_EQ(service->Download("ftp://127.0.0.1/x", &other), 2);
  // A refused start must not leave the service busy, or the next download would get 1.
  EXPECT_FALSE(service->IsActive());
  lines.clear();
  EXPECT_EQ(service->Download(base + "/missing", &other), 3) << "the next starts at once";
  Run();
  // A 404 gives one error and no completion.
  EXPECT_EQ(lines, (Journal{"error 404"}));
}

}  // namespace
