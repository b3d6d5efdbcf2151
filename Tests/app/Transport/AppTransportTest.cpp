// app::Transport as the program runs it: a subsystem whose thread polls the layers and delivers
// the events and commands queued for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/Support/LogCapture.h"
#include "app/Main/MainProcess.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "tests/app/Transport/TransportTestSupport.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "app/Transport/OnlineWork.h"
#include "app/Transport/Transport.h"
#include "app/Transport/TransportSettings.h"

namespace {

using test::RecordingConnector;
using Lines = std::vector<std::string>;

// Waits up to two seconds for the condition.
template <class F>
bool Eventually(F&& condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // This last check covers a change that came during the final sleep.
  return condition();
}

// A connector living on the transport thread, as the online services do.
RecordingConnector* g_service = nullptr;

// Runs as the endpoint's accept callback, so g_service must be set before a client connects. A
// failed attach returns false and refuses the client.
bool AttachToService(HRX_SESSION* session, int32_t*, kv::kvString*) {
  return g_service->Attach(session->GetId());
}

// Command that stores the id of the thread that runs it. Tests start from a default-constructed
// id, which belongs to no thread, and wait until it changes. The atomic is held by reference and
// must outlive the command.
class RecordThread : public hrxInterprocessCmd {
 public:
  explicit RecordThread(std::atomic<std::thread::id>& out) : m_out(out) {}
  void Run(hrxProcess&) override { m_out = std::this_thread::get_id(); }

 private:
  std::atomic<std::thread::id>& m_out;
};

// The application main process as far as the transport needs it: active without prerequisites
// of its own.
struct MainProcessStandIn : app::MainProcess {
  MainProcessStandIn() : app::MainProcess(u"Test.Maker", u"AppTransport") {}
  bool Initialize() override { return true; }
};

// The online engine as the transport reaches it: its turns and the thread of the last one.
std::atomic<int> g_onlineTurns{0};
std::atomic<std::thread::id> g_onlineThread{};

struct OnlineEngineStandIn : kv::SubsystemImpl<OnlineEngineStandIn>, app::OnlineWork {
  static constexpr const char* kTypeName = app::OnlineWork::kTypeName;
  void Think() override {
    // The thread id is stored before the count goes up, so a test that has seen a new turn also
    // reads the id written by that turn or a later one.
    g_onlineThread = std::this_thread::get_id();
    ++g_onlineTurns;
  }
};

// Registered under the online engine's name but not an app::OnlineWork.
struct NotAnOnlineEngine : kv::SubsystemImpl<NotAnOnlineEngine> {
  static constexpr const char* kTypeName = app::OnlineWork::kTypeName;
};

// Registers what the transport needs except the event manager, which the tests add themselves so
// that one of them can leave it out. The registry is shared by the tests, so TearDown deactivates
// everything, even after a failed ASSERT.
class AppTransportTest : public testing::Test {
 protected:
  void SetUp() override {
    kv::SubsystemRegistry::RegisterSubsystem(new MainProcessStandIn());
    kv::SubsystemRegistry::RegisterSubsystem(new OnlineEngineStandIn());
  }
  void TearDown() override { kv::SubsystemRegistry::DeactivateAll(); }
};

TEST_F(AppTransportTest, ActivationStartsAThreadThatDeliversToConnectorsOnIt) {
  auto* events = static_cast<kv::kvEventManager*>(
      kv::SubsystemRegistry::RegisterSubsystem(new kv::kvEventManager()));
  auto* transport =
      static_cast<app::Transport*>(kv::SubsystemRegistry::RegisterSubsystem(new app::Transport()));
  // The test boots the transport alone; the dependants list below shows that the transport has
  // entered itself with the event manager while starting.
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(transport));
  EXPECT_EQ(hrxTransport::Instance(), transport);
  EXPECT_EQ(kv::SubsystemRegistry::DependantsOf("kv::kvEventManager"), Lines{"hrxTransport"});

  std::atomic<std::thread::id> commandThread{};
  transport->PostCommand(std::make_unique<RecordThread>(commandThread));
  ASSERT_TRUE(Eventually([&] { return commandThread.load() != std::thread::id(); }));
  EXPECT_NE(commandThread.load(), std::this_thread::get_id());

