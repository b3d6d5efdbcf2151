#pragma once
// The free lists of the renderer's buffer pool, the same for both graphics interfaces (only the
// device calls that make and measure a buffer differ): one list per power-of-two size class, a
// request of n bytes served from class k = ceil(log2 n) (1 byte: class 1), that is a buffer of
// exactly 2^k bytes, up to class 21 (2 MiB). Buffers given back wait at the front of their class's
// list and are handed out again last-in, first-out; a trim drops the latest given back first.
// Also the retry ladder a failed creation climbs: each rung frees more before the next try.
// Rules: main thread only; no lock.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace crv {

template <class Buffer>
class BufferPoolLists {
 public:
  static constexpr int32_t kSizeClasses = 22;
  // The largest request the lists serve: 2^21 bytes.
  static constexpr int32_t kLargestClassBytes = 1 << (kSizeClasses - 1);

  // The size class of a request of 1 to 2^21 bytes; -1 outside.
  static int32_t sizeClassOf(int64_t bytes) {
    if (bytes < 1 || bytes > kLargestClassBytes) return -1;
    if (bytes == 1) return 1;
    return static_cast<int32_t>(std::bit_width(static_cast<uint64_t>(bytes - 1)));
  }

  // A free buffer of class k, or null when its list is empty.
  std::shared_ptr<Buffer> take(int32_t k) {
    if (k < 0 || k >= kSizeClasses) return nullptr;
    auto& list = m_lists[static_cast<size_t>(k)];
    if (list.empty()) return nullptr;
    std::shared_ptr<Buffer> buffer = std::move(list.back());
    list.pop_back();
    return buffer;
  }
  // A buffer of `length` bytes back to the front of its class; false (the caller releases it)
  // when the length is no class's exact size: only such a buffer may serve every request of it.
  bool giveBack(std::shared_ptr<Buffer> buffer, uint64_t length) {
    if (buffer == nullptr || !std::has_single_bit(length)) return false;
    const int32_t k = sizeClassOf(static_cast<int64_t>(length));
    if (k < 0) return false;
    m_lists[static_cast<size_t>(k)].push_back(std::move(buffer));
    return true;
  }
  // Drops free buffers of every class until each holds at most `limit` (0 or less: none).
  void trim(int32_t limit) {
    const size_t keep = limit > 0 ? static_cast<size_t>(limit) : 0u;
    for (auto& list : m_lists) {
      while (list.size() > keep) list.pop_back();
    }
  }
  void clear() { trim(0); }
  int32_t count() const {
    size_t n = 0;
    for (const auto& list : m_lists) n += list.size();
    return static_cast<int32_t>(n);
  }

 private:
  // The back of each vector is the front of its list.
  std::array<std::vector<std::shared_ptr<Buffer>>, kSizeClasses> m_lists;
};

// Runs `make` (true on success) until it succeeds: first as it is, then once after each rung of
// `relief` in turn. False when the last try failed too.
template <class Make, class... Relief>
bool climbRetryLadder(Make&& make, Relief&&... relief) {
  if (make()) return true;
  return ((relief(), make()) || ...);
}

}  // namespace crv
