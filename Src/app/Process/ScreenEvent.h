#pragma once
// app::ScreenEvent: an interface event the logic sends a screen (an event number and its value),
// which the screen handles at its next run on the main thread.
#include <cstdint>

namespace app {

struct ScreenEvent {
  int32_t id = 0;
  int32_t value = 0;
  bool operator==(const ScreenEvent&) const = default;
};

}  // namespace app
