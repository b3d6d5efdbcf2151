#include "dsp/Display/DisplayServices.h"

#include <limits>
#include <string_view>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Main/MainProcess.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/MemInfo.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/Trajectory.h"
#include "engine/Facade/corvidEng.h"
#include "platform/System/MonotonicClock.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"

namespace dsp {

static_assert(std::string_view(CmdDispatcher::kTypeName) == app::DisplayDispatcher::kTypeName,
              "the engine start finds the dispatcher under the name of its interface");
static_assert(std::string_view(CmdDispatcher::kTypeName) == CmdDispatcherBase::kTypeName,
              "the logic finds the dispatcher under the name of its interface");

namespace {

// The dispatcher whose pass or Serialize runs (main thread only).
CmdDispatcher* g_active = nullptr;

// The frame a long pass draws: the root window's frame work and drawing, then an engine frame.
void RenderRootAndEngineFrame() {
  if (kv::XWinMain* root = kv::XWinMain::GetRoot()) {
    root->Run();
    root->onDraw();
  }
  corvidEngRenderFrameNow(0);
}

class ActiveScope {
 public:
  explicit ActiveScope(CmdDispatcher* dispatcher) : m_previous(g_active) { g_active = dispatcher; }
  ~ActiveScope() { g_active = m_previous; }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;

