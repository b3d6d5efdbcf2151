#pragma once
// UIInetHint: the base of the Internet screens' hint windows (rank, profile, award), each built
// from its screen file and filled from the data of a typed hint text (TypedHintTexts.h).
// SetData refills the window only when the data's text differs from the last one, so hovering
// the same item again does nothing.
// Rules: main thread only. The screen that shows typed hints owns the windows (its children).
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XSprite.h"

class UIInetHint : public kv::XSprite {
 public:
  UIInetHint(kv::XWin* screen, const kv::kvString& name);

  // Copies the data and refills the window, unless its text equals the current data's.
  void SetData(const kv::kvDataStorage& data);
  const kv::kvDataStorage& GetData() const { return m_Data; }

  // Fills the controls from the current data.
  virtual void RefreshFromData() = 0;
  // Sizes the window to its contents; the base keeps its size.
  virtual void FitSize() {}

 protected:
  kv::kvDataStorage m_Data;
};
