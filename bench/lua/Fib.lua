-- fib(30) as a recursive method call on an object: about 1.3 million calls.
local Fib = {}
Fib.__index = Fib

function Fib:fib(n)
  if n < 2 then return n end
  return self:fib(n - 1) + self:fib(n - 2)
end

local o = setmetatable({}, Fib)
print(o:fib(30))
