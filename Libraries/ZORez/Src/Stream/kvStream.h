#pragma once
// kv::kvStream: the one byte-stream interface of the system. Archives, data-tree loaders, console
// scripts, saved games, replays and network messages read and write through it.
// Rules: positions and sizes are 32-bit (no stream holds more than 4 GB); streams have no locks
// and are used by one thread at a time; failures are reported by a false result, never thrown.
#include <cstdint>

namespace kv {

// Open-mode flags, shared with the resource manager's open. With neither kvOpenCreate nor
// kvOpenAlways the file must exist.
enum kvOpenFlags : uint32_t {
  kvOpenRead = 0x1,
  kvOpenWrite = 0x2,
  kvOpenCreate = 0x10,  // create; an existing file is emptied
  kvOpenAlways = 0x20,  // open an existing file or create a new one
  // What the program's readers pass: read access and the bit 0x40, which no provider interprets
  // (package files record it in their flags).
  kvOpenForReading = 0x41,
};

// Seek origins.
enum kvSeekOrigin : int32_t { kvSeekBegin = 0, kvSeekCurrent = 1, kvSeekEnd = 2 };

class kvStream {
 public:
  virtual ~kvStream() = default;

  // Copies up to count bytes into buffer; done (optional) receives the number copied. At the end
  // of the data the result is true with fewer bytes than asked.
  virtual bool Read(void* buffer, uint32_t count, uint32_t* done = nullptr) = 0;
  // Reads without copying, for streams that keep their data in memory: points data at the next
  // bytes, at most count of them (fewer where the stream's memory is not contiguous), passes them
  // as Read would and sets done to their number (0 at the end of the data). They stay valid
  // until the stream is written to, cleared or destroyed. Other streams return false and read
  // nothing: the caller then reads with Read.
  virtual bool ReadInPlace(const uint8_t*& /*data*/, uint32_t /*count*/, uint32_t& done) {
    done = 0;
    return false;
  }
  // Writes count bytes; done (optional) receives the number written.
  virtual bool Write(const void* buffer, uint32_t count, uint32_t* done = nullptr) = 0;
  // Pushes buffered data to where the stream keeps it. False when that failed.
  virtual bool Flush() = 0;
  // The position of the next byte read or written.
  virtual bool Tell(uint32_t& position) = 0;
  // Moves the position from origin 0 (begin), 1 (current) or 2 (end); any other origin is false.
  virtual bool Seek(int32_t offset, int32_t origin, uint32_t* newPosition = nullptr) = 0;
  virtual bool GetSize(uint32_t& size) = 0;
};

}  // namespace kv
