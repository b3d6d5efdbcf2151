-- The campaign screen between two missions, over the whole main menu, its pages on the front
-- end's grid (common/front_layout.lua: 640 x 480, centred). The
-- mission page shows the campaign's name and the mission's number, its briefing caption, text and
-- picture ("<recource_dir>/<scenario>.dds", else "<recource_dir>/<unknown_mission_sprite>"), the
-- difficulty list and the start button in "pnlGameControlsPlace", and the buttons to the
-- statistics, upgrades and achievements pages, each with its back button, and the button back to
-- the main menu. "upgradeFlashButton"
-- pulses over the upgrades button when an upgrade is affordable. The race's background
-- "sprRaceBackground_<campaign>" is shown for the current campaign.
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6"

local control = FrontControl

local function button(parent, name, left, top, width, text)
  return control(parent, "TextButton", name, {
    left = left, top = top, width = width, height = 28, text = text, text_align = "center", text_valign = "middle",
  })
end

-- A sub-page: its frame, title and back button.
local function subPage(screen, name, title, back)
  local page = control(FrontGrid(screen, name .. "_grid"), "Panel", name, {
    left = 0, top = 0, width = 640, height = 480, sprite = frame, visible = 0,
  })
  control(page, "Label", name .. "_title", { left = 24, top = 20, text = title })
  button(page, back, 24, 436, 120, "Back")
  return page
end

-- The upgrades page: a level of an upgrade (its picture, text, price button and bought mark,
-- 56 wide), the level panel of an upgrade (three levels across 200), an upgrade's icon in a group
-- row (its next price beside it, its chevrons at "chevronLeftTop") and a group's block (title and
-- rows of four upgrades).
-- The storage places its items at its own top: their parts begin below its title.
function InitLevelItem(item)
  FrontInit(item, "XWin", { width = 56, height = 144 })
  control(item, "Sprite", "spLevel", { left = 4, top = 24, width = 48, height = 48 })
  control(item, "Label", "lbDescription", { left = 0, top = 76, width = 56, height = 36, layout = "fixed" })
  button(item, "btnBuy", 0, 114, 56, "")
  control(item, "Sprite", "boughtSprite", {
    left = 0, top = 114, width = 56, height = 28, visible = 0,
    sprite = "texture:data/GUI/white.dds, src-rect:0|0|16|16, color:0xFF3C8C3C",
  })
end
function InitLevelStorage(storage)
  FrontInit(storage, "XWin", {
    left = 0, top = 0, width = 200, height = 150,
    title_color_enable = 0xFFFFE080, txt_color_enable = 0xFFFFFFFF, txt_color_disable = 0xFF808080,
    sprite_width = 96, sprite_height = 48,
  })
  control(storage, "Label", "lbTitle", { left = 0, top = 0, width = 200, height = 20 })
end
function UIUpgradeSprite(sprite)
  FrontInit(sprite, "XWin", {
    width = 64, height = 64, icons_in_texture = 4, icon_width = 192, icon_height = 48, icon_left = 8,
    chevron_sprite = "texture:data/GUI/Outgame/Campaign/upgrades/chevrons.dds, src-rect:0|0|64|48",
    chevrons_in_texture = 4, chevron_levels = 3,
    text_color_enable = 0xFFFFFFFF, text_color_disable = 0xFF808080,
    level_texture_dir = "data/GUI/Outgame/Campaign/upgrades", briefing_texture_dir = "data/GUI/Outgame/Campaign/upgrades/briefing",
    briefing_texture_rect = "src-rect:0|0|24|24",
  })
  control(sprite, "XWin", "chevronLeftTop", { left = 48, top = 0, width = 16, height = 16 })
  control(sprite, "Label", "lbNextPrice", { left = 0, top = 50, width = 64, height = 14 })
end
function CreateUpgradeLeftBlock(block)
  FrontInit(block, "XWin", { width = 300, height = 150 })
  control(block, "TextButton", "blockTitle", { left = 0, top = 0, width = 300, height = 20 })
  control(block, "Container", "row_0", { left = 0, top = 24, width = 300, height = 64, direction = "right", space_x = 8 })
  control(block, "Container", "row_1", { left = 0, top = 88, width = 300, height = 64, direction = "right", space_x = 8 })
end

-- A won medal in the achievements panel: its three looks (normal, highlighted, selected), sized
-- and textured by the screen from the medal's data.
function UIMedalSprite(sprite)
  InitObject(sprite, { change_delay = 0.25 })
  control(sprite, "Sprite", "spMedalSpriteNormal", { left = 0, top = 0 })
  control(sprite, "Sprite", "spMedalSpriteHighlited", { left = 0, top = 0, visible = 0 })
  control(sprite, "Sprite", "spMedalSpriteselected", { left = 0, top = 0, visible = 0 })
end

