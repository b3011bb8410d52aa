/*
 * Picks the known tags out of header lines by plain text cuts and keeps their values as strings.
 * The lines are read in order, so the later of two equal tags wins.
 */
#include "charts/smTools/SMHeader.h"

namespace {

// The piece after the first `sep`, up to the next one; empty when `sep` does not occur.
std::string_view secondPiece(std::string_view s, char sep)
{
    size_t first = s.find(sep);
    if (first == std::string_view::npos) return {};
    std::string_view rest = s.substr(first + 1);
    return rest.substr(0, rest.find(sep));
}

// Without `sep` the whole text comes back, since substr takes npos as "to the end".
std::string_view firstPiece(std::string_view s, char sep)
{
    return s.substr(0, s.find(sep));
}

}  // namespace

SMHeader::SMHeader(std::vector<std::string> headerData) : _header(std::move(headerData))
{
    for (const std::string& line : _header) readHeaderLine(line);
}

void SMHeader::readHeaderLine(std::string_view line)
{
    // "#OFFSET:-0.5;" gives the name "OFFSET" and the value "-0.5".
    std::string_view name = firstPiece(secondPiece(line, '#'), ':');
    std::string_view value = firstPiece(secondPiece(line, ':'), ';');
    // The two arrays run in parallel: a new tag needs its entry at the same place in both.
    std::string* fields[] = {&TITLE, &SUBTITLE, &ARTIST, &GENRE, &CREDIT, &MUSIC,
                             &BANNER, &BACKGROUND, &CDTITLE, &OFFSET, &BPMS};
    static const char* names[] = {"TITLE",  "SUBTITLE",   "ARTIST",  "GENRE",  "CREDIT", "MUSIC",
                                  "BANNER", "BACKGROUND", "CDTITLE", "OFFSET", "BPMS"};
    for (size_t i = 0; i < std::size(names); ++i)
        if (name == names[i]) *fields[i] = std::string(value);
}