 private:
  CmdDispatcher* m_previous;
};

// The one id whose negation is no slot index.
constexpr int32_t kNoSlot = std::numeric_limits<int32_t>::min();

template <class Table>
void DeleteAll(Table& table) {
  for (auto it = table.begin(); it != table.end(); ++it) delete it.value();
  table.Clear();
}

// The trajectory cache by name: saving writes the names, loading fetches each again.
struct TrajectoryNames {
  void Serialize(kv::Archive& ar) {
    std::vector<std::u16string> names;
    if (ar.IsSaving()) {
      for (const kv::kvString& name : TrajectoryManager::CachedNames()) names.emplace_back(name);
      ar.Member("names", names);
      return;
    }
    ar.Member("names", names);
    if (ar.Failed()) return;
    for (const std::u16string& name : names) {
      if (!TrajectoryManager::PrefetchTrajectory(kv::kvString(name)))
        kv::kvLog::Warning(u"dsp::CmdDispatcher::Serialize: the trajectory '%s' is not loaded again",
                           kv::kvString(name).c_str());
    }
  }
};

}  // namespace

CmdDispatcher::CmdDispatcher() : m_renderFrame(&RenderRootAndEngineFrame) { m_GeneralChannelsStorage.SetDispatcher(this); }

CmdDispatcher::~CmdDispatcher() {
  DeletePending();
  DestroyUnitTables();
  if (g_active == this) g_active = nullptr;
}

CmdDispatcher* CmdDispatcher::Active() { return g_active != nullptr ? g_active : Instance(); }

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

void CmdDispatcher::RenderFrameIfDue() {
  const auto now = static_cast<uint32_t>(platform::Milliseconds());
  if (!m_bRenderedOnce) {
    m_bRenderedOnce = true;
    m_lastRenderMs = now;
  }
  if (now - m_lastRenderMs <= kFrameRenderIntervalMs) return;
  if (m_renderFrame) m_renderFrame();
  m_lastRenderMs = now;
}

void CmdDispatcher::ProcessCommands() {
  if (m_bInPass) return;
  m_bInPass = true;
  ActiveScope active(this);

  uint32_t taken = 0;
  CmdBase* command = CmdQueue::getInstance()->TakeAll(taken);
  m_CmdCount += taken;
  // The taken commands by bucket, in queue order, relinked without allocating.
  CmdBase* firsts[2] = {nullptr, nullptr};
  CmdBase* lasts[2] = {nullptr, nullptr};
  while (command) {
    CmdBase* next = command->m_pNext;
    m_report.Observe(*command);
    const int bucket = command->m_Bucket > 0 ? 1 : 0;
    command->m_pNext = nullptr;
    command->m_pPrev = lasts[bucket];
    if (lasts[bucket]) {
      lasts[bucket]->m_pNext = command;
    } else {
      firsts[bucket] = command;
    }
    lasts[bucket] = command;
    command = next;
  }
  int place = firsts[0] ? 0 : (firsts[1] ? 1 : 2);
  auto advance = [&] {
    ++place;
    while (place < 2 && firsts[place] == nullptr) ++place;
  };
  // Links the bucket's list between the cursor and `before` and answers its first command.
  auto splice = [&](CmdBase* cursor, CmdBase* before) {
    CmdBase* first = firsts[place];
    CmdBase* last = lasts[place];
    cursor->m_pNext = first;
    first->m_pPrev = cursor;
    last->m_pNext = before;
    if (before) before->m_pPrev = last;
    advance();
    return first;
  };

  const GameTweakables& tweakables = GetGameTweakables();
  CmdBase* cursor = &m_Head;
  CmdBase* current = m_Head.m_pNext;
  while (current != nullptr || place < 2) {
    if (m_bEnableFrameRender) RenderFrameIfDue();
    if (current == nullptr) {
      current = splice(cursor, nullptr);
    } else if (place < 2 && current->m_Bucket > place) {
      current = splice(cursor, current);
    }
    const bool run = !m_bDisableCmdProcessing && !tweakables.ignore_all_dsp_commands;
    if (run && !current->Process(this)) {
      cursor = current;
      current = current->m_pNext;
      continue;
    }
    CmdBase* next = current->m_pNext;
    Discard(current);
    current = next;
  }
  m_bInPass = false;
}

bool CmdDispatcher::Step(cmd::ExecutionProgress& command) {
  m_bEnableFrameRender = command.m_bBegin;
  return true;
}

void CmdDispatcher::DestroyEntities() {
  m_bDisableCmdProcessing = true;
  DestroyUnitTables();
}

void CmdDispatcher::DestroyUnitTables() {
  DeleteAll(m_UnitEntities);
  DeleteAll(m_FLUnitEntities);
}

void CmdDispatcher::AttachGraphics() {
  m_pGraphics.store(InterfaceGraphic::Instance(), std::memory_order_release);
}

void CmdDispatcher::QueueMemoryReport(float intervalSeconds) {
  CmdQueue::getInstance()->PushLocked(new cmd::MemInfo(intervalSeconds));
}

bool CmdDispatcher::IsEmpty() const {
  return m_UnitEntities.IsEmpty() && m_FLUnitEntities.IsEmpty() && HasNoPendingCommands() &&
         CmdQueue::getInstance()->GetCount() == 0;
}

UnitEntity* CmdDispatcher::GetUnitEntity(int32_t id) const {
  if (id == kNoSlot) return nullptr;
  UnitEntity* const* slot = id >= 0 ? m_UnitEntities.Find(id) : m_FLUnitEntities.Find(-id);
  return slot != nullptr ? *slot : nullptr;
}

UnitEntity* CmdDispatcher::GetUnitEntityByTag(int32_t tag) const {
  if (((static_cast<uint32_t>(tag) >> kOwnerTagKindShift) & 0xF) != kOwnerKindUnit) return nullptr;
  return GetUnitEntity(tag & kOwnerTagIdMask);
}

UnitEntity* CmdDispatcher::AddUnitEntity(UnitEntity* entity, int32_t id) {
  if (id == kNoSlot) return entity;
  if (id < -1) {
    if (entity != nullptr && !m_FLUnitEntities.IsPresent(-id)) {
      entity->SetDispatcher(this);
      m_FLUnitEntities.InsertAt(-id, entity);
    }
    return entity;
  }
  if (entity == nullptr || m_UnitEntities.IsPresent(id)) return entity;
  entity->m_logicalID = id;
  entity->SetDispatcher(this);
  // id -1: the entity's id and tag are set, but the table takes no negative slot.
  m_UnitEntities.InsertAt(id, entity);
  if (BaseController* controller = entity->GetItemController())
    controller->m_nOwnerTag = (id & kOwnerTagIdMask) | (kOwnerKindUnit << kOwnerTagKindShift);
  return entity;
}

void CmdDispatcher::DestroyUnitEntity(int32_t id) {
  if (id == -1 || id == kNoSlot) return;
  kv::kvMapVector<UnitEntity*>& table = id >= 0 ? m_UnitEntities : m_FLUnitEntities;
  const int32_t slot = id >= 0 ? id : -id;
  UnitEntity* const* found = table.Find(slot);
  if (found == nullptr) return;
  UnitEntity* entity = *found;
  table.Release(slot);
  delete entity;
}

EffectMapper& CmdDispatcher::GetEffectMapper() {
  if (!m_pEffectMapper) m_pEffectMapper = std::make_unique<EffectMapper>(InterfaceGraphic::Instance());
  return *m_pEffectMapper;
}

void CmdDispatcher::Serialize(kv::Archive& ar) {
  constexpr const char* kWhere = "dsp::CmdDispatcher::Serialize";
  if (m_bInPass) {
    // The pending list and the entities change under a running pass: neither can be read nor
    // replaced there.
    ar.MarkFailed(kWhere, "called inside a pass of the display commands");
    return;
  }
  ActiveScope active(this);
  if (ar.IsLoading()) m_pCombatProfile = nullptr;
  ar.Member("CmdQueue::getInstance()", *CmdQueue::getInstance());
  if (ar.Failed()) return;
  if (ar.IsSaving()) {
    SaveCommandList(ar, m_Head.m_pNext, kWhere);
  } else {
    DeletePending();
    uint32_t count = 0;
    ar.Unnamed(count);
    if (ar.Failed()) return;
    if (!ar.CheckCount(count, ar.MinItemBytes(kv::Chunk::TypeOwnerPointer, 0), kWhere)) return;
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      CmdBase* command = nullptr;
      ar.Unnamed(kv::Owner(command));
      if (command == nullptr) {
        if (!ar.Failed()) ar.MarkFailed(kWhere, "a pending command is missing");
        return;
      }
      // Each loaded command goes to the front: the loaded list runs in the reverse order.
      command->m_pPrev = &m_Head;
      command->m_pNext = m_Head.m_pNext;
      if (m_Head.m_pNext) m_Head.m_pNext->m_pPrev = command;
      m_Head.m_pNext = command;
      ++m_CmdCount;
    }
  }
  ar.Member("m_bDisableCmdProcessing", m_bDisableCmdProcessing);
  ar.Member("m_bEnableFrameRender", m_bEnableFrameRender);
  if (ar.IsLoading()) DestroyUnitTables();
  ar.Member("m_UnitEntities", m_UnitEntities);
  // The map entities, trees, control points and scene entity arrive with their classes.
  ar.Member("m_GeneralChannelsStorage", m_GeneralChannelsStorage);
  ar.Member("m_FLUnitEntities", m_FLUnitEntities);
  TrajectoryNames trajectories;
  ar.Member("dsp::TrajectoryManager()", trajectories);
  if (!ar.IsLoading()) return;
  for (kv::kvMapVector<UnitEntity*>* table : {&m_UnitEntities, &m_FLUnitEntities}) {
    for (auto it = table->begin(); it != table->end();) {
      if (it.value() != nullptr) {
        it.value()->SetDispatcher(this);
        ++it;
        continue;
      }
      // A slot saved without its entity is left empty: lookups answer null for it anyway.
      kv::kvLog::WarningA("%s: unit slot %d holds no entity", kWhere, it.id());
      it = table->Erase(it);
    }
  }
}

void CmdDispatcher::Discard(CmdBase* command) {
  command->m_pPrev->m_pNext = command->m_pNext;
  if (command->m_pNext) command->m_pNext->m_pPrev = command->m_pPrev;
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
  m_CmdCount = 0;
}

}  // namespace dsp
