#include "zorez/Text/kvVariant.h"

#include "zorez/Text/CodePage.h"
#include "zorez/Text/NumberText.h"

namespace kv {

variant variant::FromInt(int32_t value) {
  variant v;
  v.m_kind = Int;
  v.m_number = value;
  return v;
}

variant variant::FromDouble(double value) {
  variant v;
  v.m_kind = Float;
  v.m_number = value;
  return v;
}

variant variant::FromNarrow(const char* text) {
  variant v;
  v.m_kind = Narrow;
  v.m_narrow = text;
  return v;
}

variant variant::FromWide(const char16_t* text) {
  variant v;
  v.m_kind = Wide;
  v.m_wide = text;
  return v;
}

void variant::Copy(const variant& other) {
  Clear();
  m_kind = other.m_kind;
  m_number = other.m_number;
  m_narrow = other.m_narrow;
  m_wide = other.m_wide;
}

void variant::Clear() {
  m_narrowCopy.reset();
  m_wideCopy.reset();
}

// Text read as a number: "0x" and hexadecimal digits accumulated in 32 bits, else a decimal
// floating-point number at the start, else 0.
double variant::ParsedNumber() const {
  std::u16string_view text;
  std::u16string converted;
  if (m_kind == Narrow) {
    if (!m_narrow) return 0.0;
    converted = NarrowToWide(m_narrow);
    text = converted;
  } else {
    if (!m_wide) return 0.0;
    text = m_wide;
  }
  if (text.size() >= 2 && text[0] == u'0' && text[1] == u'x') {
    return static_cast<int32_t>(ParseHexDigits32(text.substr(2)));
  }
  return ParseLeadingDouble(text);
}

float variant::AsFloat() const {
  switch (m_kind) {
    case Float:
    case Int: return static_cast<float>(m_number);
    case Narrow:
    case Wide: return static_cast<float>(ParsedNumber());
    default: return 0.0f;
  }
}

double variant::AsDouble() const {
  switch (m_kind) {
    case Float:
    case Int: return m_number;
    case Narrow:
    case Wide: return ParsedNumber();
    default: return 0.0;
  }
}

int32_t variant::AsInt() const {
  switch (m_kind) {
    case Float:
    case Int: return TruncateToInt32(m_number);
    case Narrow:
    case Wide: return TruncateToInt32(ParsedNumber());
    default: return 0;
  }
}

const char* variant::AsNarrow() const {
  if (m_kind == Narrow) return m_narrow ? m_narrow : "";
  if (!m_narrowCopy) {
    std::string text;
    if (m_kind == Float) {
      text = WideToNarrow(kvString::Format(u"%f", m_number), kCodePageWestern);  // ASCII
      if (text.size() > 31) text.resize(31);
    } else if (m_kind == Int) {
      text = std::to_string(AsInt());
    } else if (m_kind == Wide) {
      text = m_wide ? WideToNarrow(m_wide) : std::string();
    }
    m_narrowCopy = std::make_unique<std::string>(std::move(text));
  }
  return m_narrowCopy->c_str();
}

const char16_t* variant::AsWide() const {
  if (m_kind == Wide) return m_wide ? m_wide : u"";
  if (!m_wideCopy) {
    std::u16string text;
    if (m_kind == Float) {
      text = kvString::Format(u"%f", m_number);
      if (text.size() > 31) text.resize(31);
    } else if (m_kind == Int) {
      text = kvString::Format(u"%d", AsInt());
    } else if (m_kind == Narrow) {
      text = m_narrow ? NarrowToWide(m_narrow) : std::u16string();
    }
    m_wideCopy = std::make_unique<std::u16string>(std::move(text));
  }
  return m_wideCopy->c_str();
}

}  // namespace kv
