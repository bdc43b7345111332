#include "report/frm_3day.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <optional>
#include <string_view>
#include <utility>

#include "report/report_text.h"
#include "text/display_text.h"
#include "ui/twips.h"

namespace veltrano {

namespace {

// The window is laid out in twips; each place and size goes to the nearest pixel.
QRect pixelRect(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

constexpr int kClientWidth = 4290;
constexpr int kClientHeight = 5265;

// The report as the text box shows it: each line's name decoded on its own (a
// table may mix UTF-8 and 8-bit names), and CR LF as the box's line breaks.
QString reportDisplayText(std::string_view report)
{
    constexpr std::string_view kLineEnd = "\r\n";
    QString shown;
    std::size_t start = 0;
    for (std::size_t end = report.find(kLineEnd); end != std::string_view::npos; end = report.find(kLineEnd, start)) {
        shown += displayText(report.substr(start, end - start)) + QLatin1Char('\n');
        start = end + kLineEnd.size();
    }
    return shown + displayText(report.substr(start));
}

// A push button whose caption breaks between words when it is too wide for
// one line, as "Print Report" is on its narrow, two-line-high button.
class WrappingButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(contents, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, option.palette,
                             isEnabled(), caption, QPalette::ButtonText);
    }
};

}  // namespace

frm3Day::frm3Day(const DietRecords& records, PrintWindow printWindow, ShowMessage showMessage)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_printWindow(std::move(printWindow)),
      m_showMessage(std::move(showMessage))
{
    setObjectName(QStringLiteral("frm3Day"));
    setWindowTitle(kReportTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(toPixels(kClientWidth), toPixels(kClientHeight));

    cmdClose3Day = new QPushButton(QStringLiteral("Close"), this);
    cmdClose3Day->setObjectName(QStringLiteral("cmdClose3Day"));
    cmdClose3Day->setGeometry(pixelRect(3480, 120, 732, 372));
    // Enter presses the button that has the focus, as Space does.
    cmdClose3Day->setAutoDefault(true);

    cmdPrint3Day = new WrappingButton(QStringLiteral("Print Report"), this);
    cmdPrint3Day->setObjectName(QStringLiteral("cmdPrint3Day"));
    cmdPrint3Day->setGeometry(pixelRect(3480, 600, 732, 492));
    cmdPrint3Day->setAutoDefault(true);

    // Made last, so it lies above the buttons.
    txt3Day = new QPlainTextEdit(this);
    txt3Day->setObjectName(QStringLiteral("txt3Day"));
    txt3Day->setGeometry(pixelRect(0, 0, 3372, 5292));
    txt3Day->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txt3Day->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves the focus round the tab order instead of typing a tab.
    txt3Day->setTabChangesFocus(true);
    txt3Day->setAccessibleName(QStringLiteral("Three-day report"));
    txt3Day->setAccessibleDescription(QStringLiteral("The foods of today and of the three days before, newest first"));

    setTabOrder(cmdPrint3Day, cmdClose3Day);
    setTabOrder(cmdClose3Day, txt3Day);

    connect(cmdClose3Day, &QPushButton::clicked, this, &frm3Day::cmdClose3Day_Click);
    connect(cmdPrint3Day, &QPushButton::clicked, this, &frm3Day::cmdPrint3Day_Click);
    // Escape closes the window, as Close does.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &frm3Day::cmdClose3Day_Click);

    Form_Load(records);
}

void frm3Day::showCentredOn(const QWidget& owner)
{
    QRect placed = rect();
    placed.moveCenter(owner.frameGeometry().center());
    setGeometry(placed);
    show();
}

void frm3Day::Form_Load(const DietRecords& records) { txt3Day->setPlainText(reportDisplayText(reportText(records))); }

void frm3Day::cmdClose3Day_Click() { close(); }

void frm3Day::cmdPrint3Day_Click()
{
    // The report prints as its whole text, over as many pages as it needs.
    if (const std::optional<QString> message = printMessage(m_printWindow(*txt3Day)))
        m_showMessage(*message, kReportTitle);
    cmdClose3Day_Click();
}

}  // namespace veltrano
