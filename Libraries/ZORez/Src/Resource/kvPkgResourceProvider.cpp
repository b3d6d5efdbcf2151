/*
 * Turns the indexes of opened packages into one folder tree and answers name lookups, reads, seeks
 * and listings from it. Mounting opens each package and its patches; the entries reported while a
 * package opens are collected first and entered in the tree and the manager's name index only
 * after success. Opening a file, by index record or by path, makes a cursor holding its own copy
 * of the entry and a plain pointer to the package. Those pointers hold because packages leave the
 * table only in the destructor.
 */
#include "zorez/Resource/kvPkgResourceProvider.h"

#include "zorez/Log/kvLog.h"
#include "zorez/Resource/FolderCase.h"
#include "zorez/Resource/ResourcePath.h"
#include "zorez/Resource/kvPkgException.h"
#include "zorez/Resource/kvResourceManager.h"
#include "platform/System/Files.h"
#include "zorez/Stream/kvStream.h"

namespace kv {

namespace {

// The highest patch number tried: name_p98 is the last, even if a higher one exists.
constexpr int kMaxPatch = 98;

// One open file: a private read position over an entry of a package shared with other open files.
struct PkgOpenData : kvResourceOpenData {
  kvPkgFile* package = nullptr;
  // A copy, so a later package that replaces the file's record does not disturb a file already
  // open.
  kvPkgEntry entry;
  // From 0 to the entry's size, an unsigned 32-bit size that may pass 2 GiB.
  int64_t position = 0;
};

// The cast is unchecked: data must come from this provider's MakeOpenData.
PkgOpenData* AsEntry(kvResourceOpenData* data) { return static_cast<PkgOpenData*>(data); }

// The folder key and file name of an entry name: "gui/fonts/a.fnt" -> "gui/fonts/.", "a.fnt".
void SplitEntryName(const kvString& name, kvString* key, kvString* file) {
  // A name without a folder, such as "a.fnt", gets the key ".", which is how packages name their
  // top folder entry.
  std::u16string folder;
  std::u16string leaf;
  SplitLastSeparator(name, &folder, &leaf);
  *key = folder.empty() ? kvString(u".") : kvString(folder + u"/.");
  *file = leaf;
}

// The path on disk of a package path (relative to the current folder, or absolute).
std::string DiskPath(const kvString& path) {
  // The leading slash becomes the start folder: "/data/a.pkg" is looked up as "data/a.pkg" below
  // "/".
  if (!path.empty() && path.front() == u'/') {
    return ResolveCaseInsensitive("/", std::u16string_view(path).substr(1));
  }
  return ResolveCaseInsensitive("", path);
}

}  // namespace

kvPkgResourceProvider::kvPkgResourceProvider(kvResourceManager& manager) : m_manager(manager) {}

kvPkgResourceProvider::~kvPkgResourceProvider() {
  // Closed while this object is still whole, since it is the hook the packages report to.
  for (auto& [key, package] : m_packages) package->Close();
  m_packages.clear();
  m_folders.clear();
}

void kvPkgResourceProvider::OnError(const kvPkgException& error) {
  // The message goes in as an argument, not as the format, so a percent sign in it is printed as
  // it stands.
  kvLog::Error(u"%s", error.Message().c_str());
}

bool kvPkgResourceProvider::Mount(kvResourceMount& mount) {
  if (mount.path.empty()) return true;
  mount.path = NormaliseResourcePath(mount.path);
  size_t start = 0;
  // Empty pieces are skipped: "a.pkg,;b.pkg" mounts a.pkg and b.pkg. The bound includes the size
  // itself because a trailing separator leaves start there, where substr still gives an empty
  // piece; the next step passes the end and stops the loop.
  while (start <= mount.path.size()) {
    size_t end = mount.path.find_first_of(u",;", start);
    if (end == kvString::npos) end = mount.path.size();
    const kvString path = mount.path.substr(start, end - start);
    if (!path.empty()) MountPackage(path);
    start = end + 1;
  }
  return true;
}

void kvPkgResourceProvider::MountPackage(const kvString& path) {
  // A package named by several mounts is opened once; its patches were looked for at that time.
  if (m_packages.contains(path)) return;
  // Without its main package no patch is tried, and only the main path is recorded as failed.
  if (!OpenPackage(DiskPath(path), path)) {
    m_failedPackages.push_back(path);
    return;
  }
  // Patches: main.pkg -> main_p1.pkg, main_p2.pkg, ... up to the first that does not exist.
  const size_t slash = path.find_last_of(u'/');
  size_t dot = path.find_last_of(u'.');
  // A dot inside a folder name is no extension: "a.b/main" has its dot at 1 and its slash at 3, so
  // the first patch is "a.b/main_p1". For "data/main.pkg" it is "data/main_p1.pkg".
  if (dot != kvString::npos && slash != kvString::npos && dot < slash) dot = kvString::npos;
  const kvString base = dot == kvString::npos ? path : kvString(path.substr(0, dot));
  const kvString extension = dot == kvString::npos ? kvString() : kvString(path.substr(dot));
  for (int n = 1; n <= kMaxPatch; ++n) {
    const kvString patch = base + kvString::Format(u"_p%d", n) + extension;
    // An already mounted patch keeps its place in the replacement order, and the search goes on
    // with the next number.
    if (m_packages.contains(patch)) continue;
    const std::string disk = DiskPath(patch);
    if (!platform::FileExists(disk)) break;
    // A patch that exists but does not open also ends the chain, so later patches are not laid
    // over a gap.
    if (!OpenPackage(disk, patch)) break;
  }
}

bool kvPkgResourceProvider::OpenPackage(const std::string& diskPath, const kvString& key) {
  auto package = std::make_unique<kvPkgFile>(static_cast<kvPkgHook*>(this));
  m_opening.clear();
  // Open calls OnEntryRead for each index entry before its result is known, filling m_opening.
  const bool opened = package->Open(kvString::FromUtf8(diskPath), kvOpenForReading);
  // The entries count only once the whole package opened: a damaged package (a broken patch,
  // say) must not hide the files of the packages before it behind entries nobody can read.
  std::vector<kvPkgEntry> entries = std::move(m_opening);
  m_opening.clear();
  if (!opened) return false;
  // The package enters the table before its entries, whose records find it again through this key.
  m_packages.emplace(key, std::move(package));
  for (const kvPkgEntry& entry : entries) AddEntry(key, entry);
  return true;
}

void kvPkgResourceProvider::OnEntryRead(kvPkgFile&, const kvPkgEntry& entry) { m_opening.push_back(entry); }

void kvPkgResourceProvider::AddEntry(const kvString& packageKey, const kvPkgEntry& entry) {
  if (entry.IsFolder()) {
    // A folder known from an earlier package keeps its record, so the files of both packages are
    // merged in it.
    if (!m_folders.contains(entry.name)) m_folders.emplace(entry.name, std::make_unique<FolderRecord>());
    return;
  }
  kvString key;
  kvString file;
  SplitEntryName(entry.name, &key, &file);
  const auto folder = m_folders.find(key);
  if (folder == m_folders.end()) return;  // no folder entry came first: not served
  auto record = std::make_unique<FileRecord>();
  record->packageKey = packageKey;
  record->entry = entry;
  // The file name alone is registered, without its folder; the pointer stays owned by the folder
  // record.
  m_manager.RegisterResourceName(file, record.get(), this);
  // Replacing the record after the registration: the name index no longer points to the old one.
  folder->second->files[file] = std::move(record);
}

bool kvPkgResourceProvider::MakeOpenData(const FileRecord& record, kvResourceData& data) {
  const auto package = m_packages.find(record.packageKey);
  if (package == m_packages.end()) return false;
  auto open = std::make_unique<PkgOpenData>();
  // The table owns packages through unique_ptr, so this address survives a rehash when more are
  // mounted.
  open->package = package->second.get();
  open->entry = record.entry;
  data = std::move(open);
  return true;
}

bool kvPkgResourceProvider::OpenEntry(kvResourceNameEntry* entry, uint32_t flags,
                                      kvResourceData& data) {
  if (entry == nullptr || (flags & 0x2) != 0) return false;
  // AddEntry registers only FileRecord objects under this provider, which makes the downcast
  // valid.
  return MakeOpenData(*static_cast<FileRecord*>(entry), data);
}

// Looks the path up in the folder tree instead of the name index; both ways end in MakeOpenData.
bool kvPkgResourceProvider::Open(const kvResourceMount&, const kvString& path, uint32_t,
                                 kvResourceData& data) {
  kvString key;
  kvString file;
  SplitEntryName(path, &key, &file);
  const auto folder = m_folders.find(key);
  if (folder == m_folders.end()) return false;
  const auto record = folder->second->files.find(file);
  if (record == folder->second->files.end()) return false;
  return MakeOpenData(*record->second, data);
}

bool kvPkgResourceProvider::Delete(kvResourceData&) { return false; }

bool kvPkgResourceProvider::Close(kvResourceData& data) {
  if (!data) return false;
  // Frees the cursor only; the package stays open for its other files.
  data.reset();
  return true;
}

bool kvPkgResourceProvider::CreateFolder(const kvResourceMount&, const kvString&) { return false; }

bool kvPkgResourceProvider::Read(kvResourceOpenData* data, void* buffer, uint32_t count,
                                 uint32_t* done) {
  if (data == nullptr) return false;
  PkgOpenData& open = *AsEntry(data);
  uint32_t got = 0;
  // The position never exceeds the entry's 32-bit size, so the narrowing loses nothing.
  if (!open.package->ReadEntry(open.entry, buffer, count, static_cast<uint32_t>(open.position), &got)) {
    return false;
  }
  // Advances by the bytes delivered, not those requested, so the next read continues after a short
  // one.
  open.position += got;
  if (done != nullptr) *done = got;
  return true;
}

bool kvPkgResourceProvider::Write(kvResourceOpenData*, const void*, uint32_t, uint32_t* done) {
  if (done != nullptr) *done = 0;
  return false;
}

bool kvPkgResourceProvider::Flush(kvResourceOpenData*) { return false; }

bool kvPkgResourceProvider::Seek(kvResourceOpenData* data, int32_t offset, int32_t origin,
                                 uint32_t* newPosition) {
  if (data == nullptr) return false;
  PkgOpenData& open = *AsEntry(data);
  int64_t base = 0;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = open.position; break;
    case 2: base = open.entry.dataSize; break;
    default: return false;
  }
  // 64-bit arithmetic keeps large entries exact: with a size of 3000000000, origin 2 and offset
  // -10 the target is 2999999990. The end itself is a valid target; anything outside leaves the
  // position unchanged.
  const int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(open.entry.dataSize)) return false;
  open.position = target;
  if (newPosition != nullptr) *newPosition = static_cast<uint32_t>(target);
  return true;
}

