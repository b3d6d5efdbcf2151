-- The sample mission, each side played by the computer or a person. Each side runs this file
-- before its first turn; it replaces LogicMain for the battle.
--
-- The allies (combatant 0) lead the mission: they open both objectives, mark the crossroads and
-- send their rifle company there (should it be lost while the house is held, the company in the
-- house takes its place). When the crossroads are theirs, objective 1 is complete, and a
-- tank company comes in at a new reinforcement point and moves up; holding the crossroads also
-- makes the tanks buyable (a player buys more at a reinforcement point). Objective 2 ends with its
-- timer: whoever holds the crossroads then decides the rating and the result.
-- Beside that, trucks carry a second rifle company to a point west of the house north of the axis
-- point and let it off; it takes the house and fires from its windows. Once it holds the house, a
-- truck tows an anti-tank gun up behind the riflemen and unhooks it.
-- The axis (combatant 1) places its defenders by its reinforcement point on its first run, by the
-- battle's difficulty (the start parameter "difficulty"). The computer opponent then plays them
-- through its group actions: each defender guards the zone round the axis point and the
-- crossroads (it attacks the nearest ally that comes in), and a defender that takes damage
-- attacks the company that fired (its damage hook). At difficulty 0 and 1 a machine-gun company
-- holds there, which the riflemen beat; at difficulty 2 a whole line with tanks and a field gun,
-- which no allied company survives.
--
-- The mission is won when the allies hold the crossroads at objective 2's timer; it is lost when
-- they do not, or when the allies have no company left.
--
-- The allies' orders above are the computer's while the computer leads the allies (mode "ai").
-- When a person plays them, the opening scene takes the riflemen and the trucks' company from the
-- player, as scenes take units, for the march and the ride that open the mission, and gives them
-- back at 8 s, before the player's HUD shows; the script orders no company of the player's after
-- that (the gun stays hooked to its truck, the tanks stand where they come in), and the mission's
-- steps follow what the player does.
--
-- The allies' first run also plays the opening scene on game time (the battle runs on beneath it):
-- the screen comes out of black, the camera flies the opening path while a company of scene tanks
-- drives it, a red arrow shows the riflemen's way to the crossroads, the crossroads get their
-- objective marker and the field its playable zone. At 9 s the scene stops, its tanks are removed,
-- and the camera glides to the battle view.
--
-- The mission's progress lives in the global table `mission`, so that a saved game resumes it.

local kAllies = 0
local kAxis = 1
local kCrossroads = 1          -- the control point and objective 1's marker
local kCrossroadsX, kCrossroadsY = 32, 32
local kTankPoint = 5           -- the reinforcement point the mission creates
local kTankPointX, kTankPointY = 20, 28
local kObjective2Seconds = 20  -- objective 2's timer, from the capture
local kBuyable = "Tanks"       -- the company the crossroads make buyable
local kTruckStartX, kTruckStartY = 17, 44  -- where the trucks with the second rifle company start
local kUnloadX, kUnloadY = 38, 52          -- where they let it off, west of the house
local kHouseX, kHouseY = 48, 54            -- the fortified house north of the axis point
local kGunStartX, kGunStartY = 8, 26       -- where a truck with the anti-tank gun in tow starts
local kGunX, kGunY = 20, 26                -- where it unhooks the gun, facing east
local kOpeningPath = "data/scenes/sample_opening.trj"  -- the scene's tank path
local kOpeningCameraPath = "data/scenes/sample_opening_camera.trj"  -- above and behind the tanks
local kBattleView = "data/scenes/sample_battle_view.cam"  -- where the camera glides after the scene
local kSceneSeconds = 9        -- the scene's stop
local kSceneHoldSeconds = 8    -- when the scene gives a person's companies back

