#pragma once
// Package files: many files and their folders stored one after another, with an index at the end.
//
//   offset 0      42 bytes   "PKG_FILE_VERSION:0005" in UTF-16LE
//   offset 42     ...        entry data, uncompressed, in the order the entries were added
//   index offset  index size index entries {entry size, data offset, data size, stamp, name}
//   end - 12      12 bytes   footer {index size, index offset, flags}
// All integers are unsigned 32-bit little-endian; names are UTF-16LE, lower case, "/" separated,
// without terminator. A folder entry has 0xFFFFFFFF as offset and size and a name ending in "/."
// ("." for the top). Flags bit 0x100: entry data is scrambled (kvPkgScrambler).
//
// Rules: one thread at a time per package (the resource manager's lock serialises its readers).
// Public operations return false on failure after handing the error to the hook; only AddFile
// lets its kvPkgException out. Everything read from the file is checked before use: the index
// lies after the header and ends at the footer and every entry lies inside the index, or the
// package does not open; a file entry whose data does not lie between the header and the index
// fails only its own reads, so one damaged entry hides no other file.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "zorez/Resource/kvPkgHook.h"
#include "zorez/Resource/kvPkgScrambler.h"
#include "platform/System/FileHandle.h"

namespace kv {

// One index entry as stored (the 16-byte info and the name).
struct kvPkgEntry {
  static constexpr uint32_t kFolderMark = 0xFFFFFFFFu;
  uint32_t entrySize = 0;
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;
  uint32_t stamp = 0;
  std::u16string name;

  bool IsFolder() const { return dataOffset == kFolderMark || dataSize == kFolderMark; }
};

class kvPkgFile {
 public:
  static constexpr char16_t kVersionText[] = u"PKG_FILE_VERSION:0005";
  static constexpr uint32_t kHeaderSize = 42;
  static constexpr uint32_t kFooterSize = 12;
  static constexpr uint32_t kEntryInfoSize = 16;
  static constexpr uint32_t kScrambledFlag = 0x100;
  static constexpr uint32_t kChunkSize = 1048576;
  // AddFolder refuses folders nested deeper (a link that points back up, for example).
  static constexpr int kMaxFolderDepth = 32;

  // A closed package reporting to the hook (null: a hook that does nothing). The hook outlives
  // the package. The scrambling key is the one in use when the package is constructed.
  explicit kvPkgFile(kvPkgHook* hook = nullptr);
  virtual ~kvPkgFile();
  kvPkgFile(const kvPkgFile&) = delete;
  kvPkgFile& operator=(const kvPkgFile&) = delete;

  // Opens an existing package, or creates a new one when the file is empty (the open flags, with
  // 0x100 for scrambled data, become the package's flags). The path is a file-system path.
  bool Open(const std::u16string& path, uint32_t flags);
  // Writes the index and the footer when something was added, then closes and empties the object.
  void Close();
  bool IsOpen() const { return m_file.IsOpen(); }

  // Reads up to count bytes of a file entry at a position inside it; done receives the count.
  bool ReadEntry(const kvPkgEntry& entry, void* buffer, uint32_t count, uint32_t position,
                 uint32_t* done);
  // The entry of a name (any case, either slash), or null; place receives its index position.
  const kvPkgEntry* FindEntry(const std::u16string& name, size_t* place = nullptr) const;
  // Appends a file of the file system under the entry name (null: the source path).
  // Throws kvPkgException on failure.
  void AddFile(const std::u16string& source, const std::u16string* entryName);
  // Adds the folder entries of the name ("." for a top-level name), then the file.
  bool AddFileWithFolders(const std::u16string& source, const std::u16string& entryName);
  // Adds the files matching the mask (Windows-style "*" and "?", any case) and, recursively, the
  // sub-folders of a folder; entry names are the folder path followed by the file's name.
  bool AddFolder(const std::u16string& mask, const std::u16string& folder);
  // Writes a file entry's bytes to a file of the file system.
  bool Extract(const std::u16string& name, const std::u16string& outputPath);
  // Calls the hook's OnEntryListed for every file entry, in index order.
  bool ListEntries();

  // Relative source paths of AddFile, AddFileWithFolders and AddFolder are taken from this
  // folder (empty: the current directory); entry names stay relative.
  void SetSourceRoot(const std::u16string& folder) { m_sourceRoot = folder; }

  const std::u16string& Path() const { return m_path; }
  const std::u16string& VersionText() const { return m_versionText; }
  uint32_t Flags() const { return m_flags; }
  const std::vector<kvPkgEntry>& Entries() const { return m_entries; }

  // Lower-cases an entry name and turns "\\" into "/".
  static std::u16string NormaliseName(const std::u16string& name);

 private:
  void OpenOrThrow(const std::u16string& path, uint32_t flags);
  void ParseIndex(const std::vector<uint8_t>& index);
  // Throws "Unexpected error while extracting!" for a file entry whose data the index places
  // outside the data area: only that entry's reads fail, the package and its other entries open.
  void CheckEntryData(const kvPkgEntry& entry) const;
  void WriteIndexAndFooter();
  void AddFolderEntry(const std::u16string& folderName);
  void AddFolderOrThrow(const std::u16string& mask, const std::u16string& folder, int depth);
  std::string SourcePath(const std::u16string& source) const;
  void Fail(const kvPkgException& error);
  void Reset();
  [[noreturn]] void ThrowOs(const std::u16string& message) const;

  kvPkgHook m_defaultHook;
  kvPkgHook* m_hook;
  kvPkgScrambler m_scrambler;
  platform::FileHandle m_file;
  std::u16string m_path;
  std::u16string m_versionText;
  std::u16string m_sourceRoot;
  uint32_t m_indexSize = 0;
  uint32_t m_indexOffset = 0;
  uint32_t m_flags = 0;
  bool m_bChanged = false;
  std::vector<kvPkgEntry> m_entries;
  std::unordered_map<std::u16string, size_t> m_nameMap;  // looked up only, never iterated
};

}  // namespace kv
