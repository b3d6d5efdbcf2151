/*
 * Converts text between code pages and UTF-16LE by running iconv over it in pieces of up to 256
 * output bytes. Both public conversions take a descriptor from a per-thread cache and pass it to
 * one shared loop, which puts a replacement where iconv refuses the input and carries on. A
 * descriptor can hold conversion state between calls, so the loop resets it before the first piece
 * and after each replacement.
 */
#include "platform/System/CodePageConversion.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace platform {
namespace {

// One iconv descriptor per thread and direction, opened on first use.
class IconvCache {
 public:
  ~IconvCache() {
    for (auto& [key, cd] : m_open) {
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
  }
  iconv_t Get(uint32_t codePage, bool toWide) {
    // The lowest bit holds the direction: page 1252 gives 2505 towards UTF-16 and 2504 away from
    // it.
    const uint64_t key = (static_cast<uint64_t>(codePage) << 1) | (toWide ? 1 : 0);
    auto it = m_open.find(key);
    if (it != m_open.end()) return it->second;
    iconv_t cd = Open(codePage, toWide);
    // A failed open is kept too, so an unknown page costs its two attempts only once per thread
    // and direction. The destructor must therefore skip the -1 entries.
    m_open.emplace(key, cd);
    return cd;
  }
  static iconv_t Open(uint32_t codePage, bool toWide) {
    char name[32];
    for (const char* pattern : {"CP%u", "WINDOWS-%u"}) {
      std::snprintf(name, sizeof name, pattern, codePage);
      iconv_t cd = toWide ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
      if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
    }
    return reinterpret_cast<iconv_t>(-1);
  }

 private:
  std::map<uint64_t, iconv_t> m_open;
};

iconv_t CachedIconv(uint32_t codePage, bool toWide) {
  // An iconv descriptor must not be used by two threads at once; a cache per thread avoids a lock.
  thread_local IconvCache cache;
  return cache.Get(codePage, toWide);
}

// Runs iconv over the whole input; an unconvertible unit of `unitSize` bytes becomes `replacement`.
template <class Out>
bool RunIconv(iconv_t cd, const char* in, size_t inBytes, size_t unitSize, Out& out,
              std::string_view replacement) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[256];
  char* src = const_cast<char*>(in);
  while (inBytes > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    const size_t r = iconv(cd, &src, &inBytes, &dst, &room);
    // Whatever was converted before iconv stopped is appended first, so a replacement lands in its
    // right place. E2BIG only means that the buffer is full: the next round continues with it
    // emptied.
    out.append(reinterpret_cast<const typename Out::value_type*>(buffer),
               (sizeof buffer - room) / sizeof(typename Out::value_type));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Invalid or incomplete input: replace one unit and go on.
      out.append(reinterpret_cast<const typename Out::value_type*>(replacement.data()),
                 replacement.size() / sizeof(typename Out::value_type));
      // The minimum keeps inBytes from wrapping when less than a whole unit is left, such as one
      // byte of a UTF-16 unit.
      const size_t skip = std::min(unitSize, inBytes);
      src += skip;
      inBytes -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return true;
}

}  // namespace

bool IsCodePageConvertible(uint32_t codePage) {
  iconv_t cd = IconvCache::Open(codePage, true);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

bool CodePageToUtf16(uint32_t codePage, std::string_view text, std::u16string& out) {
  static constexpr char16_t kReplacement = 0xFFFD;
  return RunIconv(CachedIconv(codePage, true), text.data(), text.size(), 1, out,
                  std::string_view(reinterpret_cast<const char*>(&kReplacement), 2));
}

bool Utf16ToCodePage(uint32_t codePage, std::u16string_view text, std::string& out) {
  return RunIconv(CachedIconv(codePage, false), reinterpret_cast<const char*>(text.data()), text.size() * 2, 2, out,
                  "?");
}

}  // namespace platform