-- The axis defenders by difficulty: prototype, position, heading (west, toward the allies).
local kDefenders = {
  [0] = { { "MachineGuns", 47, 35, 180 } },
  [1] = { { "MachineGuns", 47, 35, 180 } },
  [2] = {
    { "MachineGuns", 47, 35, 180 }, { "Grenadiers", 47, 31, 180 },
    { "Panzers", 54, 32, 180 }, { "FieldGun", 57, 35, 180 },
  },
}

mission = mission or { step = "start" }

-- Whether the computer leads the script's side.
local function ComputerLeads(helper) return helper:getCombatantType() == "ai" end

-- Whether the script may order the company: always when the computer leads the side; when a person
-- plays it, only while the opening scene holds it (the scene takes it from the player on its first
-- order, until kSceneHoldSeconds).
local function MayOrder(helper, company)
  if ComputerLeads(helper) then return true end
  if mission.held == nil or helper:getTime() >= kSceneHoldSeconds then return false end
  for _, held in ipairs(mission.held) do
    if held == company then return true end
  end
  helper.AI:ControlGroup({ company }, false)
  table.insert(mission.held, company)
  return true
end

-- At kSceneHoldSeconds the scene gives what it holds back to the player: every company of the
-- side, so that the trucks, which stood for the riders when the scene took them, come back too.
local function GiveTheSceneHoldBack(helper)
  if mission.held == nil or helper:getTime() < kSceneHoldSeconds then return end
  if #mission.held > 0 then helper.AI:ControlGroup(helper.AI:getCombatantCompanies(kAllies), true) end
  mission.held = nil
end

local function CompanyOfTag(ai, tag)
  if tag == nil or tag == -1 then return -1 end
  return ai:getCompanyByTag(tag)
end

local steps = {}

-- The opening scene's commands, all queued at once on game time; each runs at its delay.
local function PlayOpeningScene(helper)
  local mob = helper.MOB
  mob:BeginMovie(0)
  mob:ShowMovieBorder(0)
  mob:FadeIn(0, 0)
  mob:FadeOut(0.5, 1.5)
  local camera = mob:CreateTrajectoryCamera()
  InitObject(camera, { dataFileName = kOpeningCameraPath })
  mob:AddTimeCamera(0, camera, kSceneSeconds)
  mob:ShowText(2, "SAMPLE_MISSION_OPENING")
  local tanks = mob:FLCreateCompany("Tanks", 3, kOpeningPath, 0)
  mob:FLMoveCompany(tanks, kOpeningPath, 0)
  local arrow = mob:AddMapArrow(1, {
    positions = { { 17, 32 }, { 24, 32 }, { 29, 32 } },
    tipWidth = 3, tipDepth = 2, tailStartWidth = 1, tailEndWidth = 1.5, time = 1, color = "0xFFE02020",
  })
  mob:RemoveMapArrow(7, arrow)
  mob:ObjectiveAttachMapPoint(1, 2.0, kCrossroadsX, kCrossroadsY, 1)
  mob:setPlayableZone(helper.DATA:CreateZone("sample_playable"), "")
  mob:Stop(kSceneSeconds)
  mob:HideMovieBorder(kSceneSeconds)
  mob:FLDeleteCompany(tanks, kSceneSeconds)
  mob:CameraMoveTime(2, kBattleView)
end

function steps.start(helper)
  local mob, ai = helper.MOB, helper.AI
  PlayOpeningScene(helper)
  -- In a campaign the allies take the upgrades bought for it (elsewhere this adds none).
  ai:AddUpgrade(kAllies, "UserProfile")
  mob:ChangeObjectiveState(1, MOB_STATE_OPENED)
  mob:ChangeObjectiveState(2, MOB_STATE_OPENED)
  mob:ObjectiveAttachControlPoint(1, kCrossroads)
  mission.rifleTag = ai:do_CreateCompany(-1, "RifleSquad", 17, 32, 0)
  mission.houseTag = ai:do_CreateCompanyInTransport(-1, "RifleSquad", kTruckStartX, kTruckStartY, 0)
  mission.house = "ride"
  mission.gun = "wait"
  mission.held = {}
  helper:Echo("sample_mission: objectives opened, the crossroads marked")
  return "riflemen"
