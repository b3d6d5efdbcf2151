#pragma once
// The effect files of a test's engine file system. The headless renderer makes an effect only for
// a ".fx" file the engine can read, so an engine started in a test serves every ".fx" name
// (`data\shaders\wire.fx`, "rock.fx", ...) with one small effect text. Fixtures that serve files
// of their own fall back to ServeEffectFile for the names they do not have; a test that needs an
// effect to be missing keeps it out through the fixture (TestBackEnd::missingShaders) or serves
// files of its own. Main thread.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace test {

// Whether `name` names an effect file: it ends in ".fx", in any case.
inline bool IsEffectFileName(const char16_t* name) {
  if (name == nullptr) return false;
  const std::u16string_view text(name);
  if (text.size() < 3) return false;
  const std::u16string_view end = text.substr(text.size() - 3);
  return end[0] == u'.' && (end[1] == u'f' || end[1] == u'F') && (end[2] == u'x' || end[2] == u'X');
}

// The text every served effect file holds: one technique of one pass.
inline constexpr std::string_view kEffectFileText = "technique Main\n{\n  pass P0\n  {\n  }\n}\n";

// A GetFileCallback (FileSystemManager.h) that serves effect files and nothing else.
inline int32_t ServeEffectFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  if (!IsEffectFileName(name)) return 0;
  if (buffer != nullptr) {
    *buffer = new uint8_t[kEffectFileText.size()];
    std::memcpy(*buffer, kEffectFileText.data(), kEffectFileText.size());
  }
  if (size != nullptr) *size = static_cast<int32_t>(kEffectFileText.size());
  return static_cast<int32_t>(kEffectFileText.size());
}

}  // namespace test
