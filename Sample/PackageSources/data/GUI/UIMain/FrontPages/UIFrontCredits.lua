-- The credits page: the running text over the whole page area of the main menu (400 x 408). Its
-- lines come from the credits file; a line begins with the prefix of its style ("#" headings,
-- "*" names) or takes the default style; "_s<N>" leaves N pixels of space.
IncludeScript("data\\GUI\\common\\front_layout.lua")
function InitUI(page)
  FrontInit(page, "XWin", { left = 0, top = 0, width = 400, height = 408 })
  local credits = FrontControl(page, "UIRunningStringCtrl", "Credits_Ctrl", {
    left = 8, top = 8, width = 384, height = 392,
    style_heading = "prefix: #, face:Arial, size:20, weight:700, text_color: 0xE8C850, text_alpha: 255",
    style_name = "prefix: *, face:Arial, size:14, text_color: 0xF0F0F0",
    default_style = "face:Arial, size:12, text_color: 0xB4B4B4",
    text_speed = 40,
    source_file = "data/GUI/UIMain/FrontPages/credits.txt",
  })
end
