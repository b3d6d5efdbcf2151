-- The close-range grass tuft (AddGrass): three blades standing on the ground, crossed at 60
-- degrees, each a quad 0.5 wide and 0.6 high with the whole texture on it. The grass manager
-- copies it into every cell near the camera; the height fraction of each vertex drives the sway.
local blades = 3
local halfWidth = 0.25
local height = 0.6
local vertices = CreateVertices(4 * blades, 6 * blades, 17)  -- positions (1) and one UV set (16)
for b = 0, blades - 1 do
  local angle = b * math.pi / blades
  local c, s = math.cos(angle) * halfWidth, math.sin(angle) * halfWidth
  local v = 4 * b
  vertices:SetPosition(v, -c, height, -s)
  vertices:SetPosition(v + 1, c, height, s)
  vertices:SetPosition(v + 2, c, 0, s)
  vertices:SetPosition(v + 3, -c, 0, -s)
  vertices:SetUV(v, 0, 0, 0)
  vertices:SetUV(v + 1, 1, 0, 0)
  vertices:SetUV(v + 2, 1, 1, 0)
  vertices:SetUV(v + 3, 0, 1, 0)
  vertices:SetTriangle(2 * b, v, v + 1, v + 2)
  vertices:SetTriangle(2 * b + 1, v, v + 2, v + 3)
end
local body = createGeometryBody()
body:setVertices(vertices)
local geometry = createGeometryNode(1)
geometry:addBody(body, 10000)
local node = CreateNode1()
node:attachGeometry(geometry, -1)
item = CreateItem()
item:insertNodesTree(node)
