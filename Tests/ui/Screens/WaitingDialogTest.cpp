// The waiting dialog over a page, built from the sample's screen file: the Cancel button shown and
// bound only when the step may be cancelled, the tree started on the first frame and polled once a
// frame, the outcome posted once with the window's name, the click that cancels from inside its
// handling, the page destroyed under a running tree, and screen files without a usable button.
// The sanitizer build sees any touch of the window after it destroyed itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "online/Online/gsJob.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"

namespace {

using kv::XWin;
using kv::kvString;

// What a test job lived through.
struct JobTrace {
  int starts = 0;
  int polls = 0;
  int aborts = 0;
  std::vector<bool> ends;  // OnFinish results, in order
  // Set by the job's destructor. The trace lives outside the job, so a test can still read it
  // after the window has deleted the tree.
  bool deleted = false;
};

// A job that ends on its n-th poll (0: never), failed when asked.
class TraceJob : public gs::Job {
 public:
  TraceJob(JobTrace& trace, int endPoll, bool fails) : m_trace(trace), m_endPoll(endPoll), m_fails(fails) {}
  ~TraceJob() override { m_trace.deleted = true; }
  // The processor asks both on every poll, IsFinished first.
  bool IsFinished() override {
    // Only this call counts a poll, so IsFailed, asked next, sees the number already raised. With
    // endPoll 2 and fails set, the second poll raises the count to 2, answers false here, and
    // IsFailed then answers true.
    ++m_trace.polls;
    return !m_fails && Ended(m_trace.polls);
  }
  bool IsFailed() override { return m_fails && Ended(m_trace.polls); }
  void Abort() override { ++m_trace.aborts; }
  void Start() override { ++m_trace.starts; }
  void OnFinish(bool success) override { m_trace.ends.push_back(success); }

