#include "logic/Fortification/ModelFortFile.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math/FloatMath.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

constexpr std::u16string_view kLineBreaks = u"\n\r";
constexpr std::u16string_view kLineBlanks = u" \t\n\r";
constexpr std::u16string_view kTokenSeparators = u" ;,:\t";
// The last token a line must have (the y of the point).
constexpr size_t kTokensPerLine = 14;

bool IsOneOf(char16_t c, std::u16string_view set) { return set.find(c) != std::u16string_view::npos; }

// Splits at every run of separators; no empty pieces.
std::vector<std::u16string_view> SplitRuns(std::u16string_view text, std::u16string_view separators) {
  std::vector<std::u16string_view> pieces;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsOneOf(text[i], separators)) ++i;
    const size_t start = i;
    while (i < text.size() && !IsOneOf(text[i], separators)) ++i;
    if (i > start) pieces.push_back(text.substr(start, i - start));
  }
  return pieces;
}

std::u16string_view Trim(std::u16string_view line) {
  while (!line.empty() && IsOneOf(line.front(), kLineBlanks)) line.remove_prefix(1);
  while (!line.empty() && IsOneOf(line.back(), kLineBlanks)) line.remove_suffix(1);
  return line;
}

// The token's leading ASCII characters as narrow text (a number never holds any other), without
// one leading '+', which the standard conversions accept and from_chars does not.
std::string NumberText(std::u16string_view token) {
  std::string text;
  for (const char16_t c : token) {
    if (c == 0 || c > 0x7f) break;
    text.push_back(static_cast<char>(c));
  }
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  return text;
}

// The value of the standard conversion: the longest leading number, 0 for text that is none.
// Empty (the line is skipped) for an out-of-range value and for "nan" and "inf".
std::optional<int32_t> ReadInteger(std::u16string_view token) {
  const std::string text = NumberText(token);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) return std::nullopt;
  return error == std::errc() ? value : 0;
}

std::optional<float> ReadFloat(std::u16string_view token) {
  const std::string text = NumberText(token);
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) return std::nullopt;
  if (error != std::errc()) return 0.0f;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The element of one trimmed line; empty when the line is not one.
std::optional<ModelFortElement> ReadElement(std::u16string_view line, const kv::kvString& path) {
  const std::vector<std::u16string_view> tokens = SplitRuns(line, kTokenSeparators);
  if (tokens.size() < kTokensPerLine) return std::nullopt;
  ModelFortElement element;
  if (tokens[0].substr(0, 4) == u"Door") {
    element.kind = ModelFortElement::kDoor;
  } else if (tokens[0].substr(0, 6) == u"Window") {
    element.kind = ModelFortElement::kWindow;
  } else {
    return std::nullopt;
  }
  const std::optional<int32_t> damage = ReadInteger(tokens[1]);
  const std::optional<float> p = ReadFloat(tokens[2]);
  const std::optional<float> x = ReadFloat(tokens[5]);
  const std::optional<float> height = ReadFloat(tokens[9]);
  const std::optional<float> q = ReadFloat(tokens[10]);
  const std::optional<float> y = ReadFloat(tokens[13]);
  if (!p || !x || !height || !q || !y) return std::nullopt;
  if (element.kind == ModelFortElement::kDoor) {
    element.damage = kModelDoorDamage;
  } else {
    // A door's damage token is ignored, whatever it holds; a window's must be a number in range.
    if (!damage) return std::nullopt;
    if (*damage < kModelMinDamage || *damage > kModelMaxDamage) {
      kv::kvLog::Error(u"Wrong parameter in model fortification file: File '%s', damage '%d' ", path.c_str(), *damage);
      return std::nullopt;
    }
    element.damage = *damage;
  }
  element.angle = FloatAtan2(*p, *q);
  if (element.kind == ModelFortElement::kDoor) element.angle += FloatAcos(-1.0f);
  element.x = -*x;
  element.y = *y;
  element.height = *height;
  return element;
}

}  // namespace

void ParseModelFortFile(std::u16string_view text, const kv::kvString& path, ModelFortElements& elements) {
  // Text after a terminating zero is not part of the file.
  text = text.substr(0, text.find(u'\0'));
  for (const std::u16string_view rawLine : SplitRuns(text, kLineBreaks)) {
    const std::u16string_view line = Trim(rawLine);
    if (line.empty()) return;  // a line of blanks ends the file
    if (std::optional<ModelFortElement> element = ReadElement(line, path)) elements.push_back(*element);
  }
}

}  // namespace logic
