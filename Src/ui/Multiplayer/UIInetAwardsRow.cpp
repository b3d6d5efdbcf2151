/*
 * Fills one row of award controls from a shared award list, at creation or at the first draw,
 * whichever comes first. The screen script run by the constructor gets its award controls from
 * CreateControl; Fill later finds them by name and gives each one its award or clears it.
 */
#include "ui/Multiplayer/UIInetAwardsRow.h"

#include <cstring>

#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Multiplayer/UIInetAward.h"

UIInetAwardsRow::UIInetAwardsRow(kv::XScrollPane* list, int32_t row, const std::vector<gs::StatData::Award>* awards)
    : UICommonScrollItem(list), m_nRow(row), m_pAwardList(awards) {
  // The provider part registered itself with the creator before the screen file runs.
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
}

UIInetAwardsRow::~UIInetAwardsRow() {
  for (UIInetAward*& award : m_pAwards) award = nullptr;
}

kv::kvString UIInetAwardsRow::GetClassName() const { return kv::kvString(u"UIInetAwardsRow"); }

kv::XWinLua* UIInetAwardsRow::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (std::strcmp(typeName, "ctrlInetAward") != 0) return nullptr;
  return new UIInetAward(parent, controlName);
}

void UIInetAwardsRow::onGUICreate() {
  UICommonScrollItem::onGUICreate();
  Fill();
}

void UIInetAwardsRow::onDraw() {
  // Filled before the base draws, so the first frame already shows the awards.
  Fill();
  UICommonScrollItem::onDraw();
}

void UIInetAwardsRow::Fill() {
  // Once: a row created again (a list's layout reset) keeps what it showed.
  if (m_filled) return;
  m_filled = true;
  const size_t count = m_pAwardList != nullptr ? m_pAwardList->size() : 0;
  ChildBinder bind(*this);
  for (int32_t i = 0; i < kPerRow; ++i) {
    if (!bind.Bind(m_pAwards[i], kv::kvString::Format(u"itemInetAward_%d", i).c_str())) return;
    // Row 2, control 3 shows award 2 × 10 + 3 = 23; with 24 awards, control 4 gets index 24 and is
    // cleared.
    const size_t index = static_cast<size_t>(m_nRow) * kPerRow + static_cast<size_t>(i);
    if (index < count) {
      m_pAwards[i]->SetAward((*m_pAwardList)[index]);
    } else {
      m_pAwards[i]->Clear();
    }
  }
}
