#pragma once
// kv::StringManip<E>: a heap array of E and its element count, archived as a buffer inside a
// value node: the count as an unsigned int, then the elements.
// - Characters (char16_t, char): the count includes the terminating zero (0 for no text) and the
//   characters follow as one binary content, little-endian, two bytes a wide character. A text
//   whose last stored character is not 0 fails the pass.
// - Any other element: the first as an identified value (pointers elsewhere may name the array
//   by its first element), then each further one as its own item.
// Loading frees the old array first, checks the count against the bytes left and the archive's
// limits before anything is allocated, and leaves null for a count of 0. A pass that has already
// failed empties the array (null, count 0) and reads nothing.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "zorez/Archive/Archive.h"

namespace kv {

template <class E>
struct StringManip : Detail::ItemWrapper {
  static constexpr bool kCharacters = std::is_same_v<E, char16_t> || std::is_same_v<E, char>;
  static constexpr const char* TypeName() {
    if constexpr (std::is_same_v<E, char16_t>) return "class kv::StringManip<wchar_t const *>";
    else if constexpr (std::is_same_v<E, char>) return "class kv::StringManip<char const *>";
    else return nullptr;
  }

  std::unique_ptr<E[]>& buffer;
  uint32_t& count;

  StringManip(std::unique_ptr<E[]>& b, uint32_t& n) : buffer(b), count(n) {}

  // The value node and its content; on a failed pass only the loading side's emptying.
  void Serialize(Archive& ar) const {
    if (ar.Failed()) {
      if (ar.IsLoading()) Empty();
      return;
    }
    Detail::ValueNode(ar, &buffer, TypeName(), [&] {
      if (ar.IsSaving()) Save(ar);
      else Load(ar);
    });
  }

 private:
  void Empty() const {
    buffer.reset();
    count = 0;
  }

  void Save(Archive& ar) const {
    const uint32_t n = buffer ? count : 0;
    ar.Write(n);
    if (n == 0) return;
    if constexpr (kCharacters) {
      if constexpr (sizeof(E) == 1 || std::endian::native == std::endian::little) {
        ar.WriteBinary(buffer.get(), n * static_cast<uint32_t>(sizeof(E)));
      } else {
        std::vector<uint8_t> bytes(static_cast<size_t>(n) * 2);
        for (uint32_t i = 0; i < n; ++i) {
          const auto unit = static_cast<uint16_t>(buffer[i]);
          bytes[2 * i] = static_cast<uint8_t>(unit & 0xFF);
          bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
        }
        ar.WriteBinary(bytes.data(), n * 2);
      }
    } else {
      ar.Unnamed(CrossTarget(buffer[0]));
      for (uint32_t i = 1; i < n && !ar.Failed(); ++i) ar.Unnamed(buffer[i]);
    }
  }

  void Load(Archive& ar) const {
    uint32_t n = 0;
    ar.Load(n);
    Empty();
    if (ar.Failed() || n == 0) return;
    if (!ar.CheckCount(n, kCharacters ? static_cast<uint32_t>(sizeof(E)) : Detail::MinElementBytes<E>(ar),
                       "buffer"))
      return;
    if (static_cast<uint64_t>(n) * sizeof(E) > GetArchiveLimits().maxBytes) {
      ar.MarkFailed("kv::StringManip::Serialize", "buffer too large for memory");
      return;
    }
    std::unique_ptr<E[]> fresh(new (std::nothrow) E[n]());
    if (!fresh) {
      ar.MarkFailed("kv::StringManip::Serialize", "no memory for the buffer");
      return;
    }
    if constexpr (kCharacters) {
      const uint32_t bytes = n * static_cast<uint32_t>(sizeof(E));
      if (ar.ReadBinary(nullptr, 0) != bytes || ar.Failed()) {
        ar.MarkFailed("kv::StringManip::Serialize", "character bytes do not match the count");
        return;
      }
      if (ar.ReadBinary(fresh.get(), bytes) != bytes) {
        ar.MarkFailed("kv::StringManip::Serialize", "character bytes shorter than the count");
        return;
      }
      if constexpr (sizeof(E) == 2 && std::endian::native == std::endian::big) {
        for (uint32_t i = 0; i < n; ++i) {
          const auto unit = static_cast<uint16_t>(fresh[i]);
          fresh[i] = static_cast<E>(static_cast<uint16_t>((unit >> 8) | (unit << 8)));
        }
      }
      if (fresh[n - 1] != E{}) {
        ar.MarkFailed("kv::StringManip::Serialize", "text does not end with a zero");
        return;
      }
    } else {
      // The elements are read in place: their addresses are fixed before ids bind to them.
      buffer = std::move(fresh);
      count = n;
      ar.Unnamed(CrossTarget(buffer[0]));
      for (uint32_t i = 1; i < n && !ar.Failed(); ++i) ar.Unnamed(buffer[i]);
      return;
    }
    buffer = std::move(fresh);
    count = n;
  }
};

}  // namespace kv
