/*
 * Shows an award's big picture beside its title, date and description, in a window sized to fit
 * them. RefreshFromData writes the texts, which also resizes the window, and shows it only
 * afterwards, so it does not appear at its old size.
 */
#include "ui/Multiplayer/UIInetHintAward.h"

#include <algorithm>

#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

namespace {

constexpr const char16_t* kEmpty = u">Empty<";

int32_t Width(const kv::XWin& window) { return window.GetRect().right - window.GetRect().left; }
int32_t Height(const kv::XWin& window) { return window.GetRect().bottom - window.GetRect().top; }

}  // namespace

UIInetHintAward::UIInetHintAward(kv::XWin* screen, const kv::kvString& name) : UIInetHint(screen, name) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  ChildBinder bind(*this);
  bind.Bind(m_pImage, u"sptImage");
  bind.Bind(m_pTitle, u"txtTitle");
  bind.Bind(m_pAwarded, u"txtAwarded");
  bind.Bind(m_pDesc, u"txtDesc");
  bind.Bind(m_pTextPanel, u"winText");
  if (bind.Complete()) SetWindowShown(this, false);
}

void UIInetHintAward::RefreshFromData() {
  UpdateTexts();
  SetWindowShown(this, true);
}

void UIInetHintAward::UpdateTexts() {
  if (m_pImage != nullptr) m_pImage->SetImage(m_Data.Get(u"image", kEmpty));
  if (m_pTitle != nullptr) m_pTitle->SetText(m_Data.Get(u"title", kEmpty));
  if (m_pAwarded != nullptr) m_pAwarded->SetText(m_Data.Get(u"awarded", kEmpty));
  if (m_pDesc != nullptr) m_pDesc->SetText(m_Data.Get(u"desc", kEmpty));
  FitSize();
}

void UIInetHintAward::FitSize() {
  if (m_pImage == nullptr || m_pTitle == nullptr || m_pAwarded == nullptr || m_pDesc == nullptr ||
      m_pTextPanel == nullptr)
    return;
  m_column = std::max({Width(*m_pTitle), Width(*m_pAwarded), kMinimalColumn});
  // The description takes the column's width before it is refreshed; its bottom edge is read
  // below, so this must come first.
  m_pDesc->SetSize(m_column, 0);
  m_pDesc->Refresh();
  const int32_t top = GetRect().top;
  // With a 256 × 256 picture, a column of 180 and a description ending 300 below the window's top,
  // the window is 256 + 180 + 30 = 466 wide and max(256, 300 + 20) = 320 high.
  SetSize(Width(*m_pImage) + m_column + 30, std::max(Height(*m_pImage), m_pDesc->GetRect().bottom - top + 20));
  m_pTextPanel->SetSize(m_column, m_pDesc->GetRect().bottom - m_pTextPanel->GetRect().top);
  m_pTitle->ApplyLayout(m_pTitle->GetAlign());
  m_pAwarded->ApplyLayout(m_pAwarded->GetAlign());
}
