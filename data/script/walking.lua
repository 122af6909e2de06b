-- script/walking.lua: how the ward's people walk. A walk's way is found cell by cell over the
-- level's grid (32 x 16 pixel cells), which gives staircases along the cells' corners; these
-- settings, read afresh by every walk, cut the staircases into slants and round the corners that
-- are left. Distances are level pixels.
pathSettings = {
    -- A staircase becomes one slanted line...
    doSlanting = true,
    -- ...no more than two cells across (or four rows down) on its shorter side,
    maxAxisDelta = 64,
    -- ...that passes no corner it cuts off by more than one row, so that a walker only brushes
    -- the furniture it goes round,
    maxPointDelta = 16,
    -- ...at any angle.
    maxSlope = 1,
    -- The corners left become arcs of at most one cell's width, a point every 11 degrees or so.
    doRounding = true,
    roundingRadius = 32,
    anglePerArcPoint = 0.2,
}
