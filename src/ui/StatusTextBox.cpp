/*
 * Builds a dialog holding a read-only, wrapping plain-text view of the given text and a single
 * renamed close button. The button's rejected signal closes the dialog, and WA_DeleteOnClose frees
 * it once it closes.
 */
#include "StatusTextBox.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

TStatusTextBox::TStatusTextBox(const QString& text, QWidget* parent)
    : QDialog(parent), View(new QPlainTextEdit(text, this)) {
    setObjectName(QStringLiteral("StatusTextBox"));
    setWindowTitle(QString::fromUtf8("状态栏全文"));
    setAttribute(Qt::WA_DeleteOnClose);
    View->setObjectName(QStringLiteral("txtStatusWhole"));
    View->setReadOnly(true);
    // Read-only, yet the keyboard moves and selects in it, for Ctrl+C.
    View->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    View->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves focus from the view to the button instead of being taken as input.
    View->setTabChangesFocus(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QString::fromUtf8("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(View);
    layout->addWidget(buttons);
    resize(kWidth, kHeight);
    // Focus starts in the view, so keyboard selection works as soon as the box opens.
    View->setFocus();
}

} // namespace korvane
