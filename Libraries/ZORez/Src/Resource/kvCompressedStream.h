#pragma once
// kv::kvCompressedStream: a memory stream filled from, or written back to, a file of the system's
// compressed format: the 16 bytes "COMPRESSEDSTREAM" and one block of Stream/CompressedFormat.h.
// Binary data-tree files and the battlefield maps are read through it.
//
// Rules: one thread at a time, like every stream. Opened for reading, the whole file is loaded
// and decoded at once; a missing, short, foreign or damaged file fails the open and leaves the
// stream empty (callers treat the file as absent). Opened for writing, the content is compressed
// and written by Commit, which reports the outcome; a stream destroyed with content not yet
// committed commits then and logs a failure, since a destructor cannot report one. A loaded
// stream is never written back. Files are written under a temporary name and renamed.
// Paths: see Resource/ResourceFiles.h (resource paths, or local files when they begin with "/").
#include <cstdint>

#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvCompressedStream : public kvMemStream {
 public:
  static constexpr char kMagic[16] = {'C', 'O', 'M', 'P', 'R', 'E', 'S', 'S', 'E', 'D', 'S', 'T', 'R', 'E', 'A', 'M'};
  // Files larger than this are not read.
  static constexpr uint32_t kMaxFileBytes = 512u << 20;

  kvCompressedStream() = default;
  // Open at once (see Open); the narrow path is in the process-wide code page.
  kvCompressedStream(const char* path, uint32_t mode);
  kvCompressedStream(const kvString& path, uint32_t mode);
  // Copies the content, the file name and the loaded flag.
  kvCompressedStream(const kvCompressedStream& other);
  ~kvCompressedStream() override;
  kvCompressedStream& operator=(const kvCompressedStream&) = delete;

  // Mode bit 0 (reading; callers pass 1 or kvOpenForReading): loads the file and returns whether that
  // worked. Otherwise bit 1 (writing; callers pass 0x12): remembers the path for Commit and
  // returns true. Otherwise does nothing and returns true.
  bool Open(const kvString& path, uint32_t mode);
  // Compresses the content and writes the remembered file. True when written, and when there is
  // nothing to write (no path, a loaded stream, or no content: no file is made). Afterwards the
  // destructor writes nothing.
  bool Commit();

  // The file mode Commit writes with (0644 unless set; the user's private files 0600).
  void SetFileMode(uint32_t mode) { m_fileMode = mode; }
  bool IsLoaded() const { return m_loaded; }
  const kvString& GetFileName() const { return m_fileName; }

 private:
  bool Load(const kvString& path);

  kvString m_fileName;   // the file to write; empty unless opened for writing
  bool m_loaded = false;
  uint32_t m_fileMode = 0644;
};

}  // namespace kv
