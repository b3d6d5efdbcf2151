-- The truck, intact. Written by scripts/make_sample_models.py.
local dir = "data/Models/Sample/Truck/"
local material = GetMetaShader("rdm.msd")
local surface = CreateShaderParametersSet()
surface:SetTexture(dir .. "Truck.dds", TEXTURE_DIFFUSE, 0)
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
local n_root = part("root", "Truck_body.vrt", 0, 0, 0)
local n_turnwheel0 = part("turnwheel0", "Truck_wheel.vrt", -1, 0.45, 1.7)
n_root:attachChild(n_turnwheel0)
local n_turnwheel1 = part("turnwheel1", "Truck_wheel.vrt", 1, 0.45, 1.7)
n_root:attachChild(n_turnwheel1)
local n_simplewheel_l0 = part("simplewheel_l0", "Truck_wheel.vrt", -1, 0.45, -1.4)
n_root:attachChild(n_simplewheel_l0)
local n_simplewheel_r0 = part("simplewheel_r0", "Truck_wheel.vrt", 1, 0.45, -1.4)
n_root:attachChild(n_simplewheel_r0)
item = CreateItem()
item:insertNodesTree(n_root)
