/*
 * Reads whole files through the engine's file system and turns content names into disk paths under
 * the game folder. The two functions are independent and keep no state, so a caller can try the
 * first and fall back to the second.
 */
#include "engine/dx9/LoaderFilesDX9.h"

#include <string_view>

#include "engine/Core/FileSystemManager.h"
#include "engine/Core/LogOutput.h"
#include "engine/Main/crvMain.h"
#include "zorez/Resource/FolderCase.h"
#include "zorez/Resource/ResourcePath.h"

namespace crv {

bool readEngineFile(const char16_t* name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  FileSystemManager* files = crvMain::current != nullptr ? crvMain::current->getFileSystem() : nullptr;
  uint8_t* raw = nullptr;
  int32_t size = 0;
  if (name == nullptr || files == nullptr || files->getFile(name, &raw, &size) != 0 || raw == nullptr || size <= 0) {
    // The buffer getFile hands over is owned here and freed on both paths; deleting null does
    // nothing.
    delete[] raw;
    return false;
  }
  bytes.assign(raw, raw + size);
  delete[] raw;
  return true;
}

std::optional<std::string> gameFolderPath(const char16_t* name, const char16_t* caller) {
  if (name == nullptr) return std::nullopt;
  const std::u16string normalised = kv::NormaliseResourcePath(name);
  if (normalised.empty() || !kv::IsContainedRelativePath(normalised)) {
    crvLogOutputF(u"%s: refused the path %s", caller, name);
    return std::nullopt;
  }
  // Separators as given become "/", the case of each component is found on disk.
  std::u16string relative(name);
  for (char16_t& c : relative) {
    if (c == u'\\') c = u'/';
  }
  // Works on the name with its separators changed, not on the normalised form used for the check.
  return kv::ResolveCaseInsensitive(std::string(), relative);
}

}  // namespace crv
