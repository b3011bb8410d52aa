/*
 * Ties the play state to the concrete song screens by filling its static hooks with factories.
 */
#include "screens/SongScreenLinks.h"

#include "screens/GameOverSubstate.h"
#include "screens/GitarooPause.h"
#include "screens/Glorp.h"
#include "screens/PauseSubState.h"
#include "screens/ResultsScreen.h"

// Builds no screen itself: each factory allocates a new one per call.
void SongScreenLinks::install()
{
    PlayState::newPauseSubState = [](double x, double y) -> FlxSubState* { return new PauseSubState(x, y); };
    PlayState::newGameOverSubstate = [](double x, double y) -> FlxSubState* { return new GameOverSubstate(x, y); };
    PlayState::newResultsScreen = []() -> FlxSubState* { return new ResultsScreen(); };
    // Typed as full states, unlike the sub-states above.
    PlayState::newGitarooPause = []() -> FlxState* { return new GitarooPause(); };
    PlayState::newMascotScreen = []() -> FlxState* { return new Glorp(); };
}
