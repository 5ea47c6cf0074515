/*
 * Paints the label itself: a frame, the text elided to fit on one line, and a dotted focus
 * rectangle while the panel has focus. Focus changes trigger a repaint so the rectangle appears
 * and disappears. Copying through keys or the menu, and the box that ShowWholeText opens, always
 * use text() in full, never the elided line.
 */
#include "StatusPanel.h"

#include "StatusTextBox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace korvane {

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) {
    // StrongFocus makes the panel a stop for both Tab and clicks, which the keys handled in
    // keyPressEvent depend on.
    setFocusPolicy(Qt::StrongFocus);
}

QRect TStatusPanel::TextRect() const {
    // A little room inside the frame, where the focus rectangle goes.
    return contentsRect().adjusted(2, 0, -2, 0);
}

QString TStatusPanel::ShownText() const {
    // This uses the same rectangle that paintEvent draws into, so the string returned matches what
    // is painted.
    return fontMetrics().elidedText(text(), Qt::ElideRight, TextRect().width());
}

void TStatusPanel::CopyText() const {
    QGuiApplication::clipboard()->setText(text());
}

void TStatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = TextRect();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
    if (!hasFocus())
        return;
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    // The -1 adjustment keeps the right and bottom edges of the 1-pixel pen inside the contents
    // rectangle.
    painter.drawRect(contentsRect().adjusted(0, 0, -1, -1));
}

TStatusTextBox* TStatusPanel::ShowWholeText() {
    // An empty line opens no box and returns nullptr.
    if (text().isEmpty())
        return nullptr;
    auto* box = new TStatusTextBox(text(), this);
    // When the box closes, the window is reactivated and focus returns to the panel.
    connect(box, &QDialog::finished, this, [this] {
        window()->activateWindow();
        setFocus(Qt::OtherFocusReason);
    });
    box->open();
    return box;
}

void TStatusPanel::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyText();
        event->accept();
        return;
    }
    // Enter or Space, as on a button: the whole text in a box.
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space)) {
        ShowWholeText();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TStatusPanel::contextMenuEvent(QContextMenuEvent* event) {
    // The menu deletes itself once closed. Both of its actions are disabled while the text is
    // empty.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("StatusMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy =
        menu->addAction(QString::fromUtf8("复制\tCtrl+C"), this, [this] { CopyText(); });
    copy->setObjectName(QStringLiteral("actCopyStatus"));
    copy->setEnabled(!text().isEmpty());
    QAction* whole =
        menu->addAction(QString::fromUtf8("查看全文\tEnter"), this, [this] { ShowWholeText(); });
    whole->setObjectName(QStringLiteral("actWholeStatus"));
    whole->setEnabled(!text().isEmpty());
    // A menu opened from the keyboard has no mouse position, so it opens at the top-left corner of
    // the text.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? mapToGlobal(TextRect().topLeft())
                          : event->globalPos();
    menu->popup(at);
    event->accept();
}

void TStatusPanel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    update();
}

void TStatusPanel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

} // namespace korvane
