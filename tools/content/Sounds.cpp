// Menu sounds, stingers, effects and the menu, pause, game-over and dialogue music.

#include <cmath>

#include "Audio.h"
#include "Gen.h"

namespace gen {

namespace {

void put(Output& out, const std::string& rel, Track tr, double peak = 0.8)
{
    normalize(tr, peak);
    out.write(rel, encodeOgg(tr, nullptr, 0.1f, uint32_t(Rng::hashString(rel))));
}

// Settings for renderLoop. For a loop that ends on a bar line, seconds has to be 240 * bars / bpm,
// so a change of bpm calls for a new seconds as well.
struct LoopStyle
{
    double bpm = 120;
    double seconds = 60;
    // A MIDI note. The pad sits an octave below it, the bass two octaves below and the melody an
    // octave above, before the chord or scale offset is added.
    int root = 60;
    bool minor = false;
    double drums = 1;    // 0 = none
    // At 0 the melody is left out altogether, while pad and bass still play.
    double lead = 1;     // melody level
    Wave leadWave = Wave::Square;
    double padLevel = 1;
};

// Builds the loop bar by bar on a four-chord progression: a held triad, a bass note on each beat,
// then optional drums and melody. The seed fixes both the tune and the drum noise.
Track renderLoop(const LoopStyle& st, uint64_t seed)
{
    Track tr(st.seconds);
    const double beat = 60.0 / st.bpm;
    // Rounds to the nearest bar, because a plain cast would drop one whenever the quotient lands
    // just under a whole number. At 126.3 bpm and 15.2 s it is about 7.999, which must give 8 and
    // not 7.
    const int bars = int(st.seconds / (beat * 4) + 0.5);
    // Each pair is the chord's root offset and its third, both in semitones. The fifth is 7
    // throughout and is added where the pad is played.
    static const int majorProg[4][2] = {{0, 4}, {5, 4}, {9, 3}, {7, 4}};
    static const int minorProg[4][2] = {{0, 3}, {5, 3}, {8, 4}, {7, 4}};
    static const int majorScale[5] = {0, 2, 4, 7, 9};
    static const int minorScale[5] = {0, 3, 5, 7, 10};
    Rng rng(seed);
    // A two-bar melody repeated with small changes, so the loop has a tune to remember.
    int motif[8];
    // These are indices into the five-note scales, so they must stay within 0 to 4. They are drawn
    // before any drum noise, so the drum setting has no effect on the tune.
    for (int& m : motif)
        m = rng.range(0, 4);
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * beat * 4;
        const int* ch = st.minor ? minorProg[bar % 4] : majorProg[bar % 4];
        // With root 62 in major, bar 1 gives 62 - 12 + 5 = 55, so the pad plays 55, 59 and 62 and
        // the bass 43.
        const int root = st.root - 12 + ch[0];
        for (int iv : {0, ch[1], 7})
            addTone(tr, t0, beat * 4 - 0.03, midiHz(root + iv), 0.05 * st.padLevel, Wave::Saw, 0.1, 0.05);
        for (int b = 0; b < 4; ++b) {
            const double t = t0 + b * beat;
            if (st.drums > 0) {
                addKick(tr, t, 0.8 * st.drums);
                if (b % 2 == 1)
                    addSnare(tr, t, 0.35 * st.drums, rng.next());
                addHat(tr, t + beat / 2, 0.15 * st.drums, rng.next());
            }
            addTone(tr, t, beat * 0.45, midiHz(root - 12), 0.2, Wave::Triangle, 0.004, 0.03);
            if (st.lead > 0) {
                // Even bars play the first four motif notes, odd bars the last four.
                int k = motif[(bar % 2) * 4 + b];
                const int* scale = st.minor ? minorScale : majorScale;
                // The last beat of every fourth bar is raised two semitones to mark the turn back
                // to the first chord. With root 62, major and k = 2, the note is 78, or 80 when
                // raised.
                double pitch = st.root + 12 + scale[k] + (bar % 4 == 3 && b == 3 ? 2 : 0);
                addTone(tr, t, beat * 0.7, midiHz(pitch), 0.14 * st.lead, st.leadWave, 0.01, 0.08, 0.006);
            }
        }
    }
    return tr;
}

// The track is 0.05 s longer than the sweep, which leaves a short tail after it.
Track blip(double f0, double f1, double dur, Wave w, double amp = 0.6)
{
    Track tr(dur + 0.05);
    addSweep(tr, 0, dur, f0, f1, amp, w);
    return tr;
}

void menuSounds(Output& out)
{
    put(out, "assets/sounds/scrollMenu.ogg", blip(900, 1300, 0.07, Wave::Square));
    {
        Track tr(0.7);
        for (int i = 0; i < 3; ++i)
            addTone(tr, i * 0.07, 0.25, midiHz(72 + i * 4), 0.4, Wave::Square, 0.004, 0.3);
        put(out, "assets/sounds/confirmMenu.ogg", tr);
    }
    put(out, "assets/sounds/cancelMenu.ogg", blip(700, 260, 0.18, Wave::Triangle));
    // The lambda is called on the spot, so the one-off track can be built inside the argument
    // list.
    put(out, "assets/sounds/SNAP.ogg", [] {
        Track tr(0.06);
        addHat(tr, 0, 0.8, 7, 0.05);
        return tr;
    }());
    put(out, "assets/sounds/pixelText.ogg", blip(1200, 1200, 0.03, Wave::Square, 0.4));
    put(out, "assets/sounds/clickText.ogg", blip(1600, 800, 0.04, Wave::Triangle));
    for (int i = 1; i <= 4; ++i)
        put(out, "assets/sounds/GF_" + std::to_string(i) + ".ogg",
            blip(600 + i * 90, 700 + i * 110, 0.05, Wave::Pulse25, 0.4));
    const char* dialogueBlips[] = {"boyfriendText", "gfText", "vessaText", "vessaKnightText"};
    // Pitch and wave follow the position in the array, so reordering the names changes which voice
    // each one gets: the first sweeps 380 to 420 Hz, the last 830 to 900 Hz.
    for (int i = 0; i < 4; ++i)
        put(out, std::string("assets/dialogue/sounds/") + dialogueBlips[i] + ".ogg",
            blip(380 + i * 150, 420 + i * 160, 0.05, i % 2 ? Wave::Triangle : Wave::Square, 0.4));
}

void stingers(Output& out)
{
    // Count-in: three ticks and a chord.
    const int pitches[3] = {67, 69, 71};
    const char* names[3] = {"intro3", "intro2", "intro1"};
    for (int i = 0; i < 3; ++i) {
        Track tr(0.5);
        addTone(tr, 0, 0.12, midiHz(pitches[i]), 0.5, Wave::Square, 0.003, 0.15);
        addHat(tr, 0, 0.3, uint64_t(i));
        put(out, std::string("assets/sounds/") + names[i] + ".ogg", tr);
    }
    {
        Track tr(0.8);
        for (int iv : {0, 4, 7, 12})
            addTone(tr, 0, 0.3, midiHz(72 + iv), 0.3, Wave::Square, 0.003, 0.35);
        addKick(tr, 0, 0.7);
        put(out, "assets/sounds/introGo.ogg", tr);
    }
    // The pixel style's count-in: the same ticks as bare square blips, an octave up.
    const char* pixelNames[4] = {"intro3-pixel", "intro2-pixel", "intro1-pixel", "introGo-pixel"};
    for (int i = 0; i < 4; ++i) {
        Track tr(i < 3 ? 0.3 : 0.6);
        // pitches holds three entries, so the fourth file must take the other branch: a quick run
        // of 84, 88 and 92 that lands on a longer 96.
        if (i < 3) {
            addTone(tr, 0, 0.09, midiHz(pitches[i] + 12), 0.5, Wave::Square, 0.001, 0.02);
        } else {
            for (int k = 0; k < 3; ++k)
                addTone(tr, k * 0.07, 0.07, midiHz(84 + k * 4), 0.4, Wave::Square, 0.001, 0.01);
            addTone(tr, 0.21, 0.3, midiHz(96), 0.4, Wave::Square, 0.001, 0.1);
        }
        put(out, std::string("assets/week6/sounds/") + pixelNames[i] + ".ogg", tr);
    }
    for (int i = 1; i <= 3; ++i) {
        Track tr(0.4);
        addSweep(tr, 0, 0.3, 300 - i * 30, 90, 0.5, Wave::Saw);
        addNoise(tr, 0, 0.15, 0.3, uint64_t(i), 0.3);
        put(out, "assets/sounds/missnote" + std::to_string(i) + ".ogg", tr, 0.6);
    }
    {
        Track tr(2.0);
        addSweep(tr, 0, 1.8, 400, 60, 0.7, Wave::Saw);
        addKick(tr, 0, 0.9);
        addNoise(tr, 0, 0.6, 0.4, 11, 0.2);
        put(out, "assets/sounds/grv_loss_sfx.ogg", tr);
    }
    {
        Track tr(0.9);
        addNoise(tr, 0, 0.8, 0.8, 21, 0.15);
        addSweep(tr, 0, 0.8, 200, 900, 0.2, Wave::Sine);
        put(out, "assets/sounds/GremlinWoosh.ogg", tr);
    }
    for (int i = 1; i <= 3; ++i) {
        Track tr(0.6);
        addSweep(tr, 0, 0.5, 300 + i * 60, 700 + i * 80, 0.5, Wave::Triangle);
        put(out, "assets/sounds/wah_" + std::to_string(i) + ".ogg", tr);
    }
    {
        Track tr(0.6);
        addSweep(tr, 0, 0.5, 350, 800, 0.5, Wave::Triangle);
        put(out, "assets/shared/sounds/wah.ogg", tr);
    }
    for (int i = 1; i <= 2; ++i) {
        Track tr(3.0);
        addNoise(tr, 0, 2.8, 0.9, uint64_t(40 + i), i == 1 ? 0.08 : 0.05);
        addKick(tr, 0.02, 0.6);
        put(out, "assets/shared/sounds/thunder_" + std::to_string(i) + ".ogg", tr);
    }
    for (int q = 0; q < 2; ++q) {
        // The train is heard from afar, passes at about 4.7 s and fades out.
        Track tr(7.0);
        // The last burst starts at 6.72 s and lasts 0.14 s, so it fits in the 7 s track.
        for (double t = 0; t < 6.8; t += 0.16) {
            // A bell curve that is 1 at t = 5.0 and about 0.37 at 3.8, which takes the noise level
            // from roughly 0.44 up to 0.95.
            double near = std::exp(-std::pow((t - 5.0) / 1.2, 2));
            // The seed grows with t, so successive bursts don't repeat the same noise.
            addNoise(tr, t, 0.14, 0.15 + 0.8 * near, uint64_t(t * 100) + 7, 0.3);
            if (int(t / 0.16) % 2 == 0)
                addKick(tr, t, 0.3 + 0.5 * near);
        }
        // The horn is two notes four semitones apart. Its pitch is all that differs between the
        // two files.
        addTone(tr, 3.8, 1.2, midiHz(q ? 74 : 70), 0.3, Wave::Square, 0.05, 0.3);
        addTone(tr, 3.8, 1.2, midiHz(q ? 78 : 74), 0.3, Wave::Square, 0.05, 0.3);
        put(out, std::string("assets/week3/sounds/") + (q ? "train_passes_quenna" : "train_passes") + ".ogg", tr);
    }
    {
        Track tr(1.2);
        addNoise(tr, 0, 1.0, 0.5, 51, 0.1);
        put(out, "assets/dialogue/sounds/brushStroke.ogg", tr, 0.5);
    }
    {
        Track tr(1.0);
        addNoise(tr, 0, 0.5, 0.8, 52, 0.9);
        addTone(tr, 0, 0.3, 2400, 0.3, Wave::Sine, 0.001, 0.5);
        put(out, "assets/dialogue/sounds/glassCrack.ogg", tr);
    }
    {
        Track tr(0.8);
        addKick(tr, 0, 1.0);
        addNoise(tr, 0, 0.3, 0.5, 53, 0.1);
        put(out, "assets/dialogue/sounds/doorShut.ogg", tr);
    }
}

void menuMusic(Output& out)
{
    LoopStyle menu;
    menu.bpm = 128;
    menu.seconds = 60 * 4 * 32 / 128.0;  // 32 bars: a whole number of bars, so the loop is seamless
    menu.root = 62;
    put(out, "assets/music/freakyMenu.ogg", renderLoop(menu, 1));

    // Copied from menu, so tempo and length follow any change made there.
    LoopStyle image = menu;
    image.root = 65;
    image.leadWave = Wave::Triangle;
    put(out, "assets/music/image.ogg", renderLoop(image, 2));

    LoopStyle breakfast;
    breakfast.bpm = 90;
    breakfast.seconds = 60 * 4 * 16 / 90.0;
    breakfast.root = 60;
    breakfast.drums = 0.3;
    breakfast.lead = 0.6;
    breakfast.leadWave = Wave::Triangle;
    put(out, "assets/music/breakfast.ogg", renderLoop(breakfast, 3), 0.5);

    LoopStyle over;
    over.bpm = 100;
    over.seconds = 60 * 4 * 8 / 100.0;
    over.root = 57;
    over.minor = true;
    over.drums = 0.5;
    over.leadWave = Wave::Triangle;
    put(out, "assets/music/gameOver.ogg", renderLoop(over, 4), 0.6);

    Track end(2.7);
    const int notes[4] = {69, 72, 76, 81};
    // Each note starts 0.12 s after the one before and is shorter by the same amount, so the
    // nominal lengths all end together at 1.8 s.
    for (int i = 0; i < 4; ++i)
        addTone(end, i * 0.12, 1.8 - i * 0.12, midiHz(notes[i]), 0.3, Wave::Square, 0.005, 0.6);
    addKick(end, 0, 0.8);
    put(out, "assets/music/gameOverEnd.ogg", end);

    // The main menu's "a": a 15.2 s jingle; the menu restarts it on that period.
    LoopStyle a;
    a.bpm = 126.3;
    a.seconds = 15.2;
    a.root = 67;
    a.drums = 0.6;
    put(out, "assets/sounds/a.ogg", renderLoop(a, 5));
}

void dialogueMusic(Output& out)
{
    LoopStyle calm;
    calm.bpm = 80;
    calm.seconds = 60 * 4 * 8 / 80.0;
    calm.root = 65;
    // No drums: only pad, bass and melody remain.
    calm.drums = 0;
    calm.leadWave = Wave::Triangle;
    put(out, "assets/dialogue/music/atelierCalm.ogg", renderLoop(calm, 10), 0.6);
    LoopStyle storm = calm;
    storm.bpm = 110;
    // Set again for the new tempo. The 24 s copied from calm would hold 11 bars at 110 bpm and cut
    // the four-chord progression short.
    storm.seconds = 60 * 4 * 8 / 110.0;
    storm.root = 57;
    storm.minor = true;
    storm.drums = 0.4;
    storm.leadWave = Wave::Saw;
    put(out, "assets/dialogue/music/inkStorm.ogg", renderLoop(storm, 11), 0.6);
    // Starts from calm, not storm, so it stays without drums and keeps the slow tempo and triangle
    // lead.
    LoopStyle last = calm;
    last.root = 62;
    last.minor = true;
    put(out, "assets/dialogue/music/lastLight.ogg", renderLoop(last, 12), 0.6);
}

}  // namespace

// Only queues the work; rendering happens when a job is run. The source folder goes unused because
// these sounds are built entirely from values in the code. The last number is the job's cost, as
// in addSongJobs, and is highest for the menu music with its several long loops.
void addSoundJobs(std::vector<Job>& jobs, const std::string&)
{
    jobs.push_back({"sounds", "menu", menuSounds, 0.5});
    jobs.push_back({"sounds", "stingers", stingers, 1});
    jobs.push_back({"music", "menu", menuMusic, 8});
    jobs.push_back({"music", "dialogue", dialogueMusic, 4});
}

}  // namespace gen
