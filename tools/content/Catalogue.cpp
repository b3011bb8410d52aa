/*
 * Parses the song list and derives every chart from it. In loadSongs a "song" line opens a record
 * and the lines after it fill that record in. chartNotes turns the motifs into notes with a
 * generator seeded from the song's id, so the same song and difficulty give the same notes on each
 * call. chartJson asks for those notes and deals them out to sections, which works because they
 * come in rising step order. sectionIsPlayer decides the singing side for both, so notes and
 * section flags agree.
 */
#include "Catalogue.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "Gen.h"

namespace gen {

std::vector<SongDef> loadSongs(const std::string& sourcesDir)
{
    const std::string file = sourcesDir + "/songs.txt";
    std::vector<SongDef> songs;
    int lineNo = 0;
    for (const std::string& raw : splitLines(readFile(file))) {
        // Blank and comment lines count as well, so the number in an error matches the file.
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first space separates, so values may hold spaces. A key alone on its line gets
        // an empty value.
        size_t sp = line.find(' ');
        std::string key = line.substr(0, sp);
        std::string value = sp == std::string::npos ? "" : trim(line.substr(sp + 1));
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(file + ":" + std::to_string(lineNo) + ": " + why);
        };
        if (key == "song") {
            SongDef s;
            s.name = value;
            // "Two Words" becomes "two-words". The id also seeds the chart, so renaming a song
            // changes its notes. The cast is there because tolower must not be given a negative
            // char.
            for (char c : value)
                s.id += c == ' ' ? '-' : char(std::tolower((unsigned char)c));
            songs.push_back(s);
            continue;
        }
        if (songs.empty())
            fail("a key before the first song");
        SongDef& s = songs.back();
        // std::stoi and std::stod throw invalid_argument on text that is no number, which the
        // handler below turns into a message with the line. What fail throws is a runtime_error
        // and passes through that handler untouched.
        try {
            if (key == "week") s.week = std::stoi(value);
            else if (key == "bpm") {
                s.bpm = std::stod(value);
                // Written as a negated range so that NaN, which std::stod accepts, is refused too.
                // The same goes for the length.
                if (!(s.bpm > 0 && s.bpm < 1000))
                    fail("bpm must be between 0 and 1000");
            } else if (key == "length") {
                s.length = std::stod(value);
                if (!(s.length > 0 && s.length < 3600))
                    fail("length must be between 0 and 3600 seconds");
            }
            else if (key == "speed") s.speed = std::stod(value);
            else if (key == "stage") s.stage = value;
            else if (key == "player1") s.player1 = value;
            else if (key == "player2") s.player2 = value;
            else if (key == "gf") s.gf = value;
            else if (key == "sanity") {
                if (value != "yes" && value != "both")
                    fail("sanity is yes or both");
                s.sanity = true;
                s.playerSanity = value == "both";
            }
            else if (key == "nightmare") s.nightmare = value == "yes";
            else if (key == "diffs") {
                // The first clear drops the default three difficulties; the line lists the full
                // set.
                s.diffs.clear();
                std::stringstream ss(value);
                std::string d;
                while (ss >> d)
                    s.diffs.push_back(d);
            } else if (key == "key") {
                std::stringstream ss(value);
                std::string mode;
                ss >> s.root >> mode;
                s.minor = mode == "minor";
            } else if (key == "motif") {
                if (value.size() != 16)
                    fail("a motif has 16 steps");
                // One character per step of a section: a digit starts a note in that lane, "="
                // holds the note before it, "." is a rest.
                for (char c : value)
                    if (c != '.' && c != '=' && (c < '0' || c > '3'))
                        fail("motif steps are '.', '=' or 0-3");
                s.motifs.push_back(value);
            } else
                fail("unknown key " + key);
        } catch (const std::invalid_argument&) {
            fail("bad number in " + key);
        }
    }
    // Checked after the whole file, since a motif may stand anywhere in its song. chartNotes takes
    // a remainder by the number of motifs and would divide by zero without one.
    for (auto& s : songs)
        if (s.motifs.empty())
            throw std::runtime_error(file + ": song " + s.name + " has no motif");
    return songs;
}

int sectionCount(const SongDef& song)
{
    // At 120 bpm a step lasts 125 ms and a section 2000 ms, so 61 s of audio need 30.5 sections,
    // rounded up to 31.
    double sectionMs = 16 * song.stepMs();
    return int(std::ceil(song.length * 1000.0 / sectionMs));
}

// The sides take turns in pairs, the opponent first: sections 0 and 1 are his, 2 and 3 the
// player's, 4 and 5 his again.
bool sectionIsPlayer(int section) { return (section / 2) % 2 == 1; }

