-- 100000 string keys "k0" ... "k99999" put into a table, each found again,
-- then every second one removed (the sum wraps at 32 bits as in Lumov).
local function run(n)
  local t, size = {}, 0
  for i = 0, n - 1 do t["k" .. i] = i; size = size + 1 end
  local sum = 0
  for i = 0, n - 1 do sum = sum + t["k" .. i] end
  for i = 0, n - 1, 2 do t["k" .. i] = nil; size = size - 1 end
  return (sum & 0xFFFFFFFF) .. " " .. size
end

print(run(100000))