end

-- Once the company of the tag exists, it marches to (x, y) as a group order (when the computer
-- leads the side); the step after that, else the same step again.
local function MoveWhenThere(helper, tag, x, y, what, where, step, nextStep)
  local ai = helper.AI
  local company = CompanyOfTag(ai, tag)
  if company == -1 or not ai:isCompany(company) then return step end
  if not MayOrder(helper, company) then return nextStep end
  ai:do_Move({ company }, x, y, 0, false)
  helper:Echo("sample_mission: the " .. what .. " company " .. company .. " moves " .. where)
  return nextStep
end

function steps.riflemen(helper)
  return MoveWhenThere(helper, mission.rifleTag, kCrossroadsX, kCrossroadsY, "rifle", "to the crossroads", "riflemen",
    "capture")
end

-- The rifle company lost before the crossroads are taken, while the second rifle company holds the
-- house (the battle goes the allies' way, only later than planned, as a skipped opening scene or a
-- slow machine shifts it): that company leaves the house and takes the crossroads in its place.
local function SendTheHouseForTheCrossroads(helper)
  local ai = helper.AI
  if not ComputerLeads(helper) then return end
  if mission.relief == nil then
    if mission.house ~= "held" then return end
    local rifles = CompanyOfTag(ai, mission.rifleTag)
    if rifles ~= -1 and ai:isCompany(rifles) then return end
    local company = CompanyOfTag(ai, mission.houseTag)
    if company == -1 or not ai:isCompany(company) then return end
    ai:do_LeaveFortification({ company }, kCrossroadsX, kCrossroadsY)
    helper:Echo("sample_mission: the rifle company is lost at " .. helper:getTime() .. " s; the company " .. company ..
      " leaves the house for the crossroads")
    mission.relief = "leave"
  elseif mission.relief == "leave" then
    local company = CompanyOfTag(ai, mission.houseTag)
    if company == -1 or not ai:isCompany(company) then mission.relief = "gone" return end
    if ai:isInFortification(company) then return end
    ai:do_Move({ company }, kCrossroadsX, kCrossroadsY, 0, false)
    mission.relief = "sent"
  end
end

function steps.capture(helper)
  local mob, ai = helper.MOB, helper.AI
  if ai:getControlPointOwner(kCrossroads) ~= kAllies then
    SendTheHouseForTheCrossroads(helper)
    return "capture"
  end
  mob:ChangeObjectiveState(1, MOB_STATE_COMPLETED)
  mob:ShowAlert(kAllies, SE_ALERT_GOOD, "SAMPLE_MISSION_CROSSROADS_TAKEN")
  helper:Echo("sample_mission: the crossroads are taken at " .. helper:getTime() .. " s")
  mob:CreateReinforcementPoint(kAllies, kTankPoint, kTankPointX, kTankPointY)
  mission.tankTag = ai:do_CreateCompany(-1, "Tanks", kTankPointX, kTankPointY, 0)
  mob:setTimer(2, kObjective2Seconds, "SampleMissionObjective2")
  return "tanks"
end

function steps.tanks(helper)
  return MoveWhenThere(helper, mission.tankTag, kCrossroadsX - 3, kCrossroadsY - 3, "tank", "up", "tanks", "hold")
end

function steps.hold() return "hold" end
function steps.over() return "over" end

-- The second rifle company rides the trucks to a point west of the house, gets off there and
-- takes the house; from its windows it fires on the axis by their point. Its own steps run beside
-- the mission's.
local houseSteps = {}

-- Once the company of the tag rides its transport, the transport drives it to (x, y) and lets it
-- off there (when the computer leads the side); said as before .. company .. after. Whether it was
-- sent, or left to the player.
local function RideTo(helper, tag, x, y, before, after)
  local ai = helper.AI
  local company = CompanyOfTag(ai, tag)
  if company == -1 or not ai:isCompany(company) or not ai:isInTransport(company) then return false end
  if not MayOrder(helper, company) then return true end
  ai:do_UnloadTransport({ company }, x, y, 0)
  helper:Echo("sample_mission: " .. before .. company .. after)
  return true
