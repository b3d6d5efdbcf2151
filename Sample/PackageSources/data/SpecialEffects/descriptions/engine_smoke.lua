-- A vehicle's exhaust: smoke on the first smoke emitter while the effect group 2 plays.
effect_description = {
  { action_type = 0, class = 70, source_name = "data/SpecialEffects/effects/engine_smoke.bin",
    attach_to = FN_EF_SMOKE0, groupID = 2 },
}
