/*
 * Stores a hint's data and has the derived window refill itself when the text changes.
 */
#include "ui/Multiplayer/UIInetHint.h"

UIInetHint::UIInetHint(kv::XWin* screen, const kv::kvString& name) : kv::XSprite(screen, name) {}

void UIInetHint::SetData(const kv::kvDataStorage& data) {
  if (data.Text() == m_Data.Text()) return;
  m_Data = data;
  RefreshFromData();
}
