-- A gun's shot: the muzzle flash on the first fire point (one per node: group 1 replaces the
-- previous flash), the barrel's recoil, and the shot's sound.
effect_description = {
  { action_type = 0, class = 70, source_name = "data/SpecialEffects/effects/muzzle_flash.bin",
    attach_to = FN_FIRE0, groupID = 1 },
  { action_type = 6, attach_to = FN_GUNRECOILED0, width = 0.3, life_time = 0.4 },
  { action_type = 7, app_effect_type = 0, param1 = "sample/world/gun_shot" },
}
