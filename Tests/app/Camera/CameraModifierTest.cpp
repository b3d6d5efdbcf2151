// The camera modifiers in the handler's frame: their walk in list order after the player's
// control, the one published instance per class, and the lock a holding modifier takes while on.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/CameraModifier.h"
#include "app/Camera/InitiableModifierInstance.h"
#include "engine/Facade/corvidEng.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Creates modifiers, lets a registered handler walk them, and reads from this shared list which
// ones ran or were deleted, in order. Create publishes an instance and links it into the handler's
// list, the handler's Update calls the modifiers from the front, and Release deletes the instance
// again. Instances belong to their class and not to a test, so TearDown releases them before it
// checks and shuts down the handler.
std::vector<std::string> g_calls;

// Notes its runs; stops the walk when told.
template <int N>
class Noting : public app::CameraModifier, public app::InitiableModifierInstance<Noting<N>> {
 public:
  // Deletion has no other visible trace, so the destructor's note is how a test knows that Release
  // destroyed the object.
  ~Noting() override { g_calls.push_back("deleted " + std::to_string(N)); }
  // Returning true ends the handler's walk, so modifiers further back do not run in that frame.
  bool Update() override {
    g_calls.push_back("run " + std::to_string(N));
    return stops;
  }
  bool stops = false;
};

// Adds nothing of its own; the locking tested below comes from CameraHoldingModifier.
class Holding : public app::CameraHoldingModifier, public app::InitiableModifierInstance<Holding> {};

class CameraModifierTest : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    handler = new app::CameraHandler();
    // The handler must be registered before a modifier is created or switched on, because neither
    // call is given a handler.
    kv::SubsystemRegistry::RegisterSubsystem(handler);
    handler->SetWorldSize(1024, 1024);
  }
  void TearDown() override {
    // Release does nothing for a class without an instance, so all three can be called whatever
    // the test created. Afterwards the list must be empty and the lock count back at 0.
    Noting<1>::Release();
    Noting<2>::Release();
    Holding::Release();
    EXPECT_TRUE(handler->GetModifiers().empty());
    EXPECT_EQ(handler->GetLockCount(), 0);
    kv::SubsystemRegistry::ShutdownSubsystem(handler);
    test::ResetEngineFacade();
  }

  app::CameraHandler* handler = nullptr;
};

TEST_F(CameraModifierTest, CreatePublishesOneInstancePerClassInTheListAndReleaseWithdrawsIt) {
  EXPECT_EQ(Noting<1>::Instance(), nullptr);
  Noting<1>* first = Noting<1>::Create(false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Noting<1>::Instance(), first);
  EXPECT_EQ(Noting<1>::Create(true), first) << "one instance per class";
  Noting<2>* front = Noting<2>::Create(true);
  EXPECT_EQ(handler->GetModifiers(), (std::list<app::CameraModifier*>{front, first}));

  // Noting<2> was created later but at the front, so it runs before Noting<1>.
  handler->Update();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"run 2", "run 1"}));
  front->stops = true;
  g_calls.clear();
  handler->Update();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"run 2"})) << "the walk ends at a modifier that says so";

  g_calls.clear();
  Noting<2>::Release();
  EXPECT_EQ(Noting<2>::Instance(), nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"deleted 2"}));
  EXPECT_EQ(handler->GetModifiers(), (std::list<app::CameraModifier*>{first}));
  Noting<2>::Release();
  EXPECT_EQ(g_calls.size(), 1u) << "nothing to release";

  // Unbound, no modifier runs.
  g_calls.clear();
  handler->SetBound(false);
  handler->Update();
  EXPECT_TRUE(g_calls.empty());
  handler->SetBound(true);
}

TEST_F(CameraModifierTest, AHolderLocksTheCameraOnceWhileOnAndGivesTheLockBackWhenDeleted) {
  Holding* holder = Holding::Create(false);
  EXPECT_FALSE(holder->IsActive());
  EXPECT_EQ(handler->GetLockCount(), 0);
  holder->SetActive(true);
  holder->SetActive(true);
  EXPECT_TRUE(holder->IsActive());
  EXPECT_EQ(handler->GetLockCount(), 1) << "a second switch on takes no second lock";
  holder->SetActive(false);
  holder->SetActive(false);
  EXPECT_EQ(handler->GetLockCount(), 0);
  // Left on deliberately: deletion itself has to return the lock, or the count would stay at 1.
  holder->SetActive(true);
  Holding::Release();
  EXPECT_EQ(handler->GetLockCount(), 0) << "released while on";

  // A plain modifier's switch is only its flag.
  Noting<1>* plain = Noting<1>::Create(false);
  plain->SetActive(true);
  EXPECT_TRUE(plain->IsActive());
  EXPECT_EQ(handler->GetLockCount(), 0);
}

TEST_F(CameraModifierTest, WithoutAHandlerTheInstanceIsStillMadeAndAHolderTakesNoLock) {
  // With the handler gone, Create has no list to link into and SetActive no count to raise, yet
  // the instance and its flag must still work.
  kv::SubsystemRegistry::ShutdownSubsystem(handler);
  Holding* holder = Holding::Create(true);
  ASSERT_NE(holder, nullptr);
  holder->SetActive(true);
  EXPECT_TRUE(holder->IsActive());
  Holding::Release();
  EXPECT_EQ(Holding::Instance(), nullptr);
  // TearDown reads and shuts down a handler, so a new one takes the place of the one removed
  // above.
  handler = new app::CameraHandler();
  kv::SubsystemRegistry::RegisterSubsystem(handler);
}

}  // namespace
