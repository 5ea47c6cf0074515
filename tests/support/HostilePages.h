#pragma once

#include <string>
#include <vector>

namespace korvane::test {

// Pages a text pane is shown, from the publisher's own kind to those made to
// hold the window (each within the pane's 1 MB page bound): the HTML alone,
// images named by address.

// A publisher's page as it looks: GBK text in a few paragraphs, a table of
// software with a link a row, and the images named.
std::string PublisherPage(const std::vector<std::string>& images);
// Tables in tables, depth deep, each level with a cell of text beside the
// next level.
std::string NestedTables(int depth);
// Lists in lists and blocks in blocks, depth deep.
std::string NestedLists(int depth);
std::string NestedBlocks(int depth);
// One paragraph of bytes characters: words, or one unbroken word.
std::string OneHugeLine(int bytes, bool words);
// count small elements (<b>, <i>, <span>, <a>) side by side.
std::string ManySmallElements(int count);
// A page of images, each named once.
std::string ImagesPage(const std::vector<std::string>& images);

} // namespace korvane::test
