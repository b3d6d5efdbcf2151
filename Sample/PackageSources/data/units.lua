-- A data file written as a Lua table: the loader turns it into the nodes below /root/units.
units = {
  rifleman = { armor = 0, speed = 1.5, side = "$CT_ALLY" },
  mortar = { armor = 0, speed = 1.0, crew = { "loader", "gunner" } },
}
