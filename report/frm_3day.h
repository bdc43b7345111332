#pragma once

#include <QWidget>
#include <functional>

#include "ledger/day_ledger.h"
#include "ui/print_image.h"
#include "text/titles.h"

class QPlainTextEdit;
class QPushButton;

namespace veltrano {

// The three-day report window: a snapshot of the day lists taken when it is
// loaded, which it can print.
class frm3Day final : public QWidget {
    Q_OBJECT

public:
    // printWindow prints the report's text box, which prints its whole text;
    // showMessage tells the user where it went or why it failed.
    frm3Day(const DietRecords& records, PrintWindow printWindow, ShowMessage showMessage);
    Q_DISABLE_COPY_MOVE(frm3Day)

    // Shows the window centred on `owner`.
    void showCentredOn(const QWidget& owner);

private:
    void Form_Load(const DietRecords& records);
    void cmdClose3Day_Click();
    void cmdPrint3Day_Click();

    PrintWindow m_printWindow;
    ShowMessage m_showMessage;
    QPlainTextEdit* txt3Day = nullptr;
    QPushButton* cmdClose3Day = nullptr;
    QPushButton* cmdPrint3Day = nullptr;
};

}  // namespace veltrano
