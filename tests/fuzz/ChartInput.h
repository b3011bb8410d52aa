#pragma once

#include <cstddef>
#include <cstdint>

#include "charts/Song.h"
#include "FuzzSupport.h"

namespace fuzz {

// An input as the text of a chart file, read by the chart loader; null when the loader refuses it.
inline Dynamic chartOf(const uint8_t* data, size_t size)
{
    try {
        return Song::parseChartText(text(data, size), "fuzz.json");
    } catch (const ChartError&) {
        return Dynamic();
    }
}

}  // namespace fuzz
