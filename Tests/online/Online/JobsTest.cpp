// Job trees: which child starts in which poll, who is told its end with which result and how
// often, what an abort before and after the start does, and a processor's restart. Every job of a
// tree writes its calls into one log, which is compared whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "online/Online/gsJob.h"

namespace {

using Log = std::vector<std::string>;

// Scripted, Logged and Processor all spell an end notice through this, so the expected logs need
// one form only: Told("A", false) gives "A.OnFinish(false)".
std::string Told(const std::string& name, bool success) {
  return name + ".OnFinish(" + (success ? "true" : "false") + ")";
}

// A job answering a script of (finished, failed) per poll; the last answer holds afterwards, no
// answers mean running for ever.
class Scripted : public gs::Job {
 public:
  struct Answer {
    bool finished;
    bool failed;
  };
  Scripted(Log& log, std::string name, std::vector<Answer> answers)
      : m_log(log), m_name(std::move(name)), m_answers(std::move(answers)) {}
  // Logging the deletion makes ownership visible: a leaked job lacks its line and one deleted
  // twice would show it again. The log is held by reference and must therefore outlive the job.
  ~Scripted() override { m_log.push_back(m_name + ".deleted"); }

  void Start() override { m_log.push_back(m_name + ".Start"); }
  bool IsFinished() override {
    m_log.push_back(m_name + ".IsFinished");
    return Current().finished;
  }
  // The script moves on here, so IsFinished and IsFailed of one poll read the same answer. A
  // second IsFailed call within a poll would skip an answer.
  bool IsFailed() override {
    m_log.push_back(m_name + ".IsFailed");
    const bool failed = Current().failed;
    ++m_polls;  // asked last in every poll
    return failed;
  }
  // Only logs and does not end the job, so an OnFinish(false) after it in an expected log was sent
  // by the job's owner.
  void Abort() override { m_log.push_back(m_name + ".Abort"); }
  void OnFinish(bool success) override { m_log.push_back(Told(m_name, success)); }

 private:
  // With {kRunning, kDone} the first poll reads running, the second done, and later ones stay at
  // done. The empty check has to come first, because size() - 1 would wrap around.
  Answer Current() const {
    if (m_answers.empty()) return {false, false};
    return m_answers[m_polls < m_answers.size() ? m_polls : m_answers.size() - 1];
  }

  Log& m_log;
  std::string m_name;
  std::vector<Answer> m_answers;
  size_t m_polls = 0;
};

// A container that logs its end notices, its abort and its deletion (before its children's).
template <class Base>
class Logged : public Base {
 public:
  Logged(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  // A derived destructor's body runs before its base's, which is why the container's line precedes
  // those of the children that Base deletes.
  ~Logged() override { m_log.push_back(m_name + ".deleted"); }
  void OnFinish(bool success) override {
    // Logged before the call to Base, which may pass the notice on, so the children's lines follow
    // their container's.
    m_log.push_back(Told(m_name, success));
    Base::OnFinish(success);
  }
  void Abort() override {
    m_log.push_back(m_name + ".Abort");
    Base::Abort();
  }

 private:
  Log& m_log;
  std::string m_name;
};
using Queue = Logged<gs::JobQueue>;
using Batch = Logged<gs::JobBatch>;

// A processor that logs the start and end of its tree, as the waiting dialog reacts to them.
class Processor : public gs::JobProcessor {
 public:
  Processor(Log& log, gs::Job* root) : gs::JobProcessor(root), m_log(log) {}
  void Start() override { m_log.push_back("P.Start"); }
  void OnFinish(bool success) override { m_log.push_back(Told("P", success)); }

  // One poll, its answer logged.
  void Poll() { m_log.push_back(std::string("poll -> ") + (IsFinished() ? "true" : "false")); }

