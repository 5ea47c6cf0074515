#pragma once

#include <QLabel>

namespace korvane {

class TStatusTextBox;

// The status panel: one line that may be longer than the panel. A line cut
// at the panel's end says so with "…"; the whole line is its tooltip (set by
// whoever writes it). The panel is a Tab stop, shows its focus as the links
// do, and Ctrl+C or its menu's 复制 copies the whole line, however much of it
// shows; Enter or Space (or the menu's 查看全文) shows it whole in a box.
class TStatusPanel final : public QLabel {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget* parent);

    // The line as it shows: whole, or cut with "…" where it does not fit.
    QString ShownText() const;
    // Puts the whole line on the clipboard.
    void CopyText() const;
    // Opens the box with the whole line (none while the line is empty).
    TStatusTextBox* ShowWholeText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect TextRect() const;
};

} // namespace korvane
