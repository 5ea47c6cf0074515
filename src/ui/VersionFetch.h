#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace korvane {

// The version check's one fetch, on a thread of its own, while the window's
// thread keeps handling its events: the start-up picture is drawn whenever
// the window manager shows or uncovers it (blocked, it stayed a black box
// under a window manager for the whole wait), and it can be closed. Closing
// it (Alt+F4, or a click, as on any start-up picture) gives up the wait: the
// program starts without the check, whose thread ends within its own limit
// and touches nothing of the caller's.
class TVersionFetch {
public:
    using TFetch = std::function<void(const std::string& url, std::string& body)>;

    // How often the wait looks whether the fetch has ended, in milliseconds.
    static constexpr int kPollInterval = 10;

    TVersionFetch() = delete;

    // The document, or none when the fetch failed or the picture was closed
    // first. Without a picture, the fetch runs here, on the caller's thread.
    static std::optional<std::string> Run(const TFetch& fetch, const std::string& url,
                                          QWidget* picture);
};

} // namespace korvane
