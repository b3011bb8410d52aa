/*
 * Stops the song's music, shows one picture centred on the screen, and switches to a new play
 * state once confirm is pressed; no other input is read.
 */
#include "screens/Glorp.h"

#include "app/Controls.h"
#include "app/Paths.h"
#include "screens/SongScreenLinks.h"
#include "core/FlxG.h"
#include "graphics/FlxSprite.h"

void Glorp::create()
{
    if (FlxG::sound.music) FlxG::sound.music->stop();
    MusicBeatState::create();

    auto* bonk = new FlxSprite(0, 0);
    bonk->loadGraphic(Paths::image("VessaBonk"));
    bonk->screenCenter();
    add(bonk);
}

void Glorp::update(double elapsed)
{
    if (controls().ACCEPT()) SongScreenLinks::switchTo(SongScreenLinks::newPlayState());
    MusicBeatState::update(elapsed);
}
