-- The sample battle's mission logic. The client runs this file once when the battle is set up,
-- with the globals `scenario` (the scenario's data as tables) and `properties`; each side the
-- computer leads then calls LogicMain(combatant id, first run) on its schedule.
--
-- On its first run each side switches the battle's ambience on and asks for its companies at its reinforcement point, facing the other
-- side's point: infantry, machine guns, vehicles and a gun, in one line or, in the large field,
-- in eight lines side by side (in the huge field, three rows of fourteen lines, one behind the
-- other; in the dense field, six rows of fourteen lines, half as far apart). Then the sides fight without orders, by the battle's victory rule (the start
-- parameters' nVictoryRule; a quick combat starts with VICTORY_ANNIHILATION): the side whose
-- enemy has no company left, or that holds every control point, or either, or both, as the rule
-- asks, has won, and says so once (MOB:Victory), which ends the battle; a player's side that is
-- beaten so says its defeat (MOB:Defeat) instead, when its script sees it first.
-- In the skirmish ("sample_skirmish") the side the computer leads plays its companies through the
-- computer opponent's group actions instead: each guards the zone between the two points (it
-- attacks the nearest enemy in it), and one that takes damage attacks the company that fired;
-- under a rule that counts control points each marches first to a point its side does not hold.

-- Lines of companies side by side, and rows of them, per scenario.
local kLines = { sample_field = 1, sample_field_large = 8, sample_field_huge = 14, sample_field_dense = 14 }
local kRows = { sample_field_huge = 3, sample_field_dense = 6 }
-- Metres between two lines, and between two rows (per scenario where it differs).
local kLineSpacing = 7
local kRowSpacings = { sample_field_dense = 7 }
local kRowSpacing = 14
-- Each race's line: prototype, metres toward the enemy, metres across (to the left).
local kLine = {
  usa = { { "RifleSquad", 0, 0 }, { "Vickers", 0, 3 }, { "Tanks", -7, 0 }, { "AtGun", -10, 3 } },
  ger = { { "Grenadiers", 0, 0 }, { "MachineGuns", 0, 3 }, { "Panzers", -7, 0 }, { "FieldGun", -10, 3 } },
}

-- The reinforcement point of the combatant, and another side's point it faces.
local function Points(combatantId)
  local own, other
  for _, point in pairs(scenario.combat.reinforcement.points) do
    if point.combatant == combatantId then own = point else other = other or point end
  end
  return own, other
end

-- In the small field each side calls for support once, its aircraft coming in from its own side:
-- the allies an air strike of two aircraft on the axis' point, the axis a drop of grenadiers ten
-- metres before its own point, both due in eight seconds.
local kSupport = { usa = { "AirStrike", "AlliedPlanes" }, ger = { "Parashute", "Grenadiers" } }

local function CallSupport(helper, combatantId)
  if helper:getScenarioName() ~= "sample_field" then return end
  local own, other = Points(combatantId)
  local support = kSupport[helper:getCombatantRace()]
  if own == nil or other == nil or support == nil then return end
  local dx, dy = other.x - own.x, other.y - own.y
  local length = math.sqrt(dx * dx + dy * dy)
  helper.MOB:setCombatantAviationDirectionAndReloadTime(combatantId, math.floor(math.deg(math.atan2(dy, dx)) + 0.5), 0)
  if support[1] == "AirStrike" then
    helper.AI:do_AirStrike(support[2], other.x, other.y, 2, -1, 8)
  else
    helper.AI:do_Parashute(support[2], own.x + dx / length * 10, own.y + dy / length * 10,
      math.deg(math.atan2(dy, dx)), -1, 8)
  end
end

local function PlaceCompanies(helper, combatantId)
  local own, other = Points(combatantId)
  local line = kLine[helper:getCombatantRace()]
  if own == nil or other == nil or line == nil then
    helper:Echo("LogicMain: no place or line for combatant " .. combatantId)
    return
  end
  local dx, dy = other.x - own.x, other.y - own.y
  local length = math.sqrt(dx * dx + dy * dy)
  local fx, fy = dx / length, dy / length -- toward the enemy
  local lx, ly = -fy, fx                  -- to the left
  local heading = math.deg(math.atan2(dy, dx))
  local lines = kLines[helper:getScenarioName()] or 1
  local rows = kRows[helper:getScenarioName()] or 1
  local rowSpacing = kRowSpacings[helper:getScenarioName()] or kRowSpacing
  for row = 1, rows do
    local back = (row - 1) * rowSpacing
    for k = 1, lines do
      local across = (k - (lines + 1) / 2) * kLineSpacing
      for _, company in ipairs(line) do
        local ahead, left = company[2] - back, company[3] + across
        helper.AI:do_CreateCompany(-1, company[1], own.x + fx * ahead + lx * left, own.y + fy * ahead + ly * left,
          heading)
      end
    end
  end
end

-- Globals, so that saved games keep them: the outcome is declared once, and only against a side
-- that had companies (they arrive a little after the first run asks for them).
sampleOutcomeDeclared = sampleOutcomeDeclared or false
sampleSidesSeen = sampleSidesSeen or {}

-- The battle's victory rules. Annihilation: the enemy has no company left. Control points: the
-- side holds every control point of the field, or the enemy has no company left and holds none
-- (nobody is left to contest them). Capture or annihilation: either of the two. Capture and
-- annihilation: the enemy has no company left and holds no point (a point it kept must be taken
-- first). A field without control points is never held. Vehicles take no points, so a battle whose
-- last companies are tanks still ends.
local function HoldsEveryPoint(ai, combatantId)
  local points = properties ~= nil and properties.controlpoints or nil
  if points == nil then return false end
  local any = false
  for _, point in pairs(points) do
    local id = tonumber(point.id)
    if id ~= nil then
      if ai:getControlPointOwner(id) ~= combatantId then return false end
      any = true
    end
  end
  return any
