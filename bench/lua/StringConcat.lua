-- Builds 2 million short strings by concatenation.
local function build(n)
  local total = 0
  for i = 0, n - 1 do
    local s = "item" .. i
    total = total + #s
  end
  return total
end

print(build(2000000))
