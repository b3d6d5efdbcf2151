#include "app/Transport/TransportSettings.h"

#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

bool ParseScrambleKey(std::u16string_view text, TransportPacket::ScrambleKey& key) {
  if (text.size() != 2 * key.size()) return false;
  TransportPacket::ScrambleKey parsed{};
  for (size_t i = 0; i < parsed.size(); ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    parsed[i] = static_cast<uint8_t>(high * 16 + low);
  }
  key = parsed;
  return true;
}

hrxTransportSettings ReadTransportSettings() {
  hrxTransportSettings settings;
  const kv::kvEnvironmentVariables& store = *kv::kvEnvironmentVariables::getInstance();
  const kv::kvString key = store.Get(kScrambleKeySetting, u"");
  if (!key.empty() && !ParseScrambleKey(key, settings.scrambleKey)) {
    kv::kvLog::Error(u"%s: setting %s is not 128 hexadecimal digits; the built-in key is used",
                     u"ReadTransportSettings", kScrambleKeySetting);
  }
  settings.maxSessionsPerRoute =
      store.GetInt(kMaxSessionsPerRouteSetting, settings.maxSessionsPerRoute);
  return settings;
}
