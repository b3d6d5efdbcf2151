#include "zorez/Resource/kvPkgFile.h"

#include <algorithm>
#include <memory>

#include "zorez/Resource/ResourcePath.h"
#include "zorez/Resource/kvPkgException.h"
#include "platform/System/Files.h"
#include "platform/System/MachineInfo.h"

namespace kv {

namespace {

using platform::FileHandle;

uint32_t GetLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

std::vector<uint8_t> Utf16Le(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

uint32_t Stamp() { return static_cast<uint32_t>(platform::ReadTimeStampCounter()); }

std::u16string Quoted(const std::u16string& before, const std::u16string& text,
                      const std::u16string& after = u"\"") {
  return before + u"\"" + text + after;
}

// Windows-style wildcard match of a disk name (any case; "*" any run, "?" one character).
bool MatchDiskMask(std::u16string_view name, std::u16string_view mask) {
  if (mask == u"*" || mask == u"*.*") return true;
  const std::u16string n = LowerWide(name);
  const std::u16string m = LowerWide(mask);
  size_t ni = 0, mi = 0, starMi = std::u16string::npos, starNi = 0;
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == u'?' || m[mi] == n[ni])) {
      ++ni;
      ++mi;
    } else if (mi < m.size() && m[mi] == u'*') {
      starMi = mi++;
      starNi = ni;
    } else if (starMi != std::u16string::npos) {
      mi = starMi + 1;
      ni = ++starNi;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == u'*') ++mi;
  return mi == m.size();
}

}  // namespace

kvPkgFile::kvPkgFile(kvPkgHook* hook)
    : m_hook(hook != nullptr ? hook : &m_defaultHook), m_scrambler(kvPkgScrambler::CurrentKey()) {}

kvPkgFile::~kvPkgFile() { Close(); }

std::u16string kvPkgFile::NormaliseName(const std::u16string& name) {
  return NormaliseResourcePath(name);
}

void kvPkgFile::ThrowOs(const std::u16string& message) const {
  throw kvPkgException(m_file.LastError(), message);
}

void kvPkgFile::Fail(const kvPkgException& error) {
  kvPkgException copy(error);
  m_hook->OnError(copy);
}

bool kvPkgFile::Open(const std::u16string& path, uint32_t flags) {
  if (m_file.IsOpen()) {
    // The open package stays as it is: closing it here would lose what was added to it.
    Fail(kvPkgException(1, u"Shouldn't open an already open file!"));
    return false;
  }
  try {
    OpenOrThrow(path, flags);
    return true;
  } catch (const kvPkgException& error) {
    // A failed open leaves the package closed and empty.
    m_file.Close();
    Reset();
    Fail(error);
    return false;
  }
}

