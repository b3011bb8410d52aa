/*
 * Loads song audio and optional character images ahead of play while showing progress. create
 * prepares the save, builds the widgets and the two work lists, then runs cache on a thread or
 * directly. The loader reports back through the atomics done and loaded, which update polls each
 * frame to redraw the progress and, once, to start the closing timers. The work lists and toBeDone
 * are read without a lock, so they must stay unchanged after the loader starts.
 */
#include "app/Caching.h"

#include "app/HelperFunctions.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "menus/TitleState.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "util/FileSystem.h"

namespace {

const char* const charactersFolder = "assets/shared/images/characters";

// A missing folder lists as empty: there is then nothing to load from it.
std::vector<std::string> listing(const std::string& folder)
{
    return FileSystem::isDirectory(folder) ? FileSystem::readDirectory(folder) : std::vector<std::string>{};
}

std::string withoutPng(std::string name)
{
    // Removes each occurrence of ".png", not just a trailing one.
    for (size_t at; (at = name.find(".png")) != std::string::npos;)
        name.erase(at, 4);
    return name;
}

}  // namespace

Caching::~Caching()
{
    // Destroying a std::thread that is still joinable ends the program, so this covers an object
    // deleted without destroy having run.
    if (loader.joinable())
        loader.join();
}

void Caching::create()
{
    if (!FileSystem::exists("assets/songs/glassmere-stained-heart") ||
        !FileSystem::exists("assets/data/glassmere-stained-heart/glassmere-stained-heart-hard.json"))
        trace("nah bro");

    // The "cacheImages" setting is read from this save further down, so binding comes first.
    FlxG::save.bind("tunewick", "quillfern");
    PlayerSettings::init();
    VellocEngineData::initSave();

    FlxG::mouse.visible = false;
    FlxG::worldBounds.set(0, 0, 0, 0);
    // The map is static and would otherwise keep entries from an earlier instance.
    bitmapData.clear();

    text = new FlxText(FlxG::width / 2.0, FlxG::height / 2.0 + 300, 0, "Loading...");
    text->setSize(34);
    text->setAlignment(FlxTextAlign::CENTER);
    text->alpha = 0;

    vellocLogo = new FlxSprite(FlxG::width / 2.0, FlxG::height / 2.0);
    vellocLogo->loadGraphic(Paths::image("TitleLogo"));
    // Taken before the logo is scaled to 60 %; the offsets below use the unscaled size.
    double w = vellocLogo->width;
    double h = vellocLogo->height;
    vellocLogo->x -= w / 2;
    vellocLogo->y -= h / 2 + 100;
    text->y -= h / 2 - 125;
    text->x -= 170;
    vellocLogo->setGraphicSize(static_cast<int>(w * 0.6));

    wah = new FlxText(FlxG::width / 2.0, FlxG::height / 2.0 + 300, 0, "Wah!");
    wah->setSize(34);
    wah->setAlignment(FlxTextAlign::CENTER);
    wah->alpha = 0;
    wah->y -= vellocLogo->height / 2 - 125;
    wah->x -= 55;
    vellocLogo->alpha = 0;

    if (FlxG::save.data.get("cacheImages").asBool()) {
        trace("caching images...");
        for (const std::string& name : listing(charactersFolder))
            if (name.ends_with(".png"))
                images.push_back(name);
    }
    trace("caching music...");
    for (const std::string& name : listing("assets/songs"))
        music.push_back(name);
    // Each image counts as one step and each song folder as one, though a folder stands for two
    // tracks.
    toBeDone = static_cast<int>(images.size() + music.size());

    // 10 px in from both sides (not the screen's width from x 10, which ran past the right edge),
    // filled by refreshProgress as the loader counts.
    bar = new FlxBar(10, FlxG::height - 50, FlxBarFillDirection::LEFT_TO_RIGHT, FlxG::width - 20, 40, nullptr, "", 0,
                     toBeDone > 0 ? toBeDone : 1, true);
    // White fill under the purple tint: the bar's stock green turns black under it.
    bar->createFilledBar(0xFF404040, 0xFFFFFFFF, true);
    bar->color = 0x800080;

    add(bar);
    add(vellocLogo);
    add(text);
    add(wah);

    trace("starting caching..");
    // Comes after the lists, the total and the widgets are in place, since the loader begins at
    // once.
    if (loadOnCallingThread)
        cache();
    else
        loader = std::thread([this] { cache(); });

    MusicBeatState::create();
}

void Caching::cache()
{
    trace("LOADING: " + std::to_string(toBeDone) + " OBJECTS.");
    for (const std::string& name : images) {
        std::string id = withoutPng(name);
        std::string file = std::string(charactersFolder) + "/" + name;
        auto bitmap = BitmapData::fromFile(file);
        trace("id " + id + " file - " + file + (bitmap ? "" : " (could not be read)"));
        if (bitmap) {
            FlxGraphic* graphic = FlxG::bitmap.add(bitmap, file);
            if (graphic) {
                // No sprite uses the graphic yet, so these flags keep it from being dropped as
                // unused.
                graphic->persist = true;
                graphic->destroyOnNoUse = false;
                bitmapData[id] = graphic;
            }
        }
        // Counted even when the file could not be read; otherwise done would never reach toBeDone.
        ++done;
    }
    for (const std::string& folder : music) {
        FlxG::sound.cache(Paths::inst(folder));
        FlxG::sound.cache(Paths::voices(folder));
        trace("cached " + folder);
        ++done;
    }
    trace("Finished caching...");
    // Set after the last item, as update takes it to mean that no work remains.
    loaded = true;
}

void Caching::refreshProgress()
{
    // Read once, so that the bar, the percentage and the text agree even if the loader counts on
    // meanwhile.
    int d = done;
    // With nothing to load the bar's range ends at 1, so 1 shows it full.
    bar->setValue(toBeDone == 0 ? 1 : d);
    if (toBeDone == 0 || d == toBeDone) {
        text->alpha = 0;
        return;
    }
    // 3 of 8 gives 37.5, hence an alpha of 0.375. The zero total has returned above, so the
    // division is defined.
    double p = HelperFunctions::truncateFloat(static_cast<double>(d) / toBeDone * 100, 2);
    vellocLogo->alpha = p / 100;
    text->alpha = p / 100;
    text->setText("Loading... (" + std::to_string(d) + "/" + std::to_string(toBeDone) + ")");
}

void Caching::update(double elapsed)
{
    if (!endTimersStarted) {
        refreshProgress();
        if (loaded) {
            // Keeps later frames from starting the timers again.
            endTimersStarted = true;
            // The text may be gone when the timer fires a second later, so the callback checks a
            // weak reference.
            FlxWeak<FlxText> wahText(wah);
            FlxTimer::wait(1.0, [wahText](FlxTimer&) {
                if (FlxText* t = wahText.get()) {
                    t->alpha = 1;
                    FlxG::sound.play(Paths::sound("wah", "shared"));
                }
            });
            // Both waits start in the same frame, so the switch comes 1.5 seconds after the text
            // and sound.
            FlxTimer::wait(2.5, [](FlxTimer&) { FlxG::switchState(new TitleState); });
        }
    }
    MusicBeatState::update(elapsed);
}

void Caching::destroy()
{
    // The loader works on this object's members, so it must finish before the base class tears the
    // state down. Leaving early therefore blocks until all items are loaded.
    if (loader.joinable())
        loader.join();
    MusicBeatState::destroy();
}
