-- The sample tank: intact, burnt, a wreck. Written by scripts/make_sample_models.py.
-- Each level is an item script of its own, which sets and clears the global "item": the
-- levelled item is kept in a local until its levels are made.
local leveled = CreateDamagingItemLeveled(3)
leveled:setDamageState(0, "data/Models/Sample/TankAxis/TankAxis_level0.lua", 50)
leveled:setDamageState(1, "data/Models/Sample/TankAxis/TankAxis_level1.lua", 99)
leveled:setDamageState(2, "data/Models/Sample/TankAxis/TankAxis_wreck.lua", 100)
item = leveled
