// Engine event handlers: the pending list before the engine exists, delivery in registration
// order, and handlers that change the list while they hear an event.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvEngineInitParams.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Facade/FacadeReset.h"

namespace {

constexpr int32_t kEvent = 99;

// Every handler writes its name into one shared journal, then runs its action.
std::vector<std::string> g_journal;

struct Named : crvEventHandler {
  explicit Named(std::string name) : name(std::move(name)) {}
  void handleEvent(int32_t code, int32_t, void*) override {
    g_journal.push_back(name + ":" + std::to_string(code));
    if (action) action();
  }
  std::string name;
  std::function<void()> action;
};

class EngineEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    g_journal.clear();
  }
  void TearDown() override {
    test::ResetEngineFacade();
    g_journal.clear();
  }
};

TEST_F(EngineEventsTest, PendingHandlersComeFirstInTheirOrderAndOneDestroyedBeforeIsNeverCalled) {
  // Handlers of other engine parts may already wait (the landscape's message provider, made by a
  // post without an engine): this test counts its own.
  const size_t waiting = crv::PendingEventHandlerCount();
  Named first("first");
  auto gone = std::make_unique<Named>("gone");
  Named second("second");
  EXPECT_EQ(crv::PendingEventHandlerCount(), waiting + 3);
  gone.reset();
  corvidEngCreateMain();
  EXPECT_EQ(crv::PendingEventHandlerCount(), 0u);
  Named later("later");
  corvidEngInvokeEvent(kEvent, 0, nullptr);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"first:99", "second:99", "later:99"}));
}

TEST_F(EngineEventsTest, AHandlerMadeBeforeTheEngineHearsTheLuaStateOfTheLaterStart) {
  Named early("early");
  corvidEngCreateMain();
  ASSERT_TRUE(corvidEngInit(crvEngineInitParams()));
  // The Lua state is announced (17) before the engine's start (21); between them the renderer's
  // start switches the clouds off (18) and the shadows start off (10).
  EXPECT_EQ(g_journal, (std::vector<std::string>{"early:17", "early:18", "early:10", "early:21"}));
}

TEST_F(EngineEventsTest, WithoutAnEngineAnEventIsReportedAndReachesNoOne) {
  test::EngineLogCapture log;
  Named waiting("waiting");
  corvidEngInvokeEvent(kEvent, 0, nullptr);
  EXPECT_TRUE(g_journal.empty());
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{
                             u"enginePtr&&\"NULL poiner for \"\"invokeEvent(cur_event, sub_command, pUserData)\"\" \""});
}

TEST_F(EngineEventsTest, TheSubCommandAndUserDataArriveUnchanged) {
  struct Seen : crvEventHandler {
    void handleEvent(int32_t code, int32_t subCommand, void* userData) override {
      seen = {code, subCommand};
      data = userData;
    }
    std::vector<int32_t> seen;
    void* data = nullptr;
  };
  corvidEngCreateMain();
  Seen handler;
  int payload = 0;
  corvidEngInvokeEvent(16, 0x1E, &payload);
  EXPECT_EQ(handler.seen, (std::vector<int32_t>{16, 0x1E}));
  EXPECT_EQ(handler.data, &payload);
}

TEST_F(EngineEventsTest, HandlersThatDeleteThemselvesOrTheNextOrMakeOneKeepTheWalkSafe) {
  corvidEngCreateMain();
  auto* self = new Named("self");
  self->action = [self] { delete self; };
  Named deleter("deleter");
  auto* next = new Named("next");
  deleter.action = [&next] {
    delete next;
    next = nullptr;
  };
  std::unique_ptr<Named> made;
  Named maker("maker");
  maker.action = [&made] {
    if (!made) made = std::make_unique<Named>("made");
  };
  Named last("last");

  corvidEngInvokeEvent(1, 0, nullptr);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"self:1", "deleter:1", "maker:1", "last:1"}));
  g_journal.clear();
  corvidEngInvokeEvent(2, 0, nullptr);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"deleter:2", "maker:2", "last:2", "made:2"}));
}

TEST_F(EngineEventsTest, AHandlerThatShutsTheEngineDownEndsTheDelivery) {
  corvidEngCreateMain();
  Named stopper("stopper");
  stopper.action = [] { corvidEngCleanUpScene2(); };
  Named after("after");
  corvidEngInvokeEvent(4, 0, nullptr);
  // Everyone hears the clean-up (13, 14; the stopper's second shut-down is the same one), and the
  // frame event reaches no one after the stopper.
  EXPECT_EQ(g_journal,
            (std::vector<std::string>{"stopper:4", "stopper:13", "after:13", "stopper:14", "after:14"}));
  EXPECT_FALSE(corvidEngIsCreated());
  // The handlers of the main object that went away hear nothing of the next one.
  corvidEngCreateMain();
  g_journal.clear();
  corvidEngInvokeEvent(4, 0, nullptr);
  EXPECT_TRUE(g_journal.empty());
}

TEST_F(EngineEventsTest, AHandlerRaisingAnEventInsideAnotherOneIsHeardByAll) {
  corvidEngCreateMain();
  Named outer("outer");
  outer.action = [] {
    static bool nested = false;
    if (nested) return;
    nested = true;
    corvidEngInvokeEvent(7, 0, nullptr);
    nested = false;
  };
  Named inner("inner");
  corvidEngInvokeEvent(6, 0, nullptr);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"outer:6", "outer:7", "inner:7", "inner:6"}));
}

TEST_F(EngineEventsTest, WithAnEmptyHandlerListAnEventDoesNothing) {
  test::EngineLogCapture log;
  corvidEngCreateMain();
  corvidEngInvokeEvent(kEvent, 0, nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
