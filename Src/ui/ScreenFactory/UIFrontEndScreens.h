#pragma once
// The front-end screens the logic shows, until the front end builds their pages (the main menu
// and the campaign screen are the front end's own, ui/FrontEnd): hidden screens
// (UICommon) with the events of their page registered under their window, which the logic
// listens to, hung under the main window when the logic attaches them.
// Rules: made on the logic thread (through the screen factory), then as UICommon.
#include <cstdint>

#include "ui/Screens/UICommon.h"

// The LAN match screen (kind 1: the host's or the joiner's page).
class UILANGame : public UICommon {
 public:
  explicit UILANGame(int32_t kind);
};

// The Internet match screen.
class UIInetGame : public UICommon {
 public:
  explicit UIInetGame(int32_t kind);
};