std::vector<ChartNote> chartNotes(const SongDef& song, const std::string& diff)
{
    // The first section and the last two stay empty: an intro, and room for the last holds to end
    // inside the audio.
    Rng rng(Rng::hashString(song.id));
    std::vector<ChartNote> notes;
    const int sections = sectionCount(song);
    // With 31 sections the notes lie in 1 to 28. A song of three sections or fewer gets none.
    for (int sec = 1; sec < sections - 2; ++sec) {
        // Motif and mirroring are drawn once per section, before anything looks at the difficulty,
        // so all charts of a song follow the same tune.
        const std::string& motif = song.motifs[rng.next() % song.motifs.size()];
        const bool mirror = rng.chance(0.4);
        const bool player = sectionIsPlayer(sec);
        for (int s = 0; s < 16; ++s) {
            char c = motif[size_t(s)];
            bool fill = rng.chance(0.45);   // drawn for every step so that all diffs share the sequence
            int fillLane = rng.range(0, 3);
            bool special = rng.chance(0.12);
            if (c >= '0' && c <= '3') {
                ChartNote n;
                n.step = sec * 16 + s;
                n.lane = c - '0';
                if (mirror)
                    n.lane = 3 - n.lane;
                n.player = player;
                // "0===" gives lane 0 with holdSteps 3. The scan ends with the motif, so a hold
                // never runs into the next section.
                for (int k = s + 1; k < 16 && motif[size_t(k)] == '='; ++k)
                    ++n.holdSteps;
                if (special && song.sanity && !player)
                    n.type = "sanity";
                // The chance is drawn only here, so the player's sanity notes change no other note.
                if (special && song.nightmare && player && n.holdSteps == 0 && rng.chance(0.5))
                    n.type = "nightmare";
                else if (special && song.playerSanity && player)
                    n.type = "sanity";
                // Easy keeps the notes on every fourth step. The skip has to come after the random
                // draws above, or easy would fall out of step with the other difficulties.
                if (diff == "easy" && s % 4 != 0)
                    continue;
                notes.push_back(n);
            } else if (c == '.' && diff == "hard" && s % 2 == 0 && fill) {
                // A fill only where the step before is free, so that no hold is cut.
                bool free = s == 0 || motif[size_t(s - 1)] == '.';
                // In "1=.." step 2 gets no fill, because step 1 is still held.
                if (!free)
                    continue;
                ChartNote n;
                n.step = sec * 16 + s;
                n.lane = fillLane;
                n.player = player;
                notes.push_back(n);
            }
        }
    }
    return notes;
}

std::string chartJson(const SongDef& song, const std::string& diff)
{
    const std::vector<ChartNote> notes = chartNotes(song, diff);
    const double stepMs = song.stepMs();
    const int sections = sectionCount(song);
    std::string out = "{\n\"song\": {\n";
    out += " \"song\": " + jsonQuote(song.name) + ",\n";
    out += " \"bpm\": " + jsonNumber(song.bpm) + ",\n";
    out += " \"speed\": " + jsonNumber(song.speed) + ",\n";
    out += " \"needsVoices\": true,\n";
    out += " \"player1\": " + jsonQuote(song.player1) + ",\n";
    out += " \"player2\": " + jsonQuote(song.player2) + ",\n";
    out += " \"gfVersion\": " + jsonQuote(song.gf) + ",\n";
    out += " \"stage\": " + jsonQuote(song.stage) + ",\n";
    out += " \"noteStyle\": \"normal\",\n";
    out += " \"opponentHealth\": 2,\n";
    out += " \"startingHealth\": 1,\n";
    out += " \"notes\": [";
    size_t k = 0;
    for (int sec = 0; sec < sections; ++sec) {
        const bool mustHit = sectionIsPlayer(sec);
        out += sec ? ",\n  {" : "\n  {";
        out += "\"lengthInSteps\": 16, \"typeOfSection\": 0, \"mustHitSection\": ";
        out += mustHit ? "true" : "false";
        out += ", \"bpm\": " + jsonNumber(song.bpm) + ", \"changeBPM\": false, \"altAnim\": false, \"sectionNotes\": [";
        bool first = true;
        // A single index runs through all sections. A note at step 40 is passed over by sections 0
        // and 1 and taken by section 2, which covers steps 32 to 47.
        while (k < notes.size() && notes[k].step < (sec + 1) * 16) {
            const ChartNote& n = notes[k++];
            // Lanes 0-3 belong to the side the section names.
            int data = n.lane + (n.player == mustHit ? 0 : 4);
            out += first ? "" : ", ";
            first = false;
            // Start time, lane and hold length, with times in milliseconds: at 120 bpm step 40
            // with a hold of 4 starts at 5000 and lasts 500. The type follows as a fourth element
            // only when there is one.
            out += "[" + jsonNumber(n.step * stepMs) + ", " + std::to_string(data) + ", " +
                   jsonNumber(n.holdSteps * stepMs);
            if (!n.type.empty())
                out += ", " + jsonQuote(n.type);
            out += "]";
        }
        out += "]}";
    }
    out += "\n ]\n}\n}\n";
    return out;
}

}  // namespace gen
