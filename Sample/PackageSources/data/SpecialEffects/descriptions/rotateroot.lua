-- The item controllers' rotate-root script: the item's root turns about the vertical to the
-- heading the controller passes (degrees), arriving at the end time.
effect_description = {
  { action_type = 4, attach_to = FN_ROOT },
}
