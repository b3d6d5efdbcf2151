#include "ui/Multiplayer/UILANGame.h"

UILANGame::UILANGame(int32_t /*kind*/) : UIPagelessGame(kv::kvString(u"UILANGame")) {}

kv::kvString UILANGame::GetClassName() const { return kv::kvString(u"UILANGame"); }
