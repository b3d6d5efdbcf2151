-- The sky dome's material (setSkyBox asks for "sky.msd"): sky.fx in the plain views, the views
-- with shadows and clouds, and the water's reflection.
local material = CreateMetaShader()
local sky = GetShader("data/shaders/sky.fx")
material:SetSpecialRenderShader(sky, SHT_DEFAULT)
material:SetSpecialRenderShader(sky, SHT_W_SHADS_CLDS)
material:SetSpecialRenderShader(sky, SHT_WATER)
material:SetName("sky.msd")
