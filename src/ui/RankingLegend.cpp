/*
 * Builds the ranking tab's key: a rich-text label with the counts of pushed-down items, unsettled
 * items and unread figures, beside a checkbox that hides every table row not marked unsettled.
 * Show fills the label and shows the checkbox only when some items are unsettled. ApplyFilter runs
 * on each toggle and on every data change, row insertion or reset of the table's model, so the
 * hidden rows keep up with sorts and refills.
 */
#include "RankingLegend.h"

#include "GridView.h"
#include "UnsettledItems.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace korvane {

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TRankingLegend::TRankingLegend(TGridView* table, QWidget* parent)
    : QWidget(parent), Table(table), Text(new QLabel(this)),
      Filter(new QCheckBox(Utf8("只看未能确认的宝贝"), this)) {
    setObjectName(QStringLiteral("RankingLegend"));
    Text->setObjectName(QStringLiteral("labLegend"));
    Text->setTextFormat(Qt::RichText);
    Filter->setObjectName(QStringLiteral("chkUnsettled"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(Filter);
    layout->addWidget(Text, 1);
    connect(Filter, &QCheckBox::toggled, this, &TRankingLegend::ApplyFilter);
    // Rows move in a sort and come and go in a run: the filter follows.
    QAbstractItemModel* model = Table->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &TRankingLegend::ApplyFilter);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TRankingLegend::ApplyFilter);
    connect(model, &QAbstractItemModel::modelReset, this, &TRankingLegend::ApplyFilter);
    // Starts hidden and unfiltered until the first comparison calls Show.
    Clear();
}

void TRankingLegend::Show(std::int32_t pushedDown, std::int32_t unsettled,
                          std::int32_t unreadFigures) {
    const QString red = QStringLiteral("<span style=\"color:#ff0000\"><u>%1</u></span>");
    const QString amber =
        QStringLiteral("<span style=\"color:%1; background-color:%2\">%3</span>")
            .arg(kUnsettledText.name(), kUnsettledBack.name(), QStringLiteral("%1"));
    QStringList parts;
    parts << red.arg(Utf8("重要宝贝被隐性降权")) + Utf8("%1件").arg(pushedDown);
    if (unsettled > 0)
        parts << amber.arg(Utf8("未能确认是否降权")) + Utf8("%1件").arg(unsettled);
    if (unreadFigures > 0)
        parts << Utf8("销量无法读取%1件（不参与理论排名）").arg(unreadFigures);
    Text->setText(parts.join(Utf8("　")));
    Text->setToolTip(unsettled > 0
                         ? Utf8("未能确认是否降权：程序无法确定这些宝贝是否被降权，未计为降权；"
                                "请在淘宝中按销量排序查看它们的位置。")
                         : QString());
    Filter->setVisible(unsettled > 0);
    show();
}

void TRankingLegend::Clear() {
    // Unchecking emits toggled only if the box was checked, and ApplyFilter then shows every row
    // again.
    Filter->setChecked(false);
    hide();
}

void TRankingLegend::ApplyFilter() {
    const TStringGrid& grid = Table->Grid();
    const bool only = Filter->isChecked();
    const int rows = Table->model()->rowCount();
    for (int r = 0; r < rows; ++r) {
        // The model's row r is the grid's row r + 1.
        const bool hidden = only && !TUnsettledItems::IsUnsettledRow(grid, r + 1);
        // Rows whose state already matches are left alone.
        if (Table->isRowHidden(r) != hidden)
            Table->setRowHidden(r, hidden);
    }
}

} // namespace korvane
