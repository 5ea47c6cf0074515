#pragma once

#include "TextPaneLimits.h"

#include <QString>

namespace korvane {

// What a page's markup holds that costs the window's thread when laid out as
// rich text, measured by one pass over it before any layout.
struct TPageStructure {
    int Elements = 0;
    int TableDepth = 0;
    int TableCells = 0;
    int NestingDepth = 0;
    int LongestParagraph = 0;  // characters between two breaks of the text
    int ParagraphElements = 0; // the most elements between two breaks
};

// Decides whether a page is laid out as rich text or shown as its text alone.
// Rich text is laid out on the window's thread, a table at a time and a
// paragraph at a time, and nested tables cost about twice as much a level: a
// page of a few hundred bytes can hold the window for minutes. The measures
// are of the markup, taken on the fetch's thread; the decision never lays
// anything out.
class TPageGate {
public:
    enum class TVerdict {
        Rich,
        TooDeepTables,
        TooManyCells,
        TooDeep,
        TooManyElements,
        TooLongParagraph
    };

    static TPageStructure Measure(const QString& html);
    static TVerdict Judge(const TPageStructure& page, const TTextPaneLimits& limits);
    // Why a page is shown as text alone, in the window's words; "" for Rich.
    static QString Reason(TVerdict verdict);
};

} // namespace korvane
