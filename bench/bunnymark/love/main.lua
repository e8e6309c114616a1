-- The bunnymark scene in LOVE, uncapped, one SpriteBatch: prints the frames
-- per second over 240 frames once the bunnies are there (BUNNIES sets N).
local n = tonumber(os.getenv("BUNNIES") or "1000")
local bunnies, batch, quads, font = {}, nil, {}, nil
local frames, start = 0, 0

function love.load()
  local data = love.image.newImageData(8 * 32, 32)
  for k = 0, 7 do
    for y = 0, 31 do
      for x = 0, 31 do
        local cx, cy = x - 16, y - 18
        if cx * cx + cy * cy <= 169 or ((math.abs(cx) >= 5 and math.abs(cx) <= 7) and y >= 1 and y <= 8) then
          data:setPixel(k * 32 + x, y, 0.8, 0.6, 1 - k / 10, 1)
        end
      end
    end
  end
  local image = love.graphics.newImage(data)
  for k = 0, 7 do quads[k] = love.graphics.newQuad(k * 32, 0, 32, 32, 256, 32) end
  batch = love.graphics.newSpriteBatch(image, n)
  font = love.graphics.newFont(14)
  for i = 1, n do
    bunnies[i] = {16 + math.random() * 768, 16 + math.random() * 200, math.random() * 10,
                  math.random() * 10 - 5, math.random(0, 7)}
  end
end

function love.update()
  for _, b in ipairs(bunnies) do
    b[1] = b[1] + b[3]; b[2] = b[2] + b[4]; b[4] = b[4] + 0.75
    if b[1] > 784 then b[3] = -b[3]; b[1] = 784 elseif b[1] < 16 then b[3] = -b[3]; b[1] = 16 end
    if b[2] > 584 then
      b[4] = b[4] * -0.85; b[2] = 584
      if math.random() > 0.5 then b[4] = b[4] - math.random() * 6 end
    elseif b[2] < 16 then b[4] = 0; b[2] = 16 end
  end
end

function love.draw()
  batch:clear()
  for _, b in ipairs(bunnies) do batch:add(quads[b[5]], b[1] - 16, b[2] - 16) end
  love.graphics.draw(batch)
  love.graphics.setFont(font)
  love.graphics.print(n .. " bunnies", 8, 8)
  frames = frames + 1
  if frames == 30 then start = love.timer.getTime() end
  if frames == 270 then
    print(string.format("%.1f fps", 240 / (love.timer.getTime() - start)))
    love.event.quit()
  end
end
