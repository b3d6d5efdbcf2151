/*
 * Checks the two environment values and writes the good ones into the settings; each is judged on
 * its own, so a bad port does not undo a good address.
 */
#include "platform/GameSpy/LanEnvironment.h"

#include <charconv>
#include <system_error>

namespace platform::gamespy {

std::vector<std::string> ApplyLanEnvironment(KitSettings& settings, const char* address, const char* port) {
  std::vector<std::string> refused;
  if (address != nullptr) {
    const std::string text(address);
    uint32_t ip = 0;
    uint16_t given = 0;
    if (text.size() <= 15 && StringToAddress(text, &ip, &given) && ip != 0 && given == 0 &&
        text.find(':') == std::string::npos) {
      settings.bindAddress = text;
      settings.browseTargets = {text};
    } else {
      refused.push_back(std::string("GameSpy::ApplyLanEnvironment: ") + kLanAddressVariable +
                        " is not a dotted IPv4 address; the kit binds and browses as before");
    }
  }
  if (port != nullptr) {
    const std::string text(port);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: 6500x stops early and is refused, as is 65337, one above
    // the limit.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() && value >= 1 &&
        value <= kLanBasePortMax) {
      settings.lanBasePort = value;
    } else {
      refused.push_back(std::string("GameSpy::ApplyLanEnvironment: ") + kLanPortVariable + " is not a port from 1 to " +
                        std::to_string(kLanBasePortMax) + "; the title's base port stays");
    }
  }
  return refused;
}

}  // namespace platform::gamespy
