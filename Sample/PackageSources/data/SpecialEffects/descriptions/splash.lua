-- A hit or a wheel in water, played at a position: a column of spray and its rings.
effect_description = {
  { action_type = 0, class = 70, source_name = "data/SpecialEffects/effects/splash.bin" },
}
