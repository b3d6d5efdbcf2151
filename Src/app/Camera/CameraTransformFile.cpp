#include "app/Camera/CameraTransformFile.h"

#include <charconv>
#include <cmath>
#include <string>

#include "zorez/Console/kvSmartVariable.h"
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

// Two words, then the position and the rotation rows into transform; false when they run out.
bool ReadTransform(Tokens& tokens, CameraTransform& transform) {
  if (!tokens.SkipWord() || !tokens.SkipWord()) return false;
  for (size_t i = 9; i < 12; ++i)
    if (!tokens.Number(transform[i])) return false;
  for (size_t i = 0; i < 9; ++i)
    if (!tokens.Number(transform[i])) return false;
  return true;
}

}  // namespace

CameraTransform ParseCameraTransform(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  CameraTransform transform = kIdentityCameraTransform;
  Tokens tokens(text);
  ReadTransform(tokens, transform);
  return transform;
}

CameraKeysFile ParseCameraKeys(std::string_view text, bool withOrigin) {
  text = text.substr(0, text.find('\0'));
  CameraKeysFile file;
  Tokens tokens(text);
  if (withOrigin && !(tokens.Number(file.origin.x) && tokens.Number(file.origin.y) && tokens.Number(file.origin.z) &&
                      tokens.Number(file.extra[0]) && tokens.Number(file.extra[1])))
    return file;
  CameraTransform key = kIdentityCameraTransform;
  while (ReadTransform(tokens, key)) file.keys.push_back(key);
  return file;
}

CameraPoseFile ParseCameraPose(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  CameraPoseFile file;
  Tokens tokens(text);
  if (tokens.Number(file.origin.x) && tokens.Number(file.origin.y) && tokens.Number(file.origin.z))
    ReadTransform(tokens, file.pose);
  return file;
}

uint32_t MaxCameraFileBytes() {
  static kv::kvSmartVariable<int> bound(64 * 1024, u"max_camera_file_bytes", "max_camera_file_bytes");
  const int value = bound;
  return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

bool ReadCameraFile(const kv::kvString& path, uint32_t maxBytes, std::string& bytes) {
  // Scripts and data name the files: they are read from inside the mounts only.
  return !IsFileSystemForm(path) && kv::ReadWholeResource(path, bytes, maxBytes);
}

bool ReadCameraTransformFile(const kv::kvString& path, uint32_t maxBytes, CameraTransform& out) {
  std::string bytes;
  if (!ReadCameraFile(path, maxBytes, bytes)) {
    kv::kvLog::Error(u"failed to fill stringstream from file '%s'", path.c_str());
    return false;
  }
  out = ParseCameraTransform(bytes);
  return true;
}

}  // namespace app
