#include "ui/FrontEnd/UIInetSubPages.h"

#include "online/Services/gsTexts.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XLabel.h"

kv::kvString UIInetSubPage::StatusText() {
  return GameSpyAvailabilityMessageKey(gs::kAvailabilityUnavailable);
}

void UIInetSubPage::Refresh() {
  auto* label = dynamic_cast<kv::XStaticText*>(FindChildByName(kv::kvString(kStatusLabel), false));
  if (label == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", kStatusLabel);
    return;
  }
  label->SetText(StatusText());
}
