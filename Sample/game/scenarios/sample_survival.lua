-- The sample survival battle: the allies (combatant 0, the player) hold a rifle company at their
-- reinforcement point; the axis (combatant 1, led by the computer when the survival page starts
-- the battle) brings a machine-gun company and two tanks to its point and sends them all at the
-- allies' companies. The survival clock shows from the start; once the allies have no company
-- left (after they had one), the axis' script ends the survival game, and the end screens show
-- the time held out against the best time of the scenario and difficulty.

local kAllies = 0
local kAxis = 1

-- Globals, so that saved games keep them.
sampleSurvival = sampleSurvival or { alliesSeen = false, ended = false }

local function Attack(helper)
  local ai = helper.AI
  local targets = ai:getCombatantCompanies(kAllies)
  if #targets > 0 then
    sampleSurvival.alliesSeen = true
    -- Sent once per target: an order given again every step would start the attack again.
    if sampleSurvival.target ~= targets[1] then
      sampleSurvival.target = targets[1]
      ai:do_Attack(ai:getCombatantCompanies(kAxis), { targets[1] }, false, false)
    end
  elseif sampleSurvival.alliesSeen and not sampleSurvival.ended then
    sampleSurvival.ended = true
    helper:Echo("sample_survival: the allies have no company left")
    helper.MOB:StopSurvivalGame()
  end
end

function LogicMain(combatantId, firstRun)
  local helper = getScriptHelper()
  helper:PreProcess()
  if firstRun == 1 then
    if combatantId == kAllies then
      helper.AI:do_CreateCompany(-1, "RifleSquad", 17, 32, 0)
      helper.MOB:ShowSurvivalClock(true)
    elseif combatantId == kAxis then
      helper.AI:do_CreateCompany(-1, "MachineGuns", 40, 32, 180)
      helper.AI:do_CreateCompany(-1, "Panzers", 44, 30, 180)
    end
  elseif combatantId == kAxis then
    Attack(helper)
  end
  helper:PostProcess()
end
