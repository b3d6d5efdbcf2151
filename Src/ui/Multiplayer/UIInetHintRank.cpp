/*
 * Fills a rank hint from the hint data in m_Data and sizes the window to the result. The
 * constructor builds the children and binds them, RefreshFromData writes the picture and the
 * texts, and FitSize comes last because the width depends on the texts just set.
 */
#include "ui/Multiplayer/UIInetHintRank.h"

#include <algorithm>

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Multiplayer/TypedHintTexts.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

UIInetHintRank::UIInetHintRank(kv::XWin* screen, const kv::kvString& name) : UIInetHint(screen, name) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  ChildBinder bind(*this);
  bind.Bind(m_pImage, u"sptImage");
  bind.Bind(m_pName, u"txtName");
  bind.Bind(m_pExperience, u"txtExperience");
}

void UIInetHintRank::RefreshFromData() {
  if (m_pImage != nullptr) {
    if (inet_hint::HasKey(m_Data, u"image")) {
      m_pImage->SetImage(m_Data.Get(u"image"));
    } else {
      m_pImage->SetSprite(kv::kvString(kUnknownRank));
    }
  }
  if (m_pName != nullptr) m_pName->SetText(m_Data.Get(u"name"));
  if (m_pExperience != nullptr) {
    kv::kvString text;
    m_pExperience->SetText(app::FormatNumber(text, m_Data.Get(u"exp", u">Empty<")));
  }
  FitSize();
}

void UIInetHintRank::FitSize() {
  ApplyOwnLayout();
  if (m_pName == nullptr || m_pExperience == nullptr) return;
  const int32_t right = std::max(m_pName->GetRect().right, m_pExperience->GetRect().right);
  // The width is counted from the window's own left edge: with left 40 and the wider text ending
  // at 200 it is 200 - 40 + 18 = 178.
  SetSize(right - GetRect().left + 18, GetRect().bottom - GetRect().top);
}
