-- A shell hole: an item with one empty root that stamps its ground into the height map once it
-- is placed. The shell-hole map runs this file and takes the item it leaves in "item".
item = CreateItem()
item:insertNodesTree(CreateNode1())
item:SetBoolProperty("AdjustHmap", true)
