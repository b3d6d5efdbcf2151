/*
 * Hashes file names regardless of case and keeps the application's file callbacks.
 */
#include "engine/Core/FileSystemManager.h"

#include "zorez/Text/kvString.h"

uint32_t crvFileNameHash(const char16_t* name) {
  if (name == nullptr) return 0;
  kv::kvString lower(name);
  lower.MakeLower();
  uint32_t hash = 0;
  // "AB" is lowered to 97 and 98, giving 97 * 37 + 98 = 3687.
  for (char16_t c : lower) hash = hash * 37u + static_cast<uint32_t>(c);
  return hash;
}

namespace crv {

void FileSystemManager::init(GetFileCallback getFile, FindFilesCallback findFiles) {
  m_getFileCallback = getFile;
  m_findFilesCallback = findFiles;
}

}  // namespace crv
