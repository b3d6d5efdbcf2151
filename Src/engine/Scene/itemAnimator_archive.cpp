// The saved form of an item's animator. The queue's requests and the two frame counters travel as
// the engine's animation records, field for field in declaration order.
#include <list>

#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/itemAnimator.h"

namespace crv {
namespace {

// Saves and loads an item's animator through one serialize function, so both directions visit the
// same fields in the same order. Requests and counters are copied into plain records, the archive
// handles the records, and a successful load copies them back. recordOf and requestOf are inverses
// and must change together, since the four floats are told apart only by their place in values.
itemQueuedAnimationInfo recordOf(const itemAnimator::Request& request) {
  itemQueuedAnimationInfo record;
  record.flag = request.started;
  record.index = request.clip;
  record.values[0] = request.startTime;
  record.values[1] = request.endTime;
  record.values[2] = request.speed;
  record.values[3] = request.blendTime;
  return record;
}

itemAnimator::Request requestOf(const itemQueuedAnimationInfo& record) {
  itemAnimator::Request request;
  request.started = record.flag;
  request.clip = record.index;
  request.startTime = record.values[0];
  request.endTime = record.values[1];
  request.speed = record.values[2];
  request.blendTime = record.values[3];
  return request;
}

void counter(kv::Archive& ar, FrameCounter& c) {
  animationInfo record;
  record.first = c.startFrame;
  record.second = c.endFrame;
  record.third = c.frame;
  record.start = c.carry;
  record.looped = c.loop;
  record.speed = c.speed;
  archive::embedded(ar, record);
  // Saving leaves the counter as it was, and a failed load must not overwrite it with a partly
  // read record.
  if (!ar.IsLoading() || ar.Failed()) return;
  c.startFrame = record.first;
  c.endFrame = record.second;
  c.frame = record.third;
  c.carry = record.start;
  c.loop = record.looped;
  c.speed = record.speed;
}

}  // namespace

void itemAnimator::serialize(kv::Archive& ar) {
  std::list<itemQueuedAnimationInfo> queue;
  if (ar.IsSaving()) {
    for (const Request& request : m_queue) queue.push_back(recordOf(request));
  }
  archive::embedded(ar, queue);
  // A failed load keeps the old queue. On success the old requests are dropped first, so loading
  // replaces the queue instead of adding to it.
  if (ar.IsLoading() && !ar.Failed()) {
    m_queue.clear();
    for (const itemQueuedAnimationInfo& record : queue) m_queue.push_back(requestOf(record));
  }
  // Both directions share this order of calls, so moving one changes the saved layout.
  archive::value(ar, m_currentClip);
  counter(ar, m_current);
  counter(ar, m_previous);
  archive::embedded(ar, m_blend);
  archive::reference(ar, m_clipTable);
}

}  // namespace crv
