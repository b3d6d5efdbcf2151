#pragma once
// UIInetAwardsContainer: the list of a player's awards, ten a row (UIInetAwardsRow). SetAwards
// replaces every row; the rows fill their pictures when they are created on screen.
// Rules: main thread only; the award list is the caller's and must outlive the rows (the next
// SetAwards, or the list's end).
#include <vector>

#include "online/Statistics/gsStatData.h"
#include "zorez/XWin/XListBox.h"

class UIInetAwardsContainer : public kv::XCustomListBox {
 public:
  UIInetAwardsContainer(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  // Null leaves the list empty.
  void SetAwards(const std::vector<gs::StatData::Award>* awards);
};
