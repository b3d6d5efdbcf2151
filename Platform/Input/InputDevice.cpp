#include "platform/Input/InputDevice.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

struct SystemKeyboard {
  uint8_t keys[256] = {};
  bool focused = true;
  uint32_t sequence = 0;
  std::vector<KeyboardDevice*> devices;
};

SystemKeyboard& System() {
  static SystemKeyboard keyboard;
  return keyboard;
}

}  // namespace

KeyboardDevice::KeyboardDevice(size_t bufferSize) : m_bufferSize(bufferSize) { System().devices.push_back(this); }

KeyboardDevice::~KeyboardDevice() {
  auto& devices = System().devices;
  devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
}

bool KeyboardDevice::Acquire() {
  if (!System().focused) return false;
  if (!m_acquired) {
    m_acquired = true;
    m_buffer.clear();
    m_overflow = false;
  }
  return true;
}

void KeyboardDevice::Unacquire() {
  m_acquired = false;
  m_buffer.clear();
  m_overflow = false;
}

InputResult KeyboardDevice::Read(std::vector<InputEvent>& out, size_t capacity) {
  out.clear();
  if (!m_acquired) return InputResult::NotAcquired;
  const size_t count = std::min(capacity, m_buffer.size());
  out.assign(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(count));
  m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(count));
  const bool overflow = m_overflow;
  m_overflow = false;
  return overflow ? InputResult::BufferOverflow : InputResult::Ok;
}

bool KeyboardDevice::ReadState(uint8_t (&state)[256]) const {
  if (!m_acquired) return false;
  std::memcpy(state, System().keys, sizeof state);
  return true;
}

void KeyboardDevice::Buffer(const InputEvent& event) {
  if (!m_acquired) return;
  if (m_buffer.size() >= m_bufferSize) {
    m_overflow = true;
    return;
  }
  m_buffer.push_back(event);
}

void KeyboardDevice::ReportKey(uint8_t code, bool down) {
  SystemKeyboard& system = System();
  if (!system.focused) return;  // keys go to the window that has the focus
  system.keys[code] = down ? 0x80 : 0;
  const InputEvent event{code, down ? 0x80u : 0u, 0, ++system.sequence};
  for (KeyboardDevice* device : system.devices) device->Buffer(event);
}

void KeyboardDevice::ReportFocus(bool focused) {
  SystemKeyboard& system = System();
  system.focused = focused;
  if (focused) return;
  // The other application gets the keys: none counts as down here any more.
  std::memset(system.keys, 0, sizeof system.keys);
  for (KeyboardDevice* device : system.devices) device->Unacquire();
}

bool KeyboardDevice::HasFocus() { return System().focused; }

void KeyboardDevice::ResetSystemKeyboard() {
  SystemKeyboard& system = System();
  std::memset(system.keys, 0, sizeof system.keys);
  system.focused = true;
  system.sequence = 0;
  for (KeyboardDevice* device : system.devices) device->Unacquire();
}

}  // namespace platform
