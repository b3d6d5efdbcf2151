#pragma once
// The transport's settings as the settings store ("set name value" in the console scripts) gives
// them, read once when app::Transport starts:
//   transport_scramble_key             128 hexadecimal digits: the 64-byte scrambling key
//   transport_max_sessions_per_route   sessions that connect requests on one route may open
// A name that is not set keeps its default (hrxTransportSettings). Main thread only.
#include "app/Transport/hrxTransport.h"

inline constexpr char16_t kScrambleKeySetting[] = u"transport_scramble_key";
inline constexpr char16_t kMaxSessionsPerRouteSetting[] = u"transport_max_sessions_per_route";

// The settings from the store. A key that is not 128 hexadecimal digits is refused with an error
// record naming the setting, and the default key is kept.
hrxTransportSettings ReadTransportSettings();

// The key from its 128 hexadecimal digits (either case); false, leaving key alone, for any other text.
bool ParseScrambleKey(std::u16string_view text, TransportPacket::ScrambleKey& key);
