-- The landscape scene of "sample_field" (the scenario's "landscape/scene"), run by the engine when
-- a battle on the field starts. What the display draws: the field, flat as the battle's map is,
-- in a ground that rises to hills beyond it, the crossroads' two roads, a pond to the north-east, a stack of crates by the
-- south edge, the sky dome, the sun and the fog. The battle reads only its own map, so the ground
-- outside the 64 x 64 m field is scenery.

-- ---- The ground: two texture layers over a grid of 8 m cells, 800 m a side around the field.
local fieldSize = 64
local cell = 8
local cells = 100
local origin = fieldSize / 2 - cells * cell / 2
local pond = { x = 94, z = 54, radius = 32, depth = 3.5 }

local function smooth(t)
  if t <= 0 then return 0 end
  if t >= 1 then return 1 end
  return t * t * (3 - 2 * t)
end

local function height(x, z)
  -- How far outside the field (and a margin of 6 m) the point lies.
  local dx = math.max(-6 - x, 0, x - fieldSize - 6)
  local dz = math.max(-6 - z, 0, z - fieldSize - 6)
  local outside = math.sqrt(dx * dx + dz * dz)
  local hills = (math.sin(x * 0.021 + 1.3) * math.cos(z * 0.017 + 0.4) * 0.5 + 0.5) * 16
              + (math.sin(x * 0.053) * math.sin(z * 0.047) + 1) * 1.5
  local h = hills * smooth(outside / 70)
  local px, pz = x - pond.x, z - pond.z
  local inPond = smooth(1 - math.sqrt(px * px + pz * pz) / pond.radius)
  return h * (1 - inPond) - pond.depth * inPond
end

local side = cells + 1
local ground = CreateVertices(side * side, 6 * cells * cells, 35)  -- positions, normals, two UV sets
for j = 0, cells do
  for i = 0, cells do
    local v = j * side + i
    local x, z = origin + i * cell, origin + j * cell
    ground:SetPosition(v, x, height(x, z), z)
    local nx = height(x - 1, z) - height(x + 1, z)
    local nz = height(x, z - 1) - height(x, z + 1)
    local length = math.sqrt(nx * nx + 4 + nz * nz)
    ground:SetNormal(v, nx / length, 2 / length, nz / length)
    ground:SetUV(v, x / 6, z / 6, 0)         -- the grass, a repeat every 6 m
    ground:SetUV(v, i / cells, j / cells, 1)  -- the variation, once over the whole ground
  end
end
for j = 0, cells - 1 do
  for i = 0, cells - 1 do
    local v = j * side + i
    local t = 2 * (j * cells + i)
    ground:SetTriangle(t, v, v + side, v + side + 1)
    ground:SetTriangle(t + 1, v, v + side + 1, v + 1)
  end
end

local function insertBody(vertices, material, textures, position)
  local surface = CreateShaderParametersSet()
  for stage, file in pairs(textures) do surface:SetTexture(file, stage, 0) end
  local body = createGeometryBody()
  body:setVertices(vertices)
  body:setShader(GetMetaShader(material))
  body:setShaderParametersSet(surface)
  local geometry = createGeometryNode(1)
  geometry:addBody(body, 10000)
  local node = CreateNode1()
  node:attachGeometry(geometry, -1)
  if position then node:setTransformation(position[1], position[2], position[3], 0, 0, 0, 1) end
  local item = CreateItem()
  item:insertNodesTree(node)
  getSceneManager():insertItem(item)
end

-- "r2.msd": a rigid mesh whose second texture, over the second coordinates, details the first.
insertBody(ground, "r2.msd", { [TEXTURE_DIFFUSE] = "data/scenes/grass.dds",
                               [TEXTURE_DIFFUSE1] = "data/scenes/ground_variation.dds" })
-- The renderer may trust this mesh, drawn opaque where its vertices are, to hide the water under it.
setGroundMesh(ground)

-- ---- The crossroads' two roads, as the minimap shows them: sand strips 3 m wide along x = 32 and
-- z = 32 across the field, a hand's breadth above the grass.
local function road(x0, z0, x1, z1)
  local strip = CreateVertices(4, 6, 19)  -- positions, normals, one UV set
  local corners = { { x0, z0 }, { x1, z0 }, { x1, z1 }, { x0, z1 } }
  for v, at in ipairs(corners) do
    strip:SetPosition(v - 1, at[1], 0.05, at[2])
    strip:SetNormal(v - 1, 0, 1, 0)
    strip:SetUV(v - 1, at[1] / 4, at[2] / 4)  -- the sand, a repeat every 4 m
  end
  strip:SetTriangle(0, 0, 3, 2)
  strip:SetTriangle(1, 0, 2, 1)
  return strip
end
insertBody(road(2, 30.5, 62, 33.5), "rd.msd", { [TEXTURE_DIFFUSE] = "data/scenes/road.dds" })
insertBody(road(30.5, 2, 33.5, 62), "rd.msd", { [TEXTURE_DIFFUSE] = "data/scenes/road.dds" })

-- ---- Crates: a textured model, 1.2 m cubes, each face the whole plank texture.
local function crate(size)
  local h = size / 2
  local faces = {
    { { 0, 0, 1 }, { 1, 0, 0 } }, { { 0, 0, -1 }, { -1, 0, 0 } },
    { { 1, 0, 0 }, { 0, 0, -1 } }, { { -1, 0, 0 }, { 0, 0, 1 } },
    { { 0, 1, 0 }, { 1, 0, 0 } }, { { 0, -1, 0 }, { 1, 0, 0 } },
  }
  local box = CreateVertices(24, 36, 19)  -- positions, normals, one UV set
  for f, face in ipairs(faces) do
    local n, u = face[1], face[2]
    local w = { n[2] * u[3] - n[3] * u[2], n[3] * u[1] - n[1] * u[3], n[1] * u[2] - n[2] * u[1] }
    local corners = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } }
    for c, k in ipairs(corners) do
      local v = 4 * (f - 1) + c - 1
      box:SetPosition(v, (n[1] + u[1] * k[1] + w[1] * k[2]) * h, (n[2] + u[2] * k[1] + w[2] * k[2]) * h + h,
                      (n[3] + u[3] * k[1] + w[3] * k[2]) * h)
      box:SetNormal(v, n[1], n[2], n[3])
      box:SetUV(v, (k[1] + 1) / 2, (1 - k[2]) / 2)
    end
    local v = 4 * (f - 1)
    box:SetTriangle(2 * (f - 1), v, v + 2, v + 1)
    box:SetTriangle(2 * (f - 1) + 1, v, v + 3, v + 2)
  end
  return box
