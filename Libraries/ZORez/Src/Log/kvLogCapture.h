#pragma once
// kv::kvLogCapture: keeps, while it lives, the text (without its prefix) of the last error record
// or console-channel record that its thread writes to the log, so that the caller can say why an
// operation failed ("'game start x' failed: Unknown scenario 'x'").
// Rules: one thread; captures nest, the innermost one of the thread takes the records.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace kv {

class kvLogCapture {
 public:
  kvLogCapture();
  ~kvLogCapture();
  kvLogCapture(const kvLogCapture&) = delete;
  kvLogCapture& operator=(const kvLogCapture&) = delete;

  // Empty until such a record was written.
  const kvString& Last() const { return m_last; }
  // True while the calling thread has a capture (the log then formats what it may keep).
  static bool Active();
  // The log's part: one record of the calling thread.
  static void Observe(uint32_t category, int32_t channels, const kvString& text);

 private:
  kvString m_last;
  kvLogCapture* m_outer = nullptr;
};

}  // namespace kv
