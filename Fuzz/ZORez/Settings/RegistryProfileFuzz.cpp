// The registry profile's file text ("profile.reg"), read and written back.
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Settings/RegistryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::RegistryFile file;
  if (!file.FromText(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  // What was read writes back to text that reads again the same.
  const std::string text = file.ToText();
  kv::RegistryFile again;
  if (!again.FromText(text) || again.ToText() != text) __builtin_trap();
  return 0;
}
