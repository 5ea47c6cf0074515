/*
 * Turns a page's markup into plain text, for a page judged too complex to lay out as rich text.
 * TPageText::Of walks the pieces TMarkupScanner yields, turning table cells into a blank and
 * text-breaking tags into line breaks, and writes entities out through Entity. Every character
 * then passes through TLines, which folds runs of white space into one blank, wraps lines at
 * lineChars and takes nothing more once maxChars is reached. A cut text is trimmed and ends with
 * kCutNote.
 */
#include "PageText.h"

#include "MarkupScanner.h"

#include <QHash>

namespace korvane {

namespace {

// The entities a publisher's page uses; any other stays as written.
QString Entity(QStringView name) {
    static const QHash<QString, QString> kNamed{{QStringLiteral("nbsp"), QStringLiteral(" ")},
                                                {QStringLiteral("lt"), QStringLiteral("<")},
                                                {QStringLiteral("gt"), QStringLiteral(">")},
                                                {QStringLiteral("amp"), QStringLiteral("&")},
                                                {QStringLiteral("quot"), QStringLiteral("\"")},
                                                {QStringLiteral("apos"), QStringLiteral("'")},
                                                {QStringLiteral("copy"), QString(QChar(0xa9))},
                                                {QStringLiteral("middot"), QString(QChar(0xb7))}};
    // A numeric reference in decimal or with #x in hex: "#x41" gives 0x41, "A". Zero, a value past
    // 0x10ffff, an unprintable one or digits that do not parse give "", so the caller writes the
    // '&' as it stands.
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(u"#x", Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                      : name.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10ffff && QChar::isPrint(static_cast<char32_t>(code)))
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        return {};
    }
    // Names match in any case; an unknown one gives "" and is likewise left as written.
    return kNamed.value(name.toString().toLower());
}

class TLines {
public:
    TLines(int lineChars, int maxChars) : LineChars(lineChars), MaxChars(maxChars) {}
    // Whether something was left out at the bound: nothing more is taken.
    bool Full() const { return Cut; }
    void Add(QChar c) {
        // Once the text holds maxChars, the next character sets Cut, and every character after it
        // is dropped.
        if (Text.size() >= MaxChars)
            Cut = true;
        if (Cut)
            return;
        if (c.isSpace()) {
            // White space at a line's start or after a blank is dropped; on a full line it becomes
            // the break.
            if (Line == 0 || Text.back() == u' ')
                return;
            if (Line >= LineChars)
                return Break();
            c = u' ';
        } else if (Line >= LineChars) {
            Break();
        }
        Text += c;
        ++Line;
    }
    void Add(const QString& text) {
        for (QChar c : text)
            Add(c);
    }
    // An empty line is never written, so several breaks in a row give one newline; a trailing
    // blank is chopped first.
    void Break() {
        if (Line == 0)
            return;
        if (Text.back() == u' ')
            Text.chop(1);
        Text += u'\n';
        Line = 0;
    }
    QString Text;

private:
    int LineChars;
    int MaxChars;
    int Line = 0;
    bool Cut = false;
};

} // namespace

QString TPageText::Of(const QString& html, int lineChars, int maxChars) {
    TLines lines(lineChars, maxChars);
    TMarkupScanner scanner(html);
    TMarkupScanner::TPiece piece;
    while (!lines.Full() && scanner.Next(piece)) {
        if (piece.IsTag) {
            if (piece.Name == u"td" || piece.Name == u"th")
                lines.Add(QChar(u' '));
            else if (TMarkupScanner::BreaksText(piece.Name))
                lines.Break();
            continue;
        }
        const QStringView text = piece.Text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'&') {
                const qsizetype semicolon = text.indexOf(u';', i);
                // A name of 1 to 9 characters. For "&amp;" the semicolon lies 4 past the '&',
                // giving "amp"; the loop then resumes after the semicolon.
                if (semicolon > i + 1 && semicolon - i <= 10) {
                    const QString written = Entity(text.mid(i + 1, semicolon - i - 1));
                    if (!written.isEmpty()) {
                        lines.Add(written);
                        i = semicolon;
                        continue;
                    }
                }
            }
            lines.Add(text[i]);
        }
    }
    if (!lines.Full())
        return lines.Text;
    // Break adds its newline without checking the bound, so the text can run one past maxChars;
    // left trims it back.
    QString text = lines.Text.left(maxChars);
    // Never half of a character written in two.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text + QStringLiteral("\n") + QString::fromUtf8(kCutNote) + QStringLiteral("\n");
}

} // namespace korvane
