#include "platform/D3D9/D3DXFont.h"

#include <algorithm>

#include "platform/D3D9/D3D9Log.h"

namespace platform::d3d9 {

Font::Font(Device& device, const FontDesc& desc, std::unique_ptr<FontFace> face)
    : m_device(device), m_desc(desc), m_face(std::move(face)) {}

int32_t Font::Width(std::u16string_view text) {
  int32_t width = 0;
  for (const char16_t c : text) width += m_face->Advance(c == u'\t' ? u' ' : c);
  return width;
}

std::vector<std::u16string> Font::Lines(std::u16string_view text, uint32_t format, int32_t width) {
  std::vector<std::u16string> lines;
  const bool single = (format & TextFormat::SingleLine) != 0;
  std::u16string current;
  const auto flush = [&] {
    lines.push_back(current);
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!single && (c == u'\n' || c == u'\r')) {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      flush();
      continue;
    }
    current.push_back(single && (c == u'\n' || c == u'\r') ? u' ' : c);
    if ((format & TextFormat::WordBreak) != 0 && !single && Width(current) > width) {
      // Break at the last space that keeps the line inside; a word wider than the line stays whole.
      const size_t space = current.find_last_of(u' ', current.size() - 1);
      if (space != std::u16string::npos && space > 0) {
        std::u16string rest = current.substr(space + 1);
        current.resize(space);
        flush();
        current = std::move(rest);
      }
    }
  }
  flush();
  return lines;
}

int32_t Font::DrawText(std::u16string_view text, int32_t count, Rect& rect, uint32_t format, Color color) {
  if (count >= 0) {
    text = text.substr(0, std::min<size_t>(static_cast<size_t>(count), text.size()));
  } else if (const size_t end = text.find(u'\0'); end != std::u16string_view::npos) {
    text = text.substr(0, end);
  }
  if (text.empty()) return 0;
  const int32_t width = rect.right - rect.left;
  const std::vector<std::u16string> lines = Lines(text, format, width);
  const int32_t lineHeight = m_face->LineHeight();
  const int32_t height = lineHeight * static_cast<int32_t>(lines.size());
  int32_t widest = 0;
  for (const auto& line : lines) widest = std::max(widest, Width(line));
  if ((format & TextFormat::CalcRect) != 0) {
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
    return height;
  }
  DrawnText drawn{std::u16string(text), rect, format, color, {}};
  int32_t top = rect.top;
  // Vertical placement applies to single lines, as the format flags define it.
  if ((format & TextFormat::SingleLine) != 0) {
    if ((format & TextFormat::Bottom) != 0) top = rect.bottom - height;
    else if ((format & TextFormat::VCenter) != 0) top = rect.top + (rect.bottom - rect.top - height) / 2;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t lineWidth = Width(lines[i]);
    int32_t x = rect.left;
    if ((format & TextFormat::Right) != 0) x = rect.right - lineWidth;
    else if ((format & TextFormat::Center) != 0) x = rect.left + (width - lineWidth) / 2;
    drawn.lines.push_back(DrawnLine{lines[i], x, top + lineHeight * static_cast<int32_t>(i), lineWidth});
  }
  m_draws.push_back(std::move(drawn));
  return height;
}

Result CreateFontIndirect(Device& device, const FontDesc& desc, std::shared_ptr<Font>& font) {
  font.reset();
  if (desc.faceName.size() > 31) {
    LogError("CreateFontIndirect", "a face name has at most 31 characters");
    return Result::InvalidCall;
  }
  auto face = OpenFontFace(desc);
  if (!face) {
    LogError("CreateFontIndirect", "no face could be opened");
    return Result::NotAvailable;
  }
  font = std::make_shared<Font>(device, desc, std::move(face));
  return Result::Ok;
}

}  // namespace platform::d3d9
