#pragma once

#include <QString>

namespace korvane {

// A page's text without its markup, for a page too complex to lay out as
// rich text: a line for each paragraph, cells apart by a blank, entities
// written out, and no line longer than lineChars characters (a longer one
// goes on over several), so that it is laid out a line at a time. Past
// maxChars characters the rest is left out, and a last line says so.
class TPageText {
public:
    static constexpr const char* kCutNote = "（网页文字过长，以下未显示。）";

    static QString Of(const QString& html, int lineChars, int maxChars);
};

} // namespace korvane
