#pragma once
// The system keyboard as a buffered input device, the subset of DirectInput 8 the engine's input
// reads: a device is acquired only while the window has the focus, keeps up to its buffer size of
// key changes (more set the overflow, and the extra changes are dropped), and reads the whole
// 256-byte key state (0x80 down, 0 up; DirectInput key codes, Input/KeyCodes.h). Keys and focus
// come from what the window layer reports and what tests inject; headless nothing is reported, so
// no key is ever down.
// Rules: main thread (the window's).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// What a read answers.
enum class InputResult : uint8_t {
  Ok,
  BufferOverflow,  // the events read are the oldest ones; later changes were dropped
  NotAcquired,     // the device lost the focus or was never acquired
};

// One buffered key change.
struct InputEvent {
  uint32_t code = 0;       // DirectInput key code
  uint32_t data = 0;       // 0x80 down, 0 up
  uint32_t timeStamp = 0;  // milliseconds
  uint32_t sequence = 0;
};

class KeyboardDevice {
 public:
  static constexpr size_t kDefaultBufferSize = 16;

  explicit KeyboardDevice(size_t bufferSize = kDefaultBufferSize);
  ~KeyboardDevice();
  KeyboardDevice(const KeyboardDevice&) = delete;
  KeyboardDevice& operator=(const KeyboardDevice&) = delete;

  // False while the window has no focus; buffering starts with a successful acquire.
  bool Acquire();
  void Unacquire();
  bool IsAcquired() const { return m_acquired; }
  // Moves up to `capacity` buffered changes, oldest first, into `out` (replacing its content).
  InputResult Read(std::vector<InputEvent>& out, size_t capacity);
  // The whole key state; false (and `state` untouched) while not acquired.
  bool ReadState(uint8_t (&state)[256]) const;

  // The window layer's side (and the tests'): a key went down or up; the window gained or lost
  // the focus (losing it unacquires every device). Every acquired device buffers the change.
  static void ReportKey(uint8_t code, bool down);
  static void ReportFocus(bool focused);
  static bool HasFocus();
  // Back to a fresh process: focus on, no key down (tests).
  static void ResetSystemKeyboard();

 private:
  void Buffer(const InputEvent& event);

  size_t m_bufferSize;
  bool m_acquired = false;
  bool m_overflow = false;
  std::vector<InputEvent> m_buffer;
};

}  // namespace platform
