#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/VectorGraphics.h"
#include "util/Reflect.h"

// The results screen's plot of every judged note's timing offset against the song time, over
// bands at the judgement window edges, with optional small dots for each key press. It draws with
// vector graphics into its own display list; OFLSprite shows it in the scene.
//
// The vertical range and the bands scale with the run's safe zone, taken from the safe frames
// (`sf`) of the replay record of the run (PlayState::rep); without a record, the song clock's.
class HitGraph : public DisplayContainer, public Reflectable
{
public:
    struct Entry
    {
        double offset;          // ms, positive = late
        std::string judgement;  // "sick", "good", "bad", "shit", "miss"
        double time;            // ms of song time
    };

    HitGraph(int X, int Y, int Width, int Height);

    double minValue = 0;
    double maxValue = 0;
    bool showInput = false;
    uint32_t graphColor = 0x000000;
    std::vector<Entry> history;
    std::shared_ptr<Shape> _axis;
    int _width = 0;
    int _height = 0;

    // Records a note; nothing is drawn until update.
    void addToHistory(double offset, const std::string& judgement, double time);
    // Redraws the graph from `history`.
    void update();
    void drawAxes();
    // One band with the fill the caller has begun.
    void drawJudgementLine(double ms);
    // Song time -> x, over the length of the engine's current music. Without music (length 0)
    // every time lands on 0.
    double fitX(double time) const;
    // Offset (ms) -> y: maxValue at -1, minValue at _height - 1.
    double valueY(double value) const;

    // Safe zone in whole ms: floor(sf / 60 * 1000).
    static int safeZone();
    static uint32_t judgementColor(const std::string& judgement);

    static std::shared_ptr<TextField> createTextField(double X = 0, double Y = 0, uint32_t Color = 0xFFFFFFFF,
                                                      int Size = 12);
    static void initTextField(TextField& tf, double X = 0, double Y = 0, uint32_t Color = 0xFFFFFFFF,
                              int Size = 12);

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    // Creation by class name: (X, Y, Width, Height).
    static HitGraph* createInstance(const std::vector<Dynamic>& args);

    std::shared_ptr<TextField> upperLabel;
    std::shared_ptr<TextField> lowerLabel;

private:
    double ts = 1;
    void drawGraph();
};