end

-- The first control point (by id) the side does not hold, as { id, x, y }; nil when it holds all.
local function PointToTake(ai, combatantId)
  local points = properties ~= nil and properties.controlpoints or nil
  if points == nil then return nil end
  local found
  for _, point in pairs(points) do
    local id = tonumber(point.id)
    if id ~= nil and ai:getControlPointOwner(id) ~= combatantId and (found == nil or id < found.id) then
      found = { id = id, x = tonumber(point.x), y = tonumber(point.y) }
    end
  end
  return found
end

-- Whether the winner has beaten the loser by the battle's rule, and how: the loser has no company
-- left (after it was seen with some), the winner holds every control point.
local function Beaten(helper, winner, loser)
  local rule = helper:getScenarioInfo().nVictoryRule
  local key = "side" .. loser
  local annihilated = false
  if #helper.AI:getCombatantCompanies(loser) > 0 then
    sampleSidesSeen[key] = true
  else
    annihilated = sampleSidesSeen[key] == true
  end
  local held = HoldsEveryPoint(helper.AI, winner)
  local cleared = annihilated
  if cleared then
    for _, point in pairs(properties ~= nil and properties.controlpoints or {}) do
      if helper.AI:getControlPointOwner(tonumber(point.id) or -1) == loser then cleared = false end
    end
  end
  local won
  if rule == VICTORY_CONTROLPOINTS then
    won = held or cleared
  elseif rule == VICTORY_CAPTURE_OR_ANNIHILATION then
    won = held or annihilated
  elseif rule == VICTORY_CAPTURE_AND_ANNIHILATION then
    won = cleared
  else
    won = annihilated
  end
  return won, annihilated, held
end

-- A side declares its victory once it has beaten the other. A player's side also declares its own
-- defeat: over the network each client runs its own side's script and the server takes an outcome
-- only from the host, so a beaten host must say it, or a battle its guest won would never end.
local function CheckOutcome(helper, combatantId)
  if sampleOutcomeDeclared then return end
  local _, other = Points(combatantId)
  if other == nil then return end
  local winner, loser = combatantId, other.combatant
  local won, annihilated, held = Beaten(helper, winner, loser)
  if not won and helper:getCombatantType() ~= "ai" then
    winner, loser = other.combatant, combatantId
    won, annihilated, held = Beaten(helper, winner, loser)
  end
  if not won then return end
  sampleOutcomeDeclared = true
  if annihilated then
    helper:Echo("LogicMain: side " .. loser .. " has no company left; side " .. winner .. " has won")
  end
  if held then helper:Echo("LogicMain: side " .. winner .. " holds every control point; side " .. winner ..
    " has won") end
  if winner == combatantId then helper.MOB:Victory(0) else helper.MOB:Defeat(0) end
end

-- The skirmish's computer side: the zone it guards (the field between the points, made on its
-- first step), the companies hooked for damage and who last fired at each; globals, so that saved
-- games keep them.
sampleSkirmish = sampleSkirmish or {}

-- A damage hook of the skirmish's computer side: the damaged company notes who fired.
function SampleSkirmishDamaged(company, event)
  if event.attacker ~= nil and event.attacker >= 0 then sampleSkirmish.attacker[company] = event.attacker end
end

local function PlaySkirmish(helper, combatantId)
  if helper:getScenarioName() ~= "sample_skirmish" or helper:getCombatantType() ~= "ai" then return end
  local ai, data, side = helper.AI, helper.DATA, sampleSkirmish
  if side.zone == nil then
    local own, other = Points(combatantId)
    if own == nil or other == nil then return end
    side.zone = data:CreateZone()
    for _, corner in ipairs({ { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } }) do
      data:AddPointToZone(side.zone, (own.x + other.x) / 2 + corner[1] * 24, (own.y + other.y) / 2 + corner[2] * 14)
    end
    data:FinalizeZones()
    side.hooked, side.attacker, side.bound = {}, {}, {}
  end
  local rule = helper:getScenarioInfo().nVictoryRule
  local capture = rule == VICTORY_CONTROLPOINTS or rule == VICTORY_CAPTURE_OR_ANNIHILATION or
    rule == VICTORY_CAPTURE_AND_ANNIHILATION
  for _, company in ipairs(ai:getCombatantCompanies(combatantId)) do
    if not side.hooked[company] then
      data:HookEvent(company, 0, "SampleSkirmishDamaged")
      side.hooked[company] = true
    end
    local attacker = side.attacker[company]
    if attacker ~= nil and ai:isCompany(attacker) then
      ai:do_Attack({ company }, { attacker }, false, false)
      side.bound[company] = nil
    else
      side.attacker[company] = nil
      local point = capture and PointToTake(ai, combatantId) or nil
      if point == nil then
        ai:do_GuardZone({ company }, side.zone)
        side.bound[company] = nil
      elseif side.bound[company] ~= point.id then
        -- Sent once: an order given again every step would start the march again.
        ai:do_Move({ company }, point.x, point.y, 0, false)
        side.bound[company] = point.id
      end
    end
  end
end

function LogicMain(combatantId, firstRun)
  local helper = getScriptHelper()
  helper:PreProcess()
  if firstRun == 1 then
    -- The battlefield's ambience from the start: the ground's sounds and the cannonade (the
    -- sample's wind); the second side's call finds it on already.
    helper.MOB:EnableAmbient_Terrain_Cannonade(true, true)
    PlaceCompanies(helper, combatantId)
    CallSupport(helper, combatantId)
  else
    CheckOutcome(helper, combatantId)
    if not sampleOutcomeDeclared then PlaySkirmish(helper, combatantId) end
  end
  helper:PostProcess()
end
