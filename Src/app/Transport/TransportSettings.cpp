/*
 * Starts from the defaults in hrxTransportSettings and replaces a value when the settings store
 * supplies a usable one.
 */
#include "app/Transport/TransportSettings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Text/NumberText.h"

bool ParseScrambleKey(std::u16string_view text, TransportPacket::ScrambleKey& key) {
  const std::optional<std::vector<uint8_t>> bytes = kv::DecodeHexBytes(text);
  // The size test must come before the copy, since std::copy does not check the fixed array's
  // bounds: 128 digits give the 64 bytes that fit.
  if (!bytes || bytes->size() != key.size()) return false;
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return true;
}

hrxTransportSettings ReadTransportSettings() {
  hrxTransportSettings settings;
  const kv::kvEnvironmentVariables& store = *kv::kvEnvironmentVariables::getInstance();
  const kv::kvString key = store.Get(kScrambleKeySetting, u"");
  // An unset key reads as empty and skips the parser, so no error is logged for it.
  if (!key.empty() && !ParseScrambleKey(key, settings.scrambleKey)) {
    kv::kvLog::Error(u"%s: setting %s is not 128 hexadecimal digits; the built-in key is used",
                     u"ReadTransportSettings", kScrambleKeySetting);
  }
  settings.maxSessionsPerRoute =
      store.GetInt(kMaxSessionsPerRouteSetting, settings.maxSessionsPerRoute);
  return settings;
}
