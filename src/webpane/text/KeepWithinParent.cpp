/*
 * Filters events on both the widget and its parent. Wanted holds the geometry the owner last set
 * and Fitted the one this object last set. Fit clips Wanted to the parent's rectangle. The Move
 * and Resize events that Fit's own setGeometry raises match Fitted, so they do not overwrite
 * Wanted.
 */
#include "KeepWithinParent.h"

#include <QEvent>
#include <QWidget>

namespace korvane {

TKeepWithinParent::TKeepWithinParent(QWidget* widget) : QObject(widget), Widget(widget) {
    Wanted = Fitted = widget->geometry();
    widget->installEventFilter(this);
    Watch(widget->parentWidget());
}

void TKeepWithinParent::Watch(QWidget* parent) {
    // Moves the filter from the old parent to the new one. The same parent, or null, is handled
    // without a double install.
    if (Parent == parent)
        return;
    if (Parent != nullptr)
        Parent->removeEventFilter(this);
    Parent = parent;
    if (Parent != nullptr)
        Parent->installEventFilter(this);
}

bool TKeepWithinParent::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == Widget) {
        if (type == QEvent::ParentChange) {
            Watch(Widget->parentWidget());
            Fit();
        } else if (type == QEvent::Move || type == QEvent::Resize) {
            // A geometry other than the one fitted is the owner's new wish.
            if (Widget->geometry() != Fitted)
                Wanted = Widget->geometry();
            Fit();
        }
    } else if (watched == Parent && type == QEvent::Resize) {
        Fit();
    }
    return false;
}

void TKeepWithinParent::Fit() {
    // Top-level windows are not clipped.
    if (Parent == nullptr || Widget->isWindow())
        return;
    // For example, Wanted (0,0,500,300) in a 400×200 parent fits to (0,0,400,200). When there is
    // no overlap at all, the wanted geometry is applied unchanged.
    const QRect within = Wanted & Parent->rect();
    Fitted = within.isEmpty() ? Wanted : within;
    if (Widget->geometry() != Fitted)
        Widget->setGeometry(Fitted);
}

} // namespace korvane
