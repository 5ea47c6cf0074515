#pragma once

#include <cstdint>

namespace korvane {

// What one page of a text pane may bring in. A publisher's page is tens of
// kilobytes with a few dozen images; anything far past that is a page that
// means harm (or a broken one), and is cut off where these bounds lie.
inline constexpr std::int64_t kTextPaneMaxPageBytes = 1024 * 1024;
inline constexpr std::int64_t kTextPaneMaxImageBytes = 1024 * 1024;
inline constexpr std::int64_t kTextPaneMaxImageBytesPerPage = 8 * 1024 * 1024;
inline constexpr int kTextPaneMaxImagesPerPage = 64;
// An image written into the page itself (a data: address), in its written
// length, and how many of them a page may show: a few small icons at most.
inline constexpr int kTextPaneMaxDataImageChars = 16 * 1024;
inline constexpr int kTextPaneMaxDataImagesPerPage = 16;
// The whole answer: a page that trickles in is given up by then.
inline constexpr int kTextPanePageAnswerMs = 20000;
inline constexpr int kTextPaneImageAnswerMs = 10000;

// Decoded images: a small file can unpack into gigabytes, so what counts is
// the pixels. The window has three panes; their images together stay within
// kTextPaneDecodedImageBudget, held at 4 bytes a pixel whatever the file was.
inline constexpr int kTextPanesPerWindow = 3;
inline constexpr std::int64_t kTextPaneDecodedImageBudget = 64 * 1024 * 1024;
inline constexpr std::int64_t kTextPaneBytesPerPixel = 4;
inline constexpr std::int64_t kTextPaneMaxImagePixels = 2048 * 2048;
inline constexpr std::int64_t kTextPaneMaxImagePixelsPerPage = 5 * 1024 * 1024;
static_assert(kTextPanesPerWindow * kTextPaneMaxImagePixelsPerPage * kTextPaneBytesPerPixel <=
              kTextPaneDecodedImageBudget);
static_assert(kTextPaneMaxImagePixels <= kTextPaneMaxImagePixelsPerPage);

// A page's structure, measured before it is laid out: laying out rich text
// is done on the window's thread, tables within tables cost about twice as
// much a level, and a paragraph is laid out whole. A page past any of these
// is shown as its text alone (a publisher's page is far within them all).
inline constexpr int kTextPaneMaxTableDepth = 6;
inline constexpr int kTextPaneMaxTableCells = 3000;
inline constexpr int kTextPaneMaxNestingDepth = 100;
inline constexpr int kTextPaneMaxElements = 20000;
inline constexpr int kTextPaneMaxParagraphChars = 20000;
// Each change of format within a paragraph is looked for from its start
// while the paragraph is laid out: thousands of small elements side by side
// take seconds.
inline constexpr int kTextPaneMaxParagraphElements = 500;
// The text of a page shown as text alone is cut into lines of at most this
// many characters, so that it too is laid out a little at a time.
inline constexpr int kTextPaneTextLineChars = 2000;
// And shown up to this many characters, dozens of screens: the first showing
// of a page lays out all its text at once, and a megabyte of it held the
// window's thread for a quarter of a second on Windows (under Wine).
inline constexpr int kTextPaneMaxShownTextChars = 100000;

struct TTextPaneLimits {
    std::int64_t PageBytes = kTextPaneMaxPageBytes;
    std::int64_t ImageBytes = kTextPaneMaxImageBytes;
    std::int64_t ImageBytesPerPage = kTextPaneMaxImageBytesPerPage;
    int ImagesPerPage = kTextPaneMaxImagesPerPage;
    std::int64_t ImagePixels = kTextPaneMaxImagePixels;
    std::int64_t ImagePixelsPerPage = kTextPaneMaxImagePixelsPerPage;
    int DataImageChars = kTextPaneMaxDataImageChars;
    int DataImagesPerPage = kTextPaneMaxDataImagesPerPage;
    int PageAnswerMs = kTextPanePageAnswerMs;
    int ImageAnswerMs = kTextPaneImageAnswerMs;
    int TableDepth = kTextPaneMaxTableDepth;
    int TableCells = kTextPaneMaxTableCells;
    int NestingDepth = kTextPaneMaxNestingDepth;
    int Elements = kTextPaneMaxElements;
    int ParagraphChars = kTextPaneMaxParagraphChars;
    int ParagraphElements = kTextPaneMaxParagraphElements;
};

} // namespace korvane
