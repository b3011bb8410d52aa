/*
 * Gives PlayState the functions that build its pause, game-over, results and other follow-up
 * screens. Each call allocates a new screen and hands the raw pointer to the caller, so no
 * instance is shared.
 */
#include "SongScreenLinks.h"

#include "GameOverSubstate.h"
#include "GitarooPause.h"
#include "Glorp.h"
#include "PauseSubState.h"
#include "ResultsScreen.h"

void SongScreenLinks::install()
{
    PlayState::newPauseSubState = [](double x, double y) -> FlxSubState* { return new PauseSubState(x, y); };
    PlayState::newGameOverSubstate = [](double x, double y) -> FlxSubState* { return new GameOverSubstate(x, y); };
    PlayState::newResultsScreen = []() -> FlxSubState* { return new ResultsScreen(); };
    PlayState::newGitarooPause = []() -> FlxState* { return new GitarooPause(); };
    PlayState::newMascotScreen = []() -> FlxState* { return new Glorp(); };
}
