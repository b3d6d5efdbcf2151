#pragma once
// kv::kvPkgResourceProvider: serves the entries of package files (mount type "pkg").
// Rules: called under the resource manager's lock. Every package mount sees the files of all
// mounted packages: they share one folder tree in which later packages (and patches, opened
// after their package as name_p1.ext, name_p2.ext, ... up to the first missing one) replace
// earlier files of the same path. A package serves a file only when the entry of its folder
// came earlier. Packages are read-only here: writes fail and report 0 bytes. Package errors are
// logged as error records with the package's own message; a package that fails to open adds
// nothing, not even the entries it listed before the failure.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zorez/Resource/kvPkgFile.h"
#include "zorez/Resource/kvResourceProvider.h"

namespace kv {

class kvResourceManager;

class kvPkgResourceProvider : public kvResourceProvider, public kvPkgHook {
 public:
  explicit kvPkgResourceProvider(kvResourceManager& manager);
  ~kvPkgResourceProvider() override;

  // Opens every package of the mount's path list ("," or ";" separated, relative to the current
  // folder) with its patches. True whatever failed: failures are logged.
  bool Mount(kvResourceMount& mount) override;
  bool OpenEntry(kvResourceNameEntry* entry, uint32_t flags, kvResourceData& data) override;
  bool Open(const kvResourceMount& mount, const kvString& path, uint32_t flags,
            kvResourceData& data) override;
  bool Delete(kvResourceData& data) override;
  bool Close(kvResourceData& data) override;
  bool CreateFolder(const kvResourceMount& mount, const kvString& path) override;
  bool Read(kvResourceOpenData* data, void* buffer, uint32_t count, uint32_t* done) override;
  bool Write(kvResourceOpenData* data, const void* buffer, uint32_t count, uint32_t* done) override;
  bool Flush(kvResourceOpenData* data) override;
  // Files in ascending name order, then (recursively) the folders below in ascending order.
  bool Enumerate(const kvResourceMount& mount, const kvString& folder, const kvString& mask,
                 std::vector<kvString>& list, bool recursive) override;
  bool Seek(kvResourceOpenData* data, int32_t offset, int32_t origin, uint32_t* newPosition) override;
  bool Tell(kvResourceOpenData* data, uint32_t* position) override;
  bool GetSize(kvResourceOpenData* data, uint32_t* size) override;
  void ReleaseEntry(kvResourceNameEntry* entry) override;

  // Collects the entries of the package being opened; they are served once it opened whole.
  void OnEntryRead(kvPkgFile& package, const kvPkgEntry& entry) override;
  void OnError(const kvPkgException& error) override;

  // The packages (as the mounts list them, not their patches) that could not be opened, in mount
  // order: the resource manager names them to a program that needs its packages.
  const std::vector<kvString>& FailedPackages() const { return m_failedPackages; }

 private:
  struct FileRecord : kvResourceNameEntry {
    kvString packageKey;  // the package table's key
    kvPkgEntry entry;     // a copy of the index entry
  };
  struct FolderRecord {
    std::map<kvString, std::unique_ptr<FileRecord>> files;  // by file name
  };

  // Opens one package file and enters it under its key; false when it could not be opened.
  bool OpenPackage(const std::string& diskPath, const kvString& key);
  void MountPackage(const kvString& path);
  // Enters one index entry of an opened package in the folder tree and the name index.
  void AddEntry(const kvString& packageKey, const kvPkgEntry& entry);
  bool MakeOpenData(const FileRecord& record, kvResourceData& data);
  void VisitFolder(const kvResourceMount& mount, const FolderRecord& folder, const kvString& mask,
                   std::vector<kvString>& list) const;

  kvResourceManager& m_manager;
  std::unordered_map<kvString, std::unique_ptr<kvPkgFile>> m_packages;  // looked up only
  std::vector<kvString> m_failedPackages;
  std::map<kvString, std::unique_ptr<FolderRecord>> m_folders;  // ordered: listings rely on it
  std::vector<kvPkgEntry> m_opening;  // the entries of the package being opened
};

}  // namespace kv
