/*
 * Serves reads from a read-ahead buffer that refills itself from the file handle, so the handle
 * can stand further on in the file than the caller has read. The two positions differ by the
 * buffer's unread count. Write and Seek cancel that difference first through DropReadAhead, while
 * Tell only subtracts it and keeps the buffer. All the open routes end in OpenUtf8.
 */
#include "zorez/Stream/kvFileStream_FS.h"

#include <limits>

#include "zorez/Stream/ReadAheadBuffer.h"
#include "platform/System/FileHandle.h"
#include "platform/System/Utf.h"
#include "zorez/Text/kvString.h"

namespace kv {

struct kvFileStream_FS::Buffer {
  platform::FileHandle file;
  ReadAheadBuffer readAhead;
};

kvFileStream_FS::kvFileStream_FS() : m_buffer(std::make_unique<Buffer>()) {}

kvFileStream_FS::~kvFileStream_FS() { Close(); }

bool kvFileStream_FS::Open(const char16_t* path, uint32_t flags) {
  Close();
  if (path == nullptr) return false;
  return OpenUtf8(platform::ToUtf8(path), flags);
}

bool kvFileStream_FS::OpenA(const char* path, uint32_t flags) {
  // Closes before the null check, so a null path also leaves the stream closed.
  Close();
  if (path == nullptr) return false;
  return Open(kvString(path).CStr(), flags);
}

bool kvFileStream_FS::OpenUtf8(const std::string& path, uint32_t flags) {
  Close();
  return m_buffer->file.Open(path, flags);
}

void kvFileStream_FS::Close() {
  m_buffer->file.Close();
  // Bytes left over from the old file would otherwise be served as the start of the next one
  // opened.
  m_buffer->readAhead.Drop();
}

bool kvFileStream_FS::IsOpen() const { return m_buffer->file.IsOpen(); }

bool kvFileStream_FS::Read(void* buffer, uint32_t count, uint32_t* done) {
  platform::FileHandle& file = m_buffer->file;
  return m_buffer->readAhead.Read(buffer, count, done, [&file](void* data, uint32_t size, uint32_t* got) {
    return file.Read(data, size, got);
  });
}

// Moves the file position back over the bytes read ahead but not yet taken, and empties the buffer.
bool kvFileStream_FS::DropReadAhead() {
  // If 4096 bytes were read ahead and the caller took 100, unread is 3996 and the handle goes back
  // from 4096 to 100.
  const uint32_t unread = m_buffer->readAhead.Drop();
  if (unread == 0) return true;
  uint64_t pos = 0;
  return m_buffer->file.Seek(-static_cast<int64_t>(unread), platform::FileHandle::kCurrent, &pos);
}

bool kvFileStream_FS::Write(const void* buffer, uint32_t count, uint32_t* done) {
  if (done) *done = 0;
  if (!DropReadAhead()) return false;
  uint32_t written = 0;
  const bool ok = m_buffer->file.Write(buffer, count, &written);
  if (done) *done = written;
  return ok;
}

bool kvFileStream_FS::Flush() { return m_buffer->file.Flush(); }

bool kvFileStream_FS::Tell(uint32_t& position) {
  uint64_t pos = 0;
  if (!m_buffer->file.Tell(&pos)) return false;
  pos -= m_buffer->readAhead.Unread();
  if (pos > std::numeric_limits<uint32_t>::max()) return false;
  position = static_cast<uint32_t>(pos);
  return true;
}

bool kvFileStream_FS::Seek(int32_t offset, int32_t origin, uint32_t* newPosition) {
  if (origin != kvSeekBegin && origin != kvSeekCurrent && origin != kvSeekEnd) return false;
  // A seek from the current position is relative to the handle, so the handle must first stand
  // where the caller is.
  if (!DropReadAhead()) return false;
  uint64_t pos = 0;
  if (!m_buffer->file.Seek(offset, origin, &pos)) return false;
  if (pos > std::numeric_limits<uint32_t>::max()) return false;
  if (newPosition) *newPosition = static_cast<uint32_t>(pos);
  return true;
}

bool kvFileStream_FS::GetSize(uint32_t& size) {
  uint64_t s = 0;
  if (!m_buffer->file.Size(&s) || s > std::numeric_limits<uint32_t>::max()) return false;
  size = static_cast<uint32_t>(s);
  return true;
}

}  // namespace kv
