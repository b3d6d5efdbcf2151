#include "zorez/Containers/kvBuffer.h"

#include <algorithm>
#include <cstring>

namespace kv {

kvBuffer::kvBuffer(uint32_t size) : m_data(size ? new uint8_t[size]() : nullptr), m_size(size) {}

kvBuffer::kvBuffer(const void* data, uint32_t size) : kvBuffer(size) {
  if (data && size) std::memcpy(m_data.get(), data, size);
}

kvBuffer::kvBuffer(const kvBuffer& other) : kvBuffer(other.m_data.get(), other.m_size) {}

kvBuffer& kvBuffer::operator=(const kvBuffer& other) {
  if (this != &other) *this = kvBuffer(other);
  return *this;
}

kvBuffer::kvBuffer(kvBuffer&& other) noexcept
    : m_data(std::move(other.m_data)), m_size(other.m_size) {
  other.m_size = 0;
}

kvBuffer& kvBuffer::operator=(kvBuffer&& other) noexcept {
  if (this != &other) {
    m_data = std::move(other.m_data);
    m_size = other.m_size;
    other.m_size = 0;
  }
  return *this;
}

void kvBuffer::Resize(uint32_t size) {
  if (size == m_size) return;
  kvBuffer bigger(size);
  if (m_data && size) std::memcpy(bigger.m_data.get(), m_data.get(), std::min(size, m_size));
  *this = std::move(bigger);
}

void kvBuffer::Clear() {
  m_data.reset();
  m_size = 0;
}

}  // namespace kv
