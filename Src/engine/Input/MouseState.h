#pragma once
// MouseState: the engine input's mouse record, the data of every engine event 15: five 32-bit
// words. Main thread.
#include <cstdint>

struct MouseState {
  int32_t x;            // cursor position, window coordinates
  int32_t y;
  int32_t wheel;        // the sum of every wheel movement so far, never clamped or reset
  uint8_t buttons[4];   // left, right, middle, fourth: 0 up, 0xFF down
  int32_t extra;        // buttons five to eight, one byte each (a device poll writes them)
};
static_assert(sizeof(MouseState) == 20);
