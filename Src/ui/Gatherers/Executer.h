#pragma once
// gatherer::Executer: the gatherers of one interface owner with their periods. Enabling or
// disabling it posts InterprocessCmd_RunExecuterOnce to the logic process, whose run adds or
// removes the executer's logic entry (gatherer::Executer::LogicEntry) under the current game
// client; each logic tick that entry runs every enabled gatherer whose period has elapsed on the
// engine timer's unscaled clock, with the battle's combat state.
// Rules: AddGatherer, RemoveGatherer, SetEnabled and RequestGather on the main thread (registrations only while
// the executer is still disabled); SyncLogicEntry, RunDue and the entry's tick on the logic thread.
// The entry and the posted commands reach the executer through a shared handle that the executer
// marks gone when it is destroyed, so a late tick or command does nothing. A derived executer that
// owns gatherers calls Retire first thing in its destructor, before it deletes them.
// Ownership: the executer owns its registration records, not the gatherers; the logic process owns
// a posted command, the logic tree owns the entry.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "app/Process/hrxInterprocessCmd.h"
#include "app/Process/hrxLogicEntry.h"

class hrxProcess;

namespace logic {
class CombatState;
}

namespace gatherer {

class GathererBase;

class Executer {
 public:
  // One registration: the gatherer (not owned), its period and its next due time, in seconds of
  // the engine timer's unscaled clock. The due time is atomic: RequestGather on the main thread
  // resets it while the logic thread may be reading it.
  struct Registration {
    Registration(GathererBase* g, float p) : gatherer(g), period(p) {}
    GathererBase* gatherer;
    float period;
    std::atomic<float> nextDue{0.0f};
  };
  class LogicEntry;
  // What the entry and the commands hold: the executer while it lives, null once it is gone. The
  // logic thread holds the mutex while it uses the executer, its destruction while it clears it.
  struct Handle {
    std::mutex lock;
    Executer* executer = nullptr;
  };

  Executer();
  Executer(const Executer&) = delete;
  Executer& operator=(const Executer&) = delete;
  virtual ~Executer();

  // Appends {gatherer, period, due 0}, gives the gatherer the executer's enabled flag and returns
  // the registration.
  Registration& AddGatherer(GathererBase* gatherer, float period);
  // A change stores the flag, copies it to every registered gatherer and, while the logic process
  // exists, posts one InterprocessCmd_RunExecuterOnce to it; the same value does nothing. True
  // when a command was posted.
  bool SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled.load(std::memory_order_acquire); }
  // Forgets the gatherer, which is about to go: its registrations stay listed without it and never
  // run again. Waits while the logic thread runs the executer's gatherers.
  void RemoveGatherer(GathererBase* gatherer);
  // Makes the first registration of the gatherer due at the next logic tick; nothing when it is
  // not registered.
  void RequestGather(GathererBase* gatherer);

  // Logic thread: while enabled, creates the entry under the current game client when there is
  // none (no entry without a client: it could never be ticked nor found); while disabled, destroys
  // the entry when the tree still holds it and forgets its id either way.
  void SyncLogicEntry();
  // Logic thread: runs every enabled gatherer whose due time has come, in registration order,
  // each next due the reading of the clock plus its period.
  void RunDue(logic::CombatState& state);

  // The entry's id in the logic tree, -1 while there is none (logic thread).
  int32_t GetLogicEntryId() const { return m_logicEntryId; }
  const std::list<Registration>& GetRegistrations() const { return m_registrations; }

  // Test support: the process the commands go to instead of the logic process (null: the logic
  // process again).
  static void SetCommandTargetForTests(hrxProcess* target);

 protected:
  // Cuts the entry and the posted commands off this executer; waits while the logic thread uses
  // it. Called by the destructor; a derived destructor that deletes gatherers calls it first, and
  // never while it holds a gatherer's lock (a gather in progress may be waiting for that lock).
  void Retire();

 private:
  std::list<Registration> m_registrations;
  std::atomic<bool> m_enabled{false};
  int32_t m_logicEntryId = -1;
  std::shared_ptr<Handle> m_handle;
};

// The executer's child of the game client in the logic tree; its tick runs the executer's due
// gatherers while the current client has a battle with a combat state.
class Executer::LogicEntry : public hrxLogicEntry {
 public:
  LogicEntry(std::shared_ptr<Handle> handle, hrxLogicEntry* parent);
  void Tick() override;

 private:
  std::shared_ptr<Handle> m_handle;
};

}  // namespace gatherer

// Posted by gatherer::Executer::SetEnabled: brings the executer's logic entry in line with its
// enabled flag as the flag stands when the command runs.
class InterprocessCmd_RunExecuterOnce : public hrxInterprocessCmd {
 public:
  explicit InterprocessCmd_RunExecuterOnce(std::shared_ptr<gatherer::Executer::Handle> handle)
      : m_handle(std::move(handle)) {}
  void Run(hrxProcess& target) override;

 private:
  std::shared_ptr<gatherer::Executer::Handle> m_handle;
};
