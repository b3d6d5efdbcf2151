/*
 * Turns a caller's file name into a path in the screenshot folder, or searches for an unused
 * numbered name when none is given. An empty optional tells the caller to write nothing.
 */
#include "engine/dx9/ScreenshotNames.h"

#include <cstdio>

#include "engine/Core/LogOutput.h"
#include "platform/System/Files.h"
#include "platform/System/Utf.h"
#include "zorez/Resource/ResourcePath.h"

namespace crv {
namespace {

constexpr int kScreenshotNames = 100000;

}  // namespace

std::string InScreenshotFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : platform::JoinPath(folder, name);
}

std::optional<std::string> ScreenshotPath(const std::string& folder, const char16_t* file, const char* extension) {
  if (file != nullptr) {
    if (*file == u'\0' || !kv::IsContainedRelativePath(kv::NormaliseResourcePath(file))) {
      crvLogOutputF(u"RendererDX9::saveScreen: refused the file name %s", file);
      return std::nullopt;
    }
    std::string name = platform::ToUtf8(file);
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    return InScreenshotFolder(folder, name);
  }
  // "screen", five digits and the dot take 12 characters and the terminator one, leaving 37 for
  // the extension; snprintf would cut a longer one.
  char name[50];
  for (int i = 0; i < kScreenshotNames; ++i) {
    std::snprintf(name, sizeof name, "screen%05d.%s", i, extension);
    const std::string path = InScreenshotFolder(folder, name);
    if (!platform::FileExists(path)) return path;
  }
  crvLogOutput(u"RendererDX9::saveScreen: every screenshot name up to screen99999 is taken, nothing written");
  return std::nullopt;
}

}  // namespace crv
