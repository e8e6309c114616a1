-- Counts to 20 million in a function with a local variable.
local function count(n)
  local i = 0
  while i < n do
    i = i + 1
  end
  return i
end

print(count(20000000))
