// Korvane: finds the items a Taobao shop's default ranking quietly pushes down.
#include "ChineseTranslations.h"
#include "MainWindowRun.h"
#include "Publisher.h"
#include "WebEngineEnvironment.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    korvane::PrepareWebEngineEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(korvane::publisher::kAppTitle));
    korvane::TChineseTranslations::Install(app);
    return korvane::RunMainWindow();
}
