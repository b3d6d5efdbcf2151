#pragma once
// kv::kvFileResourceProvider: serves folders on disk (mount type "file").
// Rules: called under the resource manager's lock. Paths inside a mount are lower case; they are
// mapped to the real names on disk (case-insensitively, remembered from the mount's scan and
// looked up again for files created since). Scans go in name order, so when two files share a
// bare name the later one in that order wins. Names starting with "." are neither registered nor
// listed. Failures are false results and log nothing.
#include <array>
#include <map>
#include <string>
#include <unordered_map>

#include "zorez/Resource/kvResourceProvider.h"

namespace kv {

class kvResourceManager;

class kvFileResourceProvider : public kvResourceProvider {
 public:
  explicit kvFileResourceProvider(kvResourceManager& manager) : m_manager(manager) {}

  // Expands the mount's path variables, creates the folder when missing, stores the resolved path
  // in the mount and registers every file of its tree by bare name.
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
  // Sub-folders are visited where they come in name order; file names keep their case on disk.
  bool Enumerate(const kvResourceMount& mount, const kvString& folder, const kvString& mask,
                 std::vector<kvString>& list, bool recursive) override;
  bool Seek(kvResourceOpenData* data, int32_t offset, int32_t origin, uint32_t* newPosition) override;
  bool Tell(kvResourceOpenData* data, uint32_t* position) override;
  bool GetSize(kvResourceOpenData* data, uint32_t* size) override;
  void ReleaseEntry(kvResourceNameEntry* entry) override;

  // Opens a file of the file system by its UTF-8 path (trusted callers only: no mount check).
  bool OpenFile(const std::string& path, uint32_t flags, kvResourceData& data);
  // The path on disk of a lower-case path inside a mount's resolved folder.
  std::string RealPath(const kvString& mountPath, const kvString& relative);

 private:
  // Folders nested deeper than this (a link that points back up, for example) fail the scan.
  static constexpr int kMaxDepth = 32;
  // Closed file records kept for the next opens.
  static constexpr size_t kMaxSpare = 8;

  // An open file's record: its handle and its path on disk.
  struct FileOpenData;
  static FileOpenData* AsFile(kvResourceOpenData* data);
  // A record for an open: a spare one, or a new one.
  std::unique_ptr<FileOpenData> TakeRecord();
  // Opens the record's path into data; a record that did not open is kept as a spare.
  bool OpenRecord(std::unique_ptr<FileOpenData> record, uint32_t flags, kvResourceData& data);
  // Keeps a closed file record (its file closed) for a later open, or frees it.
  void KeepSpare(kvResourceData record);

  bool ScanFolder(const std::string& root, const std::string& realRelative,
                  const std::u16string& lowerRelative, int depth);
  bool EnumerateFolder(const kvResourceMount& mount, const std::string& root,
                       const std::u16string& folder, const kvString& mask,
                       std::vector<kvString>& list, bool recursive, int depth);

  // Lower-case relative path -> relative path on disk, of one mount folder, for the paths whose
  // name on disk is not their lower-case form (and names that differ only in case). Only looked
  // up.
  using RealNames = std::unordered_map<std::u16string, std::string>;
  // What an open needs of a mount, remembered for the last few mounts opened from, so that an
  // open neither converts the mount's path to UTF-8 nor looks its folder up again.
  struct MountFolder {
    const kvResourceMount* mount = nullptr;
    kvString path;             // the mount's path it was made for
    std::string prefix;        // the same in UTF-8, with a "/" after it
    RealNames* names = nullptr;  // null while the folder has none
  };
  const MountFolder& FolderOf(const kvResourceMount& mount);
  void ForgetFolders() { m_folders = {}; }

  kvResourceManager& m_manager;
  // Per mount folder (UTF-8); entries are never removed, so pointers to them stay valid.
  std::map<std::string, RealNames> m_realNames;
  std::array<MountFolder, 4> m_folders;
  size_t m_nextFolder = 0;    // the entry of m_folders to replace next
  std::vector<kvResourceData> m_spare;  // closed file records, at most kMaxSpare
};

}  // namespace kv
