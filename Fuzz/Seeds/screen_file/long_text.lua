function InitUI(s) local t = string.rep("x", 70000) local l = CreateUI(s, "Label", "long") InitObject(l, { layout = "fixed", use_ellipsis = 1, width = 100, height = 20, text = t }) end
