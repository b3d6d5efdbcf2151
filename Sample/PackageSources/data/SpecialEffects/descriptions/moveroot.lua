-- The item controllers' move-root script: the item's root slides to the target the controller
-- passes (x, y, z), from the begin time to the end time.
effect_description = {
  { action_type = 3, attach_to = FN_ROOT },
}