 private:
  // The comparison is >= so that an ended job stays ended if it is asked again; an endPoll of 0
  // keeps it running whatever the count.
  bool Ended(int polls) const { return m_endPoll > 0 && polls >= m_endPoll; }
  // Held by reference and written even from the destructor, so the trace must outlive the job.
  JobTrace& m_trace;
  int m_endPoll;
  bool m_fails;
};

// The page that started the step: its listener hears the outcome event.
struct Caller : kv::kvEventer {
  void Heard() {
    // The current event is read while its handler runs. Both lists grow by one for each event, so
    // the same index in outcomes and senders means the same event.
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    outcomes.emplace_back(event->payload, event->size);
    senders.push_back(event->sender);
  }
  std::vector<kv::kvDataStorage> outcomes;
  std::vector<int32_t> senders;
};

class WaitingDialogTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    // The temporary home is entered before the GUI fixture starts and left after it has stopped.
    m_home.Enter();
    GuiFixture::SetUp();
    services.now = 100.0f;  // long after any click
    MountData(FIELDRUN_SAMPLE_DATA);
    kv::UICreator::OpenLua(m_machine.GetState());
    m_scripts.machine = &m_machine;
    m_scripts.now = services.now;
    // Takes the place of the fixture's own services, so TearDown puts those back before the base
    // class tears down.
    kv::XWinServices::Install(&m_scripts);
    root->SetSize(640, 480);
    kv::UICreator::Instance();
    caller.SetName(&caller, kvString(u"WaitingTestPage"));
    // The returned id is what the dialog gets as its outcome event. Ids from 0 up are valid, which
    // leaves -1 to mean "no event" in the tests.
    finishedEvent = kv::kvEventManager::Instance()->AddListener(kvString(u"WaitingTestPage.CreateStageFinished"),
                                                                 caller.GetEventerId(), &caller, &Caller::Heard, 0);
    ASSERT_GE(finishedEvent, 0);
    page = Win(u"page", {0, 0, 640, 480});
  }
  void TearDown() override {
    caller.Unregister();
    kv::XWinServices::Install(&services);
    m_resources->SetInstance(nullptr);
    GuiFixture::TearDown();
    m_home.Leave();
  }

  // A screen file of the test's own in place of the sample's.
  void UseScreenFile(const std::string& lua) {
    const std::filesystem::path folder = m_home.InHome("data/GUI/Outgame/Multiplayer");
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the folder is mounted.
    std::ofstream(folder / "UIWaiting.lua") << lua;
    MountData(m_home.InHome("data"));
  }
  void MountData(const std::string& folder) {
    // The old manager stops being the current instance here, because the assignment below destroys
    // it. A failed ASSERT further down leaves only this function, and the calling test goes on.
    if (m_resources) m_resources->SetInstance(nullptr);
    m_resources = std::make_unique<kv::kvResourceManager>();
    ASSERT_TRUE(m_resources->CreateProviders());
    ASSERT_TRUE(m_resources->AddMount(u"data", u"file", kvString::FromUtf8(folder)));
    m_resources->SetInstance(m_resources.get());
  }

  // The parameter hides the fixture's root window: here root is the job tree, and null is allowed.
  // The id is kept because the window may destroy itself, after which the returned pointer must
  // not be used.
  UIWaiting* Make(gs::Job* root, bool cancellable, int32_t event) {
    auto* waiting = new UIWaiting(page, kvString(u"CreateStage"), root, cancellable, event);
    waitingId = waiting->GetId();
    return waiting;
  }
  bool Alive() const { return XWin::FindById(waitingId) != nullptr; }
  // The window is run first and the queue second, so an outcome posted during a frame is heard
  // before that same frame ends.
  void Frame() {
    root->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // Looked up afresh on each call through waitingId, so it follows the latest Make. It gives null
  // both when the window is gone and when it has no such child.
  XWin* Cancel() const {
    XWin* waiting = XWin::FindById(waitingId);
    return waiting != nullptr ? waiting->FindChildByName(kvString(UIWaiting::kCancelButton), false) : nullptr;
  }
  void Click(XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
  }
  // The one outcome heard: name, success, canceled.
  std::string Outcome() const {
    // Anything but exactly one outcome gives a text such as "heard 0" or "heard 2", which matches
    // no expected value and shows the count in the failure. A field missing from the event reads
    // as -1.
    if (caller.outcomes.size() != 1) return "heard " + std::to_string(caller.outcomes.size());
    const kv::kvDataStorage& o = caller.outcomes.front();
    return o.Get(u"name").ToUtf8() + " " + std::to_string(o.GetInt(u"success", -1)) + " " +
           std::to_string(o.GetInt(u"canceled", -1));
  }

  Caller caller;
  int32_t finishedEvent = -1;
  int32_t waitingId = -1;
  test::TestWin* page = nullptr;
  // A member, not a local of the test, so jobs still alive when the fixture tears down have
  // somewhere valid to report.
  JobTrace trace;

 private:
  // A googletest fixture used as a plain member: the empty TestBody makes it instantiable, and
  // Enter and Leave open its protected SetUp and TearDown to the outer fixture.
  struct Home : test::TempHomeTest {
    void TestBody() override {}
    void Enter() { SetUp(); }
    void Leave() { TearDown(); }
    using TempHomeTest::InHome;
  };
  Home m_home;
  test::ScriptedGuiServices m_scripts;
  std::unique_ptr<kv::kvResourceManager> m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

TEST_F(WaitingDialogTest, TheTreeStartsOnTheFirstFrameAndItsEndIsPostedOnceAsTheWindowGoes) {
  struct Case {
    const char* what;
    int endPoll;
    bool fails;
    std::string outcome;
    // Equal to endPoll in each case, because the frame that starts the job also polls it for the
    // first time.
    int frames;
  } cases[] = {
      {"finished at once", 1, false, "CreateStage 1 0", 1},
      {"finished on the third poll", 3, false, "CreateStage 1 0", 3},
      {"failed on the second poll", 2, true, "CreateStage 0 0", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trace = {};
    caller.outcomes.clear();
    caller.senders.clear();
    UIWaiting* waiting = Make(new TraceJob(trace, c.endPoll, c.fails), true, finishedEvent);
    // Read now, since the window no longer exists when the sender is compared.
    const int32_t eventer = waiting->GetEventerId();
    EXPECT_EQ(trace.starts, 0) << "the job starts on the first frame, not at construction";
    int frames = 0;
    // The limit of 10 turns a window that never closes into a failed check, not an endless loop.
    while (Alive() && frames < 10) {
      Frame();
      ++frames;
      EXPECT_EQ(trace.polls, frames) << "one poll a frame";
    }
    EXPECT_FALSE(Alive());
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(trace.starts, 1);
    EXPECT_EQ(trace.ends, std::vector<bool>{!c.fails});
    EXPECT_TRUE(trace.deleted);
    EXPECT_EQ(Outcome(), c.outcome);
    ASSERT_EQ(caller.senders.size(), 1u);
    EXPECT_EQ(caller.senders[0], eventer) << "the window's eventer sends it";
  }
}

TEST_F(WaitingDialogTest, WithoutARootOrAnEventTheWindowEndsOnItsFirstFrame) {
  // A missing tree counts as a success, hence "1 0" below.
  Make(nullptr, true, finishedEvent);
  Frame();
  EXPECT_FALSE(Alive());
  EXPECT_EQ(Outcome(), "CreateStage 1 0");

  caller.outcomes.clear();
  Make(new TraceJob(trace, 2, false), false, -1);
  Frame();
  Frame();
  EXPECT_FALSE(Alive()) << "a step nobody hears still runs to its end";
  EXPECT_EQ(trace.ends, std::vector<bool>{true});
  EXPECT_TRUE(caller.outcomes.empty());
}

TEST_F(WaitingDialogTest, TheCancelButtonShowsAndWorksOnlyWhenTheStepMayBeCancelled) {
  // With endPoll 0 the job never ends by itself, so nothing but a cancel or a Destroy can close
  // this window.
  UIWaiting* fixed = Make(new TraceJob(trace, 0, false), false, finishedEvent);
  EXPECT_EQ(fixed->GetCursorId(), UIWaiting::kCursorId);
  ASSERT_NE(Cancel(), nullptr);
  EXPECT_EQ(Cancel()->GetCursorId(), UIWaiting::kCursorId) << "the busy cursor on every child";
  EXPECT_EQ(Cancel()->GetFlags() & XWin::kVisible, 0u);
  Frame();
  Cancel()->ModifyFlags(XWin::kVisible, 0);  // shown by force, the button still cancels nothing
  Click(Cancel());
  Frame();
  EXPECT_TRUE(Alive());
  EXPECT_FALSE(fixed->IsCanceled());
  EXPECT_EQ(trace.aborts, 0);
  EXPECT_TRUE(caller.outcomes.empty());
  fixed->Destroy();

  // A trace of its own keeps these counts apart from those of the first dialog's job.
  JobTrace second;
  UIWaiting* cancellable = Make(new TraceJob(second, 0, false), true, finishedEvent);
  ASSERT_NE(Cancel(), nullptr);
  EXPECT_NE(Cancel()->GetFlags() & XWin::kVisible, 0u);
  // Its job reports into `second`, which lives only in this test: the window and its job go first
  // (left to the fixture's tear-down, the aborted job wrote into a finished stack frame).
  cancellable->Destroy();
}

TEST_F(WaitingDialogTest, CancelEndsTheTreeAndTheWindowFromInsideTheClick) {
  // A queue root is aborted as a container; a plain root is told it failed.
  for (const bool queued : {true, false}) {
    SCOPED_TRACE(queued ? "a queue" : "a plain job");
    trace = {};
    caller.outcomes.clear();
    gs::Job* job = new TraceJob(trace, 0, false);
    gs::Job* root = job;
    // What AddJob returns serves as the root, so the traced job sits one level below what the
    // dialog holds.
    if (queued) root = (new gs::JobQueue())->AddJob(job);
    Make(root, true, finishedEvent);
    // Two frames make sure that the tree is started and running when the click comes.
    Frame();
    Frame();
    ASSERT_TRUE(Alive());
    XWin* button = Cancel();
    ASSERT_NE(button, nullptr);
    // A copy, so the mouse calls below do not read from the button. After the release the button
    // is gone and its pointer dangles.
    const kv::XRect r = button->GetRect();
    MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Press((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Release((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_FALSE(Alive()) << "gone within the click's handling";
    EXPECT_TRUE(trace.deleted);
    EXPECT_EQ(trace.aborts, queued ? 1 : 0);
    EXPECT_EQ(trace.ends, std::vector<bool>{false});
    // The click only posts the event. Working the queue without running the windows shows that the
    // post came from the click and not from a later frame.
    kv::kvEventManager::Instance()->ProcessQueue(0);
    EXPECT_EQ(Outcome(), "CreateStage 0 1");
    Frame();
    EXPECT_EQ(caller.outcomes.size(), 1u);
  }
}

TEST_F(WaitingDialogTest, ACancelBeforeTheFirstFrameStillEndsTheWindowAsCancelled) {
  UIWaiting* waiting = Make(new TraceJob(trace, 0, false), true, finishedEvent);
  // Calls the handler directly, since no frame has run yet. The pointer must not be used after
  // this line.
  waiting->OnCancelClicked();
  EXPECT_FALSE(Alive());
  EXPECT_EQ(trace.starts, 0);
  EXPECT_TRUE(trace.ends.empty()) << "a job never started is not told";
  EXPECT_TRUE(trace.deleted);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(Outcome(), "CreateStage 0 1");
}

TEST_F(WaitingDialogTest, APageDestroyedUnderARunningTreeAbortsItSilently) {
  Make(new TraceJob(trace, 0, false), true, finishedEvent);
  Frame();
  // The dialog is a child of the page and goes with it, unlike a cancel, which posts an outcome.
  page->Destroy();
  page = nullptr;
  // Works the queue as well, so an event posted during the destruction would be heard and fail the
  // check below.
  Frame();
  EXPECT_FALSE(Alive());
  EXPECT_EQ(trace.ends, std::vector<bool>{false}) << "what the job started is undone";
  EXPECT_TRUE(trace.deleted);
  EXPECT_TRUE(caller.outcomes.empty());

  // Before its first frame the tree is dropped untold.
  JobTrace early;
  // The first page is gone and Make parents the dialog to this member, so a new one is needed.
  page = Win(u"page", {0, 0, 640, 480});
  Make(new TraceJob(early, 0, false), true, finishedEvent);
  page->Destroy();
  page = nullptr;
  EXPECT_TRUE(early.deleted);
  EXPECT_TRUE(early.ends.empty());
  Frame();
  EXPECT_TRUE(caller.outcomes.empty());
}

TEST_F(WaitingDialogTest, AScreenFileWithoutAUsableButtonStillRunsTheStep) {
  struct Case {
    const char* what;
    const char* lua;
    // How many "control not found" lines the case should log. A Label named btnCancel is found, so
    // it logs none and the window still counts as created.
    int records;
  } cases[] = {
      {"no button", "function InitUI(w) InitObject(w, { child_align = 'client' }) end", 1},
      {"not a button",
       "function InitUI(w) InitObject(w, { child_align = 'client' }) "
       "local b = CreateUI(w, 'Label', 'btnCancel') InitObject(b, { left = 0, top = 0, width = 50, height = 20 }) end",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trace = {};
    caller.outcomes.clear();
    UseScreenFile(c.lua);
    // Capturing starts before the dialog is built, so a record written by the constructor is
    // counted too.
    test::LogCapture log;
    UIWaiting* waiting = Make(new TraceJob(trace, 3, false), true, finishedEvent);
    EXPECT_EQ(waiting->IsCreated(), c.records == 0);
    Frame();
    // Drawing between the frames gives the drawing path a chance to repeat the record as well.
    root->DrawAsChild();
    Frame();
    root->DrawAsChild();
    int records = 0;
    for (const std::u16string& line : log.Lines())
      if (line.find(u"UIInit: control not found - btnCancel") != std::u16string::npos) ++records;
    EXPECT_EQ(records, c.records) << "one record, not one a frame";
    // The third poll, on which the job ends; the two frames above made the first two.
    Frame();
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Outcome(), "CreateStage 1 0");
  }
}

}  // namespace
