#pragma once
// Where a copy of the program plays on the local network, when its environment says so:
//   FIELDRUN_LAN_ADDRESS  a dotted IPv4 address: the local address the kit's sockets bind to and
//                         the only address the server browser queries (127.0.0.1 keeps two copies
//                         on one machine to themselves and sends nothing to a broadcast address)
//   FIELDRUN_LAN_PORT     the base UDP port of the game sockets and of the browsed range
//                         (KitSettings::lanBasePort)
// A value that is not of that form is said in the kit's log and leaves the setting as it was.
#include <string>
#include <vector>

#include "platform/GameSpy/GameSpy.h"

namespace platform::gamespy {

inline constexpr const char* kLanAddressVariable = "FIELDRUN_LAN_ADDRESS";
inline constexpr const char* kLanPortVariable = "FIELDRUN_LAN_PORT";
// A game socket takes the first free one of 200 ports from the base: the range stays below 65536.
inline constexpr int32_t kLanBasePortMax = 65536 - 200;

// The two values (null: not set) applied to the settings; the log records of the refused ones.
std::vector<std::string> ApplyLanEnvironment(KitSettings& settings, const char* address, const char* port);

}  // namespace platform::gamespy