void kvPkgFile::OpenOrThrow(const std::u16string& path, uint32_t flags) {
  Reset();
  m_path = path;
  if (!m_file.Open(Utf8FromWide(path), flags)) {
    ThrowOs(Quoted(u"Can't open the specified file: ", path));
  }
  uint64_t fileSize = 0;
  if (!m_file.Size(&fileSize)) ThrowOs(u"Can't get the file size!");

  if (fileSize == 0) {
    m_bChanged = true;
    const std::vector<uint8_t> header = Utf16Le(kVersionText);
    uint32_t done = 0;
    if (!m_file.Write(header.data(), kHeaderSize, &done) || done != kHeaderSize) {
      ThrowOs(u"Can't write format version to the package!");
    }
    m_versionText = kVersionText;
    m_indexOffset = kHeaderSize;
    m_flags = flags;
    return;
  }
  if (fileSize < kHeaderSize + kFooterSize) throw kvPkgException(0, u"Invalid package format!");

  uint8_t header[kHeaderSize];
  uint32_t done = 0;
  if (!m_file.Seek(0, FileHandle::kBegin, nullptr) || !m_file.Read(header, kHeaderSize, &done) ||
      done != kHeaderSize) {
    ThrowOs(Quoted(u"Invalid package: ", path, u"\"!"));
  }
  std::u16string version;
  for (uint32_t i = 0; i < kHeaderSize; i += 2) {
    version.push_back(static_cast<char16_t>(header[i] | (header[i + 1] << 8)));
  }
  if (version != kVersionText) {
    throw kvPkgException(0, Quoted(u"Invalid package version: ", version, u"\"!"));
  }

  uint8_t footer[kFooterSize];
  if (!m_file.Seek(-static_cast<int64_t>(kFooterSize), FileHandle::kEnd, nullptr)) {
    ThrowOs(u"Can't set file pointer to footer position!");
  }
  if (!m_file.Read(footer, kFooterSize, &done) || done != kFooterSize) {
    ThrowOs(u"Can't read the package footer!");
  }
  const uint32_t indexSize = GetLe32(footer);
  const uint32_t indexOffset = GetLe32(footer + 4);
  const uint32_t packageFlags = GetLe32(footer + 8);
  // In 64 bits: the index must start after the header and end exactly at the footer.
  if (indexOffset < kHeaderSize ||
      static_cast<uint64_t>(indexOffset) + indexSize + kFooterSize != fileSize) {
    throw kvPkgException(0, u"Invalid index size!");
  }
  if (!m_file.Seek(indexOffset, FileHandle::kBegin, nullptr)) {
    ThrowOs(u"Can't set file pointer to index position!");
  }
  if (indexSize == 0) throw kvPkgException(0, u"Index is empty!");
  m_indexSize = indexSize;
  m_indexOffset = indexOffset;
  m_flags = packageFlags;
  m_versionText = version;

  // The size was checked against the real file size above.
  std::vector<uint8_t> index(indexSize);
  if (!m_file.Read(index.data(), indexSize, &done) || done != indexSize) {
    ThrowOs(u"Can't read the package index!");
  }
  ParseIndex(index);
  // Data added later overwrites the old index.
  if (!m_file.Seek(indexOffset, FileHandle::kBegin, nullptr)) {
    ThrowOs(u"Can't set file pointer to index position!");
  }
}

void kvPkgFile::CheckEntryData(const kvPkgEntry& entry) const {
  // In 64 bits: the data must lie between the header and the index.
  if (entry.dataOffset < kHeaderSize ||
      static_cast<uint64_t>(entry.dataOffset) + entry.dataSize > m_indexOffset) {
    throw kvPkgException(0, u"Unexpected error while extracting!");
  }
}

void kvPkgFile::ParseIndex(const std::vector<uint8_t>& index) {
  size_t pos = 0;
  while (pos < index.size()) {
    const size_t left = index.size() - pos;
    if (left < kEntryInfoSize) throw kvPkgException(0, u"Invalid index size!");
    kvPkgEntry entry;
    entry.entrySize = GetLe32(&index[pos]);
    entry.dataOffset = GetLe32(&index[pos + 4]);
    entry.dataSize = GetLe32(&index[pos + 8]);
    entry.stamp = GetLe32(&index[pos + 12]);
    if (entry.entrySize < kEntryInfoSize || entry.entrySize > left) {
      throw kvPkgException(0, u"Invalid index size!");
    }
    const size_t nameChars = (entry.entrySize - kEntryInfoSize) / 2;
    const uint8_t* name = &index[pos + kEntryInfoSize];
    for (size_t i = 0; i < nameChars; ++i) {
      const char16_t c = static_cast<char16_t>(name[2 * i] | (name[2 * i + 1] << 8));
      if (c == 0) break;
      entry.name.push_back(c);
    }
    pos += entry.entrySize;
    m_entries.push_back(std::move(entry));
    // The first entry of a name stays the one found by name.
    m_nameMap.emplace(m_entries.back().name, m_entries.size() - 1);
    m_hook->OnEntryRead(*this, m_entries.back());
  }
}

