#include "ui/FrontEnd/SaveLoadListProcessor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "logic/Game/SavedGame.h"
#include "ui/FrontEnd/UISaveLoadScrollItem.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvFileStream_RM.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/XWin/XListBox.h"

namespace {

using kv::kvString;

// The magics in the order they are tried: a menu save, then a battle save.
constexpr const char* kMagics[] = {logic::kSaveMagicMenu, logic::kSaveMagicBattle};

void HideDeleteButton(kv::XWin& row) {
  if (kv::XWin* button = row.FindChildByName(kvString(UISaveLoadScrollItem::kDeleteButton), false))
    button->ModifyFlags(0, kv::XWin::kVisible);
}

// Warns once a process of each file left out of the list (the pages refill their lists at every
// refresh), by its path and size: the same file replaced by another is named again. Main thread.
void WarnUnlisted(const kvString& path, kv::kvFileStream_RM& file) {
  static std::set<std::pair<std::u16string, uint32_t>> warned;
  uint32_t size = 0;
  if (!file.GetSize(size)) size = 0;
  if (!warned.emplace(std::u16string(path.c_str()), size).second) return;
  // The file stays where it is; the log says why the player does not find it in the list.
  kv::kvLog::Warning(u"SaveLoadListProcessor: '%s' is not listed: no readable saved game (damaged, of another kind, "
                     u"or a menu save over %u bytes)",
                     path.c_str(), SaveLoadListProcessor::kMaxMenuSaveBytes);
}

}  // namespace

kvString SaveLoadListProcessor::ProfileSection() {
  return kvString::FromUtf8(kv::ExtractClassName("SaveLoadListProcessor::SaveLoadListProcessor"));
}

bool SaveLoadListProcessor::operator()(const kvString& a, const kvString& b) const {
  // UTF-16 units compare as unsigned values; a path that begins another is the greater.
  return b < a;
}

bool SaveLoadListProcessor::ReadHeader(kv::kvStream& file, logic::GAME_INFO& info) {
  char magic[logic::kSaveMagicBytes] = {};
  uint32_t got = 0;
  if (!file.Read(magic, logic::kSaveMagicBytes, &got) || got != logic::kSaveMagicBytes) return false;
  const char* matched = nullptr;
  for (const char* candidate : kMagics) {
    // All 13 bytes, the terminating zero included.
    if (std::memcmp(magic, candidate, logic::kSaveMagicBytes) == 0) {
      matched = candidate;
      break;
    }
  }
  if (matched == nullptr) return false;
  if (matched == logic::kSaveMagicMenu) {
    uint32_t size = 0;
    if (!file.GetSize(size) || size > kMaxMenuSaveBytes) return false;
  }
  kv::kvCompressStream compressed(&file);
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateBinarySigned(matched, 0, false);
  logic::GAME_INFO read;
  if (!kv::LoadRoot(ar, compressed, read)) return false;
  info = read;
  return true;
}

SaveLoadListProcessor::SaveLoadListProcessor(kv::XCustomListBox* list, int32_t mode) {
  if (list == nullptr) return;
  list->Clear();
  std::vector<kvString> paths;
  if (kv::kvResourceManager* resources = kv::kvResourceManager::Instance())
    resources->Enumerate(kvString(kFolder), kvString(u"*.*"), &paths, false);
  if (mode == kModeSave) {
    auto* fresh = new UISaveLoadScrollItem(list, kvString(), logic::GAME_INFO());
    list->AddItem(fresh, 0);
    list->SetSelected(0, true);
    HideDeleteButton(*fresh);
  }
  std::stable_sort(paths.begin(), paths.end(), *this);
  for (const kvString& path : paths) {
    logic::GAME_INFO info;
    {
      kv::kvFileStream_RM file;
      if (!file.Open(path, kv::kvOpenRead) || !ReadHeader(file, info)) {
        WarnUnlisted(path, file);
        continue;
      }
    }
    list->AddItem(new UISaveLoadScrollItem(list, path, info), 0);
  }
  if (mode != kModeLoad || list->GetCount() == 0) return;
  int32_t index = kv::kvProfile::Instance().ReadInt(ProfileSection(), kvString(kProfileValue), 0);
  // A negative value stays: it selects no row.
  if (index >= list->GetCount()) index = 0;
  list->SetSelected(index, true);
}
