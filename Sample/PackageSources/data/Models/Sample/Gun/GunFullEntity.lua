-- The sample towed gun. Written by scripts/make_sample_models.py.
LoadBinAnimations("data/Models/Sample/Gun/Gun.atr")
local dir = "data/Models/Sample/Gun/"
local material = GetMetaShader("rdm.msd")
local surface = CreateShaderParametersSet()
surface:SetTexture(dir .. "Gun.dds", TEXTURE_DIFFUSE, 0)
-- A node of that name at (x, y, z) in its parent, with the mesh file drawn rigidly on it.
local function part(name, mesh, x, y, z)
  local node = CreateNode1()
  node:SetName(name)
  node:setTransformation(x, y, z, 0, 0, 0, 1)
  if mesh then
    local body = createGeometryBody()
    body:setVertices(GetVertices(dir .. mesh))
    body:setShader(material)
    body:setShaderParametersSet(surface)
    local geometry = createGeometryNode(1)
    geometry:addBody(body, 10000)
    node:attachGeometry(geometry, -1)
  end
  return node
end
local n_root = part("root", "Gun_carriage.vrt", 0, 0, 0)
local n_guntower0 = part("guntower0", "Gun_cradle.vrt", 0, 0.75, 0)
n_root:attachChild(n_guntower0)
local n_rotategun0 = part("rotategun0", nil, 0, 0.15, 0.1)
n_guntower0:attachChild(n_rotategun0)
local n_gunrecoiled0 = part("gunrecoiled0", "Gun_barrel.vrt", 0, 0, 0)
n_rotategun0:attachChild(n_gunrecoiled0)
n_gunrecoiled0:setAnimationTrack("Gun_barrel")
local n_fire0 = part("fire0", nil, 0, 0, 2.15)
n_rotategun0:attachChild(n_fire0)
local n_simplewheel_l0 = part("simplewheel_l0", "Gun_wheel.vrt", -0.85, 0.5, -0.3)
n_root:attachChild(n_simplewheel_l0)
local n_simplewheel_r0 = part("simplewheel_r0", "Gun_wheel.vrt", 0.85, 0.5, -0.3)
n_root:attachChild(n_simplewheel_r0)
item = CreateItem()
item:insertNodesTree(n_root)
