#include "platform/System/TerminalInput.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool StandardInputIsTerminal() {
  // A program started in the background of a shell would be stopped by its first read of its
  // controlling terminal; a terminal that controls no job of it (tcgetpgrp fails) stops nothing.
  if (::isatty(STDIN_FILENO) != 1) return false;
  const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == ::getpgrp();
}

TerminalLineReader::~TerminalLineReader() { Stop(); }

bool TerminalLineReader::Start(LineHandler handler) {
  if (m_thread.joinable() || !handler) return false;
  if (::pipe2(m_wake, O_CLOEXEC) != 0) {
    m_wake[0] = m_wake[1] = -1;
    return false;
  }
  m_thread = std::thread([this, handler = std::move(handler)]() mutable { Read(std::move(handler)); });
  return true;
}

void TerminalLineReader::Stop() {
  if (m_thread.joinable()) {
    const char wake = 1;
    while (::write(m_wake[1], &wake, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
  }
  for (int& end : m_wake) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

void TerminalLineReader::Read(LineHandler handler) {
  std::string line;
  char buffer[512];
  for (;;) {
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
    if (waits[0].revents == 0) continue;
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return;  // the end of the input (Ctrl-D) or a terminal that went away
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        handler(line);
        line.clear();
      } else if (line.size() < kMaxLine) {
        line += c;
      }
    }
  }
}

}  // namespace platform
