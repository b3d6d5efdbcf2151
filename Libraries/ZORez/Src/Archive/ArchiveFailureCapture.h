#pragma once
// kv::ArchiveFailureCapture: while one lives on a thread, the first failure that an archive pass of
// that thread marks is kept here ("Class::Method: text") instead of being logged, so that a caller
// who refuses the whole input can write one record of its own that names the input and the reason.
// Rules: one thread; captures nest (the innermost one takes the failure).
#include <string>

namespace kv {

class ArchiveFailureCapture {
 public:
  ArchiveFailureCapture();
  ~ArchiveFailureCapture();
  ArchiveFailureCapture(const ArchiveFailureCapture&) = delete;
  ArchiveFailureCapture& operator=(const ArchiveFailureCapture&) = delete;

  // The first failure marked while this capture was the innermost; empty when none.
  const std::string& Reason() const { return m_reason; }

  // The innermost capture of this thread, null when none (for Archive::MarkFailed).
  static ArchiveFailureCapture* Current();
  void Keep(const char* where, const char* what);

 private:
  ArchiveFailureCapture* m_outer;
  std::string m_reason;
};

}  // namespace kv
