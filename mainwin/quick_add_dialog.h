#pragma once

#include <QDialog>
#include <functional>

#include "ledger/day_ledger.h"
#include "ui/titles.h"

class QLineEdit;

namespace veltrano {

// A name and grams, for a food the table lacks. OK hands the entry on
// A name and grams, for a food the table lacks. OK hands the entry on
// (entryChosen) and closes; an empty name, or grams that are no whole number
// an entry can hold, are refused with a message through `showMessage`, and
// the dialog stays open with the field to put right. Escape or Cancel closes
// it.
class QuickAddDialog final : public QDialog {
    Q_OBJECT

public:
    explicit QuickAddDialog(ShowMessage showMessage, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(QuickAddDialog)

    void accept() override;

signals:
    // The name is made one the record file can carry, as the table's names are.
    void entryChosen(const veltrano::DietEntry& entry);

private:
    ShowMessage m_showMessage;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_grams = nullptr;
};

}  // namespace veltrano
