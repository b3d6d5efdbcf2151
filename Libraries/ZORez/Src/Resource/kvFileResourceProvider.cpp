#include "zorez/Resource/kvFileResourceProvider.h"

#include <limits>
#include <unordered_map>
#include <vector>

#include "zorez/Resource/FolderCase.h"
#include "zorez/Resource/ResourcePath.h"
#include "zorez/Resource/kvResourceManager.h"
#include "platform/System/FileHandle.h"
#include "platform/System/Files.h"

namespace kv {

struct kvFileResourceProvider::FileOpenData : kvResourceOpenData {
  platform::FileHandle file;
  std::string path;
};

namespace {

struct FileNameEntry : kvResourceNameEntry {
  explicit FileNameEntry(std::string p) : path(std::move(p)) {}
  std::string path;  // the file's full path on disk
};

// Appends wide text as UTF-8; ASCII, the common case, without converting a copy.
void AppendUtf8(std::string& out, std::u16string_view text) {
  char16_t high = 0;
  for (const char16_t c : text) high |= c;
  if (high >= 0x80) {
    out.append(Utf8FromWide(text));
    return;
  }
  const size_t start = out.size();
  out.resize(start + text.size());
  char* to = out.data() + start;
  for (size_t i = 0; i < text.size(); ++i) to[i] = static_cast<char>(text[i]);
}

}  // namespace

kvFileResourceProvider::FileOpenData* kvFileResourceProvider::AsFile(kvResourceOpenData* data) {
  return static_cast<FileOpenData*>(data);
}

std::unique_ptr<kvFileResourceProvider::FileOpenData> kvFileResourceProvider::TakeRecord() {
  // A record closed before is taken again, with its path's memory: most files are opened, read
  // and closed one after another, so an open allocates nothing.
  if (m_spare.empty()) return std::make_unique<FileOpenData>();
  std::unique_ptr<FileOpenData> record(static_cast<FileOpenData*>(m_spare.back().release()));
  m_spare.pop_back();
  return record;
}

bool kvFileResourceProvider::OpenRecord(std::unique_ptr<FileOpenData> record, uint32_t flags,
                                        kvResourceData& data) {
  if (!record->file.Open(record->path, flags)) {
    KeepSpare(std::move(record));
    return false;
  }
  data = std::move(record);
  return true;
}

void kvFileResourceProvider::KeepSpare(kvResourceData record) {
  if (m_spare.size() < kMaxSpare) m_spare.push_back(std::move(record));
}

bool kvFileResourceProvider::OpenFile(const std::string& path, uint32_t flags,
                                      kvResourceData& data) {
  std::unique_ptr<FileOpenData> record = TakeRecord();
  record->path.assign(path);
  return OpenRecord(std::move(record), flags, data);
}

std::string kvFileResourceProvider::RealPath(const kvString& mountPath, const kvString& relative) {
  const std::string root = mountPath.ToUtf8();
  if (relative.empty()) return root;
  auto folder = m_realNames.find(root);
  if (folder != m_realNames.end()) {
    const auto known = folder->second.find(relative);
    if (known != folder->second.end()) {
      const std::string path = platform::JoinPath(root, known->second);
      if (PathExists(path)) return path;
    }
  }
  const std::string path = ResolveCaseInsensitive(root, relative);
  if (PathExists(path) && path.size() > root.size() + 1) {
    if (folder == m_realNames.end()) ForgetFolders();  // a folder gets its first name
    m_realNames[root][relative] = path.substr(root.size() + 1);
  }
  return path;
}

const kvFileResourceProvider::MountFolder& kvFileResourceProvider::FolderOf(const kvResourceMount& mount) {
  for (const MountFolder& f : m_folders) {
    if (f.mount == &mount && SameText(f.path, mount.path)) return f;
  }
  MountFolder& f = m_folders[m_nextFolder];
  m_nextFolder = (m_nextFolder + 1) % m_folders.size();
  f.mount = &mount;
  f.path = mount.path;
  const std::string root = mount.path.ToUtf8();
  f.prefix = root;
  if (!f.prefix.empty() && f.prefix.back() != '/') f.prefix.push_back('/');
  const auto found = m_realNames.find(root);
  f.names = found == m_realNames.end() ? nullptr : &found->second;
  return f;
}

bool kvFileResourceProvider::Mount(kvResourceMount& mount) {
  if (mount.path.empty()) return false;
  kvString expanded;
  if (!kvResourceManager::ExpandVariables(mount.path, expanded)) return false;
  for (char16_t& c : expanded) {
    if (c == u'\\') c = u'/';
  }
  // The folder may exist in another case; otherwise it is created as written.
  std::string resolved = expanded.front() == u'/'
                             ? ResolveCaseInsensitive("/", std::u16string_view(expanded).substr(1))
                             : ResolveCaseInsensitive("", expanded);
  if (!platform::DirectoryExists(resolved) && !platform::CreateDirectories(resolved)) return false;
  mount.path = kvString::FromUtf8(resolved);
  m_realNames[resolved].clear();
  ForgetFolders();
  return ScanFolder(resolved, "", u"", 0);
}

bool kvFileResourceProvider::ScanFolder(const std::string& root, const std::string& realRelative,
                                        const std::u16string& lowerRelative, int depth) {
  if (depth > kMaxDepth) return false;
  const std::string folder = realRelative.empty() ? root : platform::JoinPath(root, realRelative);
  if (!platform::DirectoryExists(folder)) return false;
  auto& realNames = m_realNames[root];
  const std::vector<platform::DirectoryEntry> entries = platform::ListDirectory(folder);
  // Names of this folder that differ only in case.
  std::unordered_map<std::u16string, int> spellings;
  for (const platform::DirectoryEntry& entry : entries) ++spellings[LowerWide(WideFromUtf8(entry.name))];
  for (const platform::DirectoryEntry& entry : entries) {
    if (entry.name.empty() || entry.name.front() == '.') continue;
    const std::u16string lowerName = LowerWide(WideFromUtf8(entry.name));
    const std::string real = realRelative.empty() ? entry.name : realRelative + "/" + entry.name;
    const std::u16string lower = lowerRelative.empty() ? lowerName : lowerRelative + u"/" + lowerName;
    // A path whose name on disk is its lower-case form opens as written; only the others are
    // remembered. Where names differ only in case, the first spelling in name order stands for
    // all of them.
    if (spellings[lowerName] > 1 || real != Utf8FromWide(lower)) realNames.emplace(lower, real);
    if (entry.isDirectory) {
      if (!ScanFolder(root, real, lower, depth + 1)) return false;
    } else {
      m_manager.RegisterResourceName(lowerName, new FileNameEntry(platform::JoinPath(root, real)),
                                     this);
    }
  }
  return true;
}

bool kvFileResourceProvider::OpenEntry(kvResourceNameEntry* entry, uint32_t flags,
                                       kvResourceData& data) {
  if (entry == nullptr) return false;
  return OpenFile(static_cast<FileNameEntry*>(entry)->path, flags, data);
}

bool kvFileResourceProvider::Open(const kvResourceMount& mount, const kvString& path,
                                  uint32_t flags, kvResourceData& data) {
  // The name remembered from the scan is tried first without asking the disk; only when it no
  // longer opens is the path looked up again.
  // Most names on disk are their lower-case form, which the scan does not remember: such a path
  // opens as written.
  const MountFolder& folder = FolderOf(mount);
  if ((flags & 0x30) == 0) {
    const std::string* real = nullptr;
    if (folder.names != nullptr && !folder.names->empty()) {
      const auto known = folder.names->find(path);
      if (known != folder.names->end()) real = &known->second;
    }
    // The path is made in the record that keeps it.
    std::unique_ptr<FileOpenData> record = TakeRecord();
    record->path.assign(folder.prefix);
    if (real != nullptr) record->path.append(*real);  // a relative name from the scan
    else AppendUtf8(record->path, path);
    if (OpenRecord(std::move(record), flags, data)) return true;
  }
  return OpenFile(RealPath(mount.path, path), flags, data);
}

bool kvFileResourceProvider::Delete(kvResourceData& data) {
  if (!data) return false;
  const std::string path = AsFile(data.get())->path;
  if (!Close(data)) return false;
  return platform::RemoveFile(path);
}

bool kvFileResourceProvider::Close(kvResourceData& data) {
  if (!data) return false;
  AsFile(data.get())->file.Close();
  KeepSpare(std::move(data));
  data.reset();
  return true;
}

bool kvFileResourceProvider::CreateFolder(const kvResourceMount& mount, const kvString& path) {
  return platform::CreateDirectories(RealPath(mount.path, path));
}

bool kvFileResourceProvider::Read(kvResourceOpenData* data, void* buffer, uint32_t count,
                                  uint32_t* done) {
  if (data == nullptr) return false;
  uint32_t got = 0;
  if (!AsFile(data)->file.Read(buffer, count, &got)) return false;
  if (done != nullptr) *done = got;
  return true;
}

bool kvFileResourceProvider::Write(kvResourceOpenData* data, const void* buffer, uint32_t count,
                                   uint32_t* done) {
  if (data == nullptr) return false;
  uint32_t put = 0;
  if (!AsFile(data)->file.Write(buffer, count, &put)) return false;
  if (done != nullptr) *done = put;
  return true;
}

bool kvFileResourceProvider::Flush(kvResourceOpenData* data) {
  return data != nullptr && AsFile(data)->file.Flush();
}

bool kvFileResourceProvider::Seek(kvResourceOpenData* data, int32_t offset, int32_t origin,
                                  uint32_t* newPosition) {
  if (data == nullptr || origin < 0 || origin > 2) return false;
  platform::FileHandle& file = AsFile(data)->file;
  uint64_t before = 0;
  uint64_t position = 0;
  if (!file.Tell(&before) || !file.Seek(offset, origin, &position)) return false;
  if (position > std::numeric_limits<uint32_t>::max()) {
    file.Seek(static_cast<int64_t>(before), platform::FileHandle::kBegin, nullptr);
    return false;
  }
  if (newPosition != nullptr) *newPosition = static_cast<uint32_t>(position);
  return true;
}

bool kvFileResourceProvider::Tell(kvResourceOpenData* data, uint32_t* position) {
  if (data == nullptr) return false;
  if (position == nullptr) return true;
  uint64_t pos = 0;
  if (!AsFile(data)->file.Tell(&pos) || pos > std::numeric_limits<uint32_t>::max()) return false;
  *position = static_cast<uint32_t>(pos);
  return true;
}

bool kvFileResourceProvider::GetSize(kvResourceOpenData* data, uint32_t* size) {
  if (data == nullptr) return false;
  uint64_t bytes = 0;
  if (!AsFile(data)->file.Size(&bytes) || bytes > std::numeric_limits<uint32_t>::max()) return false;
  if (size != nullptr) *size = static_cast<uint32_t>(bytes);
  return true;
}

bool kvFileResourceProvider::Enumerate(const kvResourceMount& mount, const kvString& folder,
                                       const kvString& mask, std::vector<kvString>& list,
                                       bool recursive) {
  return EnumerateFolder(mount, mount.path.ToUtf8(), folder, mask, list, recursive, 0);
}

bool kvFileResourceProvider::EnumerateFolder(const kvResourceMount& mount, const std::string& root,
                                             const std::u16string& folder, const kvString& mask,
                                             std::vector<kvString>& list, bool recursive,
                                             int depth) {
  if (depth > kMaxDepth) return false;
  const std::string real = folder.empty() ? root : RealPath(mount.path, folder);
  if (!platform::DirectoryExists(real)) return false;
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(real)) {
    if (entry.name.empty() || entry.name.front() == '.') continue;
    const std::u16string name = WideFromUtf8(entry.name);
    const std::u16string relative = folder.empty() ? name : folder + u"/" + name;
    if (entry.isDirectory) {
      if (recursive && !EnumerateFolder(mount, root, relative, mask, list, recursive, depth + 1)) {
        return false;
      }
    } else if (MatchMask(name, mask)) {
      list.push_back(mount.name + u"/" + relative);
    }
  }
  return true;
}

void kvFileResourceProvider::ReleaseEntry(kvResourceNameEntry* entry) { delete entry; }

}  // namespace kv
