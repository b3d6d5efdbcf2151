/*
 * Exercises a static registry that owns subsystems under their type names, boots them in key
 * order, records who depends on whom, and shuts down and deletes dependants before what they need.
 * The fakes note each call in a shared trace, while the captured log shows when each boot or
 * shutdown finished; comparing the two shows how calls nest. Tests shape a fake through its
 * callbacks, which have to be set before the registry calls them. As the registry is static, the
 * fixture empties it after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using kv::Subsystem;
using kv::SubsystemRegistry;

// What the fakes did, in order ("init X", "shutdown X", "delete X").
std::vector<std::string> g_trace;

// T is the class that derives from this one, so each fake gets its own base and its own name in
// the trace. Both callbacks succeed unless a test replaces them.
template <class T>
class Fake : public kv::SubsystemImpl<T> {
 public:
  std::function<bool()> onInitialize = [] { return true; };
  std::function<bool()> onShutdown = [] { return true; };
  ~Fake() override { g_trace.push_back(std::string("delete ") + T::kTypeName); }
  bool Initialize() override {
    // Noted before the callback runs, so a subsystem that boots another from its callback appears
    // first in the trace.
    g_trace.push_back(std::string("init ") + T::kTypeName);
    return onInitialize();
  }
  bool Shutdown() override {
    g_trace.push_back(std::string("shutdown ") + T::kTypeName);
    return onShutdown();
  }
};

// Keys in byte order: "SoundSystem" < "app::Alpha" < "app::Beta" < "app::Gamma".
struct Sound : Fake<Sound> { static constexpr const char* kTypeName = "SoundSystem"; };
struct Alpha : Fake<Alpha> { static constexpr const char* kTypeName = "app::Alpha"; };
struct Beta : Fake<Beta> { static constexpr const char* kTypeName = "app::Beta"; };
struct Gamma : Fake<Gamma> { static constexpr const char* kTypeName = "app::Gamma"; };

// The registry takes over the new object. The returned pointer stays good until that object is
// shut down by the registry, or until the test deletes one that was replaced.
template <class T>
T* Register() {
  return static_cast<T*>(SubsystemRegistry::RegisterSubsystem(new T()));
}

class Registry : public testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
  // Shuts down and deletes whatever the test left registered, which still runs the shutdown
  // callbacks. A callback must therefore not refer to a local of the test body, which has ended by
  // now.
  void TearDown() override {
    SubsystemRegistry::DeactivateAll();
    EXPECT_TRUE(SubsystemRegistry::RegisteredNames().empty());
  }
  // As a member it is in place before the test body starts and outlives the teardown.
  test::LogCapture m_log;
};

// Registered as Gamma, Alpha, Sound but booted by name. In byte order a capital S comes before a
// small a, so SoundSystem goes first.
TEST_F(Registry, ActivateAllBootsInByteOrderOfTheTypeNames) {
  Register<Gamma>();
  Register<Alpha>();
  Register<Sound>();
  EXPECT_TRUE(SubsystemRegistry::ActivateAll());
  EXPECT_EQ(m_log.Lines(), (std::vector<std::u16string>{u"[Boot] SoundSystem - Ok", u"[Boot] app::Alpha - Ok",
                                                        u"[Boot] app::Gamma - Ok"}));
  EXPECT_EQ(Alpha::Instance()->GetState(), Subsystem::State::Active);
}

TEST_F(Registry, APrerequisiteWithAGreaterKeyIsBootedFromItsDependantsInitialize) {
  Alpha* alpha = Register<Alpha>();
  Register<Gamma>();
  alpha->onInitialize = [alpha] {
    // Boots Gamma from within Alpha's own initialization and, once that succeeds, records Alpha as
    // its dependant. The two texts are used for the error message.
    return SubsystemRegistry::Require(alpha, Gamma::Instance(), "app::Alpha::Initialize", "app::Gamma");
  };
  EXPECT_TRUE(SubsystemRegistry::ActivateAll());
  // The log line is written after initialization returns, so Gamma's comes first although Alpha
  // was started first, as the trace shows.
  EXPECT_EQ(m_log.Lines(), (std::vector<std::u16string>{u"[Boot] app::Gamma - Ok", u"[Boot] app::Alpha - Ok"}));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"init app::Alpha", "init app::Gamma"}));
  EXPECT_EQ(SubsystemRegistry::DependantsOf("app::Gamma"), (std::vector<std::string>{"app::Alpha"}));
}

TEST_F(Registry, SubsystemsRegisteredDuringActivationAreBootedWhenTheirKeyLiesAhead) {
  Alpha* alpha = Register<Alpha>();
  alpha->onInitialize = [] {
    Register<Gamma>();  // behind "app::Alpha": the walk reaches it
    Register<Sound>();  // before it: left idle
    return true;
  };
  EXPECT_TRUE(SubsystemRegistry::ActivateAll());
  EXPECT_EQ(m_log.Lines(), (std::vector<std::u16string>{u"[Boot] app::Alpha - Ok", u"[Boot] app::Gamma - Ok"}));
  // The walk had already passed this key and does not turn back, and nothing required the
  // subsystem, so it was not booted.
  EXPECT_EQ(Sound::Instance()->GetState(), Subsystem::State::Idle);
}

TEST_F(Registry, BootingAnActiveSubsystemAgainDoesNothing) {
  Alpha* alpha = Register<Alpha>();
  EXPECT_TRUE(SubsystemRegistry::BootSubsystem(alpha));
  // Clears what the first boot left, so anything found below would come from the second.
  m_log.Clear();
  g_trace.clear();
  EXPECT_TRUE(SubsystemRegistry::BootSubsystem(alpha));
  EXPECT_TRUE(g_trace.empty());
  EXPECT_TRUE(m_log.Lines().empty());
}

// Alpha starts and requires Beta, whose initialization requires Alpha, still in the middle of
// booting. That inner request fails, so Beta fails and then Alpha, and the errors come out
// innermost first.
TEST_F(Registry, ACycleFailsBothSubsystemsAndActivation) {
  Alpha* alpha = Register<Alpha>();
  Beta* beta = Register<Beta>();
  alpha->onInitialize = [alpha] {
    return SubsystemRegistry::Require(alpha, Beta::Instance(), "app::Alpha::Initialize", "app::Beta");
  };
  beta->onInitialize = [beta] {
    return SubsystemRegistry::Require(beta, Alpha::Instance(), "app::Beta::Initialize", "app::Alpha");
  };
  EXPECT_FALSE(SubsystemRegistry::ActivateAll());
  EXPECT_EQ(m_log.Lines(), (std::vector<std::u16string>{
                               u"ERROR: app::Beta::Initialize: subsystem activation failed (app::Alpha)",
                               u"[Boot] app::Beta - FAILED",
                               u"ERROR: app::Alpha::Initialize: subsystem activation failed (app::Beta)",
                               u"[Boot] app::Alpha - FAILED",
                           }));
  EXPECT_EQ(alpha->GetState(), Subsystem::State::Failed);
  EXPECT_EQ(beta->GetState(), Subsystem::State::Failed);
  // A request that fails leaves no dependency behind, on either side.
  EXPECT_TRUE(SubsystemRegistry::DependantsOf("app::Alpha").empty());
  EXPECT_TRUE(SubsystemRegistry::DependantsOf("app::Beta").empty());
}

TEST_F(Registry, AMissingPrerequisiteFailsAndAFailedSubsystemIsNeverBootedAgain) {
  Alpha* alpha = Register<Alpha>();
  Register<Gamma>();
  alpha->onInitialize = [alpha] {
    // Beta is not registered, so its instance is null. The message shows the name passed here and
    // not the type's own.
    return SubsystemRegistry::Require(alpha, Beta::Instance(), "app::Alpha::Initialize", "kvBeta");
  };
  EXPECT_FALSE(SubsystemRegistry::ActivateAll());
  EXPECT_EQ(m_log.Lines(), (std::vector<std::u16string>{
                               u"ERROR: app::Alpha::Initialize: subsystem activation failed (kvBeta)",
                               u"[Boot] app::Alpha - FAILED"}));
  EXPECT_EQ(Gamma::Instance()->GetState(), Subsystem::State::Idle);  // the walk stopped
  g_trace.clear();
  // The failed state sticks: the second attempt returns false without calling the initialization
  // again, as the empty trace shows.
  EXPECT_FALSE(SubsystemRegistry::BootSubsystem(alpha));
  EXPECT_TRUE(g_trace.empty());
}

// Gamma has the greatest key and no dependants, so it goes first. Beta is next, but Alpha still
// depends on it and is shut down before it. Plain descending order of keys would have stopped Beta
// too early.
TEST_F(Registry, ShutdownStopsDependantsFirstFromTheGreatestKeyDown) {
  // Alpha needs Beta, Gamma needs Beta; keys Alpha < Beta < Gamma.
  Alpha* alpha = Register<Alpha>();
  Register<Beta>();
  Gamma* gamma = Register<Gamma>();
  alpha->onInitialize = [alpha] {
    return SubsystemRegistry::Require(alpha, Beta::Instance(), "app::Alpha::Initialize", "app::Beta");
  };
  gamma->onInitialize = [gamma] {
    return SubsystemRegistry::Require(gamma, Beta::Instance(), "app::Gamma::Initialize", "app::Beta");
  };
  // Alpha boots Beta; by Gamma's turn Beta is already active, so its request just records the
  // dependency.
  ASSERT_TRUE(SubsystemRegistry::ActivateAll());
  m_log.Clear();
  g_trace.clear();
  SubsystemRegistry::DeactivateAll();
  EXPECT_EQ(m_log.Lines(), (std::vector<std::u16string>{u"[Shutdown] app::Gamma - Ok", u"[Shutdown] app::Alpha - Ok",
                                                        u"[Shutdown] app::Beta - Ok"}));
  // Each object is deleted right after its own shutdown, before the next one is stopped.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"shutdown app::Gamma", "delete app::Gamma", "shutdown app::Alpha",
                                               "delete app::Alpha", "shutdown app::Beta", "delete app::Beta"}));
  EXPECT_EQ(Alpha::Instance(), nullptr);
  EXPECT_EQ(Beta::Instance(), nullptr);
  EXPECT_EQ(Gamma::Instance(), nullptr);
}

TEST_F(Registry, ADependantRecordedTwiceIsShutDownOnce) {
  Alpha* alpha = Register<Alpha>();
  Beta* beta = Register<Beta>();
  // The dependant comes first and the prerequisite second.
  SubsystemRegistry::AddDependency(alpha, beta);
  SubsystemRegistry::AddDependency(alpha, beta);
  // The list keeps duplicates, so shutdown has to cope with a second entry whose subsystem has
  // already been deleted.
  EXPECT_EQ(SubsystemRegistry::DependantsOf("app::Beta").size(), 2u);
  SubsystemRegistry::ShutdownSubsystem(beta);
  EXPECT_EQ(m_log.Lines(), (std::vector<std::u16string>{u"[Shutdown] app::Alpha - Ok", u"[Shutdown] app::Beta - Ok"}));
  EXPECT_TRUE(SubsystemRegistry::RegisteredNames().empty());
}

TEST_F(Registry, AFailingShutdownIsLoggedAndTheObjectStillGoes) {
  Alpha* alpha = Register<Alpha>();
  // The result affects the log line but can't keep the object alive. Alpha was not booted here
  // either, so shutdown runs for idle subsystems too.
  alpha->onShutdown = [] { return false; };
  SubsystemRegistry::DeactivateAll();
  EXPECT_EQ(m_log.Lines(), (std::vector<std::u16string>{u"[Shutdown] app::Alpha - FAILED"}));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"shutdown app::Alpha", "delete app::Alpha"}));
  EXPECT_EQ(Alpha::Instance(), nullptr);
}

TEST_F(Registry, StoppingASubsystemThatIsShuttingDownFails) {
  Alpha* alpha = Register<Alpha>();
  // Starts as true, so the false checked below can only come from the nested call.
  bool inner = true;
  alpha->onShutdown = [alpha, &inner] {
    inner = SubsystemRegistry::StopSubsystem(alpha);
    return true;
  };
  EXPECT_TRUE(SubsystemRegistry::StopSubsystem(alpha));
  EXPECT_FALSE(inner);
  // Stopping, unlike shutting down, leaves the object registered and idle.
  EXPECT_EQ(alpha->GetState(), Subsystem::State::Idle);
  // The teardown shuts Alpha down once more, when the local the old callback refers to no longer
  // exists.
  alpha->onShutdown = [] { return true; };
}

TEST_F(Registry, AddingADependencyRegistersAnUnknownPrerequisite) {
  Alpha* alpha = Register<Alpha>();
  Gamma* gamma = new Gamma();
  // Gamma was created without being registered. This call registers it, which also hands it to the
  // registry to delete.
  SubsystemRegistry::AddDependency(alpha, gamma);
  EXPECT_EQ(Gamma::Instance(), gamma);
  EXPECT_EQ(SubsystemRegistry::RegisteredNames(), (std::vector<std::string>{"app::Alpha", "app::Gamma"}));
  SubsystemRegistry::AddDependency(nullptr, gamma);  // nothing happens
  // Still the one entry from Alpha; the null dependant added nothing.
  EXPECT_EQ(SubsystemRegistry::DependantsOf("app::Gamma").size(), 1u);
}

TEST_F(Registry, ASubsystemIsFoundByItsTypeUntilItsShutdown) {
  Alpha* alpha = Register<Alpha>();
  EXPECT_EQ(SubsystemRegistry::Find<Alpha>(), alpha);
  EXPECT_EQ(SubsystemRegistry::Find<Beta>(), nullptr);
  SubsystemRegistry::ShutdownSubsystem(alpha);
  EXPECT_EQ(SubsystemRegistry::Find<Alpha>(), nullptr);
}

// What a lower layer asks of a service above it: the interface names the service it finds.
class Player {
 public:
  // The same key as Sound's, so asking for a Player looks up whatever is registered as
  // SoundSystem.
  static constexpr const char* kTypeName = "SoundSystem";
  virtual ~Player() = default;
  virtual int Play() = 0;
};
// The service of the higher layer that implements it.
struct PlayingSound : Fake<PlayingSound>, Player {
  // Has to match the interface's name, because a search for the interface uses that name as the
  // key.
  static constexpr const char* kTypeName = Player::kTypeName;
  int Play() override { return 7; }
};
// The same name without the interface: to its users it is not there.
using SilentSound = Sound;

TEST_F(Registry, AServiceIsFoundThroughTheInterfaceItImplementsUnderItsName) {
  EXPECT_EQ(SubsystemRegistry::Find<Player>(), nullptr);
  SilentSound* silent = Register<SilentSound>();
  EXPECT_EQ(SubsystemRegistry::Find<Player>(), nullptr) << "registered under the name but not a Player";
  // Takes over the key from the silent object, which the registry drops without deleting; the test
  // has to do that itself.
  PlayingSound* sound = Register<PlayingSound>();
  delete silent;  // no longer the registry's
  // Player is the second base, so its address may differ from the object's; the comparison
  // converts the pointer first.
  ASSERT_EQ(SubsystemRegistry::Find<Player>(), sound);
  EXPECT_EQ(SubsystemRegistry::Find<Player>()->Play(), 7);
}

TEST_F(Registry, RequiringThroughAnInterfaceBootsRecordsAndReturnsTheService) {
  Alpha* alpha = Register<Alpha>();
  PlayingSound* sound = Register<PlayingSound>();
  Player* found = nullptr;
  alpha->onInitialize = [&] {
    // This form needs neither the instance nor the name: both follow from the interface. It
    // returns the service itself, or null when the request fails.
    found = SubsystemRegistry::Require<Player>(alpha, "app::Alpha::Initialize");
    return found != nullptr;
  };
  EXPECT_TRUE(SubsystemRegistry::BootSubsystem(alpha));
  EXPECT_EQ(found, sound);
  // Alpha alone was booted by the test, so the service became active through the request.
  EXPECT_EQ(sound->GetState(), Subsystem::State::Active);
  EXPECT_EQ(SubsystemRegistry::DependantsOf("SoundSystem"), std::vector<std::string>{"app::Alpha"});
  EXPECT_EQ(m_log.Lines(), (std::vector<std::u16string>{u"[Boot] SoundSystem - Ok", u"[Boot] app::Alpha - Ok"}));
}

TEST_F(Registry, RequiringAMissingServiceOrOneWithoutTheInterfaceFailsNamingIt) {
  // The two ways a service can be absent, nothing under the name or an object without the
  // interface, must look the same to the caller.
  for (const bool registerSilent : {false, true}) {
    SCOPED_TRACE(registerSilent ? "registered without the interface" : "not registered");
    Alpha* alpha = Register<Alpha>();
    if (registerSilent) Register<SilentSound>();
    m_log.Clear();
    g_trace.clear();
    EXPECT_EQ(SubsystemRegistry::Require<Player>(alpha, "app::Alpha::Initialize"), nullptr);
    EXPECT_EQ(m_log.Lines(), std::vector<std::u16string>{
                                 u"ERROR: app::Alpha::Initialize: subsystem activation failed (SoundSystem)"});
    EXPECT_TRUE(g_trace.empty()) << "nothing was booted";
    EXPECT_TRUE(SubsystemRegistry::DependantsOf("SoundSystem").empty());
    // Empties the registry between the rounds; the fixture does so only after both.
    SubsystemRegistry::DeactivateAll();
  }
}

// Here the lower subsystem names the service above it as its dependant, so that the service is
// shut down before it. Having no such service is no error and leaves nothing recorded.
TEST_F(Registry, AServiceAboveIsRecordedAsDependantOnlyWhenItImplementsTheInterface) {
  Gamma* gamma = Register<Gamma>();
  SubsystemRegistry::AddDependant<Player>(gamma);  // none registered: nothing recorded
  SilentSound* silent = Register<SilentSound>();
  // An object now holds the name but lacks the interface, so this call records nothing either.
  SubsystemRegistry::AddDependant<Player>(gamma);
  EXPECT_TRUE(SubsystemRegistry::DependantsOf("app::Gamma").empty());
  Register<PlayingSound>();
  delete silent;  // no longer the registry's
  SubsystemRegistry::AddDependant<Player>(gamma);
  // The service is listed under its registered name, not under that of its C++ class.
  EXPECT_EQ(SubsystemRegistry::DependantsOf("app::Gamma"), std::vector<std::string>{"SoundSystem"});
}

TEST_F(Registry, RegisteringAgainKeepsTheDependantsAndForgetsTheOldObject) {
  EXPECT_EQ(SubsystemRegistry::RegisterSubsystem(nullptr), nullptr);
  Alpha* first = Register<Alpha>();
  Beta* beta = Register<Beta>();
  // Recorded against the first Alpha, but kept under its name, so the entry carries over to the
  // object that replaces it.
  SubsystemRegistry::AddDependency(beta, first);
  Alpha* second = Register<Alpha>();
  EXPECT_EQ(Alpha::Instance(), second);
  EXPECT_EQ(SubsystemRegistry::DependantsOf("app::Alpha"), (std::vector<std::string>{"app::Beta"}));
  delete first;  // no longer the registry's
}

TEST_F(Registry, SetInstanceIgnoresObjectsOfAnotherClass) {
  Alpha* alpha = Register<Alpha>();
  // Lives in the test body and is not registered, so the registry does not delete it.
  Beta beta;
  alpha->SetInstance(&beta);
  // The wrong object is not stored, but the old instance is lost as well: the result is null, not
  // Alpha.
  EXPECT_EQ(Alpha::Instance(), nullptr);
  alpha->SetInstance(alpha);
  EXPECT_EQ(Alpha::Instance(), alpha);
}

}  // namespace
