-- A screen whose start function makes a control that builds a screen of its own (the test's
-- "Subscreen" provider runs Inner for it).
function Outer(window)
  CreateUI(window, "Subscreen", "Inner")
  InitObject(GetCurrentUI(), { tag = 42 })
end

function Inner(window)
  InitObject(GetCurrentUI(), { tag = 5 })
end

-- Calls with wrong argument lists: each gives no result at all.
function WrongCalls(window)
  counts = {
    select("#", CreateUI(window, "XWin")),
    select("#", CreateUI(window, "XWin", "a", "b")),
    select("#", CreateUI("window", "XWin", "a")),
    select("#", GetCurrentUI(window)),
    select("#", GetUIChildByName(window)),
    select("#", UI_LoadSkin()),
    select("#", IncludeScript()),
    select("#", GetInitObj()),
  }
  missing = GetUIChildByName(window, "Nobody")
  missingCount = select("#", GetUIChildByName(window, "Nobody"))
end

-- Asks for a control whose making closes the screen (the test's "SelfDestruct" provider).
function Boom(window)
  CreateUI(window, "SelfDestruct", "x")
end
