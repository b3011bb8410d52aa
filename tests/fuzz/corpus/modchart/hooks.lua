-- Counts the hooks the play state calls; defines no turn or sing hooks on purpose.
calls = {start = 0, update = 0, beatHit = 0, stepHit = 0}
function start(song)
    calls.start = calls.start + 1
    startSong = song
    startGlobals = {
        crochet = crochet, bpm = bpm, downscroll = downscroll, scrollspeed = scrollspeed,
        windowWidth = windowWidth, screenWidth = screenWidth, strum0X = defaultStrum0X,
        strum7Angle = defaultStrum7Angle, strum8X = defaultStrum8X, curStep = curStep,
        strumLine1Visible = strumLine1Visible, showOnlyStrums = showOnlyStrums,
    }
end
function update(elapsed) calls.update = calls.update + 1; lastElapsed = elapsed end
function beatHit(beat) calls.beatHit = calls.beatHit + 1; lastBeat = beat; beatGlobal = curBeat end
function stepHit(step) calls.stepHit = calls.stepHit + 1; lastStep = step end
