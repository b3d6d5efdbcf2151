#pragma once
// test::StderrCapture: while it lives, what the process writes to standard error (file
// descriptor 2, C streams and libraries alike) goes to a temporary file of its own; Text() ends
// the capture and answers what was written. Header-only.
#include <unistd.h>

#include <cstdio>
#include <string>

namespace test {

class StderrCapture {
 public:
  StderrCapture() : m_file(std::tmpfile()), m_saved(dup(2)) {
    std::fflush(stderr);
    if (m_file != nullptr) dup2(fileno(m_file), 2);
  }
  ~StderrCapture() {
    Restore();
    if (m_file != nullptr) std::fclose(m_file);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // What was written meanwhile; the capture ends.
  std::string Text() {
    Restore();
    std::string text;
    if (m_file == nullptr) return text;
    std::rewind(m_file);
    for (int c; (c = std::fgetc(m_file)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, 2);
    close(m_saved);
    m_saved = -1;
  }
  FILE* m_file;
  int m_saved;
};

}  // namespace test
