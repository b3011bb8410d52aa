#pragma once

#include <string>
#include <string_view>
#include <vector>

// The header tags of a StepMania file, kept as text (OFFSET in seconds, BPMS as "beat=tempo,...").
class SMHeader
{
public:
    explicit SMHeader(std::vector<std::string> headerData);

    std::vector<std::string> _header;

    std::string TITLE;
    std::string SUBTITLE;
    std::string ARTIST;
    std::string GENRE;
    std::string CREDIT;
    std::string MUSIC;
    std::string BANNER;
    std::string BACKGROUND;
    std::string CDTITLE;
    std::string OFFSET;
    std::string BPMS;

    // "#NAME:value;" sets the field NAME to value (up to the next ":" or ";"); other lines and
    // unknown names change nothing.
    void readHeaderLine(std::string_view line);
};
