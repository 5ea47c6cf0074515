/*
 * Runs one fetch callback in one of two ways. Without a picture, it runs inline on the caller's
 * thread. With a picture, it runs on a detached thread while a nested event loop checks every
 * kPollInterval milliseconds whether the fetch has ended or the picture has gone. Any exception
 * from the callback yields an empty result.
 */
#include "VersionFetch.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

namespace korvane {

namespace {

// Shared by the wait and the fetch's thread, which may outlive the wait.
struct TFetchState {
    // The thread writes Failed and Body first, then sets Done with release. The waiter loads Done
    // with acquire, so once it sees true it also sees the final values of the other two.
    std::atomic<bool> Done{false};
    bool Failed = false; // written before Done
    std::string Body;    // written before Done
};

} // namespace

std::optional<std::string> TVersionFetch::Run(const TFetch& fetch, const std::string& url,
                                              QWidget* picture) {
    if (picture == nullptr) {
        std::string body;
        try {
            fetch(url, body);
        } catch (...) {
            return std::nullopt;
        }
        return body;
    }
    // The thread holds its own shared_ptr, so the state lives until the thread ends even after Run
    // has returned. The callback and the url are captured by value.
    auto state = std::make_shared<TFetchState>();
    std::thread([state, fetch, url] {
        try {
            fetch(url, state->Body);
        } catch (...) {
            state->Failed = true;
        }
        state->Done.store(true, std::memory_order_release);
    }).detach();

    QEventLoop loop;
    QTimer poll;
    const QPointer<QWidget> shown(picture);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // QPointer becomes null when the picture is destroyed, and a hidden picture counts as
        // closed too.
        if (state->Done.load(std::memory_order_acquire) || shown.isNull() || !shown->isVisible())
            loop.quit();
    });
    poll.start(kPollInterval);
    loop.exec();
    // If the loop quit because the picture went, Done may still be false and the result is empty.
    // The thread then writes only into its shared state.
    if (!state->Done.load(std::memory_order_acquire) || state->Failed)
        return std::nullopt;
    return std::move(state->Body);
}

} // namespace korvane
