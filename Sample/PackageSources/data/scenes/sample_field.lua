-- The landscape scene of "sample_field" (the scenario's "landscape/scene"), run by the engine when
-- a battle on the field starts: a flat ground around the 64 x 64 m field, the sun and the fog.
-- The battle reads its own map; this is what the display draws of it.
local size = 200
local ground = CreateVertices(4, 6, 19)  -- positions (1), one normal set (2), one UV set (16)
local corners = { { -size, -size }, { size, -size }, { size, size }, { -size, size } }
for i, c in ipairs(corners) do
  ground:SetPosition(i - 1, c[1] + 32, 0, c[2] + 32)
  ground:SetNormal(i - 1, 0, 1, 0)
  ground:SetUV(i - 1, c[1] / 10, c[2] / 10)
end
ground:SetTriangle(0, 0, 2, 1)
ground:SetTriangle(1, 0, 3, 2)

-- The sample has no ground texture of its own yet: the bark of its trees stands in.
local surface = CreateShaderParametersSet()
surface:SetTexture("data/Models/PlantsSPT/Sample/oak_bark.tga", TEXTURE_DIFFUSE, 0)
local body = createGeometryBody()
body:setVertices(ground)
body:setShader(GetMetaShader("rd.msd"))  -- a rigid mesh with its diffuse texture
body:setShaderParametersSet(surface)
local geometry = createGeometryNode(1)
geometry:addBody(body, 10000)
local node = CreateNode1()
node:attachGeometry(geometry, -1)
local item = CreateItem()
item:insertNodesTree(node)
getSceneManager():insertItem(item)

setSunLightDir(-0.5, -1, -0.3)
setSunLightDiffuse(1, 1, 0.9)
setSunLightAmbient(0.4, 0.4, 0.45)
enableFog(true)
setFogParams(50, 400)
setFogColor(0.6, 0.7, 0.85)
