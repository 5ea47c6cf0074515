#pragma once

#include <QString>
#include <QStringView>

namespace korvane {

// Walks a page's markup a piece at a time: text, or a tag with its name, the
// way browsers of the publisher's era read it (comments, declarations and the
// contents of scripts and styles are stepped over). Tolerant of anything: a
// lone '<' is text, a tag left open runs to the end.
class TMarkupScanner {
public:
    struct TPiece {
        bool IsTag = false;
        bool Closing = false;     // </name>
        bool SelfClosing = false; // <name/>
        QString Name;             // lower case, tags only
        QStringView Text;         // text only, entities still written
    };

    explicit TMarkupScanner(QStringView html) : Html(html) {}
    // The next piece, false at the end.
    bool Next(TPiece& piece);

    // An element that never holds anything (<br>, <img>).
    static bool IsVoid(const QString& name);
    // An element whose end a page may leave out, closed by the next of its
    // kind (<p>, <li>, <td>): no deeper nesting when left open.
    static bool ClosesItself(const QString& name);
    // An element that breaks the text into a new line.
    static bool BreaksText(const QString& name);

private:
    QStringView Html;
    qsizetype At = 0;
};

} // namespace korvane
