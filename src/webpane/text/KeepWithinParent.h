#pragma once

#include <QObject>
#include <QRect>

class QWidget;

namespace korvane {

// Keeps a widget within its parent's rectangle, whatever geometry it is given:
// the part past the parent's edges never shows, and a scroll area's bars and
// the right edge of its text would lie there. The geometry asked for is kept
// and fitted again when the parent changes size.
class TKeepWithinParent : public QObject {
    Q_OBJECT
public:
    explicit TKeepWithinParent(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();
    void Watch(QWidget* parent);

    QWidget* Widget;
    QWidget* Parent = nullptr;
    QRect Wanted; // as the widget was last given
    QRect Fitted; // as it was last fitted
};

} // namespace korvane
