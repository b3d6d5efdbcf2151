/*
 * Collects font files from a resource folder, passes their bytes to the font layer and keeps the
 * returned handles so that Free, also run by the destructor, can unregister them. A file that
 * fails does not stop the rest.
 */
#include "ui/Screens/UIPrivateFonts.h"

#include <string>

#include "platform/D3D9/PrivateFonts.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

// Read flags of the resource manager (read, and the providers' share-read bit).
constexpr uint32_t kOpenFlags = 65;
// No font file of the game comes near this; a larger one is not a font.
constexpr uint32_t kMaxFontBytes = 64u << 20;

}  // namespace

size_t UIPrivateFonts::Load(const kv::kvString& folder) {
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (resources == nullptr) return 0;
  std::vector<kv::kvString> names;
  resources->Enumerate(folder, kv::kvString(u"*.ttf"), &names, true);
  resources->Enumerate(folder, kv::kvString(u"*.otf"), &names, true);
  size_t added = 0;
  for (const kv::kvString& name : names) {
    const int32_t handle = resources->Open(name, kOpenFlags);
    if (handle < 0) continue;
    uint32_t size = 0;
    if (!resources->GetSize(handle, &size)) {
      resources->Close(handle);
      continue;
    }
    std::string bytes;
    uint32_t faces = 0;
    uintptr_t font = 0;
    // The stated size is tested before reading, so an oversized file is never loaded, and a short
    // read is rejected because the byte count must match.
    if (size <= kMaxFontBytes && resources->ReadAll(handle, bytes, kMaxFontBytes) && bytes.size() == size) {
      font = platform::d3d9::AddFontMemResource(bytes.data(), bytes.size(), &faces);
    }
    if (font != 0 && faces != 0) {
      m_handles.push_back(font);
      ++added;
    } else {
      // A handle that brought no faces is given back at once, since it is not stored and Free
      // would miss it.
      if (font != 0) platform::d3d9::RemoveFontMemResource(font);
      kv::kvLog::Error(u"AddFontResource failed, '%s'", name.c_str());
    }
    resources->Close(handle);
  }
  return added;
}

void UIPrivateFonts::Free() {
  for (uintptr_t font : m_handles) platform::d3d9::RemoveFontMemResource(font);
  m_handles.clear();
}
