#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace korvane {

// The whole status line in a box of its own, opened from the status panel by
// key (Enter or Space) or its menu: wrapped to read, selectable to copy with
// the keyboard, closed with Esc or 关闭. The focus goes back to the panel.
class TStatusTextBox final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 200;

    TStatusTextBox(const QString& text, QWidget* parent);

    QPlainTextEdit* TextView() const { return View; }

private:
    QPlainTextEdit* View;
};

} // namespace korvane
