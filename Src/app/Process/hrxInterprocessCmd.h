#pragma once
// hrxInterprocessCmd: a piece of work that any thread posts to a process (hrxProcess::PostCommand)
// and that the process's own thread runs once, at its next tick, and then deletes.
// Rules: the process owns a posted command; the poster gets no completion signal and must not
// touch the command again.

class hrxProcess;

class hrxInterprocessCmd {
 public:
  hrxInterprocessCmd() = default;
  hrxInterprocessCmd(const hrxInterprocessCmd&) = delete;
  hrxInterprocessCmd& operator=(const hrxInterprocessCmd&) = delete;
  virtual ~hrxInterprocessCmd() = default;

  // Does the command's work on the target process's thread, outside the process's lock.
  virtual void Run(hrxProcess& target) = 0;

 private:
  friend class hrxProcess;
  // The next command in the target's queue (null at the end); only the queue touches it.
  hrxInterprocessCmd* m_next = nullptr;
};
