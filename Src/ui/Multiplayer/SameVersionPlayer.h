#pragma once
// The same-version test of a player lives with the catalogues, below the messenger that uses it.
#include "ui/Multiplayer/Catalogue/SameVersionPlayer.h"
