#pragma once
// The picture format a screenshot's file name asks of the renderer's saveScreen, by its extension
// (any case): TGA (0), JPEG (1, ".jpg" or ".jpeg") or DDS (2). Any other name asks for none: a
// "play.bmp" holding JPEG data would mislead every viewer that trusts the name. The program's
// -screenshot switch, the input script and the back ends' writers all read a name by this.
#include <cstdint>
#include <optional>
#include <string_view>

namespace crv {

inline std::optional<int32_t> ScreenshotFormatOf(std::u16string_view file) {
  const auto endsWith = [&](std::u16string_view extension) {
    if (file.size() < extension.size()) return false;
    for (size_t i = 0; i < extension.size(); ++i) {
      char16_t c = file[file.size() - extension.size() + i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (c != extension[i]) return false;
    }
    return true;
  };
  if (endsWith(u".tga")) return 0;
  if (endsWith(u".jpg") || endsWith(u".jpeg")) return 1;
  if (endsWith(u".dds")) return 2;
  return std::nullopt;
}

}  // namespace crv
