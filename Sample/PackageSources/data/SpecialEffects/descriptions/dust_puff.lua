-- A bullet in the ground or a wheel on a dry road, played at a position: a small puff of dust.
effect_description = {
  { action_type = 0, class = 70, source_name = "data/SpecialEffects/effects/dust_puff.bin" },
}
