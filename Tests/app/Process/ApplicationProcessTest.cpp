// The main-thread process: frames stepped by the main thread, suspended from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Process/InterprocessCmd_AttachUI.h"
#include "app/Process/MainThreadCall.h"
#include "tests/Support/LogCapture.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/XWinMain.h"
#include "app/Process/hrxApplication.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "tests/app/Process/PublishedEventManager.h"
#include "platform/System/Thread.h"
#include "tests/Support/TempHome.h"

namespace {

using namespace std::chrono_literals;

class FrameCountingApplication : public hrxApplication {
 public:
  void Tick() override {
    hrxApplication::Tick();
    ++frames;
  }
  std::atomic<int> frames{0};
};

class ApplicationProcessTest : public test::TempHomeTest {
 protected:
  PublishedEventManager events;
};

TEST_F(ApplicationProcessTest, TheApplicationStandsForTheThreadThatConstructedIt) {
  FrameCountingApplication application;
  EXPECT_EQ(application.GetThreadId(), platform::CurrentThreadId());
  EXPECT_TRUE(application.SetAffinityMask(~uint64_t{0}));
  EXPECT_EQ(application.GetState() & hrxProcess::kStarted, 0u);  // never started
  // The main thread cannot suspend itself.
  EXPECT_EQ(application.Suspend(hrxProcess::kInfinite), platform::WaitResult::TimedOut);
}

TEST_F(ApplicationProcessTest, WhileSuspendedNoFrameTicksAndAfterResumeTheNextFrameTicks) {
  FrameCountingApplication application;
  std::atomic<bool> done{false};
  std::atomic<int> framesWhileSuspended{-1};
  std::atomic<int> suspendResult{-1};
  std::thread logic([&] {
    while (application.frames < 3) std::this_thread::sleep_for(1ms);
    suspendResult = static_cast<int>(application.Suspend(hrxProcess::kInfinite));
    const int parkedAt = application.frames;
    std::this_thread::sleep_for(30ms);
    framesWhileSuspended = application.frames - parkedAt;
    application.Resume();
    const int resumedAt = application.frames;
    while (application.frames < resumedAt + 3) std::this_thread::sleep_for(1ms);
    done = true;
  });
  while (!done) application.Step();  // the main loop: one step per frame
  logic.join();
  EXPECT_EQ(suspendResult.load(), static_cast<int>(platform::WaitResult::Signalled));
  EXPECT_EQ(framesWhileSuspended.load(), 0);
}

// Once the main loop has ended (its commands closed) the main thread never parks again: a park
// asked for while it ends gives up instead of waiting for good (the shutdown joins the asking
// thread), one asked later is refused at once, and no request is left behind.
TEST_F(ApplicationProcessTest, AParkAskedOfAMainLoopThatEndsGivesUp) {
  FrameCountingApplication application;
  std::atomic<int> waiting{-1};
  std::thread logic([&] { waiting = static_cast<int>(application.Suspend(hrxProcess::kInfinite)); });
  while ((application.GetState() & hrxProcess::kSuspendRequested) == 0) std::this_thread::sleep_for(1ms);
  application.CloseCommands();
  logic.join();
  EXPECT_EQ(waiting.load(), static_cast<int>(platform::WaitResult::TimedOut));
  int later = -1;
  std::thread([&] { later = static_cast<int>(application.Suspend(hrxProcess::kInfinite)); }).join();
  EXPECT_EQ(later, static_cast<int>(platform::WaitResult::TimedOut));
  bool parked = true;
  std::thread([&] { parked = application.ParkMainThread("test"); }).join();
  EXPECT_FALSE(parked);
  EXPECT_EQ(application.GetState() & hrxProcess::kSuspendRequested, 0u);
  const int frames = application.frames;
  application.Step();
  EXPECT_EQ(application.frames, frames + 1) << "a step after the end does not park";
}

TEST_F(ApplicationProcessTest, CommandsPostedToTheMainThreadRunAtItsNextFrame) {
  FrameCountingApplication application;
  struct Note : hrxInterprocessCmd {
    explicit Note(std::atomic<uint64_t>& ranOn) : ranOn(ranOn) {}
    void Run(hrxProcess&) override { ranOn = platform::CurrentThreadId(); }
    std::atomic<uint64_t>& ranOn;
  };
  std::atomic<uint64_t> ranOn{0};
  std::thread([&] { application.PostCommand(std::make_unique<Note>(ranOn)); }).join();
  EXPECT_EQ(ranOn.load(), 0u);
  application.Step();
  EXPECT_EQ(ranOn.load(), platform::CurrentThreadId());
}

// Work the logic has done on the main thread (app::RunOnMainThread): on the main thread itself at
// once; from another thread at the main thread's next frame, the caller waiting for it; once the
// main process closed its commands (its loop over), dropped, and the caller goes on without it.
TEST_F(ApplicationProcessTest, WorkForTheMainThreadRunsThereWhileTheCallerWaits) {
  FrameCountingApplication application;
  EXPECT_EQ(app::CallOnMainThread<uint64_t>([] { return platform::CurrentThreadId(); }), platform::CurrentThreadId());
  std::atomic<bool> done{false};
  uint64_t ranOn = 0;
  int32_t answer = 0;
  std::thread logic([&] {
    answer = app::CallOnMainThread<int32_t>([&ranOn] {
      ranOn = platform::CurrentThreadId();
      return 42;
    });
    done = true;
  });
  const int framesBefore = application.frames;
  while (!done) application.Step();
  logic.join();
  EXPECT_EQ(ranOn, platform::CurrentThreadId());
  EXPECT_EQ(answer, 42);
  EXPECT_GE(application.frames - framesBefore, 1);

  application.CloseCommands();
  bool ran = true;
  bool touched = false;
  std::thread([&] { ran = app::RunOnMainThread([&touched] { touched = true; }); }).join();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(touched);
}

// The main process's events are delivered inside its Tick, where it first waits for the logic's
// turn at a fixed frame rate: none before Tick begins, each once.
TEST_F(ApplicationProcessTest, AFramesEventsAreDeliveredInsideItsTickOnce) {
  struct Listener {
    int delivered = 0;
    void On() { ++delivered; }
  } listener;
  struct Application : hrxApplication {
    void Tick() override {
      deliveredBefore = listener->delivered;
      hrxApplication::Tick();
    }
    Listener* listener = nullptr;
    int deliveredBefore = -1;
  } application;
  application.listener = &listener;
  const int32_t owner = events.RegisterEventer(&listener, u"Listener");
  const int32_t event = events.AddListener(u"Listener.Ping", owner, &listener, &Listener::On, application.GetQueueId());
  events.PostEvent(event, owner, nullptr, 0);
  application.Step();
  EXPECT_EQ(application.deliveredBefore, 0) << "an event delivered before the frame's Tick";
  EXPECT_EQ(listener.delivered, 1);
  application.Step();
  EXPECT_EQ(listener.delivered, 1);
}

// A root window that records the thread children are added on.
struct AttachingRoot : kv::XWinMain {
  AttachingRoot() : kv::XWinMain(0) {}
  void AddChild(kv::XWin* child) override {
    thread = platform::CurrentThreadId();
    ++count;
    kv::XWinMain::AddChild(child);
  }
  uint64_t thread = 0;
  int count = 0;
};

TEST_F(ApplicationProcessTest, AWindowPostedForAttachingJoinsTheTreeAtTheMainThreadsNextFrame) {
  FrameCountingApplication application;
  auto* root = new AttachingRoot();
  ASSERT_EQ(kv::XWinMain::GetRoot(), root);
  auto* parent = new kv::XWin(root, u"parent");
  ASSERT_EQ(root->count, 1);
  // Windows are made on the main thread; another thread (the logic) may post their attaching.
  kv::XWin* window = new kv::XWin(nullptr, u"hud");
  kv::XWin* lone = new kv::XWin(nullptr, u"lone");
  std::thread([&] {
    PostAttachUI(window, parent);
    PostAttachUI(lone, nullptr);
    PostAttachUI(window, nullptr);  // in the tree by then: stays where it is
  }).join();
  EXPECT_EQ(window->GetParent(), nullptr);
  test::LogCapture log;
  application.Step();
  EXPECT_EQ(window->GetParent(), parent);
  EXPECT_EQ(lone->GetParent(), root);
  EXPECT_EQ(root->count, 2);
  EXPECT_EQ(root->thread, platform::CurrentThreadId());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"is in the tree already"), std::u16string::npos);

  // A window destroyed before its attach ran is not touched.
  auto* gone = new kv::XWin();
  PostAttachUI(gone, nullptr);
  gone->Destroy();
  application.Step();
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[1].find(u"or its parent is gone"), std::u16string::npos);
  const int32_t windowId = window->GetId();
  root->Destroy();
  EXPECT_EQ(kv::XWinMain::GetRoot(), nullptr);
  EXPECT_EQ(kv::XWin::FindById(windowId), nullptr) << "the tree went with its root";

  auto* late = new kv::XWin();
  PostAttachUI(late, nullptr);  // no window tree: logged, nothing else
  application.Step();
  EXPECT_EQ(log.Lines().back(), u"ERROR: InterprocessCmd_AttachUI::Run: there is no window tree to attach to");
  late->Destroy();
}

