#pragma once
// Building request URLs from a server name, a port and an object path without letting either
// part change what the other means (a server name cannot smuggle in a user, a path or a port;
// a path cannot break the request line). Pure functions, no state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::http {

// The host part for a URL: a DNS name or IPv4 address as given, an IPv6 address in brackets.
// Nothing for an empty or over-long name or one with characters no host name has.
std::optional<std::string> HostForUrl(std::string_view server);

// The object path as it goes on the request line: a leading "/" added when missing; space,
// control bytes, DEL and every byte of 0x80 and above percent-encoded (upper-case digits);
// everything else, query and "%" escapes included, kept as given.
std::string PathForUrl(std::string_view objectPath);

// "http://host:port/path" or "https://...". Nothing when the server name is not a host.
std::optional<std::string> MakeUrl(std::string_view server, uint16_t port, bool secure,
                                   std::string_view objectPath);

// True for a request verb: 1 to 32 upper- or lower-case ASCII letters.
bool IsValidVerb(std::string_view verb);

}  // namespace platform::http
