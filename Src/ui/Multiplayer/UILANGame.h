#pragma once
// UILANGame: the LAN multiplayer screen (kind 1: the host's or the joiner's page), which the logic's
// multiplayer game mode makes through the screen factory; without its pages yet (UIPagelessGame).
// Rules: main thread only.
#include <cstdint>

#include "ui/Multiplayer/UIPagelessGame.h"

class UILANGame : public UIPagelessGame {
 public:
  explicit UILANGame(int32_t kind);

  kv::kvString GetClassName() const override;
};