end
local box = crate(1.2)
for _, at in ipairs({ { 24, 0, -8 }, { 25.4, 0, -7.6 }, { 24.7, 1.2, -7.8 }, { 26.2, 0, -9.4 } }) do
  insertBody(box, "rd.msd", { [TEXTURE_DIFFUSE] = "data/scenes/crate.dds" }, at)
end

-- ---- The field's height map: level, as the battle's map is. The ground above is a mesh that
-- only draws; the engine finds the ground under the mouse and along its rays in the height map.
setHeightMap("data/scenes/sample_field.hmap", fieldSize, fieldSize)

-- ---- Light, fog, sky and water.
setSunLightDir(-0.45, -0.8, 0.4)
setSunLightDiffuse(0.85, 0.8, 0.72)
setSunLightAmbient(0.36, 0.38, 0.44)
enableFog(true)
setFogParams(120, 700)
setFogColor(0.72, 0.78, 0.86)
setSkyBox(fieldSize / 2, -100, fieldSize / 2, 1400, "data/scenes/sky.dds", 48)

local waterSurface = CreateShaderParametersSet()
waterSurface:SetName("sample_field_water")
-- shader, its parameter set, level, colour (r, g, b), haze alpha, speeds, alpha
setWater("data/shaders/water.fx", "sample_field_water", -0.6, 0.16, 0.32, 0.36, 0.3, 1, 1, 1, 1, 0.7)
