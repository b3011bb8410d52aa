#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/FlxSprite.h"

class FlxTween;

// One picture of a dialogue box: a still frame of a character's portrait sheet ("portrait/" + id
// in the "dialogue" library), shown with its bottom on a fixed reference line, and moved, faded
// or mirrored by the script's queued effects. Every frame name is a one-frame animation taken by
// prefix, so an unknown name leaves the shown frame alone. A missing sheet leaves an empty
// sprite (traced by the asset layer); every operation still works on it.
class Portrait : public FlxSprite
{
public:
    Portrait(double x, double y, const std::string& character);

    double refx = 0;
    double refy = 0;
    double resize = 0.35;
    std::vector<std::string> characters = {"bf", "gf", "bgFades", "vessa", "noChar"};
    // Always hold a tween (a cancelled one at first), so effects can cancel without checks.
    std::shared_ptr<FlxTween> posTween;
    std::shared_ptr<FlxTween> alphaTween;

    // Frame name -> sheet frame prefix for an id, in the order they are added; null for an id
    // outside the list (which shows the "brisell" sheet with no frames).
    static const std::vector<std::pair<std::string, std::string>>* frameTable(const std::string& character);

    void defineCharacter(std::string character);
    void addAnim(const std::string& name, const std::string& prefix);
    // Shows the portrait at its reference place, unmirrored; an empty or unknown frame keeps the
    // frame shown.
    void playFrame(const std::string& frame = "");
    void hide();

    // Speeds are durations in seconds; a speed that is not a number counts as the default 1.
    void effectEnterStageLeft(double speed = 1);
    void effectEnterStageRight(double speed = 1);
    void effectExitStageLeft(double speed = 1);
    void effectExitStageRight(double speed = 1);
    void effectFadeIn(double speed = 1);
    void effectFadeOut(double speed = 1);
    void effectFlipDirection();
    void effectFlipRight();
    void effectToLeft(double speed = 1);
    void effectToRight(double speed = 1);

    // x of the place mirrored onto the right side of the screen.
    double mirroredX() const;

    void destroy() override;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    static Portrait* createInstance(const std::vector<Dynamic>& args);

private:
    void tweenX(double to, double speed, double (*ease)(double));
};
