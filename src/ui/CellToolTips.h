#pragma once

#include <QString>

#include <string_view>

namespace korvane {

// What a result cell means where its text alone does not say it: a sales
// figure that could not be read (what the marketplace wrote, and that the
// item holds no earned place), and a verdict that could not be settled.
// Empty for every other cell.
class TCellToolTips {
public:
    TCellToolTips() = delete;

    static QString For(std::string_view cell);
};

} // namespace korvane
