/*
 * Writes straight to the standard descriptors, with no buffer to flush.
 */
#include "platform/System/Terminal.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

namespace {

void WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    // write may accept only part: if it takes 4 of 10 bytes, the next round sends the other 6. An
    // interrupted call is repeated.
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

void WriteStandardOutput(std::string_view text) { WriteAll(STDOUT_FILENO, text); }
void WriteStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

}  // namespace platform
