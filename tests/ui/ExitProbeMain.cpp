// A Korvane window whose network misbehaves, closed by the seller at the
// worst moment, ending as the program ends (RunMainWindow). ProgramExitTest
// starts it, one scenario a process, and judges how the process ends.
//
//   korvane_exit_probe SCENARIO
//     run-lookup    a run waiting on a name server that never answers
//     run-trickle   a run reading a listing page sent a byte at a time
//     pane-lookup   the panes waiting on a name server that never answers
//     pane-trickle  the panes reading pages sent a byte at a time
//
// It prints "closing" as it closes the window; the process's end is what
// the program does after that.
#include "LoopbackServer.h"
#include "Main.h"
#include "MainWindowRun.h"
#include "RecordingDesktop.h"
#include "SilentResolver.h"
#include "WebEngineEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace korvane;
using namespace korvane::test;

namespace {

// An answer that never ends: a long body announced, then a byte at a time.
void TrickleForever(LoopbackPeer& peer) {
    peer.ReadRequestHead();
    const std::string body(100000, 'x');
    peer.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
              std::to_string(body.size()) + "\r\n\r\n");
    peer.Trickle(body, std::chrono::milliseconds(100));
}

// What hangs stays hanging through the exit: nothing here is torn down, as a
// name server or a slow site does not stop for the program's end either.
// Held by statics, so the leak checker sees them as reachable.
SilentResolver* GSilent = nullptr;
LoopbackServer* GServer = nullptr;

void UseSilentResolver() {
    GSilent = new SilentResolver;
}

void UseTricklingServer() {
    GServer = new LoopbackServer;
    GServer->Start({TrickleForever}, true);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_exit_probe SCENARIO\n");
        return 2;
    }
    const std::string scenario = argv[1];
    // The web engine's panes (Linux) reach nothing but loopback.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --disable-background-networking --no-proxy-server"
             " --host-resolver-rules=\"MAP * ~NOTFOUND, EXCLUDE 127.0.0.1\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    PrepareWebEngineEnvironment();
    QApplication app(argc, argv);

    static TRecordingDesktop desktop;
    TMainFormSettings settings;
    settings.Desktop = &desktop;
    settings.VersionUrl.clear();
    settings.HomeUrl.clear();
    settings.DemotionNoteUrl.clear();
    settings.SoftwareListUrl.clear();
    bool startRun = false;
    std::function<bool()> hanging;
    if (scenario == "run-lookup" || scenario == "pane-lookup") {
        UseSilentResolver();
        hanging = [] { return GSilent->Asked() > 0; };
    } else if (scenario == "run-trickle" || scenario == "pane-trickle") {
        UseTricklingServer();
        hanging = [] { return GServer->Connections() > 0; };
    } else {
        std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
        return 2;
    }
    const std::string site = scenario.ends_with("lookup")
                                 ? std::string("http://publisher.korvane.test")
                                 : GServer->Url("");
    if (scenario.starts_with("run")) {
        startRun = true;
        settings.SearchHost = site.substr(std::string("http://").size());
    } else {
        settings.HomeUrl = site + "/";
        settings.DemotionNoteUrl = site + "/help/";
        settings.SoftwareListUrl = site + "/soft/";
    }

    return RunMainWindow(std::move(settings), [&](TMainForm& form) {
        if (startRun) {
            form.findChild<QLineEdit*>(QStringLiteral("txtID"))->setText(QStringLiteral("probe"));
            form.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        }
        // Closed a moment after the network began to hang, so the fetch is
        // well inside its wait.
        auto* poll = new QTimer(&form);
        QObject::connect(poll, &QTimer::timeout, &form, [&form, poll, hanging] {
            if (!hanging())
                return;
            poll->stop();
            QTimer::singleShot(200, &form, [&form] {
                std::printf("closing\n");
                std::fflush(stdout);
                form.close();
            });
        });
        poll->start(10);
    });
}
