/*
 * Holds the decoded content of a compressed file in memory and touches the file only at the two
 * ends. Opening for reading loads and decodes it at once; opening for writing just records the
 * name, and Commit later encodes the content behind the magic bytes and writes it. A loaded
 * stream, or one without a name, commits nothing.
 */
#include "zorez/Resource/kvCompressedStream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "zorez/Log/kvLog.h"
#include "zorez/Stream/CompressedFormat.h"
#include "zorez/Resource/ResourceFiles.h"

namespace kv {

kvCompressedStream::kvCompressedStream(const char* path, uint32_t mode) { Open(kvString(path), mode); }

kvCompressedStream::kvCompressedStream(const kvString& path, uint32_t mode) { Open(path, mode); }

// The name and loaded state come along, so a copy of a stream opened for writing commits to the
// same file itself.
kvCompressedStream::kvCompressedStream(const kvCompressedStream& other)
    : kvMemStream(), m_fileName(other.m_fileName), m_loaded(other.m_loaded) {
  const std::vector<uint8_t> bytes = other.ToBytes();
  if (!bytes.empty()) Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  Seek(0, kvSeekBegin);
}

kvCompressedStream::~kvCompressedStream() {
  if (!Commit()) {
    kvLog::Error(u"%S: the file '%s' was not written", "kv::kvCompressedStream::~kvCompressedStream",
                 m_fileName.c_str());
  }
}

bool kvCompressedStream::Open(const kvString& path, uint32_t mode) {
  // Reading wins when both mode bits are set.
  if (mode & kvOpenRead) return Load(path);
  if (mode & kvOpenWrite) {
    m_fileName = path;
    m_loaded = false;
  }
  return true;
}

bool kvCompressedStream::Load(const kvString& path) {
  Clear();
  std::string file;
  if (!ReadWholeResource(path, file, kMaxFileBytes)) return false;
  // The size test comes first so that the comparison never reads past a short file.
  if (file.size() < sizeof kMagic || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return false;
  std::vector<uint8_t> decoded;
  if (!DecodeCompressedBlock(reinterpret_cast<const uint8_t*>(file.data()) + sizeof kMagic,
                             file.size() - sizeof kMagic, decoded)) {
    kvLog::Error(u"%S: '%s' is damaged", "kv::kvCompressedStream::Open", path.c_str());
    return false;
  }
  constexpr size_t kPiece = 65536;
  // Copied in pieces of at most 65536 bytes: 150000 bytes go in as 65536, 65536 and 18928.
  for (size_t done = 0; done < decoded.size(); done += kPiece) {
    Write(decoded.data() + done, static_cast<uint32_t>(std::min(kPiece, decoded.size() - done)));
  }
  m_loaded = true;
  Seek(0, kvSeekBegin);
  return true;
}

bool kvCompressedStream::Commit() {
  if (m_loaded || m_fileName.empty()) return true;
  const kvString fileName = m_fileName;
  // Cleared before any work, so a second Commit, such as the destructor's, does nothing, even
  // after a failure.
  m_fileName.clear();
  const std::vector<uint8_t> content = ToBytes();
  // An empty stream counts as success and leaves the disk untouched.
  if (content.empty()) return true;
  if (content.size() > static_cast<size_t>(kCompressedMaxLength)) {
    kvLog::Error(u"%S: %u bytes are more than one compressed file holds; '%s' was not written",
                 "kv::kvCompressedStream::Commit", static_cast<uint32_t>(content.size()), fileName.c_str());
    return false;
  }
  const std::vector<uint8_t> block = EncodeCompressedBlock(content.data(), content.size());
  std::string file(kMagic, sizeof kMagic);
  file.append(reinterpret_cast<const char*>(block.data()), block.size());
  return WriteWholeResource(fileName, file, "kv::kvCompressedStream::Commit", m_fileMode);
}

}  // namespace kv
