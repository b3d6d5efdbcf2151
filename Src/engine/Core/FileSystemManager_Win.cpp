/*
 * Turns engine names into file contents, through an installed read callback or else from the disk.
 * On the disk road getFile lower-cases the name, resolves it against the real folders and, when
 * that fails, looks it up in hash buckets and resolves the stored folder and name the same way.
 * The recursive scan that init starts fills the buckets and lookups only read them, so init must
 * have finished before getFile is called.
 */
#include "engine/Core/FileSystemManager_Win.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <new>
#include <system_error>

#include "zorez/Text/kvString.h"

namespace crv {
namespace fs = std::filesystem;

namespace {

std::u16string Lower(std::u16string_view text) {
  kv::kvString lower{std::u16string(text)};
  lower.MakeLower();
  return std::u16string(lower);
}

std::u16string NameOf(const fs::path& path) {
  return std::u16string(kv::kvString::FromUtf8(path.filename().string()));
}

fs::path ToPath(std::u16string_view text) { return fs::path(kv::kvString(std::u16string(text)).ToUtf8()); }

// The entries of a folder in name order; nothing when it cannot be read.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  // The error_code forms report failure without throwing; a scan that breaks off midway keeps the
  // entries met so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(*it);
  }
  std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    // Names compare by their bytes, so "Foo.txt" sorts before "foo.txt" and wins a match that
    // ignores case.
    return a.path().filename().native() < b.path().filename().native();
  });
  return entries;
}

bool IsHidden(const fs::path& path) {
  const std::string name = path.filename().native();
  return name.empty() || name.front() == '.';
}

}  // namespace

namespace detail {

fs::path resolveEnginePath(const std::u16string& path) {
  if (path.empty() || path.size() > kMaxEnginePathLength) return {};
  if (path.front() == u'/' || path.front() == u'\\') return {};
  fs::path current = ".";
  size_t start = 0;
  // The bound is inclusive so that "data/" ends with one empty component at start 5, which is
  // skipped; for "data/a.txt" start goes 0, 5, 11 and the loop stops.
  while (start <= path.size()) {
    size_t end = path.find_first_of(u"/\\", start);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string_view component(path.data() + start, end - start);
    start = end + 1;
    if (component.empty() || component == u".") continue;
    if (component == u"..") return {};
    const fs::path exact = current / ToPath(component);
    std::error_code error;
    // An exact hit saves reading the folder; an error here counts as a miss and falls through to
    // the scan.
    if (fs::exists(exact, error)) {
      current = exact;
      continue;
    }
    const std::u16string wanted = Lower(component);
    bool found = false;
    for (const fs::directory_entry& entry : SortedEntries(current)) {
      if (Lower(NameOf(entry.path())) == wanted) {
        current = entry.path();
        found = true;
        break;
      }
    }
    if (!found) return {};
  }
  // A path made only of "." components names no entry, so it gives the empty path that callers
  // take as not found.
  return current == "." ? fs::path() : current;
}

std::u16string collapseSeparators(std::u16string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (const char16_t c : name) {
    const bool separator = c == u'/' || c == u'\\';
    if (separator && !out.empty() && (out.back() == u'/' || out.back() == u'\\')) continue;
    out.push_back(c);
  }
  return out;
}

bool readDiskFile(const fs::path& path, uint8_t** buffer, int32_t* size) {
  std::error_code error;
  if (path.empty() || !fs::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  // A failed tellg gives -1; the upper bound keeps the cast to int32_t below lossless.
  if (length < 0 || length > std::numeric_limits<int32_t>::max()) return false;
  file.seekg(0, std::ios::beg);
  if (buffer != nullptr) {
    // An empty file still gets a one-byte block, so success with a buffer always hands over memory
    // to release with delete[].
    uint8_t* content = new (std::nothrow) uint8_t[length == 0 ? 1 : static_cast<size_t>(length)];
    if (content == nullptr) return false;
    if (!file.read(reinterpret_cast<char*>(content), length)) {
      delete[] content;
      return false;
    }
    *buffer = content;
  }
  if (size != nullptr) *size = static_cast<int32_t>(length);
  return true;
}

}  // namespace detail

FileSystemManager_Win::~FileSystemManager_Win() = default;

int32_t FileSystemManager_Win::getFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  // Cleared before any return, so a failed call leaves null and 0 behind.
  if (buffer != nullptr) *buffer = nullptr;
  if (size != nullptr) *size = 0;
  if (name == nullptr) return kFileSystemFailed;