void kvPkgFile::Close() {
  try {
    if (m_bChanged && m_file.IsOpen()) WriteIndexAndFooter();
  } catch (const kvPkgException& error) {
    Fail(error);
  }
  m_file.Close();
  Reset();
}

void kvPkgFile::Reset() {
  m_path.clear();
  m_versionText.clear();
  m_indexSize = 0;
  m_indexOffset = 0;
  m_flags = 0;
  m_bChanged = false;
  m_entries.clear();
  m_nameMap.clear();
}

void kvPkgFile::WriteIndexAndFooter() {
  if (!m_file.Seek(m_indexOffset, FileHandle::kBegin, nullptr)) {
    ThrowOs(u"Can't set file pointer to index position!");
  }
  uint64_t written = 0;
  for (const kvPkgEntry& entry : m_entries) {
    uint8_t info[kEntryInfoSize];
    PutLe32(info, entry.entrySize);
    PutLe32(info + 4, entry.dataOffset);
    PutLe32(info + 8, entry.dataSize);
    PutLe32(info + 12, entry.stamp);
    uint32_t done = 0;
    if (!m_file.Write(info, kEntryInfoSize, &done) || done != kEntryInfoSize) {
      ThrowOs(u"Can't write index node to the package!");
    }
    const std::vector<uint8_t> name = Utf16Le(entry.name);
    const auto nameBytes = static_cast<uint32_t>(name.size());
    if (!m_file.Write(name.data(), nameBytes, &done) || done != nameBytes) {
      ThrowOs(u"Can't write index node name to the package!");
    }
    written += kEntryInfoSize + nameBytes;
  }
  if (written != m_indexSize) throw kvPkgException(0, u"Invalid index size!");
  uint8_t footer[kFooterSize];
  PutLe32(footer, m_indexSize);
  PutLe32(footer + 4, m_indexOffset);
  PutLe32(footer + 8, m_flags);
  uint32_t done = 0;
  if (!m_file.Write(footer, kFooterSize, &done) || done != kFooterSize) {
    ThrowOs(u"Can't write footer to the package!");
  }
  if (!m_file.TruncateHere()) ThrowOs(u"Can't write footer to the package!");
}

bool kvPkgFile::ReadEntry(const kvPkgEntry& entry, void* buffer, uint32_t count,
                          uint32_t position, uint32_t* done) {
  try {
    if (entry.IsFolder()) throw kvPkgException(0, u"Can't read a folder!!");
    CheckEntryData(entry);
    if (position >= entry.dataSize) {
      if (done != nullptr) *done = 0;
      return true;
    }
    if (!m_file.Seek(static_cast<int64_t>(entry.dataOffset) + position, FileHandle::kBegin,
                     nullptr)) {
      ThrowOs(u"Can't set file pointer to the resource position!");
    }
    const uint32_t wanted = std::min(count, entry.dataSize - position);
    uint32_t got = 0;
    if (!m_file.Read(buffer, wanted, &got)) ThrowOs(u"Can't read the resource!");
    if (done != nullptr) *done = got;
    if ((m_flags & kScrambledFlag) != 0) {
      m_scrambler.Apply(static_cast<uint8_t*>(buffer), got, position % kvPkgScrambler::kKeyLength);
    }
    return true;
  } catch (const kvPkgException& error) {
    Fail(error);
    return false;
  }
}

const kvPkgEntry* kvPkgFile::FindEntry(const std::u16string& name, size_t* place) const {
  const auto it = m_nameMap.find(NormaliseName(name));
  if (it == m_nameMap.end()) return nullptr;
  if (place != nullptr) *place = it->second;
  return &m_entries[it->second];
}

std::string kvPkgFile::SourcePath(const std::u16string& source) const {
  const std::string path = Utf8FromWide(source);
  if (m_sourceRoot.empty() || (!path.empty() && path.front() == '/')) return path;
  return platform::JoinPath(Utf8FromWide(m_sourceRoot), path);
}

