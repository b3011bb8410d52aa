// Charts, per-song data files and the instrumental and vocal tracks of every song.

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Audio.h"
#include "Catalogue.h"
#include "Gen.h"

namespace fs = std::filesystem;

namespace gen {

namespace {

std::string diffSuffix(const std::string& diff)
{
    if (diff == "easy")
        return "-easy";
    if (diff == "hard")
        return "-hard";
    return "";
}

// Chord of a bar: root offset and third (semitones above the song's key).
struct Chord
{
    int root;
    int third;
};

Chord chordOf(const SongDef& song, int bar)
{
    static const Chord major[4] = {{0, 4}, {7, 4}, {9, 3}, {5, 4}};
    static const Chord minor[4] = {{0, 3}, {8, 4}, {3, 4}, {10, 4}};
    const Chord* prog = song.minor ? minor : major;
    return prog[(bar / 2) % 4];
}

// alternate: the second take of a song (other drums, a brighter pad).
Track renderInst(const SongDef& song, bool alternate)
{
    const double step = song.stepMs() / 1000.0;
    const double beat = step * 4;
    Track tr(song.length);
    const int bars = int(std::ceil(song.length / (beat * 4)));
    Rng rng(Rng::hashString(song.id + "/drums"));
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * beat * 4;
        const Chord ch = chordOf(song, bar);
        const int root = song.root - 12 + ch.root;
        // Pad: the triad held for the bar.
        for (int iv : {0, ch.third, 7})
            addTone(tr, t0, beat * 4 - 0.05, midiHz(root + iv), alternate ? 0.05 : 0.04,
                    alternate ? Wave::Square : Wave::Saw, 0.08, 0.1);
        // Fast songs go half-time: a kick on 1 and 3, the snare on 3, so the beat stays readable.
        const bool half = song.bpm >= 170;
        for (int b = 0; b < 4; ++b) {
            const double t = t0 + b * beat;
            if (bar == 0 && b < 2)
                continue;  // a breath before the beat comes in
            const bool kick = half ? b % 2 == 0 : (!alternate || b % 2 == 0);
            if (kick)
                addKick(tr, t, 0.9);
            if (alternate && b % 2 == 1)
                addKick(tr, t + beat * 0.5, 0.6);
            if (half ? b == 2 : b % 2 == 1)
                addSnare(tr, t, 0.45, rng.next());
            addHat(tr, t, 0.12, rng.next());
            addHat(tr, t + beat * 0.5, 0.2, rng.next());
            // Phrases of eight bars: a crash opens one, a snare roll closes it.
            if (bar % 8 == 0 && b == 0)
                addNoise(tr, t, 1.2, 0.25, rng.next(), 0.9);
            if (bar % 8 == 7 && b == 3)
                for (int r = 0; r < 4; ++r)
                    addSnare(tr, t + r * beat / 4, 0.2 + 0.07 * r, rng.next());
            // Bass on eighths.
            for (int e = 0; e < 2; ++e)
                addTone(tr, t + e * beat * 0.5, beat * 0.4, midiHz(root - 12 + (e == 1 && b == 3 ? 7 : 0)), 0.22,
                        Wave::Triangle, 0.004, 0.03);
            // A quiet arpeggio of the chord on the off-beats, an octave above the pad.
            const int arp[4] = {0, ch.third, 7, 12};
            addTone(tr, t + beat * 0.5, beat * 0.35, midiHz(root + 24 + arp[(b + bar) % 4]), 0.06, Wave::Sine, 0.005,
                    0.08);
        }
    }
    normalize(tr, 0.8);
    return tr;
}

Track renderVoices(const SongDef& song, bool alternate)
{
    const double step = song.stepMs() / 1000.0;
    Track tr(song.length);
    for (const ChartNote& n : chartNotes(song, "hard")) {
        const Chord ch = chordOf(song, n.step / 16);
        static const int tones[4] = {0, -1, 7, 12};
        int iv = tones[n.lane] < 0 ? ch.third : tones[n.lane];
        double pitch = song.root + ch.root + iv + (n.player ? 12 : 0);
        while (pitch > 84)
            pitch -= 12;
        double dur = n.holdSteps > 0 ? n.holdSteps * step + step * 0.6 : step * 0.8;
        Wave w = n.player ? (alternate ? Wave::Square : Wave::Triangle) : Wave::Pulse25;
        addTone(tr, n.step * step, dur, midiHz(pitch), n.player ? 0.5 : 0.35, w, 0.006, 0.06,
                n.holdSteps > 0 ? 0.012 : 0);
    }
    lowpass(tr, 0.5);
    normalize(tr, 0.7);
    return tr;
}

void writeTrack(Output& out, const std::string& rel, const Track& tr)
{
    out.write(rel, encodeOgg(tr, nullptr, 0.0f, uint32_t(Rng::hashString(rel))));
}

}  // namespace

void addSongJobs(std::vector<Job>& jobs, const std::string& sources)
{
    for (const SongDef& song : loadSongs(sources)) {
        jobs.push_back({"charts", song.id, [song](Output& out) {
                            const std::string dir = "assets/data/" + song.id + "/";
                            for (const std::string& d : song.diffs)
                                out.write(dir + song.id + diffSuffix(d) + ".json", chartJson(song, d));
                            // Every song carries its own offset file, so none inherits another's. The
                            // game renames it when the player tunes the offset, so an existing one is
                            // the player's and stays; it is read from disk, not through a manifest.
                            const fs::path data = fs::path(out.root()) / dir;
                            bool present = false;
                            for (auto& e : fs::directory_iterator(data))
                                present = present || e.path().extension() == ".offset";
                            if (!present)
                                std::ofstream(data / "0.offset");
                        },
                        0.1});
        const double cost = song.length / 10.0;
        jobs.push_back({"songaudio", song.id + "/Inst",
                        [song](Output& out) {
                            writeTrack(out, "assets/songs/" + song.id + "/Inst.ogg", renderInst(song, false));
                            if (song.id == "wispmire")
                                writeTrack(out, "assets/songs/" + song.id + "/ZeveVuro.ogg", renderInst(song, true));
                        },
                        cost});
        jobs.push_back({"songaudio", song.id + "/Voices",
                        [song](Output& out) {
                            writeTrack(out, "assets/songs/" + song.id + "/Voices.ogg", renderVoices(song, false));
                            if (song.id == "hushgrove")
                                writeTrack(out, "assets/songs/" + song.id + "/ZeveVuro.ogg",
                                           renderVoices(song, true));
                        },
                        cost});
    }
}

}  // namespace gen
