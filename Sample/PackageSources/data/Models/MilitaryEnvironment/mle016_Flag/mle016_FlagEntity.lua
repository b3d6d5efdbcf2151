-- The flag of a control point, waving. Written by scripts/make_sample_models.py.
LoadBinAnimations("data/Models/MilitaryEnvironment/mle016_Flag/mle016_Flag.atr")
local dir = "data/Models/MilitaryEnvironment/mle016_Flag/"
local material = GetMetaShader("rdm.msd")
local surface = CreateShaderParametersSet()
surface:SetTexture(dir .. "mle016_Flag_neutral.dds", TEXTURE_DIFFUSE, 0)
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
local n_root = part("root", "mle016_Flag.vrt", 0, 0, 0)
n_root:setAnimationTrack("mle016_Flag_cloth")
item = CreateItem()
item:insertNodesTree(n_root)
