// Closing the window ends the program promptly and cleanly whatever the
// network is doing at that moment: a name server that never answers, a page
// sent a byte at a time, during a run or while the publisher's pages load.
// Each scenario is a process of its own (korvane_exit_probe), so a crash on
// the way out, or a thread that keeps the process alive, shows as it would
// to the seller.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace {

// From the window's closing to the process's end.
constexpr std::chrono::milliseconds kExitBound{2000};
// Starting the probe and reaching the hanging moment: the web engine and
// Wine take their time to start on a busy machine.
constexpr int kReachLimitMs = 90000;
// How long a process that does not end is given before it is killed.
constexpr int kEndLimitMs = 30000;

struct Scenario {
    const char* Name;
    bool NeedsTextPanes;     // the web engine would ask the real name server
    bool StartsTheWebEngine; // which the sanitizer rounds cannot hold
};

constexpr Scenario kScenarios[] = {
    {"run-lookup", false, false},
    {"run-trickle", false, false},
    {"pane-lookup", true, false},
    {"pane-trickle", false, !KORVANE_TEXT_PANES},
};

TEST(ProgramExitTest, ClosingTheWindowEndsTheProcessWhateverTheNetworkDoes) {
    const QString probe = QStandardPaths::findExecutable(QStringLiteral("korvane_exit_probe"),
                                                         {QCoreApplication::applicationDirPath()});
    ASSERT_FALSE(probe.isEmpty()) << "korvane_exit_probe beside the test program";
    int ran = 0;
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.Name);
        if (s.NeedsTextPanes && !KORVANE_TEXT_PANES)
            continue;
        if (s.StartsTheWebEngine && KORVANE_SANITIZED)
            continue;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(probe, {QString::fromLatin1(s.Name)});
        ASSERT_TRUE(process.waitForStarted(kReachLimitMs));
        QByteArray out;
        QElapsedTimer reach;
        reach.start();
        while (!out.contains("closing") && reach.elapsed() < kReachLimitMs &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            out += process.readAllStandardOutput();
        }
        if (!out.contains("closing")) {
            process.kill();
            process.waitForFinished(kEndLimitMs);
            ADD_FAILURE() << "the window was never closed; the probe printed: "
                          << out.toStdString();
            continue;
        }
        QElapsedTimer ending;
        ending.start();
        const bool ended = process.waitForFinished(kEndLimitMs);
        const qint64 took = ending.elapsed();
        if (!ended)
            process.kill();
        std::cout << "[ exit     ] " << s.Name << ": ended " << took << " ms after closing\n";
        EXPECT_TRUE(ended) << "still running " << kEndLimitMs << " ms after the window closed";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_LT(took, kExitBound.count());
        ++ran;
    }
    EXPECT_GE(ran, 2);
}

} // namespace
