/*
 * Runs registered gatherers, each at its own period, from a logic entry's tick. SetEnabled
 * switches the gatherers at once and posts a command that makes or destroys the entry through
 * SyncLogicEntry; the entry's Tick then calls RunDue with the battle's state. Command and entry
 * reach the executer only through the shared Handle, whose lock guards the pointer that Retire
 * clears, so either may outlive the executer.
 */
#include "ui/Gatherers/Executer.h"

#include <functional>

#include "app/Hooks/AppTime.h"
#include "logic/Combat/Combat.h"
#include "logic/Game/MainProcess.h"
#include "logic/Lockstep/GameClient.h"
#include "ui/Gatherers/GathererBase.h"

namespace gatherer {

namespace {

std::atomic<hrxProcess*> g_commandTargetForTests{nullptr};

hrxProcess* CommandTarget() {
  if (hrxProcess* target = g_commandTargetForTests.load(std::memory_order_acquire)) return target;
  logic::MainProcess* process = logic::MainProcess::Instance();
  return process != nullptr ? &process->GetProcess() : nullptr;
}

// Depth first from entry; null when no entry of the subtree has the id.
hrxLogicEntry* FindEntry(hrxLogicEntry* entry, int32_t id) {
  if (entry == nullptr) return nullptr;
  if (entry->GetEntryId() == id) return entry;
  for (hrxLogicEntry* child : entry->GetChildren())
    if (hrxLogicEntry* found = FindEntry(child, id)) return found;
  return nullptr;
}

}  // namespace

Executer::Executer() : m_handle(std::make_shared<Handle>()) { m_handle->executer = this; }

Executer::~Executer() { Retire(); }

void Executer::Retire() {
  // Waits for a tick's gathers to finish. It must not be reached from within Gather, where Tick
  // already holds this non-recursive mutex.
  std::lock_guard<std::mutex> guard(m_handle->lock);
  m_handle->executer = nullptr;
}

Executer::Registration& Executer::AddGatherer(GathererBase* gatherer, float period) {
  Registration& registration = m_registrations.emplace_back(gatherer, period);
  if (gatherer != nullptr) gatherer->SetEnabled(IsEnabled());
  return registration;
}

// True only when the state changed and the command was posted; without a process to post to, the
// flag and the gatherers still change.
bool Executer::SetEnabled(bool enabled) {
  if (enabled == IsEnabled()) return false;
  m_enabled.store(enabled, std::memory_order_release);
  for (Registration& registration : m_registrations)
    if (registration.gatherer != nullptr) registration.gatherer->SetEnabled(enabled);
  hrxProcess* target = CommandTarget();
  if (target == nullptr) return false;
  target->PostCommand(std::make_unique<InterprocessCmd_RunExecuterOnce>(m_handle));
  return true;
}

void Executer::RemoveGatherer(GathererBase* gatherer) {
  if (gatherer == nullptr) return;
  std::lock_guard<std::mutex> guard(m_handle->lock);
  // The slot is emptied, not erased, and RunDue skips it. Under the lock no tick is inside the
  // gatherer, and later ticks no longer reach it.
  for (Registration& registration : m_registrations)
    if (registration.gatherer == gatherer) registration.gatherer = nullptr;
}

void Executer::RequestGather(GathererBase* gatherer) {
  for (Registration& registration : m_registrations) {
    if (registration.gatherer == gatherer) {
      registration.nextDue.store(0.0f, std::memory_order_release);
      return;
    }
  }
}

// Acts on the flag as it stands when the command runs, so a quick on and off ends in the final
// state whichever command comes first.
void Executer::SyncLogicEntry() {
  if (IsEnabled()) {
    if (m_logicEntryId != -1) return;
    logic::GameClient* client = logic::GetCurrentGameClient();
    if (client == nullptr) return;
    // Only the id is kept: the entry can go with its parent client, and a pointer would then
    // dangle.
    m_logicEntryId = (new LogicEntry(m_handle, client))->GetEntryId();
    return;
  }
  if (m_logicEntryId == -1) return;
  // The entry is gone already when its game client was destroyed first.
  if (hrxLogicEntry* entry = FindEntry(hrxLogicEntryMain::GetInstance(), m_logicEntryId)) entry->Destroy();
  m_logicEntryId = -1;
}

void Executer::RunDue(logic::CombatState& state) {
  const float now = GetTimeSeconds(true);
  for (Registration& registration : m_registrations) {
    GathererBase* gatherer = registration.gatherer;
    if (gatherer == nullptr || now < registration.nextDue.load(std::memory_order_acquire) || !gatherer->IsEnabled())
      continue;
    // Set before Gather so that a RequestGather arriving meanwhile is not overwritten. The period
    // counts from now: a run at 10.2 with a period of 0.5 is due again at 10.7, and missed runs
    // are not made up for.
    registration.nextDue.store(now + registration.period, std::memory_order_release);
    gatherer->Gather(state);
  }
}

void Executer::SetCommandTargetForTests(hrxProcess* target) {
  g_commandTargetForTests.store(target, std::memory_order_release);
}

Executer::LogicEntry::LogicEntry(std::shared_ptr<Handle> handle, hrxLogicEntry* parent)
    : hrxLogicEntry(parent, kv::kvString()), m_handle(std::move(handle)) {}

void Executer::LogicEntry::Tick() {
  logic::GameClient* client = logic::GetCurrentGameClient();
  logic::Combat* battle = client != nullptr ? client->GetCombat() : nullptr;
  logic::CombatState* state = battle != nullptr ? battle->GetCombatState() : nullptr;
  // Without a battle state nothing runs and the due times stay as they are.
  if (state == nullptr) return;
  std::lock_guard<std::mutex> guard(m_handle->lock);
  if (m_handle->executer != nullptr) m_handle->executer->RunDue(*state);
}

}  // namespace gatherer

void InterprocessCmd_RunExecuterOnce::Run(hrxProcess& /*target*/) {
  std::lock_guard<std::mutex> guard(m_handle->lock);
  if (m_handle->executer != nullptr) m_handle->executer->SyncLogicEntry();
}
