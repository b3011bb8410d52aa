// Chart text as a chart file on disk holds it, through the loader and the readers that walk a
// loaded chart before a song starts (note entries, the tempo map, the difficulty rating).

#include "app/Conductor.h"
#include "charts/DiffCalc.h"
#include "charts/Song.h"
#include "ChartInput.h"
#include "core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    const Dynamic song = fuzz::chartOf(data, size);
    if (song.isNull()) return 0;
    (void)Song::getString(song, "song");
    (void)Song::getFloat(song, "bpm");
    (void)Song::getFloat(song, "speed");
    (void)Song::getBool(song, "needsVoices");
    const Dynamic& sections = song.get("notes");
    for (size_t i = 0; i < sections.size(); ++i) {
        const Dynamic& section = sections.at(i);
        (void)Song::getInt(section, "lengthInSteps");
        (void)Song::getBool(section, "mustHitSection");
        const Dynamic& notes = section.get("sectionNotes");
        for (size_t j = 0; j < notes.size(); ++j)
            (void)SectionNote::read(notes.at(j));
    }
    Conductor::mapBPMChanges(song);
    (void)Conductor::describeMap();
    (void)DiffCalc::CalculateDiff(song);
    return 0;
}
