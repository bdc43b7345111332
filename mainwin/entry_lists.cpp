/*
 * Builds flat tables from tree widgets, with rows made apart from the list and matched to it only
 * by their number of columns.
 */
#include "mainwin/entry_lists.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <utility>

#include "ledger/numbers.h"
#include "text/text.h"

namespace veltrano {

QTreeWidget* makeList(const QStringList& columns, const QString& name, const QString& spokenName, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A tree's header stretches its last section by default, overriding that section's resize
    // mode; off, the last column keeps to its contents.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would undo it. Four columns give 4 - 2 = 2, the
    // third; fewer than two give no valid index.
    list->header()->setSectionResizeMode(static_cast<int>(columns.size()) - 2, QHeaderView::Stretch);
    list->setObjectName(name);
    list->setAccessibleName(spokenName);
    return list;
}

QTreeWidgetItem* makeRow(QStringList texts)
{
    // Has no parent yet: the caller owns the row until it is added to a list.
    auto* row = new QTreeWidgetItem(std::move(texts));
    row->setTextAlignment(row->columnCount() - 1, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

QString gramsText(double grams) { return fromUtf8(NumberText(grams)); }

}  // namespace veltrano
