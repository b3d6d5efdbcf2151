#pragma once
// The page place of a multiplayer screen whose screen file is not there yet: the screen hidden
// until the switching shows it, with an empty "gui_place" over its whole client area.
class UIMultiplayerGame;

void MakeStandInPlace(UIMultiplayerGame& screen);
