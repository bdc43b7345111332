#pragma once

#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace veltrano {

// The lists of entries in the additions' windows: one row to an entry, its
// grams in the last column, read as a table by a screen reader.

// A list with `columns`, the next to last stretched, named `name` for the
// tests and `spokenName` for a screen reader.
QTreeWidget* makeList(const QStringList& columns, const QString& name, const QString& spokenName, QWidget* parent);
// A row of `texts`, the last (the grams) aligned right.
QTreeWidgetItem* makeRow(QStringList texts);
QString gramsText(double grams);

}  // namespace veltrano
