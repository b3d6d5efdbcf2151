// The main-thread process: frames stepped by the main thread, suspended from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Process/InterprocessCmd_AttachUI.h"
#include "tests/Support/LogCapture.h"
#include "zorez/XWin/GuiRootWindow.h"
#include "zorez/XWin/XWin.h"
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

// A root window that records the windows attached to the tree.
struct AttachingRoot : kv::GuiRootWindow {
  void Refresh() override {}
  void OnDraw() override {}
  void AttachChild(kv::XWin* w, kv::XWin* p) override {
    window = w;
    parent = p;
    thread = platform::CurrentThreadId();
    ++count;
  }
  kv::XWin* window = nullptr;
  kv::XWin* parent = nullptr;
  uint64_t thread = 0;
  int count = 0;
};

TEST_F(ApplicationProcessTest, AWindowPostedForAttachingJoinsTheTreeAtTheMainThreadsNextFrame) {
  FrameCountingApplication application;
  // The window tree is not built here; the test only follows the pointers (never dereferenced).
  int windowObject = 0, parentObject = 0;
  auto* window = reinterpret_cast<kv::XWin*>(&windowObject);
  auto* parent = reinterpret_cast<kv::XWin*>(&parentObject);
  auto root = std::make_unique<AttachingRoot>();
  ASSERT_EQ(kv::GuiRootWindow::Root(), root.get());
  std::thread([&] {
    PostAttachUI(window, parent);
    PostAttachUI(window, nullptr);
  }).join();
  EXPECT_EQ(root->count, 0);
  application.Step();
  EXPECT_EQ(root->count, 2);
  EXPECT_EQ(root->window, window);
  EXPECT_EQ(root->parent, nullptr);  // the later one: the root window
  EXPECT_EQ(root->thread, platform::CurrentThreadId());
  root.reset();
  EXPECT_EQ(kv::GuiRootWindow::Root(), nullptr);

  test::LogCapture log;
  PostAttachUI(window, parent);  // no window tree: logged, nothing else
  application.Step();
  EXPECT_EQ(log.Lines(),
            std::vector<std::u16string>{u"ERROR: InterprocessCmd_AttachUI::Run: there is no window tree to attach to"});
}

TEST_F(ApplicationProcessTest, WindowsHandedOverForDeletionGoAtTheMainThreadsNextFrameAfterTheirAttach) {
  FrameCountingApplication application;
  auto root = std::make_unique<AttachingRoot>();
  auto* pending = new kv::XWin();  // an attach still waits for it
  auto* lone = new kv::XWin();
  auto* inTree = new kv::XWin();
  auto* parent = new kv::XWin();
  parent->AddChild(std::unique_ptr<kv::XWin>(inTree));
  const std::vector<int32_t> ids = {pending->GetId(), lone->GetId(), inTree->GetId(), 999999};
  std::thread([&] {
    PostAttachUI(pending, nullptr);
    PostDestroyDetachedUI(ids);
  }).join();
  EXPECT_NE(kv::XWin::FindById(ids[0]), nullptr) << "nothing is deleted off the main thread";
  EXPECT_NE(kv::XWin::FindById(ids[1]), nullptr);
  application.Step();
  EXPECT_EQ(root->window, pending) << "the attach ran first, with a live window";
  EXPECT_EQ(kv::XWin::FindById(ids[0]), nullptr);
  EXPECT_EQ(kv::XWin::FindById(ids[1]), nullptr);
  EXPECT_EQ(kv::XWin::FindById(ids[2]), inTree) << "a window in the tree belongs to the tree";
  parent->Destroy();
}

TEST_F(ApplicationProcessTest, WithoutAnApplicationWindowsHandedOverForDeletionGoAtOnce) {
  auto* lone = new kv::XWin();
  const int32_t id = lone->GetId();
  PostDestroyDetachedUI({id});
  EXPECT_EQ(kv::XWin::FindById(id), nullptr);
}

}  // namespace
