#include "zorez/XWin/XSkinManager.h"

#include <algorithm>
#include <string_view>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace kv {

XSkinManager::XSkinManager() : XWinLua(nullptr, kvString()) { LoadSkin(); }

kvString XSkinManager::GetClassName() const { return kvString(u"kv::XSkinManager"); }

bool XSkinManager::LoadSkin(const kvString& path) {
  if (m_loading) {
    kvLog::Error(u"%s: the skin '%s' is already loading; it is not loaded again from inside its own load",
                 u"kv::XSkinManager::LoadSkin", path.c_str());
    return false;
  }
  m_values.clear();
  const kvString file = path.empty() ? kvString(kDefaultSkin) : path;
  m_loading = true;
  // The table is filled as a screen configures its window; the manager is never laid out.
  UICreator::Instance().InitUI(this, kvString::Format(u"%s:InitSkin", file.c_str()), true);
  m_loading = false;
  return true;
}

void XSkinManager::InitValue(const char* key, const variant& value) {
  if (key == nullptr) return;
  if (m_values.count(key) != 0) return;
  if (value.GetKind() == variant::Float || value.GetKind() == variant::Int) {
    m_values.emplace(key, value);
    return;
  }
  m_texts.emplace_back(value.AsNarrow());
  m_values.emplace(key, variant::FromNarrow(m_texts.back().c_str()));
}

variant XSkinManager::getValue(const char* key) const {
  const auto it = m_values.find(key != nullptr ? key : "");
  if (it == m_values.end()) {
    kvLog::Error(u"%s not specified for \"%S\"", u"kv::XSkinManager::getValue", key != nullptr ? key : "");
    return variant::FromNarrow("");
  }
  return it->second;
}

variant XSkinManager::Lookup(const char* key) {
  XWinMain* root = XWinMain::GetRoot();
  XSkinManager* skin = root != nullptr ? root->GetSkinManager() : nullptr;
  return skin != nullptr ? skin->getValue(key) : variant::FromNarrow("");
}

bool XSkinManager::HasValue(const char* key) const { return key != nullptr && m_values.count(key) != 0; }

void XSkinManager::PlaySkinSound(const char* name) const {
  // Every button's mouse-in asks: the key is made on the stack (a name too long for it is no
  // skin's key anyway, and looked up as it comes all the same).
  static constexpr std::string_view kPrefix = "sound_";
  const std::string_view given = name != nullptr ? std::string_view(name) : std::string_view();
  char buffer[128];
  std::string heap;
  std::string_view key;
  if (kPrefix.size() + given.size() <= sizeof buffer) {
    std::copy(kPrefix.begin(), kPrefix.end(), buffer);
    std::replace_copy(given.begin(), given.end(), buffer + kPrefix.size(), ':', '_');
    key = std::string_view(buffer, kPrefix.size() + given.size());
  } else {
    heap = std::string(kPrefix) + std::string(given);
    std::replace(heap.begin(), heap.end(), ':', '_');
    key = heap;
  }
  const auto it = m_values.find(key);
  if (it == m_values.end()) return;
  // A key that names no file keeps the skin silent (Windows would play its default sound).
  const char16_t* path = it->second.AsWide();
  if (path == nullptr || path[0] == 0) return;
  XWinServices::Get().PlayWaveFile(path, XWinServices::kSoundFileAsyncNoWait);
}

}  // namespace kv
