// The parameter text of another copy's "CntPl" command: the input's bytes as UTF-16LE units (an
// odd last byte dropped) go through the handler as a stage command's parameters do, without a
// chat panel. Whatever they hold, the handler answers true and never reads the values as a format.
#include <cstdint>
#include <cstdlib>

#include "ui/Multiplayer/CantPlayCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::kvString text;
  text.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  if (!HandleCantPlayCommand(kv::kvString(kCantPlayCommand), text, nullptr)) std::abort();
  return 0;
}
