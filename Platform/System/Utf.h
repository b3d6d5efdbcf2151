#pragma once
// UTF-16 <-> UTF-8 at the boundary to the operating system (paths, terminal, environment).
// Invalid sequences become U+FFFD; nothing here throws.
#include <string>
#include <string_view>

namespace platform {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace platform
