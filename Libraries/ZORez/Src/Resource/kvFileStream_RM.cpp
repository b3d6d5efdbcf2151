#include "Resource/kvFileStream_RM.h"

#include <algorithm>
#include <cstring>

#include "Resource/kvResourceManager.h"

namespace kv {

struct kvFileStream_RM::Buffer {
  int32_t handle = -1;
  uint8_t data[4096];
  uint32_t filled = 0;
  uint32_t consumed = 0;
};

kvFileStream_RM::kvFileStream_RM(kvResourceManager* manager)
    : m_given(manager), m_buffer(std::make_unique<Buffer>()) {}

kvFileStream_RM::~kvFileStream_RM() { Close(); }

bool kvFileStream_RM::Open(const kvString& path, uint32_t flags) {
  Close();
  kvResourceManager* manager = m_given != nullptr ? m_given : kvResourceManager::Instance();
  if (manager == nullptr) return false;
  m_buffer->handle = manager->Open(path, flags);
  if (m_buffer->handle < 0) return false;
  m_manager = manager;
  return true;
}

void kvFileStream_RM::Close() {
  if (m_buffer->handle >= 0 && m_manager != nullptr) m_manager->Close(m_buffer->handle);
  m_buffer->handle = -1;
  m_buffer->filled = m_buffer->consumed = 0;
  m_manager = nullptr;
}

bool kvFileStream_RM::IsOpen() const { return m_buffer->handle >= 0; }

bool kvFileStream_RM::Read(void* buffer, uint32_t count, uint32_t* done) {
  Buffer& b = *m_buffer;
  if (done != nullptr) *done = 0;
  if (!IsOpen()) return false;
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t copied = 0;
  bool ok = true;
  while (copied < count) {
    if (b.consumed == b.filled) {
      b.filled = b.consumed = 0;
      uint32_t got = 0;
      if (!m_manager->Read(b.handle, b.data, sizeof b.data, &got)) {
        ok = false;
        break;
      }
      if (got == 0) break;
      b.filled = got;
    }
    const uint32_t n = std::min(count - copied, b.filled - b.consumed);
    std::memcpy(out + copied, b.data + b.consumed, n);
    b.consumed += n;
    copied += n;
  }
  if (done != nullptr) *done = copied;
  return ok;
}

// Moves the handle back over the bytes read ahead but not yet taken, and empties the buffer.
bool kvFileStream_RM::DropReadAhead() {
  Buffer& b = *m_buffer;
  const uint32_t unread = b.filled - b.consumed;
  b.filled = b.consumed = 0;
  if (unread == 0) return true;
  return m_manager->Seek(b.handle, -static_cast<int32_t>(unread), kvSeekCurrent, nullptr);
}

bool kvFileStream_RM::Write(const void* buffer, uint32_t count, uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (!IsOpen() || !DropReadAhead()) return false;
  return m_manager->Write(m_buffer->handle, buffer, count, done);
}

bool kvFileStream_RM::Flush() { return IsOpen() && m_manager->Flush(m_buffer->handle); }

bool kvFileStream_RM::Tell(uint32_t& position) {
  Buffer& b = *m_buffer;
  uint32_t pos = 0;
  if (!IsOpen() || !m_manager->Tell(b.handle, &pos)) return false;
  position = pos - b.filled + b.consumed;
  return true;
}

bool kvFileStream_RM::Seek(int32_t offset, int32_t origin, uint32_t* newPosition) {
  if (origin != kvSeekBegin && origin != kvSeekCurrent && origin != kvSeekEnd) return false;
  if (!IsOpen() || !DropReadAhead()) return false;
  return m_manager->Seek(m_buffer->handle, offset, origin, newPosition);
}

bool kvFileStream_RM::GetSize(uint32_t& size) {
  uint32_t s = 0;
  if (!IsOpen() || !m_manager->GetSize(m_buffer->handle, &s)) return false;
  size = s;
  return true;
}

}  // namespace kv
