-- A shot's tracer: a glowing streak on the flying shell's root, gone with the shell.
effect_description = {
  { action_type = 0, class = 70, source_name = "data/SpecialEffects/effects/tracer.bin",
    attach_to = FN_ROOT, groupID = 3 },
}
