setmetatable(_G, {__index = function(t, k) return rawget(t, '_' .. k) end})
local co = coroutine.wrap(function() while true do pcall(function() end) coroutine.yield() end end)
function update() for i = 1, 10 do co() end xpcall(function() error({}) end, function(e) return tostring(e) end) end
function beatHit(b) local ok = pcall(string.rep, 'x', 2^40) local s = ('a'):rep(40):gsub('(a)', '%1b') end
