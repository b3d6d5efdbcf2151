/*
 * Composes the profile hint once per SetProfile call from the label's text at that moment, so a
 * nick set afterwards needs another call.
 */
#include "ui/Multiplayer/UIInetProfileLabel.h"

#include "ui/Multiplayer/TypedHintTexts.h"

UIInetProfileLabel::UIInetProfileLabel(kv::XWin* parent, const kv::kvString& name) : kv::XLabel(parent, name) {
  ModifyFlags(0, kTransparent);
  SetHint(kv::kvString());
}

kv::kvString UIInetProfileLabel::GetClassName() const { return kv::kvString(u"UIInetProfileLabel"); }

void UIInetProfileLabel::SetProfile(int32_t profileId) {
  SetHint(profileId == 0 ? kv::kvString() : inet_hint::ProfileHint(GetText(), profileId));
}
