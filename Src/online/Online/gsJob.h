#pragma once
// Online work that spans many ticks, as jobs: started once, then polled (finished? failed?) until
// the job ends and is told its result. Jobs compose into trees: a queue runs its children one
// after another, a batch runs them all at once, a processor drives one tree and owns it.
// - gs::Job: every operation has a default (finished at once, never failed, nothing else). Start
//   runs right before the first poll; IsFinished and then IsFailed are asked on every poll until
//   one is true (both true counts as failed); OnFinish(success) is the job's end action, and
//   OnFinish(false) undoes what the job started. An end action may run twice (a failing queue
//   tells its succeeded children again, a batch's end is told once by its own poll and once by
//   its parent), so every end action is written to bear a repeat.
// - gs::JobsContainer: owns its children in order. A poll walks them in order, skipping the
//   ended ones, starting a child the first time the walk reaches it, asking it and handing an
//   ended child to OnJobFinished; ShouldContinue decides whether the walk goes on to the next.
//   Abort aborts every child in order, started or not, then ends the container with
//   OnFinish(false). The container's own OnFinish tells the started children: for success those
//   not finished (or failed) get OnFinish(true), for failure those not yet failed get
//   OnFinish(false); children never started are told nothing.
// - gs::JobsUnit: ends when all children finished (success unless one failed) or as soon as one
//   failed; gs::JobQueue goes to the next child only after one that finished without failing,
//   in the same poll, and tells each child its result when it ends; gs::JobBatch polls every
//   child on every poll (stopping the walk at a child that fails) and tells the children only
//   at its own end, all of them, with its result.
// - gs::JobProcessor: owns the root. Its first poll runs its own Start and the root's, every poll
//   asks the root, and at the root's end it tells the root, deletes it and runs its own
//   OnFinish with the result. Abort after the start aborts a container root (Abort) or ends a
//   plain root (OnFinish(false)), deletes it and runs its own OnFinish(false); before the start
//   the root is deleted untold. An ended processor stays ended. Subclasses react to the start
//   and end of their tree through Start and OnFinish.
// Rules: a tree is polled by one thread; the framework takes no lock and logs nothing (the jobs
// lock what they touch). Children are added before the tree is polled; a job belongs to one
// container or processor, which deletes it.
#include <list>
#include <memory>

namespace gs {

class Job {
 public:
  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  virtual ~Job() = default;

  virtual bool IsFinished() { return true; }
  virtual bool IsFailed() { return false; }
  virtual void Abort() {}
  virtual void Start() {}
  virtual void OnFinish(bool /*success*/) {}
};

class JobsContainer : public Job {
 public:
  struct Entry {
    std::unique_ptr<Job> job;
    bool failed = false;        // the child failed, or was told it failed
    bool finished = false;      // the child reported finished
    bool startPending = true;   // the child has not been started yet
  };

  // The polling walk; true only for a container without children.
  bool IsFinished() override;
  bool IsFailed() override { return false; }
  void Abort() override;
  // The guarded notice to the started children (see above).
  void OnFinish(bool success) override;

  // Appends the job (the container owns it from now on) and returns the container, so that
  // calls chain. A null job, the container itself or a job already held is not added.
  virtual JobsContainer* AddJob(Job* job);
  // A child ended: tells it (OnFinish(success)) and records failed as not success.
  virtual void OnJobFinished(Entry& entry, bool success);
  // Whether the walk goes on after the child just polled.
  virtual bool ShouldContinue(bool /*finished*/, bool /*failed*/) { return true; }

 protected:
  std::list<Entry>& Entries() { return m_entries; }

 private:
  std::list<Entry> m_entries;
};

class JobsUnit : public JobsContainer {
 public:
  // The walk, then the unit's end: all finished or one failed.
  bool IsFinished() override;
  bool IsFailed() override { return m_failed; }
  void OnFinish(bool success) override;

 protected:
  void SetFailed(bool failed) { m_failed = failed; }

 private:
  bool m_failed = false;
};

class JobQueue : public JobsUnit {
 public:
  bool ShouldContinue(bool finished, bool failed) override { return finished && !failed; }
};

class JobBatch : public JobsUnit {
 public:
  // Every started child is told the batch's result.
  void OnFinish(bool success) override;
  // The children learn their result only at the batch's end.
  void OnJobFinished(Entry& /*entry*/, bool /*success*/) override {}
  bool ShouldContinue(bool /*finished*/, bool failed) override { return !failed; }
};

class JobProcessor : public Job {
 public:
  // Takes the root (null: a processor that ends with success on its first poll).
  explicit JobProcessor(Job* root) : m_root(root) {}
  // Deletes a root still held, untold.
  ~JobProcessor() override = default;

  // The processor step (see above); true once the tree has ended.
  bool IsFinished() override;
  // False before the start; the root's answer while it runs; afterwards whether the tree ended
  // without success (an abort after the start included).
  bool IsFailed() override;
  void Abort() override;

  // The root while the tree runs, null once it ended.
  Job* GetRoot() const { return m_root.get(); }
  // Aborts the current tree (Abort) and takes the job as the new root, start pending.
  void Restart(Job* root);

 private:
  std::unique_ptr<Job> m_root;
  bool m_startPending = true;
  bool m_failed = false;
};

}  // namespace gs
