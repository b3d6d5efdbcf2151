/*
 * Fills the list in a single pass over the browsed table, reusing rows by index and adding new
 * ones when they run out. The same pass rebuilds the chat's recipients, so the list and the chat
 * work from the same state of the table.
 */
#include "ui/Multiplayer/UILANPlayersList.h"

#include "online/Services/gsTexts.h"
#include "ui/Multiplayer/LanBrowserReads.h"
#include "ui/Multiplayer/ListRefill.h"
#include "ui/Multiplayer/UILANChat.h"
#include "ui/Multiplayer/UILAN_NetworkPage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

namespace {

constexpr int32_t kStatusBrowse = 0;

}  // namespace

UILANPlayerInfo::UILANPlayerInfo(kv::XScrollPane* list) : UIMultiplayerPlayerInfo(list) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}

kv::kvString UILANPlayerInfo::GetClassName() const { return kv::kvString(u"UILANPlayerInfo"); }

bool UILANPlayerInfo::Update() {
  if (!IsBound()) return false;
  return ReadBrowsedEntry(m_sKey, [this](const gs::SBServerInfo& entry) {
    m_pNickname->SetText(entry.nick.empty() ? kv::kvString(u"-") : entry.nick);
    return IsSameAppVersion(entry.version);
  });
}

UILANPlayersList::UILANPlayersList(kv::XWin* parent, const kv::kvString& name) : UIMultiplayerPlayersList(parent, name) {}

kv::kvString UILANPlayersList::GetClassName() const { return kv::kvString(u"UILANPlayersList"); }

bool UILANPlayersList::Refill() {
  return ReadBrowsedTable([this](const gs::SBWrapper::ServerTable& table, const kv::kvString&) {
    ListRefill refill(*this);
    UILANChat* chat = nullptr;
    if (UILAN_NetworkPage* page = UILAN_NetworkPage::GetInstance()) chat = dynamic_cast<UILANChat*>(page->GetChat());
    // Emptied before the pass, so a copy that has gone or no longer browses stops being a
    // recipient.
    if (chat != nullptr) chat->ClearRecipients();
    int32_t index = 0;
    for (const auto& [key, entry] : table) {
      UIMultiplayerPlayerInfo* row = GetPlayer(index);
      if (row == nullptr) {
        row = new UILANPlayerInfo(this);
        AddItem(row, 0);
      }
      // A refused key leaves the index alone, so the next key takes the same row, and it does not
      // become a recipient. With keys A, B, C and B refused, C gets row 1 and Finish receives 2.
      if (!row->SetKey(key)) continue;
      ++index;
      if (entry.status == kStatusBrowse && chat != nullptr) chat->AddRecipient(key);
    }
    refill.Finish(index);
    return true;
  });
}
