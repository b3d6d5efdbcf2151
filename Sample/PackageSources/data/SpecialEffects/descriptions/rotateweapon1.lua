-- The item controllers' rotate-weapon script of weapon 1: the second gun tower turns to the heading.
effect_description = {
  { action_type = 4, attach_to = FN_GUNTOWER1 },
}
