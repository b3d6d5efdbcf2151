#pragma once
// kv::kvEffect: a timed alpha effect: a factor that moves from a begin value to an end value over a
// duration of the wall clock, then stops or holds (endless). Described by an effect string such as
// "alpha: 0.30; duration:0.2; endless:1". A control applies an effect to a colour it draws with;
// while a window with an effect is drawn, the effect sits on the global active list, and the
// effect renderer multiplies the colour of every draw by each effect on the list, so nested
// effects multiply. A window's effect advances with every draw of the window, whatever its
// subtree draws. kvEffectStackMark cuts the list back after a subtree was drawn.
// Rules: main thread only; the active list holds pointers it does not own and is filled and
// emptied inside one drawing pass. The clock is the toolkit services' wall clock.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/kvLook.h"

namespace kv {

class kvEffect {
 public:
  static constexpr uint32_t kRunning = 0x01;
  static constexpr uint32_t kEndless = 0x02;
  static constexpr uint32_t kComplete = 0x04;  // begin and end still to be completed
  static constexpr uint32_t kStopRequested = 0x08;
  static constexpr uint32_t kHasAlpha = 0x10;
  static constexpr uint32_t kHasColour = 0x20;

  kvEffect() { Reset(); }

  // Begin and end -1 (not given), white, no duration, not started.
  void Reset();
  // Resets the effect and reads the effect string; never starts it.
  kvEffect& Parse(const kvString& text);
  // Starts now.
  void Start();
  // Starts now and, given another effect, continues from the alpha at which that one stands and
  // stops it.
  void Start(kvEffect* other);
  // Advances the effect and multiplies the alpha byte of the ARGB colour. A control's draw that
  // applies an effect shows time (kvLook::NoteTimeRead).
  void Apply(uint32_t& colour) {
    kvLook::NoteTimeRead();
    Advance(colour);
  }
  // Carries out a stop request; true when the effect is not running. Inline: every control with
  // an effect asks on every frame.
  bool IsStopped() {
    if (m_flags & kStopRequested) [[unlikely]]
      m_flags &= ~(kRunning | kStopRequested);
    return (m_flags & kRunning) == 0;
  }
  void RequestStop() {
    if ((m_flags & kStopRequested) == 0) kvLook::NoteChange();
    m_flags |= kStopRequested;
  }

  float GetBegin() const { return m_begin; }
  float GetEnd() const { return m_end; }
  float GetDuration() const { return m_duration; }
  float GetStartTime() const { return m_startTime; }
  uint32_t GetFlags() const { return m_flags; }
  // The colour of the key "color" as 0xRRGGBB (recorded, not drawn).
  uint32_t GetColour() const { return (uint32_t{m_colour[0]} << 16) | (uint32_t{m_colour[1]} << 8) | m_colour[2]; }

  // A pending stop request is carried out; a running effect is then appended to the active list
  // and advanced (a window drawn under it runs it even when nothing inside draws).
  static void PushActive(kvEffect* effect);
  // Applies every active effect to the colour, in list order. Every draw of the effect renderer
  // asks, mostly of an empty list: inline, so that asking costs no call.
  static void ApplyAll(uint32_t& colour) {
    for (kvEffect* effect : s_active) effect->Advance(colour);
  }
  static bool NoneActive() { return s_active.empty(); }
  // The active list, oldest first.
  // Inline: every window with an effect flag asks twice on every frame it draws live.
  static size_t ActiveCount() { return s_active.size(); }
  static kvEffect* Active(size_t index);

 private:
  // The active list changed: the effect renderer's straight way (kvEffectualRenderer) holds only
  // while it is empty.
  static void NoteActiveChanged();
  // Apply without the clock mark: the effect renderer fades the colours of a draw that may be
  // replayed, under effects that are not the drawn window's own.
  void Advance(uint32_t& colour);

  float m_begin;
  float m_end;
  uint8_t m_colour[3];
  float m_duration;
  float m_startTime;
  uint32_t m_flags;

  friend class kvEffectStackMark;
  // The active list (constant-initialised: no guard to test on every draw).
  static inline constinit std::vector<kvEffect*> s_active;
};

// Records the active list's length; Restore (and the destructor) cut the list back to it.
class kvEffectStackMark {
 public:
  // Inline: every window with an effect flag makes one on every frame.
  kvEffectStackMark() : m_length(kvEffect::s_active.size()) {}
  ~kvEffectStackMark() { Restore(); }
  kvEffectStackMark(const kvEffectStackMark&) = delete;
  kvEffectStackMark& operator=(const kvEffectStackMark&) = delete;

  void Restore() {
    std::vector<kvEffect*>& list = kvEffect::s_active;
    if (list.size() > m_length) {
      list.resize(m_length);
      kvEffect::NoteActiveChanged();
    }
  }

 private:
  size_t m_length;
};

}  // namespace kv
