#pragma once

#include <QWidget>
#include <functional>

#include "ledger/day_ledger.h"

class QPlainTextEdit;
class QPushButton;

namespace veltrano {

// The three-day report window: a snapshot of the day lists taken when it is
// loaded, which it can print.
class frm3Day final : public QWidget {
    Q_OBJECT

public:
    // printWindow prints an image of the given window's client area and
    // returns what to tell the user (empty for nothing); showMessage shows it.
    frm3Day(const DietRecords& records, std::function<QString(QWidget&)> printWindow,
            std::function<void(const QString& text, const QString& title)> showMessage);
    Q_DISABLE_COPY_MOVE(frm3Day)

    // Shows the window centred on `owner`.
    void showCentredOn(const QWidget& owner);

private:
    void Form_Load(const DietRecords& records);
    void cmdClose3Day_Click();
    void cmdPrint3Day_Click();

    std::function<QString(QWidget&)> m_printWindow;
    std::function<void(const QString&, const QString&)> m_showMessage;
    QPlainTextEdit* txt3Day = nullptr;
    QPushButton* cmdClose3Day = nullptr;
    QPushButton* cmdPrint3Day = nullptr;
};

}  // namespace veltrano
