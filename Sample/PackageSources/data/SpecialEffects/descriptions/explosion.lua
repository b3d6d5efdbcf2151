-- A shell's impact played at a position: the blast's particles, a crater and the blast's sound.
effect_description = {
  { action_type = 0, class = 70, source_name = "data/SpecialEffects/effects/explosion_big.bin" },
  { action_type = 0, class = 74, source_name = "data/ShellHoles/crater.lua", width = 4 },
  { action_type = 7, app_effect_type = 0, param1 = "sample/world/explosion" },
}
