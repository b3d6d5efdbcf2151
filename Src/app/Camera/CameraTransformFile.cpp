#include "app/Camera/CameraTransformFile.h"

#include <charconv>
#include <cmath>
#include <string>

#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"

namespace app {

namespace {

// White space as the C locale has it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

class Tokens {
 public:
  explicit Tokens(std::string_view text) : m_text(text) {}

  // Skips one word; false at the end of the text.
  bool SkipWord() {
    SkipSpace();
    if (m_pos >= m_text.size()) return false;
    while (m_pos < m_text.size() && !IsSpace(m_text[m_pos])) ++m_pos;
    return true;
  }
  // Reads a number where the text goes on, as a stream's extraction does: its longest prefix that
  // is a number; false (and reading ends) when there is none, it is out of range or not finite.
  bool Number(float& value) {
    if (m_failed) return false;
    SkipSpace();
    size_t start = m_pos;
    if (start < m_text.size() && m_text[start] == '+') ++start;
    float read = 0.0f;
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_text.size();
    const auto [end, error] = std::from_chars(first, last, read, std::chars_format::general);
    if (error != std::errc() || end == first || !std::isfinite(read)) {
      m_failed = true;
      return false;
    }
    m_pos = static_cast<size_t>(end - m_text.data());
    value = read;
    return true;
  }

 private:
  void SkipSpace() {
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
  }

  std::string_view m_text;
  size_t m_pos = 0;
  bool m_failed = false;
};

bool IsFileSystemForm(const kv::kvString& path) {
  return path.empty() || path.front() == u'/' || path.front() == u'\\' || path.find(u':') != std::u16string::npos;
}

}  // namespace

CameraTransform ParseCameraTransform(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  CameraTransform transform = kIdentityCameraTransform;
  Tokens tokens(text);
  if (!tokens.SkipWord() || !tokens.SkipWord()) return transform;
  for (size_t i = 9; i < 12; ++i)
    if (!tokens.Number(transform[i])) return transform;
  for (size_t i = 0; i < 9; ++i)
    if (!tokens.Number(transform[i])) return transform;
  return transform;
}

bool ReadCameraTransformFile(const kv::kvString& path, uint32_t maxBytes, CameraTransform& out) {
  std::string bytes;
  // A script names the file: it is read from inside the mounts only.
  if (IsFileSystemForm(path) || !kv::ReadWholeResource(path, bytes, maxBytes)) {
    kv::kvLog::Error(u"failed to fill stringstream from file '%s'", path.c_str());
    return false;
  }
  out = ParseCameraTransform(bytes);
  return true;
}

}  // namespace app
