#pragma once
// kv::kvFileStream_RM: a stream on a resource-manager handle, so that every reader of the system
// (archives, data-tree loaders, scripts, saves) takes its files from the mounts. Reads go through
// a 4096-byte buffer; Tell, Seek and Write act at the position of the next byte the caller reads,
// whatever was read ahead; writes go straight through.
// Rules: one thread at a time per stream; closed after construction, Close and destruction.
// Operations on a closed stream return false.
#include <cstdint>
#include <memory>

#include "zorez/Stream/kvStream.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvResourceManager;

class kvFileStream_RM : public kvStream {
 public:
  // A stream on the process's resource manager (kvResourceManager::Instance() at Open), or on
  // the given one, which must outlive the stream.
  explicit kvFileStream_RM(kvResourceManager* manager = nullptr);
  ~kvFileStream_RM() override;
  kvFileStream_RM(const kvFileStream_RM&) = delete;
  kvFileStream_RM& operator=(const kvFileStream_RM&) = delete;

  // Closes any open handle, then opens the resource path with the kvOpenFlags; false when the
  // manager gives no handle.
  bool Open(const kvString& path, uint32_t flags);
  // Gives the handle back to the manager and empties the buffer.
  void Close();
  bool IsOpen() const;

  bool Read(void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Write(const void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Flush() override;
  bool Tell(uint32_t& position) override;
  bool Seek(int32_t offset, int32_t origin, uint32_t* newPosition = nullptr) override;
  bool GetSize(uint32_t& size) override;

 private:
  struct Buffer;
  bool DropReadAhead();
  kvResourceManager* m_given;
  kvResourceManager* m_manager = nullptr;  // the one that gave the handle
  std::unique_ptr<Buffer> m_buffer;
};

}  // namespace kv
