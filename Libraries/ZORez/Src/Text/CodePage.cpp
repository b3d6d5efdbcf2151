#include "zorez/Text/CodePage.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>

#include "zorez/Log/kvLog.h"
#include "platform/System/Utf.h"

namespace kv {
namespace {

std::atomic<uint32_t> g_codePage{kCodePageWestern};

// Bytes 0x80..0x9F of code page 1252. The five bytes the page leaves undefined map to the control
// characters of the same value, as the original platform does, so every byte round-trips.
constexpr std::array<char16_t, 32> kWestern80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t WesternToWide(unsigned char c) {
  return (c >= 0x80 && c < 0xA0) ? kWestern80[c - 0x80] : static_cast<char16_t>(c);
}

char WideToWestern(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t i = 0; i < kWestern80.size(); ++i) {
    if (kWestern80[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// One iconv descriptor per thread and direction, opened on first use.
class IconvCache {
 public:
  ~IconvCache() {
    for (auto& [key, cd] : m_open) {
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
  }
  iconv_t Get(uint32_t codePage, bool toWide) {
    const uint64_t key = (static_cast<uint64_t>(codePage) << 1) | (toWide ? 1 : 0);
    auto it = m_open.find(key);
    if (it != m_open.end()) return it->second;
    iconv_t cd = Open(codePage, toWide);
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
    out.append(reinterpret_cast<const typename Out::value_type*>(buffer),
               (sizeof buffer - room) / sizeof(typename Out::value_type));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Invalid or incomplete input: replace one unit and go on.
      out.append(reinterpret_cast<const typename Out::value_type*>(replacement.data()),
                 replacement.size() / sizeof(typename Out::value_type));
      const size_t skip = std::min(unitSize, inBytes);
      src += skip;
      inBytes -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return true;
}

}  // namespace

uint32_t GetCodePage() { return g_codePage.load(std::memory_order_relaxed); }

bool IsCodePageSupported(uint32_t codePage) {
  if (codePage == kCodePageWestern || codePage == kCodePageUtf8) return true;
  iconv_t cd = IconvCache::Open(codePage, true);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

bool SetCodePage(uint32_t codePage) {
  if (!IsCodePageSupported(codePage)) {
    kvLog::Error(u"kv::SetCodePage: code page %u cannot be converted; keeping %u", codePage,
                 GetCodePage());
    return false;
  }
  g_codePage.store(codePage, std::memory_order_relaxed);
  return true;
}

std::u16string NarrowToWide(std::string_view text, uint32_t codePage) {
  std::u16string out;
  if (text.empty()) return out;
  if (codePage == kCodePageWestern) {
    out.reserve(text.size());
    for (char c : text) out.push_back(WesternToWide(static_cast<unsigned char>(c)));
    return out;
  }
  if (codePage == kCodePageUtf8) return platform::FromUtf8(text);
  static constexpr char16_t kReplacement = 0xFFFD;
  if (!RunIconv(CachedIconv(codePage, true), text.data(), text.size(), 1, out,
                std::string_view(reinterpret_cast<const char*>(&kReplacement), 2))) {
    return NarrowToWide(text, kCodePageWestern);
  }
  return out;
}

std::string WideToNarrow(std::u16string_view text, uint32_t codePage) {
  std::string out;
  if (text.empty()) return out;
  if (codePage == kCodePageWestern) {
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(WideToWestern(c));
    return out;
  }
  if (codePage == kCodePageUtf8) return platform::ToUtf8(text);
  if (!RunIconv(CachedIconv(codePage, false), reinterpret_cast<const char*>(text.data()),
                text.size() * 2, 2, out, "?")) {
    return WideToNarrow(text, kCodePageWestern);
  }
  return out;
}

std::u16string NarrowToWide(std::string_view text) { return NarrowToWide(text, GetCodePage()); }
std::string WideToNarrow(std::u16string_view text) { return WideToNarrow(text, GetCodePage()); }

}  // namespace kv
