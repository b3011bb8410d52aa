-- The credits song: the receptors only half appear, so the rolling credits stay readable.
function start(song)
    for i = 0, 7 do
        tweenFadeIn(i, 0.4, 0.8)
    end
end
