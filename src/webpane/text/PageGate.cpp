/*
 * Measure walks the page once with TMarkupScanner. It keeps running counts of open tables, open
 * nested elements and open pre elements, plus the current paragraph's characters and element
 * starts, and folds their maxima into TPageStructure. Judge then checks these measures against the
 * limits in a fixed order and returns the first one exceeded. Reason gives the label for each
 * verdict, empty for Rich.
 */
#include "PageGate.h"

#include "MarkupScanner.h"

#include <algorithm>

namespace korvane {

TPageStructure TPageGate::Measure(const QString& html) {
    TPageStructure page;
    TMarkupScanner scanner(html);
    TMarkupScanner::TPiece piece;
    int tables = 0, depth = 0, paragraph = 0, paragraphElements = 0, preformatted = 0;
    // A paragraph ends at each text-breaking tag, at each newline inside pre, and at the end of
    // the input. Only the maxima survive a break.
    const auto breakText = [&] {
        page.LongestParagraph = std::max(page.LongestParagraph, paragraph);
        page.ParagraphElements = std::max(page.ParagraphElements, paragraphElements);
        paragraph = paragraphElements = 0;
    };
    while (scanner.Next(piece)) {
        if (!piece.IsTag) {
            if (preformatted == 0) {
                // Characters are counted as written, so an entity like "&amp;" counts as 5.
                paragraph += static_cast<int>(piece.Text.size());
                continue;
            }
            // Preformatted text breaks where its lines do.
            for (QChar c : piece.Text) {
                if (c == u'\n')
                    breakText();
                else
                    ++paragraph;
            }
            continue;
        }
        if (TMarkupScanner::BreaksText(piece.Name))
            breakText();
        if (piece.Name == u"pre")
            preformatted = std::max(0, preformatted + (piece.Closing ? -1 : 1));
        if (piece.Closing) {
            if (piece.Name == u"table")
                tables = std::max(0, tables - 1);
            // Closing tags of void or optional-end elements do not lower the depth, because their
            // opening tags never raised it.
            if (!TMarkupScanner::IsVoid(piece.Name) && !TMarkupScanner::ClosesItself(piece.Name))
                depth = std::max(0, depth - 1);
            continue;
        }
        // Every opening tag counts here, including void and self-closing ones.
        ++page.Elements;
        ++paragraphElements;
        if (piece.Name == u"table")
            page.TableDepth = std::max(page.TableDepth, ++tables);
        if (piece.Name == u"td" || piece.Name == u"th")
            ++page.TableCells;
        // For example, "<div><p><span>" reaches depth 2, because p is left out.
        if (!piece.SelfClosing && !TMarkupScanner::IsVoid(piece.Name) &&
            !TMarkupScanner::ClosesItself(piece.Name))
            page.NestingDepth = std::max(page.NestingDepth, ++depth);
    }
    breakText();
    return page;
}

// The order decides which verdict a page over several limits gets. A page over both the table
// depth and the element count reports TooDeepTables.
TPageGate::TVerdict TPageGate::Judge(const TPageStructure& page, const TTextPaneLimits& limits) {
    if (page.TableDepth > limits.TableDepth)
        return TVerdict::TooDeepTables;
    if (page.TableCells > limits.TableCells)
        return TVerdict::TooManyCells;
    if (page.NestingDepth > limits.NestingDepth)
        return TVerdict::TooDeep;
    if (page.Elements > limits.Elements || page.ParagraphElements > limits.ParagraphElements)
        return TVerdict::TooManyElements;
    if (page.LongestParagraph > limits.ParagraphChars)
        return TVerdict::TooLongParagraph;
    return TVerdict::Rich;
}

QString TPageGate::Reason(TVerdict verdict) {
    switch (verdict) {
    case TVerdict::Rich:
        return {};
    case TVerdict::TooDeepTables:
        return QString::fromUtf8("表格嵌套过深");
    case TVerdict::TooManyCells:
        return QString::fromUtf8("表格过大");
    case TVerdict::TooDeep:
        return QString::fromUtf8("嵌套过深");
    case TVerdict::TooManyElements:
        return QString::fromUtf8("元素过多");
    case TVerdict::TooLongParagraph:
        return QString::fromUtf8("段落过长");
    }
    // This is reached only for a value outside the listed verdicts.
    return {};
}

} // namespace korvane
