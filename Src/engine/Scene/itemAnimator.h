#pragma once
// crv::itemAnimator: an item's animation queue. Each request plays one animation state (an entry
// of the clip table of the item's animated node) at a speed, cross-fading from the clip before it
// over a blend time. The animator turns the queue into frame numbers at 25 frames per second and
// hands the current and the fading frame with the fade weight to the item's first root.
// The fade's timing is a crv::interpolator (engine/Archive/EngineRecords.h), a clip's frame
// position a FrameCounter.
// Rules: main thread; embedded in its item (the owner is a plain pointer). The operations take
// the engine times from their caller (crv::Item reads the engine clocks), so that the queue runs
// on any clock.
#include <cstdint>
#include <list>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/Object.h"

namespace crv {

struct AnimationClips;
class Item;
struct AnimationSequenceTypeInfo;

// A clip's frame position: the frame range, the current frame, the seconds not yet turned into a
// frame, the loop flag and the speed factor.
struct FrameCounter {
  // One frame of the 25 a second, as the single-precision constant the counters subtract.
  static constexpr float kFrameSeconds = 0.04f;
  static constexpr float kFramesPerSecond = 25.0f;

  int32_t startFrame = 0;
  int32_t endFrame = 0;
  int32_t frame = -1;
  float carry = 0.0f;
  bool loop = false;
  float speed = 1.0f;

  void init(int32_t start, int32_t end, bool looping, float factor) {
    startFrame = start;
    endFrame = end;
    frame = start;
    carry = 0.0f;
    loop = looping;
    speed = factor;
  }
  // Moves on by dt seconds: a loop wraps to the start, a clip that does not loop holds its end.
  void advance(float dt);
};

class itemAnimator : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::itemAnimator";
  // The end time of a request that lasts until it is replaced.
  static constexpr float kForever = 1e10f;

  // One queued request: play state `clip` from startTime to endTime.
  struct Request {
    bool started = false;
    int32_t clip = 0;
    float startTime = 0.0f;
    float endTime = 0.0f;
    float speed = 1.0f;
    float blendTime = 0.0f;
  };

  explicit itemAnimator(Item* owner = nullptr) : m_owner(owner) {}
  ~itemAnimator() override = default;

  // Empties the queue.
  void dispose() override { m_queue.clear(); }

  // Queues state k at speed s with a blend of b seconds at game time `now` (behind the last
  // request, or at once when immediate). Nothing without a clip table or for a state outside it.
  void enqueue(int32_t state, float speed, float blendTime, bool immediate, float now);
  // Soft stop at game time `now`: a started front request finishes its running cycle, the rest go.
  void stop(float now);
  // Hard stop: every request goes, the current clip is forgotten and the first root's subtree
  // drops its procedural animators.
  void clear();
  // The new speed: the current counter and the front request take it; the later requests move
  // closer (or further) by what the front's rest shortens (or lengthens) by at `realNow`.
  void setSpeed(float speed, float realNow);
  // One update at game time `now`, frame time dt: retires ended requests, starts the front,
  // advances the counters and shows the frames on the first root.
  void update(float now, float dt);
  // -1 without a clip table or while nothing plays; else the current state (0 when it has left
  // the table).
  int32_t getStateIndex();

  void setClipTable(AnimationClips* table) { m_clipTable = table; }
  AnimationClips* clipTable() const { return m_clipTable; }
  void setOwner(Item* owner) { m_owner = owner; }
  Item* owner() const { return m_owner; }
  bool empty() const { return m_queue.empty(); }
  const std::list<Request>& queue() const { return m_queue; }
  int32_t currentClip() const { return m_currentClip; }
  const FrameCounter& current() const { return m_current; }
  const FrameCounter& previous() const { return m_previous; }
  const interpolator& blend() const { return m_blend; }

  // Archived without an object part: the queue (each request as a crv::itemQueuedAnimationInfo),
  // the current clip, the current and the fading counter (each as a crv::animationInfo), the fade,
  // then the clip table as a reference: it comes back only when the archive writes the table
  // elsewhere (with its track collection), else it loads null. The owner is not archived.
  void serialize(kv::Archive& ar) override;
  // Makes state k the current clip without starting it (what a load restores).
  void setCurrentClip(int32_t clip) { m_currentClip = clip; }

 private:
  // The sequence of state k, or null when k is not (or no longer) in the table.
  const AnimationSequenceTypeInfo* clipSequence(int32_t k) const;
  // Ends a looping request at the end of the cycle running at `now`; false when the request's
  // state has left the table (nothing changed).
  bool cutAtCycleEnd(Request& request, float now, float shortestCycle) const;
  void startClip(const Request& request, float now);
  // Hands (clip, frame, secondary frame, weight) to the owner's first root, when it has one.
  void showFrames(int32_t frame, int32_t secondaryFrame, float weight) const;

  Item* m_owner = nullptr;
  std::list<Request> m_queue;
  AnimationClips* m_clipTable = nullptr;
  int32_t m_currentClip = -1;
  FrameCounter m_current;
  FrameCounter m_previous;
  interpolator m_blend;
};

}  // namespace crv
