#pragma once
// kv::kvResourceProvider: serves the files of the mounts of one kind for the resource manager.
// Rules: called only by the resource manager, under its lock; providers keep no locks.
// Paths handed in are normalised (lower case, "/" separators) and already checked to stay inside
// their mount. Open data belongs to the provider from a successful open until Close; a null one
// makes every operation on it return false. Failures are false results; providers log only
// what the caller cannot see (the package provider logs package errors).
#include <cstdint>
#include <memory>
#include <vector>

#include "zorez/Text/kvString.h"

namespace kv {

// One mount of the resource configuration.
struct kvResourceMount {
  kvString name;  // the first component of the resource paths that reach it (lower case)
  kvString type;  // the provider's name: "file" or "pkg"
  kvString path;  // "mount_path"; mounting replaces it with its resolved form
};

// What a provider keeps for one open file (derived per provider).
class kvResourceOpenData {
 public:
  virtual ~kvResourceOpenData() = default;
};

// An entry of the manager's bare-name index (derived per provider; ownership as the provider
// says through ReleaseEntry).
class kvResourceNameEntry {
 public:
  virtual ~kvResourceNameEntry() = default;
};

using kvResourceData = std::unique_ptr<kvResourceOpenData>;

class kvResourceProvider {
 public:
  virtual ~kvResourceProvider() = default;

  // Makes a mount's files available (and registers their bare names with the manager).
  virtual bool Mount(kvResourceMount& mount) = 0;
  // Opens the file of a bare-name entry.
  virtual bool OpenEntry(kvResourceNameEntry* entry, uint32_t flags, kvResourceData& data) = 0;
  // Opens the file at a path inside a mount (empty path: the mount's top).
  virtual bool Open(const kvResourceMount& mount, const kvString& path, uint32_t flags,
                    kvResourceData& data) = 0;
  // Closes the file and deletes it; data is null afterwards whenever closing succeeded.
  virtual bool Delete(kvResourceData& data) = 0;
  // Closes the file; data is null afterwards.
  virtual bool Close(kvResourceData& data) = 0;
  // Creates a folder inside a mount, with its missing parents.
  virtual bool CreateFolder(const kvResourceMount& mount, const kvString& path) = 0;
  virtual bool Read(kvResourceOpenData* data, void* buffer, uint32_t count, uint32_t* done) = 0;
  virtual bool Write(kvResourceOpenData* data, const void* buffer, uint32_t count,
                     uint32_t* done) = 0;
  virtual bool Flush(kvResourceOpenData* data) = 0;
  // Appends "<mount>/<path>" for every file of the folder whose name matches the mask.
  virtual bool Enumerate(const kvResourceMount& mount, const kvString& folder, const kvString& mask,
                         std::vector<kvString>& list, bool recursive) = 0;
  virtual bool Seek(kvResourceOpenData* data, int32_t offset, int32_t origin,
                    uint32_t* newPosition) = 0;
  virtual bool Tell(kvResourceOpenData* data, uint32_t* position) = 0;
  virtual bool GetSize(kvResourceOpenData* data, uint32_t* size) = 0;
  // The manager no longer holds the entry.
  virtual void ReleaseEntry(kvResourceNameEntry* entry) = 0;
};

}  // namespace kv
