/*
 * Moves whole files between memory and either the disk or the resource manager. Reading a resource
 * path goes through a manager handle, but writing one first turns it into a disk path inside its
 * folder mount, because the write itself is always a disk write. The player's path helpers try the
 * same mounts first and fall back to the path as given, with "/" separators, when no mount
 * answers.
 */
#include "zorez/Resource/ResourceFiles.h"

#include <optional>

#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourcePath.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/kvStream.h"
#include "platform/System/Files.h"

namespace kv {

namespace {

bool IsFileSystemPath(const kvString& path) { return !path.empty() && (path.front() == u'/' || path.front() == u'\\'); }

std::string FileSystemPath(const kvString& path) {
  kvString slashed(path);
  for (char16_t& c : slashed) {
    if (c == u'\\') c = u'/';
  }
  return slashed.ToUtf8();
}

}  // namespace

bool DiskPathOfResource(const kvString& path, std::string& out) {
  kvResourceManager* manager = kvResourceManager::Instance();
  if (!manager) return false;
  std::u16string folder;
  std::u16string name;
  // Normalising comes first, so "Save\Sub\A.DAT" splits into folder "save/sub" and name "a.dat"; a
  // path without a separator has an empty folder and is refused below.
  SplitLastSeparator(NormaliseResourcePath(path), &folder, &name);
  if (folder.empty() || name.empty() || !IsContainedRelativePath(name)) return false;
  kvString diskFolder;
  // Asks for the folder to be created when missing, so even a call that only looks up a path can
  // create it.
  if (!manager->GetMountedFolder(folder, diskFolder, true)) return false;
  const std::string folderUtf8 = diskFolder.ToUtf8();
  std::string fileName = kvString(name).ToUtf8();
  // The wanted name is already lower case, so only the entry's name needs lowering. Folders are
  // skipped, and the first matching file gives its own spelling, so a write replaces that file
  // instead of adding a second one in another case.
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(folderUtf8)) {
    if (!entry.isDirectory && LowerWide(kvString::FromUtf8(entry.name)) == name) {
      fileName = entry.name;
      break;
    }
  }
  out = platform::JoinPath(folderUtf8, fileName);
  return true;
}

std::string UserFilePath(const kvString& path) {
  // A name that would leave its folder has no place, in a mount or in the current folder.
  if (!IsContainedRelativePath(NormaliseResourcePath(path))) return {};
  std::string disk;
  if (DiskPathOfResource(path, disk)) return disk;
  return FileSystemPath(path);
}

std::string UserFolderPath(const kvString& mount) {
  if (!IsContainedRelativePath(NormaliseResourcePath(mount))) return {};
  kvString folder;
  kvResourceManager* manager = kvResourceManager::Instance();
  if (manager != nullptr && manager->GetMountedFolder(mount, folder, true)) return folder.ToUtf8();
  return FileSystemPath(mount);
}

bool ReadWholeResource(const kvString& path, std::string& bytes, uint32_t maxBytes) {
  bytes.clear();
  if (path.empty()) return false;
  if (IsFileSystemPath(path)) {
    const std::string disk = FileSystemPath(path);
    const std::optional<uint64_t> size = platform::FileSize(disk);
    // Checked before reading, so an oversized file is not loaded; the size is tested again
    // afterwards because the file may grow between the two calls.
    if (!size || *size > maxBytes) return false;
    std::optional<std::string> content = platform::ReadWholeFile(disk);
    if (!content || content->size() > maxBytes) return false;
    bytes = std::move(*content);
    return true;
  }
  kvResourceManager* resources = kvResourceManager::Instance();
  if (!resources) return false;
  const int32_t handle = resources->Open(path, kvOpenRead | 0x40);
  if (handle < 0) return false;
  const bool ok = resources->ReadAll(handle, bytes, maxBytes);
  resources->Close(handle);
  return ok;
}

// On failure bytes keeps its former content, since it is assigned only after a complete read;
// ReadWholeResource empties its output first.
bool ReadResourceBytes(std::string_view name, std::vector<uint8_t>& bytes, std::string& error, uint32_t maxBytes) {
  kvResourceManager* resources = kvResourceManager::Instance();
  if (resources == nullptr) {
    error = "no resource manager";
    return false;
  }
  const int32_t handle = resources->Open(kvString::FromUtf8(std::string(name)), kvOpenRead);
  if (handle < 0) {
    error = "no such resource";
    return false;
  }
  std::string read;
  const bool ok = resources->ReadAll(handle, read, maxBytes);
  resources->Close(handle);
  if (!ok) {
    error = "the resource does not read";
    return false;
  }
  bytes.assign(read.begin(), read.end());
  return true;
}

bool WriteWholeResource(const kvString& path, std::string_view bytes, const char* caller, uint32_t mode) {
  std::string disk;
  if (IsFileSystemPath(path)) {
    disk = FileSystemPath(path);
  } else if (!DiskPathOfResource(path, disk)) {
    // In this wide format %S takes the narrow caller name and %s the wide path; ErrorA below takes
    // narrow text throughout.
    kvLog::Error(u"%S: '%s' is not a file of a folder mount", caller, path.c_str());
    return false;
  }
  if (!platform::WriteFileAtomically(disk, bytes, mode)) {
    kvLog::ErrorA("%s: can't write '%s': %s", caller, disk.c_str(), platform::LastErrorText().c_str());
    return false;
  }
  return true;
}

}  // namespace kv