  // The queue a connector names decides where its handlers run: the service uses the transport's
  // queue and is served by the transport thread, while the client's events wait until this thread
  // calls ProcessQueue.
  const int32_t mainQueue = events->CreateQueue();
  {
    // This block ends before DestroyQueue and DeactivateAll, so both connectors are destroyed
    // while their queues and the transport still exist.
    RecordingConnector service(u"Service", transport->GetQueueId());
    RecordingConnector client(u"Client", mainQueue);
    g_service = &service;
    ASSERT_EQ(transport->RegisterEndpoint(u"game_v1", AttachToService), 0);
    const int32_t id = transport->CreateSession(u"local://game_v1");
    ASSERT_TRUE(client.Attach(id));
    ASSERT_TRUE(transport->Connect(id));
    const uint8_t bytes[] = {'h', 'i'};
    ASSERT_TRUE(transport->Send(id, bytes, 2));
    // The service is served on another thread, so the test has to wait here. The accepted session
    // takes the id after the client's, which is why the service's lines show id + 1.
    ASSERT_TRUE(Eventually([&] { return !service.Lines().empty(); }));
    EXPECT_EQ(service.Lines(), Lines{"receive " + std::to_string(id + 1) + " hi"});
    EXPECT_EQ(service.HandlerThread(), commandThread.load());
    events->ProcessQueue(mainQueue);
    EXPECT_EQ(client.Lines(), Lines{"connect " + std::to_string(id)});
    client.DisconnectAll(0, nullptr);
    ASSERT_TRUE(Eventually([&] { return service.Lines().size() == 2; }));
    EXPECT_EQ(service.Lines()[1], "disconnect " + std::to_string(id + 1) + " 0 ");
    service.DisconnectAll(0, nullptr);
    g_service = nullptr;
    // Let the transport thread finish any dispatch before the service goes.
    std::atomic<std::thread::id> done{};
    transport->PostCommand(std::make_unique<RecordThread>(done));
    ASSERT_TRUE(Eventually([&] { return done.load() != std::thread::id(); }));
  }
  events->DestroyQueue(mainQueue);

  kv::SubsystemRegistry::DeactivateAll();
  EXPECT_EQ(hrxTransport::Instance(), nullptr);
}

TEST_F(AppTransportTest, ReadsItsSettingsAndPollsTheLayersUntilShutdownReturns) {
  kv::SubsystemRegistry::RegisterSubsystem(new kv::kvEventManager());
  auto* transport =
      static_cast<app::Transport*>(kv::SubsystemRegistry::RegisterSubsystem(new app::Transport()));
  // Set before the boot and put back right after it: the transport must still report 7 although
  // the variable already says 256, and later tests in this process find 256 again.
  kv::kvEnvironmentVariables::getInstance()->Set(kMaxSessionsPerRouteSetting, u"7");
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(transport));
  kv::kvEnvironmentVariables::getInstance()->Set(kMaxSessionsPerRouteSetting, u"256");
  EXPECT_EQ(transport->GetSettings().maxSessionsPerRoute, 7) << "settings are read at activation";
  auto* layer = new test::FakeLayer();
  ASSERT_EQ(layer->Register(), 1) << "the loopback layer took id 0";
  // Two ticks show repeated polling, where one could come from a single call at startup.
  ASSERT_TRUE(Eventually([&] { return layer->ticks.load() >= 2; }));

  ASSERT_TRUE(kv::SubsystemRegistry::StopSubsystem(transport));
  const int32_t ticks = layer->ticks.load();
  // 50 ms leave room for about five turns of 10 ms, so a thread that was still polling would very
  // likely raise the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(layer->ticks.load(), ticks);
}

