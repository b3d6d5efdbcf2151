-- The empty model: an item of one node without geometry. It carries what is drawn around an item
-- (fire-range rings, selection) where no model is to be seen, as the formation preview's rings do.
local node = CreateNode1()
item = CreateItem()
item:insertNodesTree(node)