function InitUI(screen)
  InitObject(screen, {
    child_align = "client", medal_distance_x = math.floor(8 * FRONT_SCALE + 0.5),
    recource_dir = "data/GUI/Outgame/Campaign/missions", unknown_mission_sprite = "unknown_mission.dds",
  })
  control(screen, "Sprite", "sprRaceBackground_usa", {
    child_align = "client", visible = 0,
    sprite = "texture:data/GUI/white.dds, src-rect:0|0|16|16, color:0xFF202830",
  })
  local mission = control(FrontGrid(screen, "MissionPage_grid"), "Panel", "MissionPage_back", {
    left = 0, top = 0, width = 640, height = 480,
  })
  local names = control(mission, "XWin", "CampaignAndMission", { left = 24, top = 16, width = 592, height = 24 })
  control(names, "Label", "lbCampingName", { left = 0, top = 0, width = 300, height = 20 })
  control(names, "Label", "lbMissionNumber", { left = 320, top = 0, width = 272, height = 20, text = "Mission 1" })
  control(mission, "Sprite", "sprMissionPicture", { left = 24, top = 56, width = 128, height = 96 })
  control(mission, "Label", "txtBriefingCaption", { left = 168, top = 56, width = 448, height = 20 })
  control(mission, "Label", "txtBriefingDescription", { left = 168, top = 84, width = 448, height = 68, layout = "fixed" })
  control(mission, "XWin", "wndUpgradesPlace", { left = 24, top = 168, width = 280, height = 120 })
  -- The mission page's medals: the tag is the percentage of the large size for a medal without
  -- mission sizes.
  control(mission, "XWin", "wndAchievmentsPlace", { left = 336, top = 168, width = 280, height = 120, tag = 25 })
  button(mission, "btnStatistics", 24, 300, 120, "Statistics")
  local upgrades = button(mission, "btnUpgrades", 156, 300, 120, "Upgrades")
  control(upgrades, "UIFlashButton", "upgradeFlashButton", {
    left = 0, top = 0, width = 120, height = 28, visible = 0, flash_time = 0.3, color = 0xFFFFE080,
    sprite = "texture:data/GUI/white.dds, src-rect:0|0|16|16",
  })
  button(mission, "btnAchievments", 288, 300, 120, "Medals")
  -- Back to the main menu, on every entry (the closing one has no start button).
  button(mission, "btnMainMenu", 496, 300, 120, "Menu")
  local controls = control(mission, "XWin", "pnlGameControlsPlace", { left = 24, top = 400, width = 592, height = 56 })
  control(controls, "Label", "lbDifficulty", { left = 0, top = 18, text = "Difficulty" })
  control(controls, "ComboBox", "cbDifficultyLevel", { left = 88, top = 14, width = 150, height = 20 })
  button(controls, "btnStartCombat", 452, 14, 140, "Start")

  subPage(screen, "StatisticsPage_back", "Statistics", "btnStatisticsBack")
  local upgradesPage = subPage(screen, "UpgradesPage_back", "Upgrades", "btnUpgradesBack")
  local money = control(upgradesPage, "XWin", "moneyTextContainer", { left = 400, top = 20, width = 216, height = 20 })
  control(money, "Label", "lbTotalPoints", { left = 0, top = 0, width = 150, height = 20 })
  control(money, "Label", "lbMoney", { left = 160, top = 0, width = 56, height = 20 })
  -- The groups' blocks go down from the column's top, each row's icons to the right.
  control(upgradesPage, "Container", "UpgradesPage_conGroups", {
    left = 24, top = 52, width = 300, height = 372, direction = "bottom", space_y = 8,
  })
  control(upgradesPage, "XWin", "winLevelsBk", { left = 400, top = 52, width = 216, height = 372 })
  local medals = subPage(screen, "AchievementsPage_back", "Medals", "btnAchievmentsBack")
  control(medals, "Sprite", "commonMedalBackground_usa", {
    left = 16, top = 52, width = 608, height = 372, visible = 0,
    sprite = "texture:data/GUI/white.dds, src-rect:0|0|16|16, color:0xFF2A3440",
  })
  control(medals, "XWin", "achievementsPanel", { left = 24, top = 60, width = 300, height = 356 })
  control(medals, "Sprite", "spMedalSprite", { left = 360, top = 60, width = 96, height = 96, visible = 0 })
  local texts = control(medals, "Container", "conTextContainer", { left = 360, top = 176, width = 256, height = 200 })
  control(texts, "Label", "txtMedalName", { left = 0, top = 0, width = 256, height = 20 })
  control(texts, "Label", "txtMedalDescription", { left = 0, top = 28, width = 256, height = 100, layout = "fixed" })
  control(medals, "Label", "txtNoAwards", { left = 24, top = 60, text = "No medals yet", visible = 0 })
end
