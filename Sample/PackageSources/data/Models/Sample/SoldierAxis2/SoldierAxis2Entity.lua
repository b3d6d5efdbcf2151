-- The sample soldier (SoldierAxis2): one skinned mesh on a skeleton of 12 bones, and its clips.
-- Written by scripts/make_sample_models.py.
local dir = "data/Models/Sample/Soldier/"
LoadBinAnimations(dir .. "Soldier.atr")
local surface = CreateShaderParametersSet()
surface:SetTexture("data/Models/Sample/SoldierAxis2/SoldierAxis2.dds", TEXTURE_DIFFUSE, 0)
local body = createGeometryBody()
body:setVertices(GetVertices(dir .. "Soldier.vrt"))
body:setShader(GetMetaShader("sdm.msd"))
body:setShaderParametersSet(surface)
local skin = createGeometryNode(12)
skin:addBody(body, 10000)
-- Each bone carries the vertices of its number.
local bones = {}
local function bone(index, name, parent, x, y, z)
  local node = CreateNode1()
  node:SetName(name)
  node:setTransformation(x, y, z, 0, 0, 0, 1)
  node:attachGeometry(skin, index)
  node:setAnimationTrack("Soldier_" .. name)
  if parent then bones[parent]:attachChild(node) end
  bones[name] = node
end
bone(0, "root", nil, 0, 0.95, 0)
bone(1, "spine", "root", 0, 0.15, 0)
bone(2, "head", "spine", 0, 0.55, 0)
bone(3, "arm_l_upper", "spine", -0.26, 0.45, 0)
bone(4, "arm_l_lower", "arm_l_upper", 0, -0.3, 0)
bone(5, "arm_r_upper", "spine", 0.26, 0.45, 0)
bone(6, "arm_r_lower", "arm_r_upper", 0, -0.3, 0)
bone(7, "leg_l_upper", "root", -0.11, -0.02, 0)
bone(8, "leg_l_lower", "leg_l_upper", 0, -0.44, 0)
bone(9, "leg_r_upper", "root", 0.11, -0.02, 0)
bone(10, "leg_r_lower", "leg_r_upper", 0, -0.44, 0)
bone(11, "rifle", "arm_r_lower", 0, -0.26, 0.05)
-- The muzzle.
local muzzle = CreateNode1()
muzzle:SetName("fire0")
muzzle:setTransformation(0, 0, 0.8, 0, 0, 0, 1)
bones["rifle"]:attachChild(muzzle)
item = CreateItem()
item:insertNodesTree(bones["root"])
