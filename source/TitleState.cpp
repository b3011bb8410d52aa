#include "TitleState.h"

#include "core/FlxG.h"
#include "graphics/FlxText.h"

void TitleState::create()
{
    MusicBeatState::create();
    notice = new FlxText(0, FlxG::height / 2.0 - 40, FlxG::width, "Brindlewave\nThe menus are not built yet.", 32);
    notice->setAlignment(FlxTextAlign::CENTER);
    add(notice);
}
