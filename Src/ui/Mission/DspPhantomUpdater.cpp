/*
 * Steps a set of formation phantoms once per run until they arrive, fade out or are deleted. The
 * constructor gives the phantoms their targets and takes a new serial, and Process moves them by
 * the time since its last run. Deletion goes through deleteAll, which empties the list and clears
 * the marker, so the destructor finds nothing left after a finished run.
 */
#include "ui/Mission/DspPhantomUpdater.h"

#include "engine/Facade/corvidEng.h"
#include "logic/Orders/Layout.h"
#include "ui/Mission/Phantom.h"
#include "zorez/Log/kvLog.h"

namespace mission {

uint64_t DspPhantomUpdater::s_newest = 0;

DspPhantomUpdater::DspPhantomUpdater() : m_lastTime(corvidEngGetRealTotalTime()) {}

DspPhantomUpdater::DspPhantomUpdater(const logic::Layout& layout, const std::map<int32_t, Phantom*>& phantoms,
                                     int32_t kind, CentralMarker* marker, bool cancelTint)
    : m_remaining(cancelTint ? kCancelFadeTime : kFadeTime),
      m_kind(kind),
      m_lastTime(corvidEngGetRealTotalTime()),
      m_marker(marker),
      m_serial(++s_newest) {
  const logic::Position& reference = layout.getReference();
  for (const auto& [companyId, phantom] : phantoms) {
    if (phantom == nullptr) continue;
    if (cancelTint) {
      phantom->SetSymbolColour(kCancelColour);
      phantom->RemoveModel();
      phantom->RemoveFireRanges();
    }
    phantom->SetReference(reference.x, reference.y, reference.heading);
    if (const logic::Shape* shape = layout.getShape(companyId)) {
      phantom->SetTarget({shape->getX(), shape->getY(), shape->getDirection()});
    }
    // A phantom still gliding for an older command keeps its own last time, so its next step also
    // covers the time since that command moved it.
    if (!phantom->moving()) {
      phantom->SetLastTime(m_lastTime);
      phantom->SetMoving(true);
    }
    m_phantoms.push_back(phantom);
  }
}

DspPhantomUpdater::~DspPhantomUpdater() {
  if (m_kind == kDisappear || m_kind == kRemove) deleteAll();
}

void DspPhantomUpdater::deleteAll() {
  for (Phantom* phantom : m_phantoms) delete phantom;
  m_phantoms.clear();
  delete m_marker;
  m_marker = nullptr;
}

dsp::CmdBase* DspPhantomUpdater::Clone() const { return new DspPhantomUpdater(); }

bool DspPhantomUpdater::Process(dsp::CmdDispatcherBase* /*dispatcher*/) {
  if (m_kind == kRemove) {
    deleteAll();
    return true;
  }
  const float now = corvidEngGetRealTotalTime();
  const float dt = now - m_lastTime;
  m_lastTime = now;
  // For an update this may fall below zero while phantoms are still gliding, since its end depends
  // on movement and not on time.
  m_remaining -= dt;
  m_elapsed += dt;
  bool moving = false;
  for (Phantom* phantom : m_phantoms) {
    phantom->MoveStep(m_remaining, m_minimumSpeed, now);
    phantom->SetLastTime(now);
    phantom->Update();
    moving = moving || phantom->moving();
  }
  if (m_kind == kUpdate) return !moving || !IsNewest();
  if (m_kind != kDisappear) {
    // Phantoms of an unknown kind are not the command's to delete.
    kv::kvLog::ErrorA("DspPhantomUpdater::Process - unknown kind %d", m_kind);
    return true;
  }
  // The fade ends when another frame as long as this one would use up the rest. With 0.5 s and
  // frames of 0.125 s, alpha is 0.75, then 0.5, and the third run deletes the phantoms.
  if (m_remaining > dt) {
    const float alpha = m_remaining / (m_remaining + m_elapsed);
    for (Phantom* phantom : m_phantoms) {
      phantom->SetAlpha(alpha);
      phantom->SetSymbolAlpha(alpha);
    }
    if (m_marker != nullptr) m_marker->SetAlpha(alpha);
    return false;
  }
  deleteAll();
  return true;
}

}  // namespace mission
