#include "zorez/Stream/CompressedFormat.h"

#include <algorithm>
#include <unordered_map>

namespace kv {

namespace {

constexpr uint32_t kHeaderBits = 40;

void PutCode(std::vector<uint8_t>& out, uint64_t& bitPosition, uint32_t code, uint8_t width) {
  const size_t byte = static_cast<size_t>(bitPosition / 8);
  if (byte + 4 > out.size()) out.resize(byte + 4 + 100, 0);
  const uint32_t shifted = code << (bitPosition % 8);
  for (int i = 0; i < 4; ++i) out[byte + i] |= static_cast<uint8_t>(shifted >> (8 * i));
  bitPosition += width;
}

}  // namespace

std::vector<uint8_t> EncodeCompressedBlock(const uint8_t* data, size_t size, uint8_t width) {
  std::vector<uint8_t> out(5 + 2 * size, 0);
  const uint32_t length = static_cast<uint32_t>(size);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(length >> (8 * i));
  out[4] = width;
  uint64_t bitPosition = kHeaderBits;
  if (size == 0) {
    out.resize(5);
    return out;
  }

  // Entries by (code of the prefix, next byte): looked up only, never walked, so the codes are
  // those of a search from the prefix's own entry.
  std::unordered_map<uint64_t, uint32_t> dictionary;
  dictionary.reserve(size < (1u << 16) ? size : (1u << 16));
  const uint32_t codeLimit = 1u << width;
  uint32_t nextCode = 256;
  uint32_t pending = data[0];
  for (size_t i = 1; i < size; ++i) {
    const uint8_t x = data[i];
    if (nextCode == codeLimit) {
      dictionary.clear();
      nextCode = 256;
    }
    const uint64_t key = (uint64_t{pending} << 8) | x;
    if (const auto it = dictionary.find(key); it != dictionary.end()) {
      pending = it->second;
      continue;
    }
    dictionary.emplace(key, nextCode++);
    PutCode(out, bitPosition, pending, width);
    pending = x;
  }
  PutCode(out, bitPosition, pending, width);
  out.resize(static_cast<size_t>((bitPosition + 7) / 8));
  return out;
}

bool DecodeCompressedBlock(const uint8_t* block, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  if (!block || size < 5) return false;
  const int32_t length = static_cast<int32_t>(block[0] | (block[1] << 8) | (block[2] << 16) | (uint32_t{block[3]} << 24));
  const uint8_t width = block[4];
  if (width < kCompressedMinWidth || width > kCompressedMaxWidth) return false;
  if (length < 0 || length > kCompressedMaxLength) return false;
  if (length == 0) return true;

  // Each code adds at most one byte more than the one before it could, so n codes give at most
  // n (n + 1) / 2 bytes: a length beyond that cannot come from this block.
  const uint64_t totalBits = uint64_t{size} * 8;
  const uint64_t codes = (totalBits - kHeaderBits) / width;
  if (codes == 0 || static_cast<uint64_t>(length) > codes * (codes + 1) / 2) return false;

  const uint32_t mask = (1u << width) - 1;
  const size_t limit = (size_t{1} << width) - 256;
  uint64_t bitPosition = kHeaderBits;
  auto nextCode = [&](uint32_t& code) {
    if (bitPosition + width > totalBits) return false;
    const size_t byte = static_cast<size_t>(bitPosition / 8);
    uint32_t word = 0;
    for (size_t i = 0; i < 4 && byte + i < size; ++i) word |= uint32_t{block[byte + i]} << (8 * i);
    code = (word >> (bitPosition % 8)) & mask;
    bitPosition += width;
    return true;
  };

  const size_t total = static_cast<size_t>(length);
  // The declared length is only believed as far as the codes really go: a small hostile block may
  // claim up to the cap, so the buffer grows with the output beyond the first mebibyte.
  out.reserve(std::min<size_t>(total, size_t{1} << 20));
  uint32_t code = 0;
  if (!nextCode(code) || code > 255) return false;
  out.push_back(static_cast<uint8_t>(code));

  // Entries as (offset, length) into the output: every entry's string occurs there.
  struct Entry {
    size_t offset;
    size_t length;
  };
  std::vector<Entry> entries;
  entries.reserve(8192);
  Entry previous{0, 1};
  while (out.size() < total) {
    if (entries.size() == limit) entries.clear();
    if (!nextCode(code)) {
      out.clear();
      return false;
    }
    Entry current{out.size(), 0};
    if (code < 256) {
      out.push_back(static_cast<uint8_t>(code));
      current.length = 1;
    } else if (code - 256 <= entries.size()) {
      // The next entry itself is the previous string followed by its own first byte.
      const Entry source = code - 256 < entries.size() ? entries[code - 256] : Entry{previous.offset, previous.length + 1};
      if (source.length > total - out.size()) {
        out.clear();
        return false;
      }
      out.resize(out.size() + source.length);
      for (size_t i = 0; i < source.length; ++i) out[current.offset + i] = out[source.offset + i];
      current.length = source.length;
    } else {
      out.clear();
      return false;
    }
    // The previous string followed by the current one's first byte, which comes right after it.
    entries.push_back(Entry{previous.offset, previous.length + 1});
    previous = current;
  }
  return true;
}

}  // namespace kv
