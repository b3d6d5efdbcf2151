#include "platform/Http/UrlParts.h"

namespace platform::http {
namespace {

constexpr size_t kMaxHostLength = 253;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Hex digits, colons and dots (an IPv4 tail), and at least two colons.
bool IsIpv6Literal(std::string_view text) {
  size_t colons = 0;
  for (char c : text) {
    if (c == ':') {
      ++colons;
    } else if (!IsHexDigit(c) && c != '.') {
      return false;
    }
  }
  return colons >= 2;
}

}  // namespace

std::optional<std::string> HostForUrl(std::string_view server) {
  if (server.empty() || server.size() > kMaxHostLength) {
    return std::nullopt;
  }
  if (server.front() == '[' && server.back() == ']' && server.size() > 2) {
    if (!IsIpv6Literal(server.substr(1, server.size() - 2))) {
      return std::nullopt;
    }
    return std::string(server);
  }
  if (IsIpv6Literal(server)) {
    return "[" + std::string(server) + "]";
  }
  for (char c : server) {
    if (!IsAlnum(c) && c != '-' && c != '.' && c != '_') {
      return std::nullopt;
    }
  }
  if (server.front() == '.' || server.front() == '-') {
    return std::nullopt;
  }
  return std::string(server);
}

std::string PathForUrl(std::string_view objectPath) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string path;
  path.reserve(objectPath.size() + 1);
  if (objectPath.empty() || objectPath.front() != '/') {
    path.push_back('/');
  }
  for (char c : objectPath) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      path.push_back('%');
      path.push_back(kDigits[byte >> 4]);
      path.push_back(kDigits[byte & 0xF]);
    } else {
      path.push_back(c);
    }
  }
  return path;
}

std::optional<std::string> MakeUrl(std::string_view server, uint16_t port, bool secure,
                                   std::string_view objectPath) {
  const std::optional<std::string> host = HostForUrl(server);
  if (!host || port == 0) {
    return std::nullopt;
  }
  std::string url = secure ? "https://" : "http://";
  url += *host;
  url += ':';
  url += std::to_string(port);
  url += PathForUrl(objectPath);
  return url;
}

bool IsValidVerb(std::string_view verb) {
  if (verb.empty() || verb.size() > 32) {
    return false;
  }
  for (char c : verb) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      return false;
    }
  }
  return true;
}

}  // namespace platform::http
