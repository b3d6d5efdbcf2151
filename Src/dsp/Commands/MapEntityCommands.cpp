#include "dsp/Commands/MapEntityCommands.h"

#include <atomic>

#include "app/Hooks/AppTime.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

int32_t ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter = 0;

namespace {

std::atomic<ShowMapEntities::FramesClearer> g_clearFrames{nullptr};
std::atomic<ShowMapEntities::FramesCounter> g_countFrames{nullptr};

}  // namespace

int32_t DestroyMapEntity::CreationTimeNow() { return static_cast<int32_t>(GetTimeSeconds(false) * 1000.0f); }

bool DestroyMapEntity::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void DestroyMapEntity::Serialize(kv::Archive& ar) {
  ar.BaseClass<DestroyBase>(*this);
  ar.Member("m_Phase", m_Phase)
      .Member("m_InitialTime", m_InitialTime)
      .Member("m_entityProperties", m_entityProperties)
      .Member("m_createCmdTime", m_createCmdTime);
}

void ShowMapEntities::SetFrameOperations(FramesClearer clear, FramesCounter count) {
  g_clearFrames.store(clear);
  g_countFrames.store(count);
}

void ShowMapEntities::ClearFrames() {
  if (const FramesClearer clear = g_clearFrames.load()) clear();
}

ShowMapEntities::~ShowMapEntities() {
  if (m_nLocalCommandCounter == s_nGlobalShowMapEntitiesCommandCounter) ClearFrames();
}

bool ShowMapEntities::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void ShowMapEntities::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_listSegmentsInfo", m_listSegmentsInfo).Member("m_nLocalCommandCounter", m_nLocalCommandCounter);
}

void ShowMapEntities::StSegmentInfo::Serialize(kv::Archive& ar) {
  ar.Member("dwColor", dwColor).Member("logicSegment", kv::Array(logicSegment, 4));
  // The wireframes are engine objects of this program's run: their number is kept, the frames
  // themselves are drawn again by the segments still to show.
  const FramesCounter count = g_countFrames.load();
  int32_t frames = count != nullptr ? count() : 0;
  ar.Member("s_listFrames", frames);
  ar.Member("s_nGlobalShowMapEntitiesCommandCounter", s_nGlobalShowMapEntitiesCommandCounter);
}

void JumpInfantry::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_currentAnimation", m_currentAnimation).Member("m_logicalID", m_logicalID).Member("m_time", m_time);
}

}  // namespace dsp::cmd