  if (m_getFileCallback != nullptr) {
    // Engine names may double their separators ("data//SpecialEffects//..."), which the resource
    // manager refuses as empty components: a run of separators reads as one.
    const std::u16string collapsed = detail::collapseSeparators(name);
    // An empty file counts as missing on this road.
    if (m_getFileCallback(collapsed.c_str(), buffer, size) > 0) return 0;
    // A callback that failed may still have handed a buffer over: it is ours to free.
    if (buffer != nullptr) {
      delete[] *buffer;
      *buffer = nullptr;
    }
    // The callback may have written a size before failing. The disk is not tried next, since init
    // builds no index when a callback is installed.
    if (size != nullptr) *size = 0;
    return kFileSystemFailed;
  }

  const std::u16string copy = Lower(name);
  if (copy.size() > kMaxEnginePathLength) return kFileSystemFailed;
  if (detail::readDiskFile(detail::resolveEnginePath(copy), buffer, size)) return 0;

  // Indexed names are bare file names, so a name containing "/" cannot match here.
  const FileIndexEntry* entry = lookUp(copy);
  if (entry == nullptr) return kFileSystemFailed;
  // The stored name is lower-cased, so "Grass.DDS" in "./data/Tex" becomes "./data/Tex/grass.dds"
  // and must be resolved again to reach its real spelling.
  const std::u16string joined = entry->directory + u"/" + entry->name;
  if (joined.size() > kMaxEnginePathLength) return kFileSystemFailed;
  if (detail::readDiskFile(detail::resolveEnginePath(joined), buffer, size)) return 0;
  return kFileSystemFailed;
}

void FileSystemManager_Win::findFiles(const char16_t* path, const char16_t* filter,
                                      std::vector<std::u16string>& list, bool recursive) {
  if (m_findFilesCallback != nullptr) m_findFilesCallback(path, filter, list, recursive);
}

void FileSystemManager_Win::init(GetFileCallback getFile, FindFilesCallback findFiles) {
  FileSystemManager::init(getFile, findFiles);
  if (getFile == nullptr) indexDirectory(m_root);
}

void FileSystemManager_Win::indexDirectory(const std::u16string& folder) {
  const fs::path real = detail::resolveEnginePath(folder);
  if (real.empty()) return;
  for (const fs::directory_entry& entry : SortedEntries(real)) {
    if (IsHidden(entry.path())) continue;
    const std::u16string name = NameOf(entry.path());
    std::error_code error;
    if (entry.is_directory(error)) {
      const std::u16string sub = folder + u"/" + name;
      // The length limit also bounds the recursion, for instance when a symbolic link leads back
      // to a parent folder.
      if (sub.size() <= kMaxEnginePathLength) indexDirectory(sub);
    } else if (entry.is_regular_file(error)) {
      auto record = std::make_unique<FileIndexEntry>();
      record->directory = folder;
      record->name = Lower(name);
      const uint32_t hash = crvFileNameHash(record->name.c_str());
      // The mask equals a modulo because kBucketCount is a power of two: 2048 - 1 keeps the low 11
      // bits. Appending preserves scan order, which decides between equal names.
      m_index[hash & (kBucketCount - 1)].push_back(std::move(record));
    }
  }
}

const FileIndexEntry* FileSystemManager_Win::lookUp(const std::u16string& lowerName) const {
  for (const std::unique_ptr<FileIndexEntry>& entry : m_index[crvFileNameHash(lowerName.c_str()) & (kBucketCount - 1)]) {
    // Different names can share a bucket, so the full name is compared; of duplicates in several
    // folders the first one indexed is returned.
    if (entry->name == lowerName) return entry.get();
  }
  return nullptr;
}

}  // namespace crv
