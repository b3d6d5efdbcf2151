#include "dsp/Display/DisplayServices.h"

#include <string_view>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Main/MainProcess.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MemInfo.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "engine/Facade/corvidEng.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace dsp {

static_assert(std::string_view(CmdDispatcher::kTypeName) == app::DisplayDispatcher::kTypeName,
              "the engine start finds the dispatcher under the name of its interface");
static_assert(std::string_view(CmdDispatcher::kTypeName) == CmdDispatcherBase::kTypeName,
              "the logic finds the dispatcher under the name of its interface");

CmdDispatcher::CmdDispatcher() = default;

CmdDispatcher::~CmdDispatcher() { DeletePending(); }

bool CmdDispatcher::Initialize() {
  constexpr const char* kMethod = "dsp::CmdDispatcher::Initialize";
  if (!kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), kMethod, "app::MainProcess") ||
      !kv::SubsystemRegistry::Require(this, InterfaceGraphic::Instance(), kMethod, "dsp::InterfaceGraphic")) {
    return false;
  }
  DetachGraphics();
  // The air trackers and the aircraft death display run on the logic thread: they read the
  // battle's copy of the ground, taken when the scene's maps were set up, never the live maps
  // that display stamps (craters) change.
  SetTerrainHeightQuery(&corvidEngGetBattlePointMapHeight_Ext);
  app::MainProcess::Instance()->GetFrameSteps().Set(app::FrameSlot::DisplayCommands, [this] { Update(); });
  return true;
}

bool CmdDispatcher::Shutdown() {
  if (app::MainProcess* process = app::MainProcess::Instance())
    process->GetFrameSteps().Clear(app::FrameSlot::DisplayCommands);
  DeletePending();
  CmdQueue::getInstance()->Clear();
  DestroyEntities();
  DetachGraphics();
  SetTerrainHeightQuery(nullptr);
  return true;
}

void CmdDispatcher::Update() {
  m_bDisableCmdProcessing = false;
  ProcessCommands();
  if (m_bDisableCmdProcessing) {
    // The entities went with the battle: its report starts again with the next one.
    m_report.Reset();
    ProcessCommands();
  }
  m_report.Tick(GetTimeSeconds(false));
}

void CmdDispatcher::ProcessCommands() {
  if (m_bInPass) return;
  m_bInPass = true;

  uint32_t taken = 0;
  CmdBase* command = CmdQueue::getInstance()->TakeAll(taken);
  // New bucket-0 commands go before the first pending bucket-1 command, in queue order.
  CmdBase* firstLate = m_Head.m_pNext;
  while (firstLate && firstLate->m_Bucket == 0) firstLate = firstLate->m_pNext;
  std::vector<CmdBase*> late;
  while (command) {
    CmdBase* next = command->m_pNext;
    m_report.Observe(*command);
    if (command->m_Bucket == 0) {
      InsertBefore(command, firstLate);
    } else {
      late.push_back(command);
    }
    command = next;
  }
  for (CmdBase* lateCommand : late) InsertBefore(lateCommand, nullptr);
  m_CmdCount += taken;

  for (command = m_Head.m_pNext; command;) {
    CmdBase* next = command->m_pNext;
    if (m_bDisableCmdProcessing || command->Process(this)) Discard(command);
    command = next;
  }
  m_bInPass = false;
}

void CmdDispatcher::DestroyEntities() { m_bDisableCmdProcessing = true; }

void CmdDispatcher::AttachGraphics() {
  m_pGraphics.store(InterfaceGraphic::Instance(), std::memory_order_release);
}

void CmdDispatcher::QueueMemoryReport(float intervalSeconds) {
  CmdQueue::getInstance()->PushLocked(new cmd::MemInfo(intervalSeconds));
}

bool CmdDispatcher::IsIdle() const { return IsEmpty() && CmdQueue::getInstance()->GetCount() == 0; }

void CmdDispatcher::InsertBefore(CmdBase* command, CmdBase* before) {
  CmdBase* previous = before ? before->m_pPrev : m_pTail;
  command->m_pPrev = previous;
  command->m_pNext = before;
  previous->m_pNext = command;
  if (before) {
    before->m_pPrev = command;
  } else {
    m_pTail = command;
  }
}

void CmdDispatcher::Discard(CmdBase* command) {
  command->m_pPrev->m_pNext = command->m_pNext;
  if (command->m_pNext) {
    command->m_pNext->m_pPrev = command->m_pPrev;
  } else {
    m_pTail = command->m_pPrev;
  }
  delete command;
  if (m_CmdCount > 0) --m_CmdCount;
}

void CmdDispatcher::DeletePending() {
  for (CmdBase* command = m_Head.m_pNext; command;) {
    CmdBase* next = command->m_pNext;
    delete command;
    command = next;
  }
  m_Head.m_pNext = nullptr;
  m_pTail = &m_Head;
  m_CmdCount = 0;
}

}  // namespace dsp
