-- The box dummy: a unit cube standing on the ground (x and z from -0.5 to 0.5, y from 0 to 1).
-- The item controllers' dummies scale a copy of its vertices by their size and colour it.
local corners = {
  { -0.5, 0, -0.5 }, { 0.5, 0, -0.5 }, { 0.5, 0, 0.5 }, { -0.5, 0, 0.5 },
  { -0.5, 1, -0.5 }, { 0.5, 1, -0.5 }, { 0.5, 1, 0.5 }, { -0.5, 1, 0.5 },
}
local faces = {
  { 0, 2, 1 }, { 0, 3, 2 },  -- bottom
  { 4, 5, 6 }, { 4, 6, 7 },  -- top
  { 0, 1, 5 }, { 0, 5, 4 },
  { 1, 2, 6 }, { 1, 6, 5 },
  { 2, 3, 7 }, { 2, 7, 6 },
  { 3, 0, 4 }, { 3, 4, 7 },
}
-- Positions (1) and colours (1024).
local vertices = CreateVertices(#corners, 3 * #faces, 1025)
for i, c in ipairs(corners) do
  vertices:SetPosition(i - 1, c[1], c[2], c[3])
end
for i, f in ipairs(faces) do
  vertices:SetTriangle(i - 1, f[1], f[2], f[3])
end
local body = createGeometryBody()
body:setVertices(vertices)
-- Drawn in its vertex colours.
body:setShader(GetShader("data/shaders/flat_a_color.fx"))
body:setShaderParametersSet(CreateShaderParametersSet())
local geometry = createGeometryNode(1)
geometry:addBody(body, 10000)
local node = CreateNode1()
node:attachGeometry(geometry, -1)
item = CreateItem()
item:insertNodesTree(node)
