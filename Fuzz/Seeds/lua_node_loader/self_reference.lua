t = {}
t.self = t
