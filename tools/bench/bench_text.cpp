// Cost of the text paths a frame can hit: setting the same text again (the common case for a
// score line), measuring a changed text, and measuring plus drawing its pixels with an outline.
#include <chrono>
#include <cstdio>
#include <string>

#include "graphics/FlxText.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main()
{
    FlxText t(0, 0, 0, "", 20);
    t.setFormat("", 20, 0xFFFFFFFF, FlxTextAlign::CENTER, FlxTextBorderStyle::OUTLINE, 0xFF000000);
    const std::string line = "Score:123456 | Combo Breaks:12 | Accuracy:98.76 % | (MFC) S+";
    t.setText(line);
    t.regenerate();

    const int n = 2000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        t.setText(line);
        t.regenerate();
    }
    double same = secondsSince(t0) / n;

    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) t.setText("Score:" + std::to_string(i) + " | Combo Breaks:12 | Accuracy:98.76 %");
    double measure = secondsSince(t0) / n;

    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        t.setText("Score:" + std::to_string(i) + " | Combo Breaks:12 | Accuracy:98.76 %");
        t.regenerate();
    }
    double redraw = secondsSince(t0) / n;

    std::printf("text unchanged:        %8.2f us/frame\n", same * 1e6);
    std::printf("text changed, measure: %8.2f us/frame\n", measure * 1e6);
    std::printf("text changed, redraw:  %8.2f us/frame (%dx%d px, outline)\n", redraw * 1e6, t.frameWidth,
                t.frameHeight);
    return 0;
}