bool kvPkgResourceProvider::Tell(kvResourceOpenData* data, uint32_t* position) {
  if (data == nullptr) return false;
  if (position != nullptr) *position = static_cast<uint32_t>(AsEntry(data)->position);
  return true;
}

bool kvPkgResourceProvider::GetSize(kvResourceOpenData* data, uint32_t* size) {
  if (data == nullptr) return false;
  if (size != nullptr) *size = AsEntry(data)->entry.dataSize;
  return true;
}

// Nothing to free: the folder records own the entries, and the manager only borrows them.
void kvPkgResourceProvider::ReleaseEntry(kvResourceNameEntry*) {}

void kvPkgResourceProvider::VisitFolder(const kvResourceMount& mount, const FolderRecord& folder,
                                        const kvString& mask, std::vector<kvString>& list) const {
  for (const auto& [name, record] : folder.files) {
    // The mask is tested on the file name, but the listed path is the mount name plus the full
    // entry name.
    if (MatchMask(name, mask)) list.push_back(mount.name + u"/" + record->entry.name);
  }
}

bool kvPkgResourceProvider::Enumerate(const kvResourceMount& mount, const kvString& folder,
                                      const kvString& mask, std::vector<kvString>& list,
                                      bool recursive) {
  const kvString key = folder.empty() ? kvString(u".") : kvString(folder + u"/.");
  const auto it = m_folders.find(key);
  // An unknown folder counts as an empty listing, not as a failure.
  if (it == m_folders.end()) return true;
  VisitFolder(mount, *it->second, mask, list);
  if (!recursive) return true;
  // Folders below this one, in key order: their keys start with the folder and a "/" (so "data"
  // does not take in its sibling "database").
  const kvString below = folder.empty() ? kvString() : kvString(folder + u"/");
  for (auto sub = m_folders.lower_bound(below); sub != m_folders.end() && sub->first.starts_with(below);
       ++sub) {
    // The start folder's own key, such as "gui/.", also begins with "gui/", so it is skipped here
    // to avoid listing its files twice.
    if (sub != it) VisitFolder(mount, *sub->second, mask, list);
  }
  return true;
}

}  // namespace kv
