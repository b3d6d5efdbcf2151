#include "ui/ScreenFactory/UIFrontEndScreens.h"

namespace {

// Hidden until the switching shows it.
void Hide(UICommon& screen) { screen.ModifyFlags(0, kv::XWin::kVisible); }

}  // namespace

UILANGame::UILANGame(int32_t /*kind*/) : UICommon(nullptr, kv::kvString(u"UILANGame")) {
  Hide(*this);
  RegisterPageEvents({u"StartCombat"});
}

UIInetGame::UIInetGame(int32_t /*kind*/) : UICommon(nullptr, kv::kvString(u"UIInetGame")) {
  Hide(*this);
  RegisterPageEvents({u"StartCombat"});
}
