#include "dsp/Display/DisplayServices.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Hooks/PrecombatMovieWrapper.h"
#include "app/Main/MainProcess.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/DisplayRandom.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/MOBCmdBase.h"
#include "dsp/Commands/MemInfo.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Units/DecorationsBuilder.h"
#include "dsp/Units/SceneUnitSteps.h"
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
  cmd::SetDecorationsBuilder(&DisplayDecorationsBuilder::Instance());
  cmd::SetFLClockQuery(&SceneUnitClockMs);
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
  cmd::SetDecorationsBuilder(nullptr);
  cmd::SetFLClockQuery(nullptr);
  return true;
}

void CmdDispatcher::Update() {
  m_switches.m_bDisableCmdProcessing = false;
  StepVideos();
  ProcessCommands();
  if (m_switches.m_bDisableCmdProcessing) {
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

namespace {

// The pass's bucket threshold for the next new bucket `place` (2: none left).
int32_t AddedThreshold(int place) { return place < 2 ? place : std::numeric_limits<int32_t>::max(); }

}  // namespace

// At a fixed alignment: the speed of the walk's short loop otherwise moves by a tenth or more with
// where the code before it in the program ends.
[[gnu::aligned(64)]] void CmdDispatcher::ProcessCommands() {
  if (m_bInPass) return;
  m_bInPass = true;
  ActiveScope active(this);

  uint32_t taken = 0;
  CmdBase* command = CmdQueue::getInstance()->TakeAll(taken);
  m_CmdCount += taken;
  // The taken commands by bucket, in queue order, relinked without allocating.
  NewCommands added;
  while (command) {
    CmdBase* next = command->m_pNext;
    m_report.Observe(*command);
    const int bucket = command->m_Bucket > 0 ? 1 : 0;
    command->m_pNext = nullptr;
    command->m_pPrev = added.lasts[bucket];
    if (added.lasts[bucket]) {
      added.lasts[bucket]->m_pNext = command;
    } else {
      added.firsts[bucket] = command;
    }
    added.lasts[bucket] = command;
    command = next;
  }
  added.place = added.firsts[0] ? 0 : (added.firsts[1] ? 1 : 2);

  // The pending commands are walked from the dispatcher's own array rather than along their links:
  // the addresses are known ahead, so a long list does not wait on each command's memory in turn.
  // The walk keeps its state in plain locals that the commands' Process calls cannot reach, so it
  // stays in registers; the rare work (new commands, frames, discarding) is out of line.
  // Both arrays can take every command of the pass: the pending one for the new commands when the
  // walk changed nothing, the other for the survivors once it did.
  m_pending.Reserve(m_pending.size + taken);
  m_passSurvivors.Reserve(m_pending.size + taken);
  // The walk stops at a null slot written after the last pending command (the array always has
  // room for it); an empty list is walked from a lone null.
  static CmdBase* const kNoCommands = nullptr;
  CmdBase* const* it = &kNoCommands;
  CmdBase** const pending = m_pending.items.get();
  if (m_pending.size != 0) {
    pending[m_pending.size] = nullptr;
    it = pending;
  }
  // Read at each command: a console line a command runs may set it.
  const RelaxedAtomic<bool>& ignoreAll = GetGameTweakables().ignore_all_dsp_commands;
  // The bucket above which a pending command has the next new bucket linked in before it; with
  // no new bucket left, above every bucket, so that one compare serves both cases.
  int32_t linkAbove = AddedThreshold(added.place);

  // First, as long as every command walked stays and nothing is linked in before it, the pending
  // array is its own list of survivors: the common step writes nothing.
  CmdBase* current = *it;
  bool finished = false;
  for (; current != nullptr; current = *++it) {
    // The array keeps kPrefetchDistance slots beyond its capacity, so this read stays inside it.
    __builtin_prefetch(it[kPrefetchDistance]);
    // One test of the four rare conditions keeps the common step short.
    if (current->m_Bucket > linkAbove || m_switches.Any() || ignoreAll.load()) [[unlikely]]
      break;
    if (current->Process(this)) [[unlikely]] {
      finished = true;
      break;
    }
  }
  if (current == nullptr) {
    // Every pending command stays where it is; the new ones left join the end.
    CmdBase** out = pending + m_pending.size;
    while (added.place < 2) out = StepAdded(added, nullptr, out, pending);
    m_pending.size = static_cast<size_t>(out - pending);
    if (!m_unrun.empty()) DeleteUnrun();
    m_bInPass = false;
    return;
  }

  // From the first change on, the survivors go to the other array, after the commands walked.
  CmdBase** const survivors = m_passSurvivors.items.get();
  CmdBase** out = std::copy(pending, pending + (it - pending), survivors);
  if (finished) {
    Discard(current);
    current = *++it;
  }
  for (; current != nullptr; current = *++it) {
    __builtin_prefetch(it[kPrefetchDistance]);
    if (current->m_Bucket > linkAbove) [[unlikely]] {
      out = StepAdded(added, current, out, survivors);
      linkAbove = AddedThreshold(added.place);
    }
    if (m_switches.Any() || ignoreAll.load()) [[unlikely]] {
      if (m_switches.m_bEnableFrameRender) RenderFrameIfDue();
      if (m_switches.m_bDisableCmdProcessing || ignoreAll.load()) {
        DiscardUnrun(current);
        continue;
      }
    }
    if (!current->Process(this)) [[likely]] {
      *out++ = current;
    } else {
      Discard(current);
    }
  }
  while (added.place < 2) out = StepAdded(added, nullptr, out, survivors);
  m_passSurvivors.size = static_cast<size_t>(out - survivors);
  std::swap(m_pending, m_passSurvivors);
  if (!m_unrun.empty()) DeleteUnrun();
  m_bInPass = false;
}

CmdBase** CmdDispatcher::StepAdded(NewCommands& added, CmdBase* before, CmdBase** out, CmdBase* const* survivors) {
  CmdBase* first = added.firsts[added.place];
  CmdBase* last = added.lasts[added.place];
  // The list's tail at the end is the last command kept so far (all others went).
  CmdBase* after = before != nullptr ? before->m_pPrev : (out == survivors ? &m_Head : out[-1]);
  after->m_pNext = first;
  first->m_pPrev = after;
  last->m_pNext = before;
  if (before) before->m_pPrev = last;
  ++added.place;
  while (added.place < 2 && added.firsts[added.place] == nullptr) ++added.place;
  // Read at each command: a console line a command runs may set it.
  const RelaxedAtomic<bool>& ignoreAll = GetGameTweakables().ignore_all_dsp_commands;
  for (CmdBase* current = first; current != before;) {
    CmdBase* next = current->m_pNext;
    if (m_switches.m_bEnableFrameRender) RenderFrameIfDue();
    if (m_switches.m_bDisableCmdProcessing || ignoreAll.load()) {
      DiscardUnrun(current);
    } else if (!current->Process(this)) {
      *out++ = current;
    } else {
      Discard(current);
    }
    current = next;
  }
  return out;
}

void CmdDispatcher::CommandArray::Reserve(size_t wanted) {
  if (wanted <= capacity) return;
  size_t grown = capacity < 64 ? 64 : capacity * 2;
  if (grown < wanted) grown = wanted;
  // Zeroed, with the walk's prefetch slots past the end.
  auto larger = std::make_unique<CmdBase*[]>(grown + kPrefetchDistance);
  std::copy(items.get(), items.get() + size, larger.get());
  items = std::move(larger);
  capacity = grown;
}

void CmdDispatcher::CommandArray::Push(CmdBase* command) {
  Reserve(size + 1);
  items[size++] = command;
}

bool CmdDispatcher::Step(cmd::ExecutionProgress& command) {
  m_switches.m_bEnableFrameRender = command.m_bBegin;
  return true;
}

void CmdDispatcher::DestroyEntities() {
  m_switches.m_bDisableCmdProcessing = true;
  // A fade still queued goes unrun with the rest; nothing waits for it any more.
  m_skipFadeBack = nullptr;
  DeleteAll(m_UnitEntities);
  DestroyRecordTables();
  DeleteAll(m_FLUnitEntities);
}

void CmdDispatcher::DestroyRecordTables() {
  m_mapEntities.clear();
  m_SpeedTreeEntities.clear();
  m_FLMapEntitiesTagged.clear();
  m_CPEntities.clear();
  m_mobEntity.Reset(GetGraphics());
  m_SupportMarkerEntity.ClearMarkers();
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
  return m_UnitEntities.IsEmpty() && m_mapEntities.empty() && m_FLMapEntitiesTagged.empty() &&
         m_SpeedTreeEntities.empty() && m_CPEntities.empty() && m_FLUnitEntities.IsEmpty() &&
         HasNoPendingCommands() && CmdQueue::getInstance()->GetCount() == 0;
}

namespace {

// The id of an owner tag of the kind, or -1 for a tag of another kind.
int32_t TaggedId(int32_t tag, int32_t kind) {
  if (((static_cast<uint32_t>(tag) >> kOwnerTagKindShift) & 0xF) != static_cast<uint32_t>(kind)) return -1;
  return tag & kOwnerTagIdMask;
}

int32_t OwnerTag(int32_t id, int32_t kind) { return (id & kOwnerTagIdMask) | (kind << kOwnerTagKindShift); }

template <class Map>
auto* FindIn(const Map& map, const typename Map::key_type& key) {
  auto it = map.find(key);
  return it != map.end() ? it->second.get() : nullptr;
}

}  // namespace

bool CmdDispatcher::AddMapEntity(MapEntityData* record, int32_t id) {
  if (record == nullptr) return false;
  if (m_mapEntities.count(id) != 0) {
    kv::kvLog::ErrorA("dsp::CmdDispatcher::AddMapEntity: map entity %d is stored already", id);
    return false;
  }
  record->m_logicalID = id;
  if (record->m_pItemCtrl != nullptr) record->m_pItemCtrl->m_nOwnerTag = OwnerTag(id, kOwnerKindMapEntity);
  m_mapEntities[id].reset(record);
  return true;
}

MapEntityData* CmdDispatcher::GetMapEntity(int32_t id) const { return FindIn(m_mapEntities, id); }

bool CmdDispatcher::Step(cmd::UpdateFortState& command) {
  if (MapEntityData* record = GetMapEntity(command.m_nMELogicID)) record->m_fortFlags = command.ApplyTo(record->m_fortFlags);
  return true;
}

MapEntityData* CmdDispatcher::GetMapEntityByTag(int32_t tag) const {
  const int32_t id = TaggedId(tag, kOwnerKindMapEntity);
  return id >= 0 ? GetMapEntity(id) : nullptr;
}

void CmdDispatcher::RemoveMapEntity(int32_t id, bool releaseItem) {
  auto it = m_mapEntities.find(id);
  if (it == m_mapEntities.end()) return;
  BaseController* controller = it->second->m_pItemCtrl;
  it->second->m_pItemCtrl = nullptr;
  if (releaseItem && controller != nullptr) {
    if (InterfaceGraphic* graphics = GetGraphics()) {
      graphics->RemoveController(controller, true);
    } else {
      // Without a back end nothing else would ever free the controller.
      delete controller;
    }
  }
  m_mapEntities.erase(it);
}

bool CmdDispatcher::AddTaggedMapEntity(const kv::kvString& tag, MapEntityData* record) {
  if (record == nullptr) return false;
  if (m_FLMapEntitiesTagged.count(tag) != 0) {
    kv::kvLog::Error(u"dsp::CmdDispatcher::AddTaggedMapEntity: the tag '%s' is stored already", tag.c_str());
    return false;
  }
  m_FLMapEntitiesTagged[tag].reset(record);
  return true;
}

MapEntityData* CmdDispatcher::GetTaggedMapEntity(const kv::kvString& tag) const {
  return FindIn(m_FLMapEntitiesTagged, tag);
}

int32_t CmdDispatcher::GetSpeedTreeEntity(int32_t id) const {
  auto it = m_SpeedTreeEntities.find(id);
  return it != m_SpeedTreeEntities.end() ? it->second : 0;
}

bool CmdDispatcher::AddControlPointEntity(ControlPointEntity* entity, int32_t id) {
  if (entity == nullptr) return false;
  if (m_CPEntities.count(id) != 0) {
    kv::kvLog::ErrorA("dsp::CmdDispatcher::AddControlPointEntity: control point %d is stored already", id);
    return false;
  }
  entity->id = id;
  if (entity->itemCtrl != nullptr) entity->itemCtrl->m_nOwnerTag = OwnerTag(id, kOwnerKindControlPoint);
  m_CPEntities[id].reset(entity);
  return true;
}

ControlPointEntity* CmdDispatcher::GetControlPointEntity(int32_t id) const { return FindIn(m_CPEntities, id); }

void CmdDispatcher::TagControlPointItem(ControlPointEntity& entity) {
  if (entity.itemCtrl != nullptr) entity.itemCtrl->m_nOwnerTag = OwnerTag(entity.id, kOwnerKindControlPoint);
}

ControlPointEntity* CmdDispatcher::GetControlPointEntityByTag(int32_t tag) const {
  const int32_t id = TaggedId(tag, kOwnerKindControlPoint);
  return id >= 0 ? GetControlPointEntity(id) : nullptr;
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

UnitEntity* CmdDispatcher::AddUnitEntity(std::unique_ptr<UnitEntity> entity, int32_t id) {
  if (entity == nullptr) return nullptr;
  const bool scene = id < -1 && id != kNoSlot;
  kv::kvMapVector<UnitEntity*>& table = scene ? m_FLUnitEntities : m_UnitEntities;
  if (id == -1 || id == kNoSlot || table.IsPresent(scene ? -id : id)) {
    // Handing a taken slot's entity back would leave its owner unclear: the one asked to store it
    // frees it, so nothing leaks and nothing is freed twice.
    kv::kvLog::WarningA("dsp::CmdDispatcher::AddUnitEntity: unit slot %d %s; the new entity is dropped", id,
                        id == -1 || id == kNoSlot ? "is no slot" : "is taken");
    return nullptr;
  }
  UnitEntity* stored = entity.release();
  stored->SetDispatcher(this);
  if (scene) {
    m_FLUnitEntities.InsertAt(-id, stored);
    return stored;
  }
  stored->m_logicalID = id;
  m_UnitEntities.InsertAt(id, stored);
  if (BaseController* controller = stored->GetItemController())
    controller->m_nOwnerTag = (id & kOwnerTagIdMask) | (kOwnerKindUnit << kOwnerTagKindShift);
  return stored;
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

// The queue, the pending commands (count, then each, in their order), the two flags, the
// unit entities, the map-entity records, the trees, the control points, the scene entity, the
// general channel storage, the scene-only units, the tagged records, the trajectory names and the
// support markers. The commands come first so that the entities' channels and the scene's registry
// resolve to commands already read.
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
    CmdBase* last = &m_Head;
    uint32_t count = 0;
    ar.Unnamed(count);
    if (ar.Failed()) return;
    if (!ar.CheckCount(count, ar.MinItemBytes(kv::Chunk::TypeOwnerPointer, 0), kWhere)) return;
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      CmdBase* command = nullptr;
      ar.Unnamed(kv::Owner(command));
      if (command == nullptr) {
        if (!ar.Failed()) ar.MarkFailed(kWhere, "a pending command is missing");
        break;
      }
      // Each loaded command goes to the back: the loaded list runs in the saved order, so a game
      // goes on as it was saved (a marker's attach still comes before its removal).
      command->m_pPrev = last;
      command->m_pNext = nullptr;
      last->m_pNext = command;
      last = command;
      ++m_CmdCount;
    }
    // The pass walks the array: it lists what was read, also when the load stops half-way, so the
    // commands read are run or deleted with the rest.
    for (CmdBase* loaded = m_Head.m_pNext; loaded; loaded = loaded->m_pNext) m_pending.Push(loaded);
    if (ar.Failed()) return;
  }
  ar.Member("m_bDisableCmdProcessing", m_switches.m_bDisableCmdProcessing);
  ar.Member("m_bEnableFrameRender", m_switches.m_bEnableFrameRender);
  if (ar.IsLoading()) {
    DestroyUnitTables();
    DestroyRecordTables();
  }
  ar.Member("m_UnitEntities", m_UnitEntities);
  ar.Member("m_mapEntities", m_mapEntities);
  ar.Member("m_SpeedTreeEntities", m_SpeedTreeEntities);
  ar.Member("m_CPEntities", m_CPEntities);
  ar.Member("m_mobEntity", m_mobEntity);
  ar.Member("m_GeneralChannelsStorage", m_GeneralChannelsStorage);
  ar.Member("m_FLUnitEntities", m_FLUnitEntities);
  ar.Member("m_FLMapEntitiesTagged", m_FLMapEntitiesTagged);
  TrajectoryManager trajectories;
  ar.Member("dsp::TrajectoryManager()", trajectories);
  ar.Member("m_SupportMarkerEntity", m_SupportMarkerEntity);
  // The cosmetic draws (death clips, animation speeds, spins, debris) go on from where the saved
  // game left them, so a loaded game shows what the game never saved would have shown.
  ar.Member("app::SingletonRandom", static_cast<app::RandomCongruent&>(app::SingletonRandom::Instance()));
  uint32_t displayRandom = ar.IsSaving() ? DisplayRandomState() : 0u;
  ar.Member("dsp::DisplayRandom", displayRandom);
  if (!ar.IsLoading()) return;
  if (!ar.Failed()) RestoreDisplayRandom(displayRandom);
  RetagLoadedRecords();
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

void CmdDispatcher::RetagLoadedRecords() {
  constexpr const char* kWhere = "dsp::CmdDispatcher::Serialize";
  // A record saved without its object is dropped; the others get their key as id and tag again,
  // so that a table edited outside the game cannot leave an item tagged with another id.
  for (auto it = m_mapEntities.begin(); it != m_mapEntities.end();) {
    if (it->second == nullptr) {
      kv::kvLog::WarningA("%s: map entity %d holds no record", kWhere, it->first);
      it = m_mapEntities.erase(it);
      continue;
    }
    it->second->m_logicalID = it->first;
    if (it->second->m_pItemCtrl) it->second->m_pItemCtrl->m_nOwnerTag = OwnerTag(it->first, kOwnerKindMapEntity);
    ++it;
  }
  for (auto it = m_FLMapEntitiesTagged.begin(); it != m_FLMapEntitiesTagged.end();) {
    it = it->second == nullptr ? m_FLMapEntitiesTagged.erase(it) : std::next(it);
  }
  for (auto it = m_CPEntities.begin(); it != m_CPEntities.end();) {
    if (it->second == nullptr) {
      kv::kvLog::WarningA("%s: control point %d holds no entity", kWhere, it->first);
      it = m_CPEntities.erase(it);
      continue;
    }
    it->second->id = it->first;
    if (it->second->itemCtrl) it->second->itemCtrl->m_nOwnerTag = OwnerTag(it->first, kOwnerKindControlPoint);
    ++it;
  }
}

void CmdDispatcher::Unlink(CmdBase* command) {
  command->m_pPrev->m_pNext = command->m_pNext;
  if (command->m_pNext) command->m_pNext->m_pPrev = command->m_pPrev;
  // A scene command deleted without finishing (commands ignored) leaves the scene registry, which
  // would otherwise close a deleted command when the scene stops.
  if (!m_mobEntity.GetCommands().empty()) {
    if (auto* scene = dynamic_cast<cmd::MOBCmdBase*>(command)) m_mobEntity.RemoveCommand(scene);
  }
  command->m_pPrev = command->m_pNext = nullptr;
  if (m_CmdCount > 0) --m_CmdCount;
}

void CmdDispatcher::Discard(CmdBase* command) {
  Unlink(command);
  if (command == m_skipFadeBack) m_skipFadeBack = nullptr;
  delete command;
}

void CmdDispatcher::DiscardUnrun(CmdBase* command) {
  Unlink(command);
  m_unrun.push_back(command);
}

void CmdDispatcher::DeleteUnrun() {
  ForgetHolders(m_unrun);
  for (CmdBase* command : m_unrun) {
    if (command == m_skipFadeBack) m_skipFadeBack = nullptr;
    delete command;
  }
  m_unrun.clear();
}

void CmdDispatcher::ForgetHolders(const std::vector<CmdBase*>& commands) {
  // A copy: the commands are deleted in their list's order.
  std::vector<CmdBase*> byAddress(commands);
  std::sort(byAddress.begin(), byAddress.end(), std::less<CmdBase*>());
  const std::span<CmdBase* const> sorted(byAddress);
  for (kv::kvMapVector<UnitEntity*>* table : {&m_UnitEntities, &m_FLUnitEntities}) {
    for (auto it = table->begin(); it != table->end(); ++it)
      if (it.value() != nullptr) it.value()->Forget(sorted);
  }
  m_GeneralChannelsStorage.Forget(sorted);
  for (auto& [id, entity] : m_CPEntities)
    if (entity != nullptr) entity->Forget(sorted);
  m_mobEntity.Forget(sorted);
  std::erase_if(m_mobEntity.GetCommands(), [sorted](cmd::MOBCmdBase* scene) {
    return std::binary_search(sorted.begin(), sorted.end(), static_cast<CmdBase*>(scene), std::less<CmdBase*>());
  });
}

void CmdDispatcher::DeletePending() {
  std::vector<CmdBase*> commands;
  for (CmdBase* command = m_Head.m_pNext; command; command = command->m_pNext) commands.push_back(command);
  commands.insert(commands.end(), m_unrun.begin(), m_unrun.end());
  m_unrun.clear();
  ForgetHolders(commands);
  for (CmdBase* command : commands) delete command;
  m_skipFadeBack = nullptr;
  m_Head.m_pNext = nullptr;
  m_pending.size = 0;
  m_CmdCount = 0;
}

void CmdDispatcher::AddSceneCommand(cmd::MOBCmdBase* command) { m_mobEntity.AddCommand(command); }

void CmdDispatcher::RemoveSceneCommand(cmd::MOBCmdBase* command) { m_mobEntity.RemoveCommand(command); }

}  // namespace dsp
