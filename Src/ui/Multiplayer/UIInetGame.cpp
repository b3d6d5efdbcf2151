#include "ui/Multiplayer/UIInetGame.h"

UIInetGame::UIInetGame(int32_t /*kind*/) : UIPagelessGame(kv::kvString(u"UIInetGame")) {}

kv::kvString UIInetGame::GetClassName() const { return kv::kvString(u"UIInetGame"); }
