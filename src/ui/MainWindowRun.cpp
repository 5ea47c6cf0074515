#include "MainWindowRun.h"

#include "Main.h"
#include "ThreadUnit.h"

#include <QApplication>

#include <utility>

namespace korvane {

int RunMainWindow(TMainFormSettings settings, const std::function<void(TMainForm&)>& shown) {
    int rc = 0;
    {
        TMainForm form(std::move(settings));
        form.show();
        if (shown)
            shown(form);
        rc = QApplication::exec();
    }
    // Closing the window stopped any run; let its threads end cleanly.
    TRunThread::WaitForRunThreads(kRunThreadsExitWait);
    return rc;
}

} // namespace korvane
