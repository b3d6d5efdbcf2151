/*
 * Builds one XML document as UTF-8 text in a single string while a stack of open element names
 * keeps the nesting right. Each call first checks the failure flag, then its own arguments and the
 * state, and only then appends. The ">" of a start tag is held back until content arrives, which
 * lets attributes still be added and an empty element end in "/>". Finish hands the text over once
 * the stack is empty again.
 */
#include "platform/Xml/XmlWriter.h"

#include <cstdint>

#include "platform/System/Utf.h"

namespace platform::xml {
namespace {

// Decodes the code point at text[i] and moves i past it; -1 for a lone surrogate.
int32_t NextCodePoint(std::u16string_view text, size_t& i) {
  const uint32_t unit = text[i++];
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    // A high surrogate needs a low one right behind it: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. At the end of the text there is no second unit to read, so it counts as
    // lone.
    if (i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      return static_cast<int32_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00u));
    }
    return -1;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) return -1;
  return static_cast<int32_t>(unit);
}

bool IsXmlChar(int32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStartChar(int32_t c) {
  return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(int32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Appends text escaped for content (inAttribute false) or for a double-quoted attribute value.
bool AppendEscaped(std::string& out, std::u16string_view text, bool inAttribute) {
  std::u16string plain;
  // Unescaped characters gather here and are converted as one run, in front of each escape and
  // once at the end, so the output keeps the order of the input.
  auto flush = [&] {
    out += ToUtf8(plain);
    plain.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const int32_t c = NextCodePoint(text, i);
    if (c < 0 || !IsXmlChar(c)) return false;
    const char* escape = nullptr;
    switch (c) {
      case '&': escape = "&amp;"; break;
      case '<': escape = "&lt;"; break;
      case '>': escape = "&gt;"; break;
      // Escaped in content too, because an XML parser turns a literal carriage return into a line
      // feed.
      case '\r': escape = "&#13;"; break;
      case '"': escape = inAttribute ? "&quot;" : nullptr; break;
      // A parser turns a literal tab or line feed in an attribute value into a space; the
      // character reference survives.
      case '\t': escape = inAttribute ? "&#9;" : nullptr; break;
      case '\n': escape = inAttribute ? "&#10;" : nullptr; break;
      default: break;
    }
    if (escape) {
      flush();
      out += escape;
    } else {
      // One or two units, so a surrogate pair stays together for the conversion.
      plain.append(text.substr(start, i - start));
    }
  }
  flush();
  return true;
}

}  // namespace

bool IsXmlName(std::u16string_view name) {
  if (name.empty()) return false;
  size_t i = 0;
  const int32_t first = NextCodePoint(name, i);
  if (first < 0 || !IsNameStartChar(first)) return false;
  while (i < name.size()) {
    const int32_t c = NextCodePoint(name, i);
    if (c < 0 || !IsNameChar(c)) return false;
  }
  return true;
}

bool XmlWriter::Fail() {
  m_failed = true;
  return false;
}

void XmlWriter::CloseStartTag() {
  if (m_startTagOpen) {
    m_out += '>';
    m_startTagOpen = false;
  }
}

bool XmlWriter::StartElement(std::u16string_view name) {
  if (m_failed) return false;
  if ((m_open.empty() && m_documentElementDone) || !IsXmlName(name)) return Fail();
  CloseStartTag();
  m_out += '<';
  m_out += ToUtf8(name);
  m_open.emplace_back(name);
  m_startTagOpen = true;
  return true;
}

bool XmlWriter::AddAttribute(std::u16string_view name, std::u16string_view value) {
  if (m_failed) return false;
  if (!m_startTagOpen || !IsXmlName(name)) return Fail();
  m_out += ' ';
  m_out += ToUtf8(name);
  m_out += "=\"";
  // A failure here leaves half an attribute in m_out, which Finish then refuses to hand out.
  if (!AppendEscaped(m_out, value, true)) return Fail();
  m_out += '"';
  return true;
}

bool XmlWriter::AddText(std::u16string_view text) {
  if (m_failed) return false;
  if (m_open.empty()) return Fail();
  // Returns before the start tag is closed, so empty text leaves the element able to take
  // attributes and to end as <name/>.
  if (text.empty()) return true;
  CloseStartTag();
  if (!AppendEscaped(m_out, text, false)) return Fail();
  return true;
}

bool XmlWriter::AddWhitespace(std::u16string_view text) {
  if (m_failed) return false;
  if (m_open.empty()) return Fail();
  // The whole text is checked before anything is written; what passes is ASCII, so the cast to
  // char below loses nothing.
  for (char16_t c : text) {
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') return Fail();
  }
  if (text.empty()) return true;
  CloseStartTag();
  for (char16_t c : text) m_out += static_cast<char>(c);
  return true;
}

bool XmlWriter::EndElement() {
  if (m_failed) return false;
  if (m_open.empty()) return Fail();
  if (m_startTagOpen) {
    m_out += "/>";
    m_startTagOpen = false;
  } else {
    m_out += "</";
    m_out += ToUtf8(m_open.back());
    m_out += '>';
  }
  m_open.pop_back();
  if (m_open.empty()) {
    m_documentElementDone = true;
    m_out += "\r\n";
  }
  return true;
}

bool XmlWriter::Finish(std::string& out) {
  if (m_failed || !m_open.empty() || !m_documentElementDone) return false;
  // The state flags stay as they are, so this writer accepts no second document afterwards.
  out = std::move(m_out);
  m_out.clear();
  return true;
}

}  // namespace platform::xml
