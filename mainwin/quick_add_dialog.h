#pragma once

#include <QDialog>
#include <functional>

#include "ledger/day_ledger.h"

class QLineEdit;

namespace veltrano {

// A name and grams, for a food the table lacks. OK hands the entry on
// (entryChosen) and closes; an empty name, or grams that are no whole number
// an entry can hold, are refused through `refuse`, which shows the user why,
// and the dialog stays open with the field to put right. Escape or Cancel
// closes it.
class QuickAddDialog final : public QDialog {
    Q_OBJECT

public:
    explicit QuickAddDialog(std::function<void(const QString& text)> refuse, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(QuickAddDialog)

    void accept() override;

signals:
    // The name is made one the record file can carry, as the table's names are.
    void entryChosen(const veltrano::DietEntry& entry);

private:
    std::function<void(const QString&)> m_refuse;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_grams = nullptr;
};

}  // namespace veltrano
