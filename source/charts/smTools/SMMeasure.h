#pragma once

#include <string>
#include <vector>

#include "charts/smTools/SMNote.h"

// The raw note lines of one measure of a StepMania chart.
class SMMeasure
{
public:
    explicit SMMeasure(std::vector<std::string> measure) : _measure(std::move(measure)) {}

    std::vector<std::string> _measure;
    std::vector<SMNote> notes;
};
