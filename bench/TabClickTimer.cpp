#include "TabClickTimer.h"

#include "QtWait.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>

namespace korvane::bench {

namespace {

double MsBetween(std::chrono::steady_clock::time_point from,
                 std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What paints a tab's page: a scroll area's viewport, else the page itself.
QWidget* PaintedPart(QWidget* page) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(page))
        return area->viewport();
    return page;
}

} // namespace

TabClickTimer::TabClickTimer(QTabWidget& tabs, std::chrono::milliseconds pace)
    : Tabs(tabs), Pace(pace) {
    for (int i = 0; i < 2; ++i)
        PaintedPart(Tabs.widget(i))->installEventFilter(this);
}

TabClickTimer::~TabClickTimer() {
    Stop();
    for (int i = 0; i < 2; ++i)
        if (QWidget* page = Tabs.widget(i))
            PaintedPart(page)->removeEventFilter(this);
}

void TabClickTimer::Start(std::chrono::milliseconds delay) {
    Stop();
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stopping = false;
        PostedCount = 0;
    }
    const int first = Tabs.currentIndex() == 0 ? 1 : 0;
    // A thread Qt starts: posting from it sets up Qt's per-thread state,
    // which MinGW's runtime tears down wrongly at the end of a thread Qt
    // did not start.
    Poster.reset(QThread::create([this, first, delay] {
        const Clock::time_point start = Clock::now() + delay;
        std::unique_lock<std::mutex> hold(Lock);
        for (int k = 0; !Stopping; ++k) {
            if (Wake.wait_until(hold, start + k * Pace, [this] { return Stopping; }))
                break;
            const int tab = (first + k) % 2;
            const Clock::time_point posted = Clock::now();
            ++PostedCount;
            QMetaObject::invokeMethod(
                this, [this, tab, posted] { Click(tab, posted); }, Qt::QueuedConnection);
        }
    }));
    Poster->start();
}

void TabClickTimer::Stop() {
    if (!Poster)
        return;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
    }
    Wake.notify_all();
    Poster->wait();
    Poster.reset();
}

int TabClickTimer::Posted() const {
    std::lock_guard<std::mutex> hold(Lock);
    return PostedCount;
}

bool TabClickTimer::WaitForAnswers(int limitMs) {
    return test::WaitUntil([this] { return Answered == Posted() && AwaitingPaint.empty(); },
                           limitMs);
}

TabClickTimer::Figures TabClickTimer::Take() {
    Figures figures = std::move(Taken);
    figures.Posted = Answered;
    Taken = Figures{};
    Answered = 0;
    AwaitingPaint.clear();
    return figures;
}

// Pressed and released on the middle of the tab's header, as the window's
// thread gets a click from the system when it next turns its event loop.
void TabClickTimer::Click(int tab, Clock::time_point posted) {
    ++Answered;
    QTabBar* bar = Tabs.tabBar();
    const QPointF at = bar->tabRect(tab).center();
    const QPointF global = bar->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    if (Tabs.currentIndex() != tab) {
        ++Taken.Missed;
        return;
    }
    Taken.ChangedMs.push_back(MsBetween(posted, Clock::now()));
    AwaitingPaint.push_back(posted);
}

// The first paint of a shown page after clicks answers them all: it shows
// the last one's tab. The page is painted here, inside the filter, so that
// the time is taken once it has been.
bool TabClickTimer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || Painting || AwaitingPaint.empty() ||
        !static_cast<QWidget*>(watched)->isVisible())
        return QObject::eventFilter(watched, event);
    Painting = true;
    QCoreApplication::sendEvent(watched, event);
    Painting = false;
    const Clock::time_point now = Clock::now();
    for (const Clock::time_point posted : AwaitingPaint)
        Taken.PaintedMs.push_back(MsBetween(posted, now));
    AwaitingPaint.clear();
    return true;
}

} // namespace korvane::bench
