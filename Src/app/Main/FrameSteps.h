#pragma once
// The per-frame work of the main thread that services of higher layers (interface, display,
// lights, sound) contribute to the application main process's Tick. Each service enters its step
// when it activates and removes it when it shuts down, so the main process needs no header of
// theirs. The camera, below the main process, has its step entered by the main process itself.
// Rules: main thread only. The steps run in slot order, whatever order they were entered in.
#include <array>
#include <cstdint>
#include <functional>

namespace app {

// The slots of a frame, in the order they run after the process's events and commands.
enum class FrameSlot : uint8_t {
  Interface = 0,        // the interface root window's frame step
  DebugDisplay = 1,     // the 2D debug display's window pump, while it exists
  DisplayCommands = 2,  // the display command dispatcher's update
  Lights = 3,           // the device lights' update
  Camera = 4,           // the camera handler's update
  Sound = 5,            // the sound output's update
  InputScript = 6,      // the console's input script, between this frame and the next
  Count = 7,
};

class FrameSteps {
 public:
  using Step = std::function<void()>;

  // Enters (or with an empty step removes) the step of a slot; a later entry replaces it.
  void Set(FrameSlot slot, Step step) { m_steps[static_cast<size_t>(slot)] = std::move(step); }
  void Clear(FrameSlot slot) { Set(slot, {}); }
  // Runs one slot's step when there is one.
  void Run(FrameSlot slot) const {
    if (const Step& step = m_steps[static_cast<size_t>(slot)]) step();
  }
  // Runs every slot in order.
  void RunAll() const {
    for (const Step& step : m_steps) {
      if (step) step();
    }
  }

 private:
  std::array<Step, static_cast<size_t>(FrameSlot::Count)> m_steps;
};

}  // namespace app
