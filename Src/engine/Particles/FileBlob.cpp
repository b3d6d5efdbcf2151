/*
 * Fetches a whole file into memory through the engine services, then copies it out in sequence
 * from a cursor until Release or the next Load.
 */
#include "engine/Particles/FileBlob.h"

#include <cstring>

#include "engine/Core/EngineServices.h"

namespace crv {

void FileBlob::Load(const char16_t* fileName, uint32_t flags) {
  // Must precede the flags assignment: Release decides by the previous load's flags whether to
  // free the bytes.
  Release();
  m_flags = flags;
  if ((flags & kReadNow) == 0) return;
  m_record = std::make_unique<Record>();
  if (fileName == nullptr) return;
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (crv::EngineServices::callHeld<&crv::EngineServices::getFile>(u"getFile(in_file_name,out_pBuffer,out_i_size)",
                                                                   fileName, &bytes, &size) > 0 &&
      bytes != nullptr && size > 0) {
    m_record->bytes = bytes;
    m_record->size = size;
  } else {
    delete[] bytes;
  }
}

int32_t FileBlob::Read(void* destination, int32_t n) {
  if (!m_record || destination == nullptr || n < 0 || m_record->bytes == nullptr) return 0;
  // All or nothing: with size 10 and cursor 8, asking for 4 returns 0 and the cursor stays at 8.
  if (n > m_record->size - m_record->cursor) return 0;
  std::memcpy(destination, m_record->bytes + m_record->cursor, static_cast<size_t>(n));
  m_record->cursor += n;
  return n;
}

void FileBlob::Release() {
  if (!m_record) return;
  if ((m_flags & kCallerKeepsBytes) == 0 && m_record->size > 0) delete[] m_record->bytes;
  m_record.reset();
}

}  // namespace crv
