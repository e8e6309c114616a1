-- Builds a text of the numbers 0 to 159999 joined by commas (about 1 MB) and
-- splits it again. The text is joined from pieces of 64 numbers, pairwise.
local function buildText(n)
  local pieces = {}
  for i = 0, n - 1, 64 do
    local piece = "" .. i
    local k = i + 1
    while k < i + 64 and k < n do
      piece = piece .. "," .. k
      k = k + 1
    end
    if i > 0 then piece = "," .. piece end
    pieces[#pieces + 1] = piece
  end
  while #pieces > 1 do
    local joined = {}
    local k = 1
    while k + 1 <= #pieces do
      joined[#joined + 1] = pieces[k] .. pieces[k + 1]
      k = k + 2
    end
    if k <= #pieces then joined[#joined + 1] = pieces[k] end
    pieces = joined
  end
  return pieces[1]
end

local text = buildText(160000)
local parts = {}
for field in string.gmatch(text, "[^,]+") do parts[#parts + 1] = field end
local total = 0
for _, p in ipairs(parts) do total = total + #p end
print(#text .. " " .. #parts .. " " .. total)
