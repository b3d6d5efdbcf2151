#include "ui/Multiplayer/UIInetAwardsContainer.h"

#include "ui/Multiplayer/UIInetAwardsRow.h"

UIInetAwardsContainer::UIInetAwardsContainer(kv::XWin* parent, const kv::kvString& name)
    : kv::XCustomListBox(parent, name) {}

kv::kvString UIInetAwardsContainer::GetClassName() const { return kv::kvString(u"UIInetAwardsContainer"); }

void UIInetAwardsContainer::SetAwards(const std::vector<gs::StatData::Award>* awards) {
  Clear();
  if (awards == nullptr) return;
  // Whole rows by integers: a tenth in floating point makes 30 awards 3.0000000000000004 rows,
  // and an empty fourth row.
  const size_t rows = (awards->size() + UIInetAwardsRow::kPerRow - 1) / UIInetAwardsRow::kPerRow;
  for (size_t row = 0; row < rows; ++row) AddItem(new UIInetAwardsRow(this, static_cast<int32_t>(row), awards), 0);
}
