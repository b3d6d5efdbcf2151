-- A skin that gives one key twice, a colour as text of digits and a button sound.
function InitSkin(skin)
  InitObject(skin, { button_width = 120, label_text_color = "4278190335", label_text_font = "face:Arial, size:12" })
  InitObject(skin, { button_width = 99, sound_kv__XButton__onMouseIn = "data\\sounds\\click.wav" })
end
