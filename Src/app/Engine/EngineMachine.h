#pragma once
// crv::EngineMachine: what the engine start reads of the machine and how it talks to the user:
// system version, graphics adapter, desktop size, memory, processors and their speed, and the
// localisation of message-box texts. Platform() answers from the platform layer; tests give
// their own answers.
// Rules: a value; its functions are called on the main thread during the engine start.
#include <cstdint>
#include <functional>

#include "platform/Graphics/GraphicsAdapter.h"
#include "platform/System/MachineInfo.h"
#include "zorez/Text/kvString.h"

namespace crv {

struct EngineMachine {
  std::function<platform::SystemVersion()> systemVersion;
  std::function<platform::GraphicsAdapterInfo()> graphicsAdapter;
  std::function<platform::ScreenSize()> desktopSize;
  std::function<uint64_t()> physicalMemoryBytes;
  std::function<uint32_t()> processorCount;
  // The processor's clock in hertz (the platform's measurement sleeps 500 ms).
  std::function<uint64_t()> cpuFrequency;
  // The text shown for a "MSG_" key; without one the key itself is shown.
  std::function<kv::kvString(const char* key)> localise;

  static EngineMachine Platform();
};

}  // namespace crv