 private:
  Log& m_log;
};

constexpr Scripted::Answer kRunning{false, false};
constexpr Scripted::Answer kDone{true, false};
// Failed without being finished: a failure ends a job by itself.
constexpr Scripted::Answer kFailed{false, true};
constexpr Scripted::Answer kDoneAndFailed{true, true};

// A case's run builds its processor locally, so whatever the processor's destruction logs is part
// of the comparison too.
struct TreeCase {
  const char* name;
  std::function<void(Log&)> run;
  Log expected;
};

// A container root logs OnFinish twice: once when it finds its own end during the poll, and once
// more when the processor ends its root. A plain root has only the processor's notice. Deletion
// follows the last notice, and the processor's own OnFinish comes after the whole tree is gone.
const TreeCase kTrees[] = {
    {"an empty queue ends with success in its first poll",
     [](Log& log) { Processor(log, new Queue(log, "Q")).Poll(); },
     {"P.Start", "Q.OnFinish(true)", "Q.OnFinish(true)", "Q.deleted", "P.OnFinish(true)", "poll -> true"}},
    {"an empty batch too",
     [](Log& log) { Processor(log, new Batch(log, "B")).Poll(); },
     {"P.Start", "B.OnFinish(true)", "B.OnFinish(true)", "B.deleted", "P.OnFinish(true)", "poll -> true"}},
    {"a processor without a root ends with success once and stays ended",
     [](Log& log) {
       Processor p(log, nullptr);
       p.Poll();
       // Adds only its answer: a processor that has ended does not report the end again.
       p.Poll();
     },
     {"P.OnFinish(true)", "poll -> true", "poll -> true"}},
    {"finished and failed in one poll counts as failed",
     [](Log& log) {
       Processor p(log, new Scripted(log, "A", {kDoneAndFailed}));
       p.Poll();
       // Asked after the root was deleted, so the processor must keep the outcome itself.
       log.push_back(p.IsFailed() ? "failed" : "succeeded");
     },
     {"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "A.OnFinish(false)", "A.deleted", "P.OnFinish(false)",
      "poll -> true", "failed"}},
    {"a queue whose second child fails: the first is told true, then false; the third never starts",
     [](Log& log) {
       auto* queue = new Queue(log, "Q");
       // The first poll leaves A running. In the second A finishes and is told true, then B starts
       // and fails at once. The queue's first false notice goes back to A, which had finished, but
       // not to B, which was told already; the second one reaches no child.
       queue->AddJob(new Scripted(log, "A", {kRunning, kDone}))
           ->AddJob(new Scripted(log, "B", {kFailed}))
           ->AddJob(new Scripted(log, "C", {kDone}));
       Processor p(log, queue);
       p.Poll();
       p.Poll();
       log.push_back(p.IsFailed() ? "failed" : "succeeded");
     },
     {"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "poll -> false",
      "A.IsFinished", "A.IsFailed", "A.OnFinish(true)", "B.Start", "B.IsFinished", "B.IsFailed", "B.OnFinish(false)",
      "Q.OnFinish(false)", "A.OnFinish(false)",
      "Q.OnFinish(false)", "Q.deleted", "A.deleted", "B.deleted", "C.deleted", "P.OnFinish(false)", "poll -> true",
      "failed"}},
    {"a queue starts its next child in the poll in which the previous one finished",
     [](Log& log) {
       auto* queue = new Queue(log, "Q");
       // Both children end within one poll. On success the queue's own notices are not passed on,
       // so A and B hear true just once each.
       queue->AddJob(new Scripted(log, "A", {kDone}))->AddJob(new Scripted(log, "B", {kDone}));
       Processor(log, queue).Poll();
     },
     {"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "A.OnFinish(true)", "B.Start", "B.IsFinished",
      "B.IsFailed", "B.OnFinish(true)", "Q.OnFinish(true)", "Q.OnFinish(true)", "Q.deleted", "A.deleted",
      "B.deleted", "P.OnFinish(true)", "poll -> true"}},
    {"a batch whose first child fails in the first poll never starts the others",
     [](Log& log) {
       auto* batch = new Batch(log, "B");
       // X and Y are deleted without a Start or an OnFinish: a batch's end is told only to
       // children that were started.
       batch->AddJob(new Scripted(log, "A", {kFailed}))
           ->AddJob(new Scripted(log, "X", {kDone}))
           ->AddJob(new Scripted(log, "Y", {kDone}));
       Processor(log, batch).Poll();
     },
     {"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "B.OnFinish(false)", "A.OnFinish(false)",
      "B.OnFinish(false)", "A.OnFinish(false)", "B.deleted", "A.deleted", "X.deleted", "Y.deleted",
      "P.OnFinish(false)", "poll -> true"}},
    {"a batch starts every child in its first poll and, told its end twice, tells them twice",
     [](Log& log) {
       auto* batch = new Batch(log, "B");
       // A is done in the first poll and is not asked again in the second, which polls X alone.
       // Unlike in a queue, A hears of its end only when the whole batch ends.
       batch->AddJob(new Scripted(log, "A", {kDone}))->AddJob(new Scripted(log, "X", {kRunning, kDone}));
       Processor p(log, batch);
       p.Poll();
       p.Poll();
     },
     {"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "X.Start", "X.IsFinished", "X.IsFailed", "poll -> false",
      "X.IsFinished", "X.IsFailed", "B.OnFinish(true)", "A.OnFinish(true)", "X.OnFinish(true)",
      "B.OnFinish(true)", "A.OnFinish(true)", "X.OnFinish(true)", "B.deleted", "A.deleted", "X.deleted",
      "P.OnFinish(true)", "poll -> true"}},
    {"a batch inside a queue is told its end by itself and by the queue, and an abort undoes both",
     [](Log& log) {
       auto* batch = new Batch(log, "B");
       batch->AddJob(new Scripted(log, "A", {kDone}));
       auto* queue = new Queue(log, "Q");
       // The batch ends in the first poll and C starts in that same poll. A therefore hears true
       // twice before the abort and false twice after it.
       queue->AddJob(batch)->AddJob(new Scripted(log, "C", {kRunning}));
       Processor p(log, queue);
       p.Poll();
       p.Abort();
     },
     {"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "B.OnFinish(true)", "A.OnFinish(true)",
      "B.OnFinish(true)", "A.OnFinish(true)", "C.Start", "C.IsFinished", "C.IsFailed", "poll -> false",
      // An abort reaches every child, also the ended batch, which aborts its own and ends again.
      "Q.Abort", "B.Abort", "A.Abort", "B.OnFinish(false)", "A.OnFinish(false)", "C.Abort", "Q.OnFinish(false)",
      "B.OnFinish(false)", "A.OnFinish(false)", "C.OnFinish(false)", "Q.deleted", "B.deleted", "A.deleted",
      "C.deleted", "P.OnFinish(false)"}},
    {"an abort before the first poll deletes the tree untold, and the processor stays ended",
     [](Log& log) {
       auto* queue = new Queue(log, "Q");
       queue->AddJob(new Scripted(log, "A", {kDone}));
       Processor p(log, queue);
       // Nothing was started, so neither the jobs nor the processor get an OnFinish. The later
       // poll answers true, and the second abort adds nothing.
       p.Abort();
       p.Poll();
       p.Abort();
     },
     {"Q.deleted", "A.deleted", "poll -> true"}},
    {"an abort after the start ends a plain root with OnFinish(false), not Abort",
     [](Log& log) {
       Processor p(log, new Scripted(log, "A", {kRunning}));
       p.Poll();
       p.Abort();
       p.Poll();
     },
     {"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "poll -> false", "A.OnFinish(false)", "A.deleted",
      "P.OnFinish(false)", "poll -> true"}},
    {"an abort after the start aborts every child of a container root, started or not",
     [](Log& log) {
       auto* queue = new Queue(log, "Q");
       // B has not started when the abort comes: it gets the Abort call but no OnFinish(false),
       // while A gets both.
       queue->AddJob(new Scripted(log, "A", {kRunning}))->AddJob(new Scripted(log, "B", {kDone}));
       Processor p(log, queue);
       p.Poll();
       p.Abort();
     },
     {"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "poll -> false", "Q.Abort", "A.Abort", "B.Abort",
      "Q.OnFinish(false)", "A.OnFinish(false)", "Q.deleted", "A.deleted", "B.deleted", "P.OnFinish(false)"}},
    {"a restart aborts the running tree and starts the new root in the next poll",
     [](Log& log) {
       Processor p(log, new Scripted(log, "A", {kRunning}));
       p.Poll();
       // The old tree is ended and deleted inside this call. The new root is only stored, as its
       // Start lines come after the "root" line, with the next poll.
       p.Restart(new Scripted(log, "B", {kDone}));
       log.push_back(p.GetRoot() != nullptr ? "root" : "no root");
       p.Poll();
       // A tree that has ended leaves no root behind, so a caller must not keep using the pointer
       // it passed in.
       log.push_back(p.GetRoot() != nullptr ? "root" : "no root");
     },
     {"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "poll -> false", "A.OnFinish(false)", "A.deleted",
      "P.OnFinish(false)", "root", "P.Start", "B.Start", "B.IsFinished", "B.IsFailed", "B.OnFinish(true)",
      "B.deleted", "P.OnFinish(true)", "poll -> true", "no root"}},
};

TEST(JobTreesTest, EachTreeStartsPollsEndsAndNotifiesInTheOrderOfItsSteps) {
  for (const TreeCase& c : kTrees) {
    SCOPED_TRACE(c.name);
    Log log;
    // The processor is gone once this returns, so the log is complete when compared.
    c.run(log);
    EXPECT_EQ(log, c.expected);
  }
}

TEST(JobTreesTest, AContainerTakesAJobOnceAndNeverItself) {
  Log log;
  auto* queue = new Queue(log, "Q");
  auto* job = new Scripted(log, "A", {kDone});
  // AddJob returns the container even when it refuses a job, so a chain can go on. The repeated
  // job, the queue itself and the null are all ignored; a job held twice would be started and
  // deleted twice.
  EXPECT_EQ(queue->AddJob(job)->AddJob(job)->AddJob(queue)->AddJob(nullptr), queue);
  // The tree ends in this poll and the queue is deleted with it, so neither queue nor job may be
  // used below.
  Processor(log, queue).Poll();
  EXPECT_EQ(log, (Log{"P.Start", "A.Start", "A.IsFinished", "A.IsFailed", "A.OnFinish(true)", "Q.OnFinish(true)",
                      "Q.OnFinish(true)", "Q.deleted", "A.deleted", "P.OnFinish(true)", "poll -> true"}))
      << "one child, deleted once";
}

}  // namespace