void kvPkgFile::AddFile(const std::u16string& source, const std::u16string* entryName) {
  const std::u16string name = NormaliseName(entryName != nullptr ? *entryName : source);
  if (m_nameMap.contains(name)) {
    throw kvPkgException(0, Quoted(u"The specified file ", name, u"\" already exists!"));
  }
  FileHandle input;
  if (!input.Open(SourcePath(source), FileHandle::kRead)) {
    throw kvPkgException(input.LastError(), Quoted(u"Can't open the specified file: ", source));
  }
  // The recorded size is the size at opening, and exactly that many bytes are copied.
  uint64_t sourceSize = 0;
  if (!input.Size(&sourceSize)) {
    throw kvPkgException(input.LastError(), Quoted(u"Can't read the specified file: ", source));
  }
  if (static_cast<uint64_t>(m_indexOffset) + sourceSize >= kvPkgEntry::kFolderMark) {
    throw kvPkgException(0, u"The package can't grow beyond 4 GiB!");
  }
  const auto size = static_cast<uint32_t>(sourceSize);
  if (!m_file.Seek(m_indexOffset, FileHandle::kBegin, nullptr)) {
    ThrowOs(u"Can't set file pointer to index position!");
  }
  std::vector<uint8_t> chunk(std::min(size, kChunkSize));
  uint32_t copied = 0;
  uint32_t keyIndex = 0;
  while (copied < size) {
    const uint32_t want = std::min(size - copied, kChunkSize);
    uint32_t got = 0;
    if (!input.Read(chunk.data(), want, &got) || got == 0) {
      throw kvPkgException(input.LastError(), Quoted(u"Can't read the specified file: ", source));
    }
    if ((m_flags & kScrambledFlag) != 0) keyIndex = m_scrambler.Apply(chunk.data(), got, keyIndex);
    uint32_t put = 0;
    if (!m_file.Write(chunk.data(), got, &put) || put != got) {
      ThrowOs(u"Can't write file data to the package!");
    }
    copied += got;
  }
  kvPkgEntry entry;
  entry.entrySize = kEntryInfoSize + static_cast<uint32_t>(name.size() * 2);
  entry.dataOffset = m_indexOffset;
  entry.dataSize = size;
  entry.stamp = Stamp();
  entry.name = name;
  m_entries.push_back(std::move(entry));
  m_nameMap.emplace(name, m_entries.size() - 1);
  m_indexSize += m_entries.back().entrySize;
  m_indexOffset += size;
  m_bChanged = true;
  m_hook->OnEntryAdded(*this, m_entries.back());
}

void kvPkgFile::AddFolderEntry(const std::u16string& folderName) {
  if (m_nameMap.contains(folderName)) return;
  kvPkgEntry entry;
  entry.entrySize = kEntryInfoSize + static_cast<uint32_t>(folderName.size() * 2);
  entry.dataOffset = kvPkgEntry::kFolderMark;
  entry.dataSize = kvPkgEntry::kFolderMark;
  entry.stamp = Stamp();
  entry.name = folderName;
  m_entries.push_back(std::move(entry));
  m_nameMap.emplace(folderName, m_entries.size() - 1);
  m_indexSize += m_entries.back().entrySize;
  m_bChanged = true;
}

bool kvPkgFile::AddFileWithFolders(const std::u16string& source, const std::u16string& entryName) {
  try {
    const std::u16string name = NormaliseName(entryName);
    // A top-level file's folder is the top, whose entry is "."; without it no reader serves it.
    if (name.find(u'/') == std::u16string::npos) AddFolderEntry(u".");
    for (size_t sep = name.find(u'/'); sep != std::u16string::npos; sep = name.find(u'/', sep + 1)) {
      AddFolderEntry(name.substr(0, sep) + u"/.");
    }
    AddFile(source, &name);
    return true;
  } catch (const kvPkgException& error) {
    Fail(error);
    return false;
  }
}

