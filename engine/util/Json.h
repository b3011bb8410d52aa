#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "util/Dynamic.h"

// The one JSON reader and writer of the program.
//
// Reading keeps member order. A number written without '.', 'e' or 'E' that fits int32 reads
// as an Int, any other number as a Float. Malformed text raises JsonError, whose message names
// the line and column and what was expected.
//
// Writing: numbers follow the one number-to-text rule (NumberText.h): Floats "%.15g", Ints in
// plain decimal; NaN and infinities are written as null. Strings escape \" \\ \n \r \t and other
// control characters as \u00XX.
class JsonError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace Json {

enum class Layout {
    // Every member or element on its own line with no leading blanks; "{" and "[" end their line,
    // closers stand alone, `"key": value`, an empty array "[]" and an empty record "{}".
    Lines,
    // As Lines, each level indented by one more blank.
    Indented,
    // No white space at all.
    Compact,
};

// How Floats are written.
enum class FloatForm {
    // The display rule "%.15g": whole Floats lose their point (2.0 -> "2") and read back as Ints.
    // Replays, charts and the autosave are written this way.
    Text,
    // The shortest text that reads back to the same double, with ".0" added to whole values, so
    // that a Float stays a Float across a write and a read (the save slot's file).
    RoundTrip,
};

// Parses a whole document; white space may surround the value, anything else after it is an
// error. Throws JsonError (also for nesting deeper than 512 levels). A repeated member name keeps
// its first position and takes the last value. Numbers too large for a double read as infinities.
Dynamic parse(std::string_view text);
std::string stringify(const Dynamic& value, Layout layout = Layout::Compact);
std::string stringify(const Dynamic& value, Layout layout, FloatForm floats);
// Appends the quoted, escaped form of `s`.
void appendQuoted(std::string& out, std::string_view s);

}  // namespace Json