end

function houseSteps.ride(helper)
  if not RideTo(helper, mission.houseTag, kUnloadX, kUnloadY, "the trucks carry the rifle company ",
    " toward the house") then return "ride" end
  return "unload"
end

function houseSteps.unload(helper)
  local ai = helper.AI
  local company = CompanyOfTag(ai, mission.houseTag)
  if company == -1 or not ai:isCompany(company) then return "gone" end
  if not ai:isOutOfTransport(company) then return "unload" end
  if not MayOrder(helper, company) then return "occupy" end
  local house = ai:getNearestFortification(kHouseX, kHouseY)
  ai:do_OccupyFortification({ company }, house, false)
  helper:Echo("sample_mission: the rifle company " .. company .. " got off at " .. helper:getTime() ..
    " s and makes for the house " .. house)
  return "occupy"
end

function houseSteps.occupy(helper)
  local ai = helper.AI
  local company = CompanyOfTag(ai, mission.houseTag)
  if company == -1 or not ai:isCompany(company) then return "gone" end
  if not ai:isInFortification(company) then return "occupy" end
  helper:Echo("sample_mission: the rifle company " .. company .. " holds the house at " .. helper:getTime() .. " s")
  return "held"
end

function houseSteps.held() return "held" end
function houseSteps.gone() return "gone" end

-- Once the house is held, a truck tows the anti-tank gun up behind the riflemen and unhooks it
-- there; the gun fires at what comes in its sector.
local gunSteps = {}

function gunSteps.wait(helper)
  if mission.house ~= "held" then return "wait" end
  mission.gunTag = helper.AI:do_CreateCompanyInTransport(-1, "AtGun", kGunStartX, kGunStartY, 0)
  return "ride"
end

function gunSteps.ride(helper)
  if not RideTo(helper, mission.gunTag, kGunX, kGunY, "a truck tows the gun ", " to its place") then return "ride" end
  return "unhook"
end

function gunSteps.unhook(helper)
  local ai = helper.AI
  local company = CompanyOfTag(ai, mission.gunTag)
  if company == -1 or not ai:isCompany(company) then return "gone" end
  if not ai:isOutOfTransport(company) then return "unhook" end
  helper:Echo("sample_mission: the gun " .. company .. " is unhooked at " .. helper:getTime() .. " s")
  return "placed"
end

function gunSteps.placed() return "placed" end
gunSteps.gone = houseSteps.gone

local function Defeat(helper, why)
  local mob = helper.MOB
  mob:ChangeObjectiveState(2, MOB_STATE_FAIL)
  mob:setMissionRating(SMR_MEDIOCRE)
  helper:Echo("sample_mission: defeat (" .. why .. "), rating " .. SMR_MEDIOCRE)
  mob:Lose(kAllies)
  mission.step = "over"
end

-- A click on an objective in the player's objectives panel.
function SampleMissionAboutObjective1(helper)
  helper:Echo("sample_mission: objective 1 - take the crossroads and hold them")
end

function SampleMissionAboutObjective2(helper)
  helper:Echo("sample_mission: objective 2 - keep the tanks until the timer runs out")
end

-- Objective 2's timer: who holds the crossroads decides.
function SampleMissionObjective2(helper)
  if mission.step == "over" then return end
  local mob, ai = helper.MOB, helper.AI
  local held = ai:getControlPointOwner(kCrossroads) == kAllies
  helper:Echo("sample_mission: objective 2's timer at " .. helper:getTime() .. " s, crossroads held: " ..
    tostring(held))
  if held then
    mob:ChangeObjectiveState(2, MOB_STATE_COMPLETED)
    mob:setMissionRating(SMR_EXCELLENT)
    mob:GiveMedal("MEDAL_SAMPLE_CROSSROADS")
    helper:Echo("sample_mission: victory, rating " .. SMR_EXCELLENT)
    mob:Win(kAllies)
    mission.step = "over"
  else
    Defeat(helper, "the crossroads are not held")
  end
