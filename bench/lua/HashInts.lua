-- 100000 integer keys put into a table, each found again, then every second
-- one removed.
local function run(n)
  local t, size = {}, 0
  for i = 0, n - 1 do t[i * 7] = i; size = size + 1 end
  local sum = 0
  for i = 0, n - 1 do sum = sum + t[i * 7] end
  for i = 0, n - 1, 2 do t[i * 7] = nil; size = size - 1 end
  return (sum & 0xFFFFFFFF) .. " " .. size
end

print(run(100000))
