#pragma once
// The display's own random source, for effects that only show things (explosion turns, debris
// directions). It never touches the battle's generator, so what it draws cannot change the
// simulation.
// Rules: main thread and the logic thread's command building may both draw; guarded by a lock.

namespace dsp {

// A number in [0, 1).
float DisplayRandomUnit();

}  // namespace dsp
