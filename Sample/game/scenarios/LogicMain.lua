-- The sample battle's mission logic. The client runs this file once when the battle is set up,
-- with the globals `scenario` (the scenario's data as tables) and `properties`; each side the
-- computer leads then calls LogicMain(combatant id, first run) on its schedule. The sample has no
-- objectives: the sides only fight.
function LogicMain(combatantId, firstRun)
end
