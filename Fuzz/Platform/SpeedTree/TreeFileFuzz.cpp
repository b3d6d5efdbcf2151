// The tree description reader over bytes from outside, then the geometry of what it accepts.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/SpeedTree/SpeedTreeFile.h"
#include "platform/SpeedTree/SpeedTreeRT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::speedtree::TreeDescription description;
  std::string error;
  platform::speedtree::ReadTreeFile(std::string_view(reinterpret_cast<const char*>(data), size), description, error);
  CSpeedTreeRT tree;
  if (size <= UINT32_MAX && tree.LoadTree(data, static_cast<uint32_t>(size))) tree.Compute();
  return 0;
}
