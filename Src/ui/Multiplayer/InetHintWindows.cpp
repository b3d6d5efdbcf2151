/*
 * Reads a typed hint text, picks the window kind by its "type" and fills that window with the
 * data.
 */
#include "ui/Multiplayer/InetHintWindows.h"

#include "ui/Multiplayer/TypedHintTexts.h"
#include "ui/Multiplayer/UIInetHintAward.h"
#include "ui/Multiplayer/UIInetHintProfile.h"
#include "ui/Multiplayer/UIInetHintRank.h"

namespace {

// The screen's kept window of the kind, made when there is none.
template <class Hint>
Hint* KeptHint(kv::XWin& screen, const char16_t* name) {
  // A child of that name but another class does not count, so a new window is made. The flag below
  // is set only on making.
  if (auto* kept = dynamic_cast<Hint*>(screen.FindChildByName(kv::kvString(name), true))) return kept;
  auto* made = new Hint(&screen, kv::kvString(name));
  made->ModifyFlags(kv::XWin::kTopmost, 0);
  return made;
}

}  // namespace

int32_t ShowInetHintWindow(kv::XWin& screen, const char16_t* text) {
  kv::kvDataStorage data;
  if (!inet_hint::ReadTypedHint(text, data)) return -1;
  const kv::kvString type = data.Get(inet_hint::kTypeKey);
  UIInetHint* hint = nullptr;
  if (type == inet_hint::kRank) {
    hint = KeptHint<UIInetHintRank>(screen, u"_InetHintRank");
  } else if (type == inet_hint::kProfile) {
    hint = KeptHint<UIInetHintProfile>(screen, u"_InetHintProfile");
  } else if (type == inet_hint::kAward) {
    hint = KeptHint<UIInetHintAward>(screen, u"_InetHintAward");
  } else {
    return -1;
  }
  // Set on each call, because a kept window still shows the hint before; the id is returned only
  // after that.
  hint->SetData(data);
  return hint->GetId();
}
