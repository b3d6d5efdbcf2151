#include "zorez/Resource/kvFileStream_RM.h"

#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/ReadAheadBuffer.h"

namespace kv {

struct kvFileStream_RM::Buffer {
  int32_t handle = -1;
  ReadAheadBuffer readAhead;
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
  m_buffer->readAhead.Drop();
  m_manager = nullptr;
}

bool kvFileStream_RM::IsOpen() const { return m_buffer->handle >= 0; }

bool kvFileStream_RM::Read(void* buffer, uint32_t count, uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (!IsOpen()) return false;
  kvResourceManager& manager = *m_manager;
  const int32_t handle = m_buffer->handle;
  return m_buffer->readAhead.Read(buffer, count, done,
                                  [&manager, handle](void* data, uint32_t size, uint32_t* got) {
                                    return manager.Read(handle, data, size, got);
                                  });
}

// Moves the handle back over the bytes read ahead but not yet taken, and empties the buffer.
bool kvFileStream_RM::DropReadAhead() {
  const uint32_t unread = m_buffer->readAhead.Drop();
  if (unread == 0) return true;
  return m_manager->Seek(m_buffer->handle, -static_cast<int32_t>(unread), kvSeekCurrent, nullptr);
}

bool kvFileStream_RM::Write(const void* buffer, uint32_t count, uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (!IsOpen() || !DropReadAhead()) return false;
  return m_manager->Write(m_buffer->handle, buffer, count, done);
}

bool kvFileStream_RM::Flush() { return IsOpen() && m_manager->Flush(m_buffer->handle); }

bool kvFileStream_RM::Tell(uint32_t& position) {
  uint32_t pos = 0;
  if (!IsOpen() || !m_manager->Tell(m_buffer->handle, &pos)) return false;
  position = pos - m_buffer->readAhead.Unread();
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
