/*
 * Fills the Scythe reader's buffer from a file or from a copy of the caller's bytes, dropping the
 * old content first, so a null or over-long path leaves the stream empty.
 */
#include "engine/Physics/ScytheFileStream.h"

#include <string_view>

#include "engine/Physics/PhysicsFileBytes.h"
#include "zorez/Text/CodePage.h"

namespace crv {

bool ScytheFileStream::open(const char* path) {
  close();
  if (path == nullptr) return false;
  const std::string_view narrow(path);
  if (narrow.size() > kMaxPathLength) return false;
  return ReadPhysicsFile(kv::NarrowToWide(narrow), kMaxPathLength, m_bytes);
}

void ScytheFileStream::openBytes(const uint8_t* data, size_t size) {
  close();
  if (data != nullptr) m_bytes.assign(data, data + size);
}

void ScytheFileStream::close() {
  m_bytes.clear();
  // clear alone would keep the capacity.
  m_bytes.shrink_to_fit();
  m_position = 0;
}

}  // namespace crv
