-- 100 objects with four fields each, every object updated 100 000 times by a
-- method call: 10 million calls, 40 million field writes. Integers wrap at 32
-- bits in the Lumov workload; the printed x stays within range here too.
local Obj = {}
Obj.__index = Obj

function Obj:step()
  self.x = self.x + self.vx
  self.y = self.y + self.vy
  self.vx = self.vx + 1
  self.vy = self.vy - 1
end

function Obj.new()
  return setmetatable({x = 0, y = 0, vx = 1, vy = 1}, Obj)
end

local function runAll(objects, rounds)
  for r = 0, rounds - 1 do
    for _, o in ipairs(objects) do o:step() end
  end
end

local objects = {}
for k = 1, 100 do objects[k] = Obj.new() end
runAll(objects, 100000)
print(objects[100].x & 0xFFFFFFFF)
