/*
 * Maps mount paths and bare names to numbered handles, and forwards each file operation to the
 * provider recorded with the handle. Mounting stores the mount, lets its provider resolve it and
 * collects the packages that failed; providers enter bare names through RegisterResourceName. Open
 * then takes either the name index or the mount list, and AddHandle stores the open data. Handle
 * and name records hold raw provider pointers, so the providers must outlive both. Public
 * operations call one another under the lock, which works only because it is recursive.
 */
#include "zorez/Resource/kvResourceManager.h"

#include "zorez/Log/kvLog.h"
#include "zorez/Resource/FolderCase.h"
#include "zorez/Resource/ResourcePath.h"
#include "zorez/Resource/kvFileResourceProvider.h"
#include "zorez/Resource/kvPkgResourceProvider.h"
#include "platform/System/Files.h"
#include "zorez/Stream/kvStream.h"

namespace kv {

kvResourceManager::kvResourceManager() = default;

// Handles and names go before the providers: both refer to providers by raw pointer, and
// ReleaseNames calls through it.
kvResourceManager::~kvResourceManager() {
  platform::CriticalSectionLock lock(m_lock);
  m_handles.Clear();
  ReleaseNames();
  m_providers.clear();
}

void kvResourceManager::SetConfigFile(const kvString& fileName) {
  platform::CriticalSectionLock lock(m_lock);
  m_configFile = fileName;
}

// An existing provider of that name is kept and the new one is destroyed, so provider pointers
// already held in records stay valid.
bool kvResourceManager::RegisterProvider(const kvString& name,
                                         std::unique_ptr<kvResourceProvider> provider) {
  return m_providers.try_emplace(name, std::move(provider)).second;
}

kvResourceProvider* kvResourceManager::FindProvider(const kvString& name) const {
  const auto it = m_providers.find(name);
  return it == m_providers.end() ? nullptr : it->second.get();
}

kvResourceProvider* kvResourceManager::ProviderOrError(const kvString& type) const {
  kvResourceProvider* provider = FindProvider(type);
  if (provider == nullptr)
    kvLog::Error(u"ResourceManager: Can't find resource provider \"%s\"!", type.c_str());
  return provider;
}

// Searches in mount order, so of two mounts with the same name the earlier one is found.
kvResourceMount* kvResourceManager::FindMount(std::u16string_view name) {
  for (const auto& mount : m_mounts) {
    if (SameText(mount->name, name)) return mount.get();
  }
  return nullptr;
}

size_t kvResourceManager::MountCount() const {
  platform::CriticalSectionLock lock(m_lock);
  return m_mounts.size();
}

bool kvResourceManager::CreateProviders() {
  platform::CriticalSectionLock lock(m_lock);
  // Both results are stored before they are combined; a direct && would skip "pkg" whenever "file"
  // was already registered.
  const bool file = RegisterProvider(u"file", std::make_unique<kvFileResourceProvider>(*this));
  const bool pkg = RegisterProvider(u"pkg", std::make_unique<kvPkgResourceProvider>(*this));
  return file && pkg;
}

bool kvResourceManager::MountOne(kvResourceMount& mount) {
  kvResourceProvider* provider = FindProvider(mount.type);
  bool mounted = false;
  // The cast gives null for a missing provider as well as for one of another kind, so the package
  // bookkeeping is skipped in both cases.
  const auto* packages = dynamic_cast<const kvPkgResourceProvider*>(provider);
  // The provider's failure list spans all its mounts. Remembering its length lets the loop below
  // pick out this mount's share: with 2 failures before and 3 after, only index 2 is added under
  // this mount's name.
  const size_t failedBefore = packages != nullptr ? packages->FailedPackages().size() : 0;
  if (provider == nullptr) {
    kvLog::Error(u"ResourceManager: Can't find resource provider: \"%s\"!", mount.type.c_str());
  } else {
    mounted = provider->Mount(mount);
  }
  if (!mounted) kvLog::Error(u"ResourceManager: Can't mount resource node \"%s\"!", mount.name.c_str());
  // A package that cannot be opened leaves its mount in place (its other packages still serve).
  if (packages != nullptr) {
    for (size_t i = failedBefore; i < packages->FailedPackages().size(); ++i)
      m_failedPackages.emplace_back(mount.name, packages->FailedPackages()[i]);
  }
  return mounted;
}

// Returns a copy, so the caller can go through it after the lock is released.
std::vector<std::pair<kvString, kvString>> kvResourceManager::FailedPackageMounts() const {
  platform::CriticalSectionLock lock(m_lock);
  return m_failedPackages;
}

bool kvResourceManager::AddMount(const kvString& name, const kvString& type, const kvString& path) {
  platform::CriticalSectionLock lock(m_lock);
  auto mount = std::make_unique<kvResourceMount>();
  mount->name = name;
  mount->type = type;
  mount->path = path;
  m_mounts.push_back(std::move(mount));
  // Passes the stored mount, not a temporary, so that the resolved path written by the provider is
  // the one later lookups use.
  return MountOne(*m_mounts.back());
}

// Needs the providers still alive. Clearing the index afterwards keeps released entries from being
// found again.
void kvResourceManager::ReleaseNames() {
  for (auto& [name, record] : m_names) record.provider->ReleaseEntry(record.entry);
  m_names.clear();
}

bool kvResourceManager::Shutdown() {
  platform::CriticalSectionLock lock(m_lock);
  while (!m_handles.Empty()) {
    // A provider that refuses to close stops the shutdown here: handles closed so far stay closed,
    // while names, providers and mounts remain in place. The number counter is not reset at the
    // end either, so handles opened after another boot continue the sequence.
    if (!Close(m_handles.LowestHandle())) return false;
  }
  ReleaseNames();
  m_providers.clear();
  m_mounts.clear();
  m_failedPackages.clear();
  return true;
}

bool kvResourceManager::RegisterResourceName(const kvString& name, kvResourceNameEntry* entry,
                                             kvResourceProvider* provider) {
  platform::CriticalSectionLock lock(m_lock);
  auto it = m_names.find(name);
  if (it != m_names.end()) {
    // The old entry goes back to the provider that registered it, which may differ from the new
    // one.
    it->second.provider->ReleaseEntry(it->second.entry);
    it->second = NameRecord{provider, entry};
  } else {
    m_names.emplace(name, NameRecord{provider, entry});
  }
  return true;
}

// Takes over the open data, so a caller has nothing to close when this returns -1.
int32_t kvResourceManager::AddHandle(kvResourceData data, kvResourceProvider* provider) {
  // Stopping here keeps the increment below from overflowing; the last number handed out is
  // INT32_MAX - 1.
  if (m_nextHandle == INT32_MAX) {
    kvLog::Error(u"kv::kvResourceManager::Open: no handle numbers left");
    provider->Close(data);
    return -1;
  }
  const int32_t handle = m_nextHandle++;
  m_handles.Add(handle, HandleRecord{std::move(data), provider});
  return handle;
}

kvResourceManager::HandleRecord* kvResourceManager::FindHandle(int32_t handle) { return m_handles.Find(handle); }

// Both outputs are views into path, so the caller's string must outlive them and stay unchanged.
// They are set even when the path is refused.
bool kvResourceManager::SplitContained(std::u16string_view path, const char16_t* method,
                                       std::u16string_view* mount, std::u16string_view* rest) {
  const MountSplit split = SplitAtMount(path);
  *mount = split.mount;
  *rest = split.rest;
  if (!split.contained) return RefusePath(path, method);
  return true;
}

// The constant false lets a caller log and fail in one return statement.
bool kvResourceManager::RefusePath(std::u16string_view path, const char16_t* method) {
  kvLog::Error(u"%s: refused path \"%s\": it leaves its mount", method, kvString(path).c_str());
  return false;
}

int32_t kvResourceManager::Open(const kvString& path, uint32_t flags) {
  platform::CriticalSectionLock lock(m_lock);
  // "Data\Maps/A.xml" becomes "data/maps/a.xml", which splits into mount "data" and rest
  // "maps/a.xml". The views in split point into m_openPath, so nothing may change that buffer
  // before the provider has been called.
  NormaliseResourcePath(path, m_openPath);
  const kvString& normal = m_openPath;
  if (normal.empty()) return -1;
  const MountSplit split = SplitAtMount(normal);
  // A bare name is one part: it must not hold a zero either.
  if (!split.contained || (!split.hasSlash && normal.find(u'\0') != kvString::npos)) {
    RefusePath(normal, u"kv::kvResourceManager::Open");
    return -1;
  }
  kvResourceData data;
  // Without a slash only the name index is consulted, never the mount list, and an unknown name
  // fails without a log record.
  if (!split.hasSlash) {
    const auto it = m_names.find(normal);
    if (it == m_names.end()) return -1;
    if (!it->second.provider->OpenEntry(it->second.entry, flags, data)) return -1;
    return AddHandle(std::move(data), it->second.provider);
  }
  const kvResourceMount* mount = FindMount(split.mount);
  if (mount == nullptr) return -1;
  kvResourceProvider* provider = ProviderOrError(mount->type);
  if (provider == nullptr) return -1;
  m_openRest.assign(split.rest);
  if (!provider->Open(*mount, m_openRest, flags, data)) return -1;
  return AddHandle(std::move(data), provider);
}

// Skips the lower-casing and the containment check that Open applies; only the separators are
// changed, so the given case reaches the disk lookup.
int32_t kvResourceManager::OpenFileSystemPath(const kvString& path, uint32_t flags) {
  platform::CriticalSectionLock lock(m_lock);
  if (path.empty()) return -1;
  kvResourceProvider* provider = ProviderOrError(u"file");
  if (provider == nullptr) return -1;
  kvString slashed = path;
  for (char16_t& c : slashed) {
    if (c == u'\\') c = u'/';
  }
  // An absolute path is looked up from "/" with its leading slash removed: "/opt/a.txt" is passed
  // as "/" and "opt/a.txt". The empty-path test above makes front() valid.
  const std::string disk = slashed.front() == u'/'
                               ? ResolveCaseInsensitive("/", std::u16string_view(slashed).substr(1))
                               : ResolveCaseInsensitive("", slashed);
  // OpenFile belongs to the file provider and not to the general interface, hence the cast.
  auto* files = dynamic_cast<kvFileResourceProvider*>(provider);
  kvResourceData data;
  if (files == nullptr || !files->OpenFile(disk, flags, data)) return -1;
  return AddHandle(std::move(data), provider);
}

bool kvResourceManager::Close(int32_t handle) {
  platform::CriticalSectionLock lock(m_lock);
  HandleRecord* record = FindHandle(handle);
  // The record is removed only after the provider has closed the data, so a refused close leaves
  // the handle valid for another try.
  if (record == nullptr || !record->provider->Close(record->data)) return false;
  m_handles.Remove(handle);
  return true;
}

// As in the other handle operations below, an unknown handle returns false before any provider is
// called, and done is then left unwritten.
bool kvResourceManager::Read(int32_t handle, void* buffer, uint32_t count, uint32_t* done) {
  platform::CriticalSectionLock lock(m_lock);
  HandleRecord* record = FindHandle(handle);
  return record != nullptr && record->provider->Read(record->data.get(), buffer, count, done);
}

bool kvResourceManager::Write(int32_t handle, const void* buffer, uint32_t count, uint32_t* done) {
  platform::CriticalSectionLock lock(m_lock);
  HandleRecord* record = FindHandle(handle);
  return record != nullptr && record->provider->Write(record->data.get(), buffer, count, done);
}

bool kvResourceManager::Flush(int32_t handle) {
  platform::CriticalSectionLock lock(m_lock);
  HandleRecord* record = FindHandle(handle);
  return record != nullptr && record->provider->Flush(record->data.get());
}

bool kvResourceManager::Seek(int32_t handle, int32_t offset, int32_t origin, uint32_t* newPosition) {
  platform::CriticalSectionLock lock(m_lock);
  HandleRecord* record = FindHandle(handle);
  return record != nullptr && record->provider->Seek(record->data.get(), offset, origin, newPosition);
}

bool kvResourceManager::Tell(int32_t handle, uint32_t* position) {
  platform::CriticalSectionLock lock(m_lock);
  HandleRecord* record = FindHandle(handle);
  return record != nullptr && record->provider->Tell(record->data.get(), position);
}

bool kvResourceManager::GetSize(int32_t handle, uint32_t* size) {
  platform::CriticalSectionLock lock(m_lock);
  HandleRecord* record = FindHandle(handle);
  return record != nullptr && record->provider->GetSize(record->data.get(), size);
}

// Holding the lock across the nested calls keeps other threads from moving the position between
// reads. Success leaves the position at the end of the resource; an empty resource succeeds with
// empty bytes.
bool kvResourceManager::ReadAll(int32_t handle, std::string& bytes, uint32_t maxBytes) {
  platform::CriticalSectionLock lock(m_lock);
  bytes.clear();
  uint32_t size = 0;
  uint32_t position = 0;
  // The limit is tested before the buffer is allocated, so an oversized resource costs no memory.
  if (!GetSize(handle, &size) || size > maxBytes || !Seek(handle, 0, 0, &position)) return false;
  bytes.assign(size, '\0');
  uint32_t total = 0;
  while (total < size) {
    uint32_t done = 0;
    // Short reads are continued: a size of 10 may arrive as 6 and then 4. A read that succeeds
    // with 0 bytes must end the loop, or it would never finish.
    if (!Read(handle, bytes.data() + total, size - total, &done) || done == 0) break;
    total += done;
  }
  if (total != size) bytes.clear();
  return total == size;
}

bool kvResourceManager::Delete(const kvString& path) {
  platform::CriticalSectionLock lock(m_lock);
  // Opening first reuses Open's path checks and lookup, so a bare name works here too, and a
  // missing file simply returns false.
  const int32_t handle = Open(path, kvOpenForReading);
  if (handle < 0) return false;
  HandleRecord* record = FindHandle(handle);
  const bool deleted = record->provider->Delete(record->data);
  // After a failed delete the provider may still hold the file open. It is closed here because the
  // handle is dropped in either case and the caller never learns its number.
  if (!deleted && record->data) record->provider->Close(record->data);
  m_handles.Remove(handle);
  return deleted;
}

bool kvResourceManager::CreateFolder(const kvString& path) {
  platform::CriticalSectionLock lock(m_lock);
  // Kept in a local string because mountName and rest are views into it.
  const kvString normal = NormaliseResourcePath(path);
  if (normal.empty()) return false;
  std::u16string_view mountName;
  std::u16string_view rest;
  if (!SplitContained(normal, u"kv::kvResourceManager::CreateFolder", &mountName, &rest)) return false;
  const kvResourceMount* mount = FindMount(mountName);
  if (mount == nullptr) return false;
  kvResourceProvider* provider = ProviderOrError(mount->type);
  if (provider == nullptr) return false;
  return provider->CreateFolder(*mount, kvString(rest));
}

bool kvResourceManager::Enumerate(const kvString& folderPath, const kvString& mask,
                                  std::vector<kvString>* list, bool recursive) {
  platform::CriticalSectionLock lock(m_lock);
  if (folderPath.empty() || list == nullptr) return false;
  // Trailing slashes are cut because an empty last component would be refused: "data/maps/"
  // becomes "data/maps". The size test leaves a lone "/" in place for the containment check to
  // reject.
  kvString normal = NormaliseResourcePath(folderPath);
  // "mount/" names the mount's top as "mount" does.
  while (normal.size() > 1 && normal.back() == u'/') normal.pop_back();
  std::u16string_view mountName;
  std::u16string_view folder;
  if (!SplitContained(normal, u"kv::kvResourceManager::Enumerate", &mountName, &folder)) return false;
  const kvResourceMount* mount = FindMount(mountName);
  if (mount == nullptr) return false;
  kvResourceProvider* provider = ProviderOrError(mount->type);
  if (provider == nullptr) return false;
  return provider->Enumerate(*mount, kvString(folder), mask, *list, recursive);
}

// Works only for mounts served by the file provider; for other kinds it returns false without a
// log record. The out string is written only once the folder exists or has been created.
bool kvResourceManager::GetMountedFolder(const kvString& path, kvString& out, bool create) {
  platform::CriticalSectionLock lock(m_lock);
  if (path.empty()) return false;
  kvString normal = NormaliseResourcePath(path);
  while (normal.size() > 1 && normal.back() == u'/') normal.pop_back();
  std::u16string_view mountName;
  std::u16string_view rest;
  if (!SplitContained(normal, u"kv::kvResourceManager::GetMountedFolder", &mountName, &rest)) {
    return false;
  }
  const kvResourceMount* mount = FindMount(mountName);
  if (mount == nullptr || mount->path.empty()) return false;
  auto* folders = dynamic_cast<kvFileResourceProvider*>(FindProvider(mount->type));
  if (folders == nullptr) return false;
  // The mount's path is already resolved: only the part inside it is looked up on disk.
  const std::string real = folders->RealPath(mount->path, kvString(rest));
  if (create ? !platform::CreateDirectories(real) : !platform::DirectoryExists(real)) return false;
  out = kvString::FromUtf8(real);
  return true;
}

}  // namespace kv
