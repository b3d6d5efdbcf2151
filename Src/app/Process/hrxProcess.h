#pragma once
// hrxProcess: the framework's unit of concurrency. A process owns one worker thread (or stands for
// the main thread, see hrxApplication), a state word through which other threads ask it to pause
// or stop, an event queue whose events are delivered on its thread, and a queue of interprocess
// commands that any thread may post and that its thread runs.
// Rules:
// - Tick runs on the process's own thread only; so do its events and commands.
// - The process's lock is never held while a command or an event listener runs.
// - Suspension is cooperative: the thread parks itself at a safe point of its loop (holding no
//   lock of its own, outside any command or listener) until it is resumed or stopped.
// - The owner calls Stop before destroying a worker process.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/System/Sync.h"
#include "platform/System/Thread.h"

class hrxInterprocessCmd;

class hrxProcess {
 public:
  // Bits of the state word.
  static constexpr uint32_t kStarted = 0x1;
  static constexpr uint32_t kSuspendRequested = 0x2;
  static constexpr uint32_t kStopRequested = 0x8;
  // A wait without time-out.
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

  hrxProcess();
  hrxProcess(const hrxProcess&) = delete;
  hrxProcess& operator=(const hrxProcess&) = delete;
  // Destroys the event queue (discarding its events) and the commands not yet run. A thread that
  // is still running (its owner forgot Stop) is stopped first, and an error record says so.
  virtual ~hrxProcess();

  // Creates the event queue when there is none yet, then starts the thread. False when the queue
  // cannot be created (no thread then) or when Start fails.
  bool StartThread();
  // Starts the worker thread (stack size 0: the default) and waits until its OnThreadInit has run.
  // False when the thread cannot be created or OnThreadInit failed; in that case the thread has
  // run OnThreadExit and ended with exit code 1 before Start returns.
  virtual bool Start(size_t stackSize);

  // Runs first on the new thread; false makes Start fail. The base returns true.
  virtual bool OnThreadInit() { return true; }
  // Runs last on the thread. The base does nothing.
  virtual void OnThreadExit() {}
  // One turn of the process's work, on its thread: the base delivers the queue's events, then
  // runs and deletes the commands posted so far, oldest first. Derived processes call it.
  virtual void Tick();

  // One frame of a process without a thread of its own (the main thread's), called on that
  // thread: parks while a suspension is requested (and then returns without ticking), else
  // ticks (the base Tick delivers the queue's events).
  void Step();

  // The event queue's index; created on first use. -1 when the event manager cannot give one.
  int32_t GetQueueId();

  // Appends a command (null is ignored); the process owns it from now on. Any thread. Once the
  // commands are closed the command is deleted at once, unrun.
  void PostCommand(std::unique_ptr<hrxInterprocessCmd> command);
  // The process runs no more commands (its loop has ended): those queued are deleted unrun, and so
  // is every command posted from now on. A command's destructor releases whoever waits for it, so
  // a thread that posted one is never left waiting for a turn that will not come. Any thread.
  void CloseCommands();
  // Whether CloseCommands was called. Any thread.
  bool CommandsClosed() const;

  // Asks the thread to park at its safe point and waits up to timeoutMs (kInfinite: no limit)
  // for it to do so. Signalled: the thread is parked until Resume or Stop. TimedOut: the request
  // is withdrawn and the thread goes on. Called from another thread; on the process's own thread,
  // and for a process that has no thread (not started, or ended), it answers TimedOut at once. So
  // it does once the commands are closed (the loop that parks has ended), and a wait in progress
  // then ends with TimedOut: nothing would ever park.
  platform::WaitResult Suspend(uint32_t timeoutMs);
  // Lets a parked thread go on; nothing when no suspension is requested.
  void Resume();
  // Asks the thread to stop and waits until it has ended (a parked thread is woken for it). The
  // thread finishes the Tick it is in, runs OnThreadExit and ends. On the process's own thread it
  // only sets the request.
  void Stop();

  uint32_t GetState() const { return m_state.load(std::memory_order_acquire); }
  // The operating system's id of the process's thread; 0 before it started.
  uint64_t GetThreadId() const { return m_threadId.load(std::memory_order_acquire); }
  // Binds the process's thread to the processors of mask (bits beyond the processor count are
  // ignored). False without a running thread or a usable bit.
  bool SetAffinityMask(uint64_t mask);
  // The worker thread's exit code once it has ended: 1 when OnThreadInit failed, else 0.
  uint32_t GetExitCode() const { return m_exitCode; }

 protected:
  // Makes the calling thread the process's thread (the main-thread process).
  void AdoptCallingThread();
  // The thread's whole life after start-up: park, stop or tick, turn by turn.
  uint32_t RunLoop(bool initFailed);
  // Signals the acknowledgement and waits until the suspension ends or a stop is requested.
  void Park();

 private:
  struct StartRecord;

  void SetStateBits(uint32_t bits);
  void ClearStateBits(uint32_t bits);
  bool IsOwnThread() const;
  uint32_t ThreadRoutine(const std::shared_ptr<StartRecord>& record);

  std::atomic<uint32_t> m_state{0};
  std::atomic<uint64_t> m_threadId{0};
  std::atomic<platform::ThreadHandle> m_threadHandle{0};
  std::atomic<int32_t> m_queueId{-1};
  platform::Thread m_thread;
  uint32_t m_exitCode = 0;
  // Set by the thread when it has parked for a suspension request.
  platform::ManualResetEvent m_acknowledge;

  // Guards the state word's changes, the command queue and the queue's creation. Never held
  // while a command or listener runs, so a plain mutex suffices.
  mutable std::mutex m_lock;
  // Wakes a parked thread when the suspension ends or a stop is requested.
  std::condition_variable m_wake;
  // Counts the state word's changes; a parked thread waits for the next one.
  uint64_t m_stateChanges = 0;
  hrxInterprocessCmd* m_firstCommand = nullptr;
  hrxInterprocessCmd* m_lastCommand = nullptr;
  bool m_commandsClosed = false;
};
