#include "ui/Multiplayer/UIInetGame.h"

#include "ui/Multiplayer/UIMultiplayerPlace.h"

UIInetGame::UIInetGame(int32_t /*kind*/) : UIMultiplayerGame(kv::kvString(u"UIInetGame")) { MakeStandInPlace(*this); }

kv::kvString UIInetGame::GetClassName() const { return kv::kvString(u"UIInetGame"); }
