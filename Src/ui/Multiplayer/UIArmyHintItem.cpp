/*
 * Creates one army line from its screen script, fills in picture, name and experience, and fits
 * the width to the texts. The width is worked out at construction and again after SetRank, because
 * new texts can reach further.
 */
#include "ui/Multiplayer/UIArmyHintItem.h"

#include <algorithm>

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"

UIArmyHintItem::UIArmyHintItem(kv::XWin* container, const kv::kvString& name) : kv::XWinLua(container, name) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  ChildBinder bind(*this);
  bind.Bind(m_pImage, u"sptImage");
  bind.Bind(m_pName, u"txtName");
  bind.Bind(m_pExperience, u"txtExperience");
  FitSize();
}

void UIArmyHintItem::SetRank(const kv::kvString& image, const kv::kvString& name, int32_t experience) {
  if (m_pImage != nullptr) m_pImage->SetImage(image);
  if (m_pName != nullptr) m_pName->SetText(name);
  if (m_pExperience != nullptr) {
    kv::kvString text;
    m_pExperience->SetText(app::FormatInt(text, experience));
  }
  FitSize();
}

void UIArmyHintItem::FitSize() {
  if (m_pName == nullptr || m_pExperience == nullptr) return;
  // The container is arranged before the rectangles are read, since arranging can move the texts.
  if (auto* box = dynamic_cast<kv::XContainer*>(m_pExperience->GetParent())) box->Arrange();
  const int32_t right = std::max(m_pName->GetRect().right, m_pExperience->GetRect().right);
  // With the line's left edge at 10 and texts ending at 150 and 120, the width becomes 140; the
  // height is kept.
  SetSize(right - GetRect().left, GetRect().bottom - GetRect().top);
}
