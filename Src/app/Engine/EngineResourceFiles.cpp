/*
 * Opens, reads, measures and lists resources through the resource manager, either as an open
 * crvFile or in one call that hands over the whole content. The manager is looked up again on each
 * call, so these functions fail quietly when it is gone. A handle has one owner: the crvFile
 * destructor closes its own, while ReadResourceFile closes the one it opened on every way out.
 */
#include "app/Engine/EngineResourceFiles.h"

#include <new>

#include "zorez/Resource/kvResourceManager.h"

namespace crv {
namespace {

kv::kvResourceManager* Resources() { return kv::kvResourceManager::Instance(); }

}  // namespace

crvFile::~crvFile() {
  if (kv::kvResourceManager* resources = Resources()) resources->Close(m_handle);
}

bool crvFile::Read(void* buffer, uint32_t count) {
  kv::kvResourceManager* resources = Resources();
  uint32_t done = 0;
  return resources && resources->Read(m_handle, buffer, count, &done) && done == count;
}

int64_t crvFile::Size() const {
  kv::kvResourceManager* resources = Resources();
  uint32_t size = 0;
  if (!resources || !resources->GetSize(m_handle, &size)) return -1;
  return size;
}

bool crvFile::Seek(int32_t offset, int32_t origin) {
  kv::kvResourceManager* resources = Resources();
  uint32_t position = 0;
  return resources && resources->Seek(m_handle, offset, origin, &position);
}

std::unique_ptr<crvFile> OpenResourceFile(const char16_t* name) {
  kv::kvResourceManager* resources = Resources();
  if (!resources || !name) return nullptr;
  const int32_t handle = resources->Open(kv::kvString(name), kEngineOpenFlags);
  if (handle < 0) return nullptr;
  return std::make_unique<crvFile>(handle);
}

}  // namespace crv

int32_t ReadResourceFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  // Cleared before the first check, so each early return leaves the caller with null and 0.
  if (buffer) *buffer = nullptr;
  if (size) *size = 0;
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (!resources || !name) return 0;
  const int32_t handle = resources->Open(kv::kvString(name), crv::kEngineOpenFlags);
  if (handle < 0) return 0;

  uint32_t length = 0;
  // The answer is a signed size: a resource of 2 GB or more cannot be handed over.
  if (!resources->GetSize(handle, &length) || length > static_cast<uint32_t>(INT32_MAX)) {
    resources->Close(handle);
    return -1;
  }
  if (buffer) {
    // An empty resource still gets a one-byte buffer: it returns 0 just as a missing one does, and
    // the non-null pointer tells the two apart. The caller frees it with delete[].
    uint8_t* content = new (std::nothrow) uint8_t[length == 0 ? 1 : length];
    uint32_t done = 0;
    if (!content || !resources->Read(handle, content, length, &done) || done != length) {
      delete[] content;
      resources->Close(handle);
      return -1;
    }
    *buffer = content;
  }
  resources->Close(handle);
  if (size) *size = static_cast<int32_t>(length);
  return static_cast<int32_t>(length);
}

void ListResourceFiles(const char16_t* folder, const char16_t* pattern,
                       std::vector<std::u16string>& list, bool recursive) {
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (!resources || !folder || !pattern) return;
  std::vector<kv::kvString> names;
  resources->Enumerate(kv::kvString(folder), kv::kvString(pattern), &names, recursive);
  for (const kv::kvString& name : names) list.push_back(name);
}