bool kvPkgFile::AddFolder(const std::u16string& mask, const std::u16string& folder) {
  try {
    AddFolderOrThrow(mask, folder, 0);
    return true;
  } catch (const kvPkgException& error) {
    Fail(error);
    return false;
  }
}

void kvPkgFile::AddFolderOrThrow(const std::u16string& mask, const std::u16string& folder,
                                 int depth) {
  if (depth > kMaxFolderDepth) {
    throw kvPkgException(0, Quoted(u"The folder is nested too deeply: ", folder));
  }
  const std::u16string prefix = folder.empty() ? folder : NormaliseName(folder) + u"/";
  // The source keeps the folder's own spelling; only entry names are lower-cased.
  const std::u16string sourcePrefix = folder.empty() ? folder : folder + u"/";
  AddFolderEntry(prefix + u".");
  const std::string diskFolder = SourcePath(folder.empty() ? u"." : folder);
  const std::vector<platform::DirectoryEntry> listing = platform::ListDirectory(diskFolder);
  for (const platform::DirectoryEntry& item : listing) {
    if (item.isDirectory || item.name.empty() || item.name.front() == '.') continue;
    const std::u16string name = WideFromUtf8(item.name);
    if (!MatchDiskMask(name, mask)) continue;
    const std::u16string source = sourcePrefix + name;
    AddFile(source, nullptr);
  }
  for (const platform::DirectoryEntry& item : listing) {
    if (!item.isDirectory || item.name.empty() || item.name.front() == '.') continue;
    AddFolderOrThrow(mask, sourcePrefix + WideFromUtf8(item.name), depth + 1);
  }
}

bool kvPkgFile::Extract(const std::u16string& name, const std::u16string& outputPath) {
  std::vector<uint8_t> chunk;
  FileHandle output;
  bool created = false;
  try {
    const kvPkgEntry* entry = FindEntry(name);
    if (entry == nullptr || entry->IsFolder()) {
      throw kvPkgException(0, Quoted(u"Can't find the specified resource: ", name));
    }
    CheckEntryData(*entry);
    if (!output.Open(Utf8FromWide(outputPath), FileHandle::kRead | FileHandle::kWrite | FileHandle::kCreate)) {
      throw kvPkgException(output.LastError(),
                           Quoted(u"Can't create the output file with the path: ", outputPath));
    }
    created = true;
    if (!m_file.Seek(entry->dataOffset, FileHandle::kBegin, nullptr)) {
      ThrowOs(u"Can't set file pointer to the resource position!");
    }
    chunk.resize(std::min(entry->dataSize, kChunkSize));
    uint32_t copied = 0;
    uint32_t keyIndex = 0;
    while (copied < entry->dataSize) {
      const uint32_t want = std::min(entry->dataSize - copied, kChunkSize);
      uint32_t got = 0;
      if (!m_file.Read(chunk.data(), want, &got)) ThrowOs(u"Can't read the resource!");
      if (got == 0) throw kvPkgException(0, u"Unexpected error while extracting!");
      if ((m_flags & kScrambledFlag) != 0) keyIndex = m_scrambler.Apply(chunk.data(), got, keyIndex);
      uint32_t put = 0;
      if (!output.Write(chunk.data(), got, &put) || put != got) {
        throw kvPkgException(output.LastError(), u"Can't write the output file!");
      }
      copied += got;
    }
    output.Close();
    m_hook->OnEntryExtracted(*this, *entry, outputPath);
    return true;
  } catch (const kvPkgException& error) {
    // No half-written output stays behind.
    output.Close();
    if (created) platform::RemoveFile(Utf8FromWide(outputPath));
    Fail(error);
    return false;
  }
}

bool kvPkgFile::ListEntries() {
  for (const kvPkgEntry& entry : m_entries) {
    if (!entry.IsFolder()) m_hook->OnEntryListed(*this, entry);
  }
  return true;
}

}  // namespace kv
