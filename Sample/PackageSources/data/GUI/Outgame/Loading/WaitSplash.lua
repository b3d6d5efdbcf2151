-- The loading screen: the operation's picture over the whole screen, its caption at the top, the
-- side's flag at the top right, the progress gauge and the prompt near the bottom, and a plain
-- panel for developers (shown instead of the picture when "dev_gui" is set) with the status log
-- in its lower left corner: the status lines are the log's words, not the player's. The screen
-- formats "screen_art_specifier" with the picture's file. The screen covers the back buffer
-- ("screen"): the main window itself has no rectangle to fill as a client.
local dir = "data\\GUI\\common\\"

function NiceSplash(screen)
  InitObject(screen, { child_align = "screen", screen_art_specifier = "texture:%s, mode:stretch" })
  local splash = CreateUI(screen, "Panel", "wait_splash")
  InitObject(splash, {
    child_align = "client", visible = 0,
    sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  local presentation = CreateUI(screen, "XWin", "presentation_gui")
  InitObject(presentation, { child_align = "client", visible = 0 })
  local art = CreateUI(presentation, "Sprite", "sptScreenArt")
  InitObject(art, { child_align = "client", sprite = "texture:data\\GUI\\white.dds, mode:stretch" })
  local caption = CreateUI(screen, "Label", "txtPageCaption")
  InitObject(caption, { left = 40, top = 24, width = 1200, height = 40, text = "" })
  local races = CreateUI(screen, "XWin", "races_place")
  InitObject(races, { left = 1120, top = 20, width = 140, height = 140, visible = 0 })
  for _, race in ipairs({ "usa", "ger" }) do
    local side = CreateUI(races, "Sprite", "sptRace_" .. race)
    InitObject(side, {
      left = 20, top = 40, width = 120, height = 80, visible = 0,
      sprite = "texture:data\\GUI\\UIMain\\FrontPages\\flag_" .. race .. ".dds, mode:stretch",
    })
  end
  local gauge = CreateUI(screen, "Gauge", "progress_gauge")
  InitObject(gauge, {
    left = 240, top = 730, width = 800, height = 14, value_min = 0, value_max = 40, value = 0,
    sprite_back = "texture:" .. dir .. "scrollbar.dds, src-rect:0|0|16|16, mode:border, border:3",
    sprite_gauge = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:stretch",
  })
  local prompt = CreateUI(screen, "Label", "txtPromptMessage")
  InitObject(prompt, { left = 240, top = 690, width = 800, height = 30, text = "", text_align = "center", visible = 0 })
  local log = CreateUI(splash, "Label", "log")
  InitObject(log, { left = 20, top = 600, width = 600, height = 80, text = "" })
end