TEST_F(AppTransportTest, EveryTurnRunsTheOnlineWorkOnTheTransportThreadAndSleepsTenMilliseconds) {
  kv::SubsystemRegistry::RegisterSubsystem(new kv::kvEventManager());
  auto* transport =
      static_cast<app::Transport*>(kv::SubsystemRegistry::RegisterSubsystem(new app::Transport()));
  // The counter is shared by the tests in this file, so turns from earlier transports have to be
  // cleared before this one boots.
  g_onlineTurns = 0;
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(transport));
  std::atomic<std::thread::id> transportThread{};
  transport->PostCommand(std::make_unique<RecordThread>(transportThread));
  ASSERT_TRUE(Eventually([&] { return g_onlineTurns.load() >= 2; }));
  ASSERT_TRUE(Eventually([&] { return transportThread.load() != std::thread::id(); }));
  EXPECT_EQ(g_onlineThread.load(), transportThread.load());

  // Each turn sleeps 10 ms, so no more turns run than that allows.
  const auto start = std::chrono::steady_clock::now();
  // The clock is read before the first count and again after the second, so the measured time
  // covers at least the counted span. A long sleep therefore raises the limit too: 137 ms allow
  // 137 / 10 + 1 = 14 turns, the extra one because 14 turns have just 13 sleeps between them.
  const int turnsBefore = g_onlineTurns.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const int turns = g_onlineTurns.load() - turnsBefore;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_LE(turns, elapsed.count() / app::Transport::kTickSleepMs + 1);

  ASSERT_TRUE(kv::SubsystemRegistry::StopSubsystem(transport));
  const int afterStop = g_onlineTurns.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(g_onlineTurns.load(), afterStop) << "no turn runs after Shutdown returned";
}

bool AcceptAll(HRX_SESSION*, int32_t*, kv::kvString*) { return true; }

TEST_F(AppTransportTest, ThreadsOpenUseAndCloseSessionsWhileTheTransportThreadRuns) {
  kv::SubsystemRegistry::RegisterSubsystem(new kv::kvEventManager());
  auto* transport =
      static_cast<app::Transport*>(kv::SubsystemRegistry::RegisterSubsystem(new app::Transport()));
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(transport));
  const int32_t endpoint = transport->RegisterEndpoint(u"game_v1", AcceptAll);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The lambda uses the test's locals by reference, so the joins below must come before these go
    // out of scope. 4 threads with 30 rounds make 120 client sessions.
    threads.emplace_back([&] {
      for (int i = 0; i < 30; ++i) {
        const int32_t id = transport->CreateSession(u"local://game_v1");
        const uint8_t byte = static_cast<uint8_t>(i);
        int32_t state = -1;
        // The state can be checked straight after Connect because the loopback layer accepts
        // before Connect returns. The chain stops at the first failing call, so the later ones are
        // not made with a bad session.
        if (id == -1 || !transport->Connect(id) || !transport->Send(id, &byte, 1) ||
            !transport->GetSessionState(id, &state) || state != HRX_SESSION::kStateOpen) {
          ++failures;
        }
        transport->CloseSession(id, 0, nullptr);
        if (transport->GetSessionState(id, &state)) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  transport->UnregisterEndpoint(endpoint);
}

TEST_F(AppTransportTest, ActivationFailsWithoutTheEventManager) {
  test::LogCapture log;
  auto* transport =
      static_cast<app::Transport*>(kv::SubsystemRegistry::RegisterSubsystem(new app::Transport()));
  EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(transport));
  const std::vector<std::u16string> lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      u"ERROR: app::Transport::Initialize: subsystem activation failed "
                      u"(kvEventManager)"),
            lines.end());
  EXPECT_EQ(transport->GetThreadId(), 0u) << "no thread was started";
}

// Uses no fixture, because AppTransportTest would register a working online engine. A missing
// engine and one that is no OnlineWork must end in the same message, so the loop registers and
// deactivates everything once per case.
TEST(AppTransportActivation, FailsWhenTheOnlineEngineIsMissingOrIsNotOne) {
  for (const bool registerImpostor : {false, true}) {
    SCOPED_TRACE(registerImpostor ? "a subsystem of that name without OnlineWork" : "nothing of that name");
    kv::SubsystemRegistry::RegisterSubsystem(new kv::kvEventManager());
    kv::SubsystemRegistry::RegisterSubsystem(new MainProcessStandIn());
    if (registerImpostor) kv::SubsystemRegistry::RegisterSubsystem(new NotAnOnlineEngine());
    // Created anew in each round, so the message of the first case cannot satisfy the second.
    test::LogCapture log;
    auto* transport =
        static_cast<app::Transport*>(kv::SubsystemRegistry::RegisterSubsystem(new app::Transport()));
    EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(transport));
    const std::vector<std::u16string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        u"ERROR: app::Transport::Initialize: subsystem activation failed (gs::Engine)"),
              lines.end());
    EXPECT_EQ(transport->GetThreadId(), 0u) << "no thread was started";
    kv::SubsystemRegistry::DeactivateAll();
  }
}

}  // namespace
