#pragma once

#include <string>
#include <vector>

#include "stage/Character.h"

// The player's character: always built on the player's side. Its hold timer follows the current
// animation, and it leaves finished miss and death animations by itself.
class Boyfriend : public Character
{
public:
    Boyfriend(double x, double y, const std::string& character = "bf");

    // Set by the play state when it opens the game-over screen; this class never reads it.
    bool stunned = false;

    void update(double elapsed) override;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    // Creation by class name: (x, y, char); a null or absent id is "bf".
    static Boyfriend* createInstance(const std::vector<Dynamic>& args);
};
