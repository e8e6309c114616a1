-- A complete binary tree of tables of depth 18 (524287 nodes), built, kept alive
-- and walked.
local function build(d)
  if d > 0 then return {left = build(d - 1), right = build(d - 1)} end
  return {}
end

local function count(n)
  if n.left == nil then return 1 end
  return 1 + count(n.left) + count(n.right)
end

local tree = build(18)
print(count(tree))
