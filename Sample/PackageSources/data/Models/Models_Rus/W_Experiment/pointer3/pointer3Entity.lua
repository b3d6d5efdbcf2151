-- A waypoint marker. Written by scripts/make_sample_models.py.
local dir = "data/Models/Models_Rus/W_Experiment/pointer3/"
local material = GetMetaShader("rdm.msd")
local surface = CreateShaderParametersSet()
surface:SetTexture(dir .. "pointer3.dds", TEXTURE_DIFFUSE, 0)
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
local n_root = part("root", "pointer3.vrt", 0, 0, 0)
item = CreateItem()
item:insertNodesTree(n_root)
