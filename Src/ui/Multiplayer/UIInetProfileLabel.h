#pragma once
// UIInetProfileLabel: a player's nick that shows the player's profile hint when hovered. Unlike
// other labels it takes the mouse. SetProfile writes the typed profile hint of the label's
// current text and the id (0: no hint); the pages set the nick first.
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XLabel.h"

class UIInetProfileLabel : public kv::XLabel {
 public:
  UIInetProfileLabel(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  void SetProfile(int32_t profileId);
};
