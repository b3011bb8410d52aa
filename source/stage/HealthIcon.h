#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/FlxSprite.h"

// A singer's two-face portrait: "images/icons/icon-" + icon id + ".png", cut into 150 x 150
// frames; frame 0 is the normal face, frame 1 the losing one. Users pick the face through the
// animation's frame and the size through scaling; the icon changes neither. A missing image
// leaves an empty sprite (traced by the asset layer).
class HealthIcon : public FlxSprite
{
public:
    explicit HealthIcon(const std::string& character = "bf", bool isPlayer = false);

    // Pixel-art ids drawn without smoothing: the player's and girlfriend's pixel forms and the
    // three pixel-stage opponents.
    static inline const std::vector<std::string> pixelArtIds = {"bf-pixel", "gf-pixel", "pixelfoe",
                                                                "pixelfoe-angry", "pixelfoe-spirit"};

    // The id the icon was built with; changeIcon leaves it alone so swapOldIcon can return to it.
    std::string char_ = "bf";
    bool isPlayer = false;
    bool isOldIcon = false;
    // A sprite the icon follows each frame (not owned); null for none.
    FlxWeak<FlxSprite> sprTracker;

    // The icon id of a character id: "bf-pixel" and "bf-old" whole, others cut at the first "-".
    static std::string iconId(std::string_view character);

    void changeIcon(const std::string& character);
    // Toggles between the old player face ("bf-old") and the icon of char_.
    void swapOldIcon();
    void update(double elapsed) override;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    // Creation by class name: (char, isPlayer); a null or absent id is "bf".
    static HealthIcon* createInstance(const std::vector<Dynamic>& args);
};
