/*
 * Builds GBK-declared HTML pages that strain a page reader: a long publisher-style page, deeply
 * nested tables, lists or blocks, one very long line, many tiny inline elements, and a bare run of
 * images. Each builder assembles a body and hands it to Page for the shared frame.
 */
#include "HostilePages.h"

#include "GbkText.h"

namespace korvane::test {

namespace {

// The meta tag declares GBK, so the reader decodes the GBK text the builders insert.
std::string Page(const std::string& body) {
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
           "</head><body>" +
           body + "</body></html>";
}

} // namespace

std::string PublisherPage(const std::vector<std::string>& images) {
    std::string body = "<h2>" + Gbk("淘宝隐形降权检测软件") + "</h2>";
    // Twelve copies of one paragraph and a 40-row, four-column table give the page bulk before the
    // images, each of which sits in its own paragraph.
    for (int i = 0; i < 12; ++i)
        body += "<p>" +
                Gbk("隐形降权是指宝贝在默认排序中的位置低于其销量应得的位置，卖家往往不易察觉。"
                    "本软件比较销量排序与默认排序，找出被降权的宝贝。") +
                "</p>";
    body += "<table border=\"1\" cellpadding=\"4\">";
    for (int row = 0; row < 40; ++row)
        body += "<tr><td>" + std::to_string(row + 1) + "</td><td><a href=\"/soft/" +
                std::to_string(row) + ".html\">" + Gbk("淘宝卖家工具") + std::to_string(row) +
                "</a></td><td>" + Gbk("免费下载") + "</td><td>1.0" + std::to_string(row % 10) +
                "</td></tr>";
    body += "</table>";
    for (const std::string& image : images)
        body += "<p><img src=\"" + image + "\"></p>";
    return Page(body);
}

std::string NestedTables(int depth) {
    std::string body;
    // Each level opens a table and leaves its second cell open for the next level, with x
    // innermost. The closing loop then matches every open tag.
    for (int i = 0; i < depth; ++i)
        body += "<table border=\"1\"><tr><td>" + std::to_string(i) + "</td><td>";
    body += "x";
    for (int i = 0; i < depth; ++i)
        body += "</td></tr></table>";
    return Page(body);
}

std::string NestedLists(int depth) {
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "<ul><li>" + std::to_string(i);
    for (int i = 0; i < depth; ++i)
        body += "</li></ul>";
    return Page(body);
}

std::string NestedBlocks(int depth) {
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "<div><blockquote>" + std::to_string(i);
    for (int i = 0; i < depth; ++i)
        body += "</blockquote></div>";
    return Page(body);
}

std::string OneHugeLine(int bytes, bool words) {
    std::string line;
    line.reserve(static_cast<std::size_t>(bytes));
    // Repeats the text past the length, then resize cuts it to exactly bytes. When words is false,
    // there is no space to break on.
    while (static_cast<int>(line.size()) < bytes)
        line += words ? "lorem ipsum " : "loremipsum";
    line.resize(static_cast<std::size_t>(bytes));
    return Page("<p>" + line + "</p>");
}

std::string ManySmallElements(int count) {
    static const char* const kTags[] = {"b", "i", "span", "a"};
    std::string body;
    for (int i = 0; i < count; ++i) {
        // Tags cycle through b, i, span and a, each holding one digit, so a count of 8 gives two
        // rounds of the four.
        const std::string tag = kTags[i % 4];
        body += "<" + tag + ">" + std::to_string(i % 10) + "</" + tag + ">";
    }
    return Page(body);
}

std::string ImagesPage(const std::vector<std::string>& images) {
    std::string body = "<p>images</p>";
    for (const std::string& image : images)
        body += "<img src=\"" + image + "\">";
    return Page(body);
}

} // namespace korvane::test
