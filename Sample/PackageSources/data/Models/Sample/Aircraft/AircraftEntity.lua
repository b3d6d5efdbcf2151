-- The sample aircraft, its propeller turning. Written by scripts/make_sample_models.py.
LoadBinAnimations("data/Models/Sample/Aircraft/Aircraft.atr")
local dir = "data/Models/Sample/Aircraft/"
local material = GetMetaShader("rdm.msd")
local surface = CreateShaderParametersSet()
surface:SetTexture(dir .. "Aircraft.dds", TEXTURE_DIFFUSE, 0)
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
local n_root = part("root", nil, 0, 0, 0)
local n_rotatevehicle = part("rotatevehicle", "Aircraft_body.vrt", 0, 0, 0)
n_root:attachChild(n_rotatevehicle)
local n_propeller = part("propeller", "Aircraft_propeller.vrt", 0, 0, 4.05)
n_rotatevehicle:attachChild(n_propeller)
n_propeller:setAnimationTrack("Aircraft_propeller")
item = CreateItem()
item:insertNodesTree(n_root)
