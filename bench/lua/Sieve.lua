-- The sieve of Eratosthenes over a table of 1000000 flags.
local function sieve(n)
  local a = {}
  for i = 0, n - 1 do a[i] = 1 end
  a[0] = 0
  a[1] = 0
  local i = 2
  while i * i < n do
    if a[i] ~= 0 then
      for j = i * i, n - 1, i do a[j] = 0 end
    end
    i = i + 1
  end
  local count = 0
  for k = 0, n - 1 do count = count + a[k] end
  return count
end

print(sieve(1000000))
