-- The battle's root: over the whole screen, with the combatant HUDs (which the battle adds as its
-- first children, so these controls are drawn over them). "btnMain" switches between the players' HUDs (a
-- developer's control, shown only with dev_gui); "black_cover" darkens the whole screen (hidden
-- until a scene asks for it); "connection_state" tells a multiplayer battle that no time
-- adjustment came from the server for a while.
local white = "texture:data\\GUI\\white.dds"
local frame = "texture:data\\GUI\\common\\hint.dds, src-rect:0|0|32|32, mode:border, border:6"

function InitUI(root)
  InitObject(root, { child_align = "client", transparent = 1 })
  local switch = CreateUI(root, "TextButton", "btnMain")
  InitObject(switch, {
    child_align = "left_top", margin_left = 8, margin_top = 8, width = 110, height = 26,
    text = "Switch Plr.", text_align = "center", text_valign = "middle", visible = 0,
  })
  local cover = CreateUI(root, "Sprite", "black_cover")
  InitObject(cover, { child_align = "client", sprite = white, color = "0x000000", visible = 0 })
  local connection = CreateUI(root, "Sprite", "connection_state")
  InitObject(connection, {
    child_align = "right_top", margin_right = 8, margin_top = 8, width = 180, height = 30,
    sprite = frame, visible = 0, transparent = 1,
  })
  local label = CreateUI(connection, "Label", "lbConnection")
  InitObject(label, { child_align = "client", text = "Waiting for the server", text_align = "center",
                      text_valign = "middle" })
end
