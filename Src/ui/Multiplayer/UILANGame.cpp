#include "ui/Multiplayer/UILANGame.h"

#include "ui/Multiplayer/UIMultiplayerPlace.h"

UILANGame::UILANGame(int32_t /*kind*/) : UIMultiplayerGame(kv::kvString(u"UILANGame")) { MakeStandInPlace(*this); }

kv::kvString UILANGame::GetClassName() const { return kv::kvString(u"UILANGame"); }