TEST_F(ApplicationProcessTest, WindowsHandedOverForDeletionGoAtTheMainThreadsNextFrameAfterTheirAttach) {
  FrameCountingApplication application;
  auto* root = new AttachingRoot();
  auto* attached = new kv::XWin();  // an attach still waits for it
  auto* lone = new kv::XWin();
  auto* parent = new kv::XWin();
  auto* inTree = new kv::XWin(parent);
  const std::vector<int32_t> ids = {attached->GetId(), lone->GetId(), inTree->GetId(), 999999};
  std::thread([&] {
    PostAttachUI(attached, nullptr);
    PostDestroyDetachedUI(ids);
  }).join();
  EXPECT_NE(kv::XWin::FindById(ids[1]), nullptr) << "nothing is deleted off the main thread";
  application.Step();
  EXPECT_EQ(kv::XWin::FindById(ids[0]), attached) << "the attach ran first: the window is in the tree";
  EXPECT_EQ(attached->GetParent(), root);
  EXPECT_EQ(kv::XWin::FindById(ids[1]), nullptr);
  EXPECT_EQ(kv::XWin::FindById(ids[2]), inTree) << "a window in the tree belongs to the tree";
  parent->Destroy();
  root->Destroy();
}

TEST_F(ApplicationProcessTest, WithoutAnApplicationWindowsHandedOverForDeletionGoAtOnce) {
  auto* lone = new kv::XWin();
  const int32_t id = lone->GetId();
  PostDestroyDetachedUI({id});
  EXPECT_EQ(kv::XWin::FindById(id), nullptr);
}

}  // namespace
