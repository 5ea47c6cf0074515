/*
 * Next works as a cursor over the markup: At marks where the next piece starts, and each call
 * moves it past one text run or one tag. Comments and <!…> or <?…> declarations are skipped
 * without being returned. Text pieces are views into the input, so the markup string must outlive
 * them. The three static name sets classify the lower-case tag names that Next returns, for
 * callers that track nesting and line breaks.
 */
#include "MarkupScanner.h"

#include <QSet>

namespace korvane {

namespace {

// Only ASCII letters and digits form a tag name: "<h1" yields h1, but "<x-a" stops at "x".
bool IsNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

bool TMarkupScanner::Next(TPiece& piece) {
    const qsizetype n = Html.size();
    while (At < n) {
        piece = TPiece{};
        // A text run extends to the next '<' or to the end of the input.
        if (Html[At] != u'<') {
            qsizetype end = Html.indexOf(u'<', At);
            if (end < 0)
                end = n;
            piece.Text = Html.mid(At, end - At);
            At = end;
            return true;
        }
        // A comment without a closing "-->" swallows the rest of the input.
        if (Html.mid(At, 4) == u"<!--") {
            const qsizetype end = Html.indexOf(u"-->", At + 4);
            At = end < 0 ? n : end + 3;
            continue;
        }
        qsizetype j = At + 1;
        // "<!" and "<?" constructs extend to the next '>', or to the end if there is none.
        if (j < n && (Html[j] == u'!' || Html[j] == u'?')) {
            const qsizetype end = Html.indexOf(u'>', j);
            At = end < 0 ? n : end + 1;
            continue;
        }
        if (j < n && Html[j] == u'/') {
            piece.Closing = true;
            ++j;
        }
        const qsizetype nameStart = j;
        while (j < n && IsNameChar(Html[j]))
            ++j;
        // For example, "a < b" yields the text "a ", then "<" on its own, then " b".
        if (j == nameStart) {
            // A '<' that starts no tag is text.
            piece = TPiece{};
            piece.Text = Html.mid(At, 1);
            ++At;
            return true;
        }
        piece.IsTag = true;
        // Attributes are not returned. Scanning resumes after the next '>', or at the end when
        // none follows.
        piece.Name = Html.mid(nameStart, j - nameStart).toString().toLower();
        const qsizetype end = Html.indexOf(u'>', j);
        // A '/' immediately before the closing '>' marks the tag as self-closing, as in "<br/>".
        piece.SelfClosing = end > 0 && Html[end - 1] == u'/';
        At = end < 0 ? n : end + 1;
        // For an opening script, style, title or textarea tag, the scanner jumps past the first
        // case-insensitive "</name" and its '>'. Only the opening tag is returned, marked
        // SelfClosing, so a caller neither sees the contents nor waits for a closing tag.
        if (!piece.Closing && (piece.Name == u"script" || piece.Name == u"style" ||
                               piece.Name == u"title" || piece.Name == u"textarea")) {
            // Their contents are not the page's text; the element ends where
            // its closing tag does.
            const qsizetype close =
                Html.indexOf(QStringLiteral("</") + piece.Name, At, Qt::CaseInsensitive);
            const qsizetype closeEnd = close < 0 ? -1 : Html.indexOf(u'>', close);
            At = closeEnd < 0 ? n : closeEnd + 1;
            piece.SelfClosing = true;
        }
        return true;
    }
    return false;
}

bool TMarkupScanner::IsVoid(const QString& name) {
    static const QSet<QString> kVoid{
        QStringLiteral("area"),  QStringLiteral("base"),    QStringLiteral("basefont"),
        QStringLiteral("br"),    QStringLiteral("col"),     QStringLiteral("embed"),
        QStringLiteral("frame"), QStringLiteral("hr"),      QStringLiteral("img"),
        QStringLiteral("input"), QStringLiteral("isindex"), QStringLiteral("link"),
        QStringLiteral("meta"),  QStringLiteral("param"),   QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr"),     QStringLiteral("keygen")};
    return kVoid.contains(name);
}

bool TMarkupScanner::ClosesItself(const QString& name) {
    static const QSet<QString> kOptional{
        QStringLiteral("p"),        QStringLiteral("li"),     QStringLiteral("dt"),
        QStringLiteral("dd"),       QStringLiteral("tr"),     QStringLiteral("td"),
        QStringLiteral("th"),       QStringLiteral("option"), QStringLiteral("thead"),
        QStringLiteral("tbody"),    QStringLiteral("tfoot"),  QStringLiteral("colgroup"),
        QStringLiteral("html"),     QStringLiteral("head"),   QStringLiteral("body"),
        QStringLiteral("optgroup"), QStringLiteral("rt"),     QStringLiteral("rp")};
    return kOptional.contains(name);
}

bool TMarkupScanner::BreaksText(const QString& name) {
    static const QSet<QString> kBreaks{
        QStringLiteral("address"), QStringLiteral("blockquote"), QStringLiteral("body"),
        QStringLiteral("br"),      QStringLiteral("caption"),    QStringLiteral("center"),
        QStringLiteral("dd"),      QStringLiteral("div"),        QStringLiteral("dl"),
        QStringLiteral("dt"),      QStringLiteral("form"),       QStringLiteral("h1"),
        QStringLiteral("h2"),      QStringLiteral("h3"),         QStringLiteral("h4"),
        QStringLiteral("h5"),      QStringLiteral("h6"),         QStringLiteral("hr"),
        QStringLiteral("li"),      QStringLiteral("ol"),         QStringLiteral("p"),
        QStringLiteral("pre"),     QStringLiteral("table"),      QStringLiteral("td"),
        QStringLiteral("th"),      QStringLiteral("tr"),         QStringLiteral("ul")};
    return kBreaks.contains(name);
}

} // namespace korvane
