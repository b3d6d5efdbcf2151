/*
 * Hands an entity's destruction and the ground segments to the dispatcher's Step, whose result
 * says whether the command is finished, and gives the map-entity commands their saved forms.
 * Without a dispatcher those two commands finish at once. The segment commands share one wireframe
 * list and one draw counter, which decide whose destructor clears the display. The list is
 * released and archived through two installed functions; until they are set, clearing does nothing
 * and the list is archived as empty.
 */
#include "dsp/Commands/MapEntityCommands.h"

#include <atomic>

#include "app/Hooks/AppTime.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

uint32_t ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter = 0;
std::vector<crv::crvWireframe*> ShowMapEntities::s_listFrames;

namespace {

// Callers load each pointer once into a local, so the null test and the call see the same function
// even if another is stored in between.
std::atomic<ShowMapEntities::FramesClearer> g_clearFrames{nullptr};
std::atomic<ShowMapEntities::FramesArchiver> g_archiveFrames{nullptr};

}  // namespace

// Seconds become whole milliseconds with the fraction cut off: 12.3456 s gives 12345.
uint32_t DestroyMapEntity::CreationTimeNow() { return static_cast<uint32_t>(GetTimeSeconds(false) * 1000.0f); }

bool DestroyMapEntity::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void DestroyMapEntity::Serialize(kv::Archive& ar) {
  ar.BaseClass<DestroyBase>(*this);
  ar.Member("m_Phase", m_Phase)
      .Member("m_InitialTime", m_InitialTime)
      .Member("m_entityProperties", m_entityProperties)
      .Member("m_createCmdTime", m_createCmdTime);
}

void ShowMapEntities::SetFrameOperations(FramesClearer clear, FramesArchiver archive) {
  g_clearFrames.store(clear);
  g_archiveFrames.store(archive);
}

void ShowMapEntities::ClearFrames() {
  if (const FramesClearer clear = g_clearFrames.load()) clear();
}

ShowMapEntities::~ShowMapEntities() {
  // Only the latest command to draw clears the display: one that drew as number 3 leaves the
  // frames alone once the counter is 4. The undrawn mark is not 0, because 0 would match the
  // counter before anything was drawn.
  if (m_nLocalCommandCounter == s_nGlobalShowMapEntitiesCommandCounter) ClearFrames();
}

bool ShowMapEntities::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void ShowMapEntities::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_listSegmentsInfo", m_listSegmentsInfo).Member("m_nLocalCommandCounter", m_nLocalCommandCounter);
}

void ShowMapEntities::LineSegment::Serialize(kv::Archive& ar) { ar.Unnamed(x1).Unnamed(y1).Unnamed(x2).Unnamed(y2); }

void ShowMapEntities::StSegmentInfo::Serialize(kv::Archive& ar) {
  ar.Member("dwColor", dwColor).Member("logicSegment", logicSegment);
  if (const FramesArchiver archive = g_archiveFrames.load()) {
    archive(ar);
  } else {
    // Without a display there are no wireframes: an empty list. A saved list that is not empty
    // fails the load here, its engine objects having no class to come back as.
    std::vector<int32_t> none;
    ar.Member("s_listFrames", none);
  }
  ar.Member("s_nGlobalShowMapEntitiesCommandCounter", s_nGlobalShowMapEntitiesCommandCounter);
}

void JumpInfantry::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_currentAnimation", m_currentAnimation).Member("m_logicalID", m_logicalID).Member("m_time", m_time);
}

}  // namespace dsp::cmd
