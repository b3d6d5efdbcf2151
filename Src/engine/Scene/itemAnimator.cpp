/*
 * Plays a queue of animation requests by turning engine time into frame numbers for the owner's
 * first root node. enqueue, stop and setSpeed only edit the requests' times and speeds; update
 * does the playing, retiring what has ended, starting the front request, advancing the frame
 * counters and showing the result. Two counters run side by side so that the outgoing clip keeps
 * moving while the new one fades in. Requests hold only an index into the clip table, which may be
 * replaced meanwhile, so the index is looked up again when needed.
 */
#include "engine/Scene/itemAnimator.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"

namespace crv {
namespace {

// The shortest cycle a queued request cuts a looping one at, and the cycle at or below which a
// soft stop ends a looping request one cycle after its start.
constexpr float kShortestQueuedCycle = 0.04f;
constexpr float kShortestStoppedCycle = 0.001f;

// Cuts off the fraction: 1.01 seconds is 25.25 frames and gives frame 25.
int32_t FrameOf(float seconds) { return static_cast<int32_t>(seconds / FrameCounter::kFrameSeconds); }

}  // namespace

void FrameCounter::advance(float dt) {
  if (startFrame == endFrame) {
    frame = startFrame;
    return;
  }
  // Time too short for a whole frame is carried over, so playback does not drift with the frame
  // rate. At speed 1 with no carry, a dt of 0.1 is 2.5 frames: the frame moves by 2 and 0.02
  // seconds stay in carry.
  const float d = speed * dt + carry;
  const auto n = static_cast<int32_t>(d * kFramesPerSecond);
  frame += n;
  carry = d - static_cast<float>(n) * kFrameSeconds;
  if (frame <= endFrame) return;
  if (loop && startFrame < endFrame) {
    // The same as stepping back one clip length at a time until the frame is inside the range.
    const int32_t length = endFrame - startFrame + 1;
    // For a range of 10 to 19 the length is 10, so frame 23 becomes 10 + 13 % 10 = 13.
    frame = startFrame + (frame - startFrame) % length;
  } else {
    // A clip that does not loop (or whose range is reversed) holds its end.
    frame = endFrame;
  }
}

const AnimationSequenceTypeInfo* itemAnimator::clipSequence(int32_t k) const {
  if (m_clipTable == nullptr || k < 0 || static_cast<size_t>(k) >= m_clipTable->size()) return nullptr;
  return (*m_clipTable)[static_cast<size_t>(k)].sequence();
}

void itemAnimator::enqueue(int32_t state, float speed, float blendTime, bool immediate, float now) {
  const AnimationSequenceTypeInfo* sequence = clipSequence(state);
  if (sequence == nullptr) return;
  float t = now;
  if (!m_queue.empty()) {
    // An immediate request drops everything waiting, and a front already playing ends now,
    // overriding the cycle end that stop chose. The new request then starts at once and fades from
    // it.
    if (immediate) {
      stop(now);
      if (!m_queue.empty()) m_queue.front().endTime = t;
    } else {
      Request& last = m_queue.back();
      const AnimationSequenceTypeInfo* running = clipSequence(last.clip);
      // A looping request has no real end of its own, so it gets one here, at the end of its
      // running cycle. Started at 0 with a cycle of 0.8, it ends at 0.8 * (floor(2.5) + 1) = 2.4
      // when t is 2.
      if (running != nullptr && running->flag) {
        const float h = std::max((running->end - running->start) / last.speed, kShortestQueuedCycle);
        if (t > last.startTime) {
          last.endTime = last.startTime + h * (std::floor((t - last.startTime) / h) + 1.0f);
        } else {
          // The last request has not begun yet, so it is given one full cycle.
          last.endTime = last.startTime + h;
        }
      }
      // The new request starts exactly where the one before it ends.
      t = last.endTime;
    }
  }
  Request request;
  request.clip = state;
  request.startTime = t;
  // Speed shortens the stay: a 2 second clip at speed 2 lasts 1 second.
  request.endTime = sequence->flag ? kForever : t + (sequence->end - sequence->start) / speed;
  request.speed = speed;
  request.blendTime = blendTime;
  m_queue.push_back(request);
}

bool itemAnimator::cutAtCycleEnd(Request& request, float now, float shortestCycle) const {
  const AnimationSequenceTypeInfo* sequence = clipSequence(request.clip);
  if (sequence == nullptr) return false;
  // A clip that does not loop already has its end, which stays as it is.
  if (!sequence->flag) return true;
  const float h = (sequence->end - sequence->start) / request.speed;
  if (h <= shortestCycle || !(request.startTime < now)) {
    request.endTime = request.startTime + h;
  } else {
    // Rounds up to the next cycle end: a start of 10, a cycle of 0.8 and now at 11 give 10 + 0.8 *
    // 2 = 11.6.
    request.endTime = request.startTime + h * (std::floor((now - request.startTime) / h) + 1.0f);
  }
  return true;
}

void itemAnimator::stop(float now) {
  if (m_queue.empty()) return;
  // Nothing of the front has been shown yet, so there is no cycle to finish.
  if (!m_queue.front().started) {
    m_queue.clear();
    return;
  }
  m_queue.erase(std::next(m_queue.begin()), m_queue.end());
  cutAtCycleEnd(m_queue.front(), now, kShortestStoppedCycle);
}

void itemAnimator::clear() {
  if (m_queue.empty()) return;
  m_currentClip = -1;
  if (m_owner != nullptr) {
    if (Node1* root = m_owner->getNode(0)) root->dropProceduralAnimators();
  }
  // The counters keep their last frames, so a request queued later still fades from there.
  m_queue.clear();
}

void itemAnimator::setSpeed(float speed, float realNow) {
  m_current.speed = speed;
  if (m_queue.empty()) return;
  Request& front = m_queue.front();
  front.speed = speed;
  const float r = front.endTime - realNow;
  if (!(r > 0.0f)) return;
  // With 3 seconds left, speed 2 gives a shift of 1.5, and the later requests move that much
  // earlier. The front's own end stays; update drops the front once its successor is due.
  const float shift = r - r / speed;
  for (auto it = std::next(m_queue.begin()); it != m_queue.end(); ++it) {
    if (!it->started) it->startTime -= shift;
    it->endTime -= shift;
  }
}

// The request's clip must be in the table, which update checks before calling.
void itemAnimator::startClip(const Request& request, float now) {
  const AnimationSequenceTypeInfo* sequence = clipSequence(request.clip);
  m_previous = m_current;
  m_currentClip = request.clip;
  // Frame -1 means no clip was ever started. It has to be read before init overwrites it.
  const bool nothingPlayedBefore = m_current.frame == -1;
  m_current.init(FrameOf(sequence->start), FrameOf(sequence->end), sequence->flag, request.speed);
  // Runs from 0 to 1 over the blend time; update hands on one minus this as the weight of the
  // outgoing frame.
  m_blend.init(0.0f, 1.0f, now, now + request.blendTime);
  // The very first clip has nothing to fade from, so it fades from itself instead of from frame
  // -1.
  if (nothingPlayedBefore) m_previous = m_current;
}

void itemAnimator::showFrames(int32_t frame, int32_t secondaryFrame, float weight) const {
  if (m_owner == nullptr) return;
  if (Node1* root = m_owner->getNode(0)) root->setAnimationClip(m_currentClip, frame, secondaryFrame, weight);
}

void itemAnimator::update(float now, float dt) {
  // Ended requests retire; the last one stays, ending now, so that its final frame is shown below.
  while (!m_queue.empty() && !(now < m_queue.front().endTime)) {
    if (m_queue.size() == 1) {
      if (m_owner != nullptr) m_owner->setVisibleLastUpdate(false);
      // Frames rarely land exactly on the end time. Setting it to now makes the equality test
      // further down hold, so the last request shows its final frame and leaves the queue.
      m_queue.front().endTime = now;
      break;
    }
    m_queue.pop_front();
  }
  while (m_queue.size() >= 2 && !(now < std::next(m_queue.begin())->startTime)) m_queue.pop_front();
  // By now a front whose successor is due is gone as well, even if its own end is still ahead, as
  // after setSpeed moved the successor closer.
  if (m_queue.empty()) return;

  Request& front = m_queue.front();
  if (!(now < front.startTime) && !front.started) {
    // A state that left the clip table since it was queued (the table was replaced) never plays.
    if (clipSequence(front.clip) == nullptr) {
      // The next request gets its turn in the next update.
      m_queue.pop_front();
      return;
    }
    front.started = true;
    startClip(front, now);
    if (m_owner != nullptr) m_owner->SetBoolProperty("WaitAnimation", false);
  }
  if (front.started) {
    if (m_owner != nullptr) m_owner->setStateIndex(-1);
    m_current.advance(dt);
    m_previous.advance(dt);
    const float w = m_blend.ratio(now);
    showFrames(m_current.frame, m_previous.frame, 1.0f - w);
  }
  if (m_queue.size() == 1 && now == m_queue.front().endTime) {
    // The rest on the clip's last frame; a clip that left the table shows nothing.
    if (const AnimationSequenceTypeInfo* sequence = clipSequence(m_currentClip)) {
      const auto last = static_cast<int32_t>(sequence->end * FrameCounter::kFramesPerSecond);
      // Same frame twice with weight 0: no fade is left in the resting pose.
      showFrames(last, last, 0.0f);
    }
    m_queue.pop_front();
  }
}

int32_t itemAnimator::getStateIndex() {
  if (m_clipTable == nullptr) return -1;
  // The current clip outlives its request after a normal end, and is forgotten only here, when the
  // state is next asked for.
  if (m_queue.empty()) m_currentClip = -1;
  if (m_currentClip < 0 || static_cast<size_t>(m_currentClip) < m_clipTable->size()) return m_currentClip;
  return 0;
}

}  // namespace crv
