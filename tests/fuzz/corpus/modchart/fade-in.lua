-- The receptors start transparent on this song; bring them in one after another.
function start(song)
    for i = 0, 7 do
        tweenFadeIn(i, 1, 0.8)
    end
end
