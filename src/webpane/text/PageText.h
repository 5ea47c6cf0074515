#pragma once

#include <QString>

namespace korvane {

// A page's text without its markup, for a page too complex to lay out as
// rich text: a line for each paragraph, cells apart by a blank, entities
// written out, and no line longer than lineChars characters (a longer one
// goes on over several), so that it is laid out a line at a time.
class TPageText {
public:
    static QString Of(const QString& html, int lineChars);
};

} // namespace korvane
