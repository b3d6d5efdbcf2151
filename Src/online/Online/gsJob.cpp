/*
 * Drives trees of jobs by polling: a processor polls its root, a container passes the poll on to
 * its children, and results travel back through OnFinish. The flags in each entry record how far a
 * child has come and decide who is started, asked or told next.
 */
#include "online/Online/gsJob.h"

#include <algorithm>

namespace gs {

// ---- Containers ----

bool JobsContainer::IsFinished() {
  for (Entry& entry : m_entries) {
    if (entry.finished || entry.failed) continue;
    if (entry.startPending) {
      entry.startPending = false;
      entry.job->Start();
    }
    const bool finished = entry.job->IsFinished();
    const bool failed = entry.job->IsFailed();
    entry.finished = finished;
    entry.failed = failed;
    if (finished || failed) OnJobFinished(entry, finished && !failed);
    if (!ShouldContinue(finished, failed)) break;
  }
  return m_entries.empty();
}

void JobsContainer::Abort() {
  for (Entry& entry : m_entries) entry.job->Abort();
  OnFinish(false);
}

void JobsContainer::OnFinish(bool success) {
  for (Entry& entry : m_entries) {
    if (entry.startPending) continue;
    // Example of a queue: A succeeded and was told so, B failed and was told so, C never started.
    // OnFinish(false) then skips C and B and reaches A, which undoes its work.
    const bool tell = success ? (!entry.finished || entry.failed) : !entry.failed;
    if (!tell) continue;
    entry.job->OnFinish(success);
    entry.failed = !success;
  }
}

JobsContainer* JobsContainer::AddJob(Job* job) {
  const bool held = std::any_of(m_entries.begin(), m_entries.end(),
                                [job](const Entry& entry) { return entry.job.get() == job; });
  if (job == nullptr || job == this || held) return this;
  Entry entry;
  entry.job.reset(job);
  m_entries.push_back(std::move(entry));
  return this;
}

void JobsContainer::OnJobFinished(Entry& entry, bool success) {
  entry.job->OnFinish(success);
  entry.failed = !success;
}

// ---- Units, queues and batches ----

bool JobsUnit::IsFinished() {
  JobsContainer::IsFinished();
  bool allFinished = true;
  bool anyFailed = false;
  for (const Entry& entry : Entries()) {
    allFinished = allFinished && entry.finished;
    anyFailed = anyFailed || entry.failed;
  }
  m_failed = anyFailed;
  // A child that reports both finished and failed can make both flags true, so the result comes
  // from anyFailed. Without children allFinished stays true and each poll ends the unit with
  // success.
  if (allFinished) {
    OnFinish(!anyFailed);
  } else if (anyFailed) {
    OnFinish(false);
  }
  return Entries().empty() || allFinished || anyFailed;
}

void JobsUnit::OnFinish(bool success) {
  m_failed = !success;
  JobsContainer::OnFinish(success);
}

void JobBatch::OnFinish(bool success) {
  for (Entry& entry : Entries()) {
    // No test of earlier notices here: the batch's OnJobFinished is empty, so its own polls have
    // told the children nothing yet.
    if (entry.startPending) continue;
    entry.job->OnFinish(success);
    entry.failed = !success;
  }
  SetFailed(!success);
}

// ---- The processor ----

bool JobProcessor::IsFinished() {
  if (m_root == nullptr) {
    // The pending flag doubles as a guard, so a processor without a root runs its OnFinish on the
    // first poll and not on later ones.
    if (m_startPending) {
      m_startPending = false;
      OnFinish(true);
    }
    return true;
  }
  if (m_startPending) {
    m_startPending = false;
    Start();
    m_root->Start();
  }
  const bool finished = m_root->IsFinished();
  const bool failed = m_root->IsFailed();
  if (!finished && !failed) return false;
  const bool success = finished && !failed;
  m_root->OnFinish(success);
  // The root is gone and m_failed is set before the processor's own OnFinish runs. A subclass can
  // therefore call Restart from there: Abort finds no root, and the new root's flags are not
  // overwritten afterwards.
  std::unique_ptr<Job> ended = std::move(m_root);
  ended.reset();
  m_failed = !success;
  OnFinish(success);
  return true;
}

bool JobProcessor::IsFailed() {
  if (m_root == nullptr) return m_failed;
  return !m_startPending && m_root->IsFailed();
}

void JobProcessor::Abort() {
  if (m_root == nullptr) return;
  const bool started = !m_startPending;
  // Ended from now on, whatever the notices below do.
  m_startPending = false;
  std::unique_ptr<Job> root = std::move(m_root);
  if (started) {
    if (auto* container = dynamic_cast<JobsContainer*>(root.get())) {
      container->Abort();
    } else {
      root->OnFinish(false);
    }
  }
  root.reset();
  // A tree that never started has nothing to undo, so m_failed keeps its value and OnFinish is not
  // run.
  if (!started) return;
  m_failed = true;
  OnFinish(false);
}

void JobProcessor::Restart(Job* root) {
  Abort();
  m_root.reset(root);
  m_startPending = true;
  m_failed = false;
}

}  // namespace gs
