// The measure of a page's structure taken before layout, and the decision it
// leads to: every page made to hold the window is judged too complex, the
// publisher's own kind is laid out as rich text.
#include "PageGate.h"
#include "PageText.h"

#include "HostilePages.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

using TVerdict = TPageGate::TVerdict;

QString Markup(const std::string& html) {
    return QString::fromLatin1(html);
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(PageGateTest, HostilePagesAreJudgedBeforeLayout) {
    const TTextPaneLimits limits;
    struct Case {
        const char* Name;
        std::string Html;
        TVerdict Verdict;
    } const cases[] = {
        {"the publisher's page", PublisherPage({"/a.png", "/b.png"}), TVerdict::Rich},
        {"tables as deep as allowed", NestedTables(kTextPaneMaxTableDepth), TVerdict::Rich},
        {"tables one deeper", NestedTables(kTextPaneMaxTableDepth + 1), TVerdict::TooDeepTables},
        {"tables 22 deep in 753 bytes", NestedTables(22), TVerdict::TooDeepTables},
        {"tables left open", Repeat("<table><tr><td>x", 30), TVerdict::TooDeepTables},
        {"one table of too many cells",
         "<table>" + Repeat("<tr>" + Repeat("<td>1</td>", 10) + "</tr>", 301) + "</table>",
         TVerdict::TooManyCells},
        {"lists 40 deep", NestedLists(40), TVerdict::Rich},
        {"lists 1,000 deep", NestedLists(1000), TVerdict::TooDeep},
        {"blocks 1,000 deep", NestedBlocks(1000), TVerdict::TooDeep},
        {"inline elements left open", "<p>" + Repeat("<b><i>", 60) + "x", TVerdict::TooDeep},
        {"thousands of small elements", ManySmallElements(kTextPaneMaxElements + 1),
         TVerdict::TooManyElements},
        {"small elements side by side", ManySmallElements(kTextPaneMaxParagraphElements + 1),
         TVerdict::TooManyElements},
        {"small elements a paragraph each",
         Repeat("<p>" + Repeat("<b>x</b>", kTextPaneMaxParagraphElements - 1) + "</p>", 30),
         TVerdict::Rich},
        {"a huge line of words", OneHugeLine(kTextPaneMaxParagraphChars + 10, true),
         TVerdict::TooLongParagraph},
        {"a huge single word", OneHugeLine(500000, false), TVerdict::TooLongParagraph},
        {"a huge preformatted line", "<pre>" + std::string(30000, 'x') + "</pre>",
         TVerdict::TooLongParagraph},
        // What a page leaves open by the rules of HTML, and what is no text.
        {"paragraphs and items never closed", Repeat("<p>text<li>item<br>", 3000), TVerdict::Rich},
        {"preformatted lines", "<pre>" + Repeat(std::string(100, 'x') + "\n", 1000) + "</pre>",
         TVerdict::Rich},
        {"markup inside a script or a comment",
         "<script>" + Repeat("<b><table>", 2000) + "</script><!--" + Repeat("<div>", 2000) +
             "--><p>text</p>",
         TVerdict::Rich},
        {"a lone < is text", Repeat("a < b ", 100), TVerdict::Rich},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TPageGate::Judge(TPageGate::Measure(Markup(c.Html)), limits), c.Verdict);
    }
}

TEST(PageGateTest, TheMeasuresOfAPage) {
    const TPageStructure page = TPageGate::Measure(Markup(
        "<html><body><div><table><tr><td><table><tr><td>a</td><th>b</th></tr></table></td></tr>"
        "</table></div><p>" +
        std::string(50, 'x') + "<br>" + std::string(70, 'y') + "</p></body></html>"));
    EXPECT_EQ(page.TableDepth, 2);
    EXPECT_EQ(page.TableCells, 3);
    EXPECT_EQ(page.NestingDepth, 3); // div, table, table
    EXPECT_EQ(page.LongestParagraph, 70);
    EXPECT_EQ(page.Elements, 12);
    EXPECT_EQ(page.ParagraphElements, 1); // every element here breaks the text
}

// A page shown as its text alone: its words, a line a paragraph, no line
// longer than the bound, no markup, script or style.
TEST(PageTextTest, TheTextOfAPageInBoundedLines) {
    const QString text =
        TPageText::Of(QStringLiteral("<html><head><title>T</title><style>p{}</style></head><body>"
                                     "<h1>Head</h1><p>one &amp; two&nbsp;three &#x4E2D;&#25991;</p>"
                                     "<table><tr><td>a</td><td>b</td></tr></table>"
                                     "<script>var x = '<p>no</p>';</script>"
                                     "<p>  spaced \n\n out  </p><p>") +
                          QString(25, u'z') + QStringLiteral("</p></body></html>"),
                      10, 1000);
    EXPECT_EQ(text, QString::fromUtf8("Head\none & two\nthree 中文\na b\nspaced out\n"
                                      "zzzzzzzzzz\nzzzzzzzzzz\nzzzzz\n"));
}

// Past its bound a page's text is cut, never inside a character written in
// two (U+1F600 here), and a last line says the rest is left out.
TEST(PageTextTest, TextPastTheBoundIsCutAndSaysSo) {
    const QString note = QString::fromUtf8(TPageText::kCutNote);
    const QString page = QStringLiteral("<p>abcd&#x1F600;efgh</p>");
    EXPECT_EQ(TPageText::Of(page, 100, 4), QStringLiteral("abcd\n") + note + u'\n');
    EXPECT_EQ(TPageText::Of(page, 100, 5), QStringLiteral("abcd\n") + note + u'\n');
    EXPECT_EQ(TPageText::Of(page, 100, 6),
              QStringLiteral("abcd") + QString::fromUcs4(U"\U0001F600") + u'\n' + note + u'\n');
    EXPECT_EQ(TPageText::Of(page, 100, 100),
              QStringLiteral("abcd") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("efgh\n"));
}

} // namespace
