/*
 * Splits the kernel's zero-separated argument block into strings, reading it afresh on each call.
 */
#include "platform/System/ProcessArguments.h"

#include <fstream>
#include <iterator>

namespace platform {

std::vector<std::string> ProcessArguments() {
  // /proc/self/cmdline holds the arguments, each ended by a zero byte.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    // Text without a final zero runs to the end. Two zeros in a row give an empty argument, which
    // is kept.
    if (end == std::string::npos) end = all.size();
    arguments.emplace_back(all, start, end - start);
    start = end + 1;
  }
  return arguments;
}

}  // namespace platform
