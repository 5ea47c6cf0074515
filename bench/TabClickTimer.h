#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class QTabWidget;
class QThread;

namespace korvane::bench {

// Clicks on the tabs of a tab widget, alternating between the first two, as a
// seller's mouse makes them: at a steady pace, whatever the window's thread is
// doing. A thread of its own posts each click to the window's thread at its
// time; there the click is pressed and released on the tab's header. For each
// click it keeps the time from posting it until its tab was the current one,
// and until the window had next painted the page that tab shows.
class TabClickTimer : public QObject {
public:
    struct Figures {
        std::vector<double> ChangedMs;
        std::vector<double> PaintedMs;
        int Posted = 0;
        // Clicks after which the other tab was not the current one.
        int Missed = 0;
    };

    TabClickTimer(QTabWidget& tabs, std::chrono::milliseconds pace);
    ~TabClickTimer() override;
    TabClickTimer(const TabClickTimer&) = delete;
    TabClickTimer& operator=(const TabClickTimer&) = delete;

    // Posts a click after delay and one every pace after that, until Stop.
    void Start(std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Posts no more clicks; returns once the posting thread has ended.
    void Stop();
    // The clicks posted since Start; any thread.
    int Posted() const;
    // Runs the event loop until every posted click has been answered and
    // painted, or limitMs pass; true when they all were.
    bool WaitForAnswers(int limitMs);
    // The figures since Start, leaving none.
    Figures Take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    // On the window's thread: the click that was posted at posted.
    void Click(int tab, Clock::time_point posted);

    QTabWidget& Tabs;
    const std::chrono::milliseconds Pace;
    std::unique_ptr<QThread> Poster;
    mutable std::mutex Lock;
    std::condition_variable Wake;
    bool Stopping = false;
    int PostedCount = 0;
    // The window's thread's own.
    int Answered = 0;
    std::vector<Clock::time_point> AwaitingPaint;
    // A paint the filter passes on to the page itself.
    bool Painting = false;
    Figures Taken;
};

} // namespace korvane::bench
