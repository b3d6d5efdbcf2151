#pragma once
// kv::kvEffect: a timed visual effect a window applies while it draws, and the list of effects
// active during the current draw. The window tree pushes a window's effect before drawing it and
// cuts the list back afterwards (kvEffectStackMark), so an effect covers exactly one subtree; the
// renderer that applies the active effects to each draw reads the list.
// Rules: main thread only.
#include <cstddef>

namespace kv {

class kvEffect {
 public:
  kvEffect() = default;
  virtual ~kvEffect() = default;
  kvEffect(const kvEffect&) = delete;
  kvEffect& operator=(const kvEffect&) = delete;

  // Appends the effect to the active list.
  void PushActive();

  // The active list, oldest first.
  static size_t ActiveCount();
  static kvEffect* Active(size_t index);
};

// Records the active list's length; the destructor cuts the list back to it.
class kvEffectStackMark {
 public:
  kvEffectStackMark();
  ~kvEffectStackMark();
  kvEffectStackMark(const kvEffectStackMark&) = delete;
  kvEffectStackMark& operator=(const kvEffectStackMark&) = delete;

 private:
  size_t m_length;
};

}  // namespace kv
