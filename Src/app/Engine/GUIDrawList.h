#pragma once
// crv::GUIDrawList: the toolkit's flat list of GUI draw calls (kv::kvGUIDrawList), which the GUI
// renderer fills while it captures (each call as it came: rectangles already scaled, colours
// already through the active effects) and the HUD's companies panel replays.
#include "zorez/XWin/kvGUIDrawList.h"

namespace crv {

using GUIDrawList = kv::kvGUIDrawList;

}  // namespace crv
