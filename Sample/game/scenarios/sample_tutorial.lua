-- The sample tutorial, a small one for the tests: the allies (combatant 0) are the tutorial's
-- side, a rifle company at their reinforcement point; the axis (combatant 1), played by the
-- computer, a machine-gun company at theirs that holds its ground.
--
-- The tutorial's steps, which the allies' first run hands to the tutorial:
-- 1. the task to read, with the rifle company's icon; it ends with the panel's Next button;
-- 2. the task to move the company, which it selects; it ends by itself once the player gives a move order (the
--    tutorial HUD reports every move and rotate order to this script before it goes);
-- 3. the last task, which the Next button ends: the panel then hides and the tutorial is won, so
--    that the briefing says it is complete and the tutorial page stamps it.
-- Each step says when it starts, and the script says each order it hears of.

local kAllies = 0
local kAxis = 1

tutorial = tutorial or { moves = 0 }

-- The tutorial HUD's reports, with the order's facing or rotation in degrees.
function TutorialMoveToPointCmd(helper, degrees)
  tutorial.moves = tutorial.moves + 1
  helper:Echo(string.format("sample_tutorial: a move order facing %.3f", degrees))
end

function TutorialRotateCmd(helper, degrees)
  helper:Echo(string.format("sample_tutorial: a rotate order by %.3f", degrees))
end

local function Started(self, helper)
  helper:Echo("sample_tutorial: step " .. self.index .. " starts")
end

-- The move task selects the riflemen for the player (the HUD's own selection, its rings on the
-- field); the player may select them again by a click.
local function SelectRiflemen(self, helper)
  Started(self, helper)
  if tutorial.rifles ~= nil then
    helper.MOB:setSelection({ tutorial.rifles })
    helper:Echo("sample_tutorial: the riflemen selected")
  end
end

local kSteps = {
  { description = "SAMPLE_TUTORIAL_READ", icon = "texture:data\\GUI\\game\\unit_icons\\RifleSquad.dds, mode:none, src-rect:0|0|48|48", Init = Started },
  { description = "SAMPLE_TUTORIAL_MOVE", Init = SelectRiflemen,
    Check = function(self, helper) return tutorial.moves > 0 end },
  { description = "SAMPLE_TUTORIAL_DONE", Init = Started,
    Clear = function(self, helper)
      helper:Echo("sample_tutorial: the last task is done")
      helper.MOB:Win(kAllies)
    end },
}

function LogicMain(combatantId, firstRun)
  local helper = getScriptHelper()
  helper:PreProcess()
  if firstRun == 1 then
    if combatantId == kAllies then
      tutorial.rifles = helper.AI:do_CreateCompany(-1, "RifleSquad", 17, 32, 0)
      helper.MOB:TutorialInit(kSteps)
      helper:Echo("sample_tutorial: " .. #kSteps .. " steps")
    elseif combatantId == kAxis then
      helper.AI:do_CreateCompany(-1, "MachineGuns", 47, 32, 180)
    end
  end
  helper:PostProcess()
end