end

-- The zone the axis defenders guard: from the crossroads to beyond their point.
local kGuardZone = { { 28, 24 }, { 62, 24 }, { 62, 44 }, { 28, 44 } }

local function PlaceDefenders(helper)
  local defenders = kDefenders[helper:getScenarioInfo().nDifficulty] or kDefenders[1]
  mission.axis = { tags = {}, hooked = {}, attacker = {} }
  for _, company in ipairs(defenders) do
    table.insert(mission.axis.tags, helper.AI:do_CreateCompany(-1, company[1], company[2], company[3], company[4]))
  end
  local data = helper.DATA
  local zone = data:CreateZone()
  for _, point in ipairs(kGuardZone) do data:AddPointToZone(zone, point[1], point[2]) end
  data:FinalizeZones()
  mission.axis.zone = zone
  helper:Echo("sample_mission: the axis places " .. #defenders .. " companies")
end

-- A defender's damage hook: it notes who fired, for its next step.
function SampleMissionAxisDamaged(company, event)
  if mission.axis and event.attacker ~= nil and event.attacker >= 0 then
    mission.axis.attacker[company] = event.attacker
  end
end

-- Each axis step: a defender that was fired at attacks the company that fired, while it lives;
-- every other defender guards the zone.
local function PlayAxis(helper)
  local ai, axis = helper.AI, mission.axis
  if axis == nil then return end
  for _, tag in ipairs(axis.tags) do
    local company = CompanyOfTag(ai, tag)
    if company ~= -1 and ai:isCompany(company) then
      if not axis.hooked[company] then
        helper.DATA:HookEvent(company, 0, "SampleMissionAxisDamaged")
        axis.hooked[company] = true
      end
      local attacker = axis.attacker[company]
      if attacker ~= nil and ai:isCompany(attacker) then
        ai:do_Attack({ company }, { attacker }, false, false)
      else
        axis.attacker[company] = nil
        ai:do_GuardZone({ company }, axis.zone)
      end
    end
  end
end

-- Once the rifle company has come, a side with no company left has lost.
local function AlliesAnnihilated(helper)
  if mission.step == "start" or mission.step == "riflemen" or mission.step == "over" then return false end
  return #helper.AI:getCombatantCompanies(kAllies) == 0
end

-- The tanks are buyable while the allies hold the crossroads and have the money; said each time it
-- becomes true.
local function WatchBuyable(helper)
  local buyable = helper.MOB:isEnableReinforcement(kAllies, kBuyable)
  if buyable and not mission.buyable then
    helper:Echo("sample_mission: " .. kBuyable .. " became buyable at " .. helper:getTime() .. " s")
  end
  mission.buyable = buyable
end

function LogicMain(combatantId, firstRun)
  local helper = getScriptHelper()
  helper:PreProcess()
  if combatantId == kAllies then
    if AlliesAnnihilated(helper) then
      Defeat(helper, "the allies have no company left")
    else
      local step = steps[mission.step] or steps.over
      mission.step = step(helper)
      if mission.house and mission.step ~= "over" then
        mission.house = (houseSteps[mission.house] or houseSteps.gone)(helper)
      end
      if mission.gun and mission.step ~= "over" then
        mission.gun = (gunSteps[mission.gun] or gunSteps.gone)(helper)
      end
    end
    if mission.step ~= "over" then WatchBuyable(helper) end
    GiveTheSceneHoldBack(helper)
  elseif combatantId == kAxis then
    if firstRun == 1 then PlaceDefenders(helper) elseif mission.step ~= "over" then PlayAxis(helper) end
  end
  helper:PostProcess()
end
