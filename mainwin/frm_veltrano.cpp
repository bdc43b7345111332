#include "mainwin/frm_veltrano.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "ledger/numbers.h"
#include "mainwin/budget_box.h"
#include "mainwin/icon.h"
#include "mainwin/layout.h"
#include "report/frm_3day.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "text/text.h"
#include "ui/twips.h"

namespace veltrano {

namespace {

const QColor kWindowColour(192, 192, 255);
const QColor kPaleYellow(255, 255, 192);
const QColor kWhite(255, 255, 255);
constexpr int kCreditLineMilliseconds = 5000;

bool isLabel(layout::Kind kind) { return kind == layout::Kind::Label || kind == layout::Kind::WhiteBox; }

Qt::Alignment horizontalAlignment(layout::Align align)
{
    switch (align) {
        case layout::Align::Right:
            return Qt::AlignRight;
        case layout::Align::Centre:
            return Qt::AlignHCenter;
        case layout::Align::Left:
            break;
    }
    return Qt::AlignLeft;
}

TextList listItems(std::string_view items)
{
    TextList entries;
    while (!items.empty()) {
        const std::size_t bar = items.find('|');
        entries.emplace_back(items.substr(0, bar));
        items = bar == std::string_view::npos ? std::string_view() : items.substr(bar + 1);
    }
    return entries;
}

void setBackground(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QWidget* makeControl(const layout::Control& control, QWidget* parent)
{
    const QString caption = fromUtf8(control.caption);
    switch (control.kind) {
        case layout::Kind::Button: {
            auto* button = new QPushButton(caption, parent);
            // Enter presses the button that has the focus, as Space does.
            button->setAutoDefault(true);
            return button;
        }
        case layout::Kind::ListBox: {
            auto* list = new ListBox(parent);
            list->writeFromStart(listItems(control.caption));
            return list;
        }
        case layout::Kind::Label:
        case layout::Kind::WhiteBox: {
            auto* label = new Label(caption, parent);
            label->setAlignment(horizontalAlignment(control.align) | Qt::AlignTop);
            // A label of fixed size wraps its words within its width.
            label->setWordWrap(control.wordWrap || !control.autoSize);
            if (control.kind == layout::Kind::WhiteBox) {
                setBackground(*label, kWhite);
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
            } else if (control.insideFrame) {
                setBackground(*label, kPaleYellow);
            }
            return label;
        }
        case layout::Kind::TextBox: {
            auto* box = new BudgetBox(caption, parent);
            box->setAlignment(horizontalAlignment(control.align) | Qt::AlignVCenter);
            // Black on white as the value boxes beside it, whatever the palette.
            QPalette colours = box->palette();
            colours.setColor(QPalette::Base, kWhite);
            colours.setColor(QPalette::Text, Qt::black);
            box->setPalette(colours);
            return box;
        }
        case layout::Kind::Frame: {
            auto* frame = new QFrame(parent);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            setBackground(*frame, kPaleYellow);
            return frame;
        }
    }
    return nullptr;
}

QFont fontOf(const layout::Font& font)
{
    QFont made(fromUtf8(font.family));
    made.setPointSizeF(font.points);
    made.setBold(font.bold);
    return made;
}

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

// Finds the control `name` of the twips table; a window without it cannot work,
// in any build.
template <typename T>
void bind(const QWidget& window, T*& control, const char* name)
{
    control = window.findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("frmVeltrano: the control %s is missing or of another kind", name);
}

// Runs `then` once, queued, after the first paint of `window` has been
// handled, so that it comes after the window is on the screen.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> then) : QObject(&window), m_then(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, std::move(m_then));
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

}  // namespace

frmVeltrano::frmVeltrano(Environment environment, QWidget* parent)
    : QWidget(parent),
      m_env(std::move(environment)),
      m_journalStore(new JournalStore(m_env.workFolder, m_env.now, this)),
      m_myFoodsStore(new MyFoodsStore(m_env.workFolder, m_env.now, this)),
      m_mealsStore(new MealsStore(m_env.workFolder, m_env.now, this)),
      m_referenceStore(new ReferenceStore(m_env.shippedTableFolder, this)),
      m_day(new DayDocument(m_env.workFolder, m_env.today, m_env.now, *m_journalStore, *m_mealsStore, this))
{
    m_myFoodsStore->setShippedTableFolder(m_env.shippedTableFolder);
    m_day->setFoodGroups([this](const std::vector<DietEntry>& entries) { return foodGroupsOf(entries); });
    connect(m_myFoodsStore, &MyFoodsStore::myFoodReplaced, this, &frmVeltrano::followMyFood);
    connect(m_myFoodsStore, &MyFoodsStore::myFoodsChanged, this, &frmVeltrano::followMyFoods);
    const auto show = [this](const QString& text, const QString& title) { m_env.showMessage(text, title); };
    connect(m_day, &DayDocument::message, this, show);
    connect(m_journalStore, &JournalStore::message, this, show);
    connect(m_myFoodsStore, &MyFoodsStore::message, this, show);
    connect(m_mealsStore, &MealsStore::message, this, show);
    connect(m_referenceStore, &ReferenceStore::message, this, show);
    buildControls();
    connectEvents();
    tellWholeItems();
    buildContextMenu();
    Timer1->start();
}

frmVeltrano::~frmVeltrano()
{
    // Controls still lose the focus while they are destroyed; no handler may
    // run on a window that is going away.
    for (QObject* control : findChildren<QObject*>()) control->disconnect(this);
    // The windows of the additions read the document and the stores, which
    // are children of this window too and made before them: they go first.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) delete child;
    }
}

frm3Day* frmVeltrano::reportWindow() const { return m_report; }

void frmVeltrano::buildControls()
{
    setObjectName(QStringLiteral("frmVeltrano"));
    setWindowTitle(kMainTitle);
    setWindowIcon(veltranoWindowIcon());
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setBackground(*this, kWindowColour);
    // The controls have fixed places: the window keeps the size they were laid
    // out for, with no maximise button.
    setFixedSize(toPixels(layout::kClientWidth), toPixels(layout::kClientHeight));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    std::vector<std::pair<const layout::Control*, QWidget*>> controls;
    for (const layout::Control& control : layout::kControls) {
        QWidget* parent = this;
        if (control.insideFrame) parent = findChild<QFrame*>(QStringLiteral("Frame1"));
        QWidget* widget = makeControl(control, parent);
        widget->setObjectName(fromUtf8(control.name));
        if (!control.font.family.empty()) widget->setFont(fontOf(control.font));
        if (!control.tooltip.empty()) widget->setToolTip(fromUtf8(control.tooltip));
        setTwipsGeometry(*widget, QRect(control.left, control.top, control.width, control.height));
        if (!control.visible) widget->hide();
        controls.emplace_back(&control, widget);
    }

    // Tab order: the focusable controls by their places; labels and the frame
    // hold places but never take the focus.
    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const auto& [control, widget] : controls) {
        if (widget->focusPolicy() != Qt::NoFocus) tabOrder.emplace_back(control->tab, widget);
    }
    std::sort(tabOrder.begin(), tabOrder.end());
    for (std::size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);

    // Stacking: labels below every other control; within a layer an earlier
    // control lies above a later one, so the last one raised is the first.
    for (bool labels : {true, false}) {
        for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
            if (isLabel(it->first->kind) == labels && !it->first->insideFrame) it->second->raise();
        }
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kCreditLineMilliseconds);

    bind(*this, cmd3Day, "cmd3Day");
    bind(*this, cmdLimit, "cmdLimit");
    bind(*this, cmdPortion, "cmdPortion");
    bind(*this, cmdMulti, "cmdMulti");
    bind(*this, lstMulti, "lstMulti");
    bind(*this, lstUnit, "lstUnit");
    bind(*this, lstServing, "lstServing");
    bind(*this, lstValue, "lstValue");
    bind(*this, cmdClear, "cmdClear");
    bind(*this, lstFoodItem, "lstFoodItem");
    bind(*this, lstFoodGroup, "lstFoodGroup");
    bind(*this, cmdExit, "cmdExit");
    bind(*this, cmdPrint, "cmdPrint");
    bind(*this, cmdCalc, "cmdCalc");
    bind(*this, txtBudget, "txtBudget");
    bind(*this, Frame1, "Frame1");
    bind(*this, Label1, "Label1");
    bind(*this, lblSelect2, "lblSelect2");
    bind(*this, lblHistory, "lblHistory");
    bind(*this, lblAuthors, "lblAuthors");
    bind(*this, lblAverage, "lblAverage");
    bind(*this, lbl7DayOrWeek, "lbl7DayOrWeek");
    bind(*this, lblValue, "lblValue");
    bind(*this, lblFIV, "lblFIV");
    bind(*this, lblSelect, "lblSelect");
    bind(*this, lblBalance, "lblBalance");
    bind(*this, Label5, "Label5");
    bind(*this, lblTotal, "lblTotal");
    bind(*this, Label3, "Label3");
    bind(*this, Label2, "Label2");

    // The access key of the caption moves the focus to the budget box.
    Label2->setBuddy(txtBudget);
    // The table gives each label's size at design time; those that size
    // themselves fit their captions in the fonts at hand.
    for (const auto& [control, widget] : controls) {
        if (control->autoSize) setAutoSize(*qobject_cast<QLabel*>(widget));
    }
    lblTotal->setAccessibleDescription(QStringLiteral("Today's total"));
    lblBalance->setAccessibleDescription(QStringLiteral("Today's balance"));
    lblAverage->setAccessibleDescription(QStringLiteral("Latest 7 day average"));
    txtBudget->setAccessibleDescription(QStringLiteral("Today's budget"));
    lstFoodGroup->setAccessibleName(QStringLiteral("Food groups"));
    lstFoodGroup->setAccessibleDescription(QStringLiteral("Choose a food group to list its foods"));
    lstFoodItem->setAccessibleName(QStringLiteral("Foods"));
    lstFoodItem->setAccessibleDescription(QStringLiteral("Choose a food to see its protein grams per serving"));
    lstMulti->setAccessibleName(QStringLiteral("Number of servings or portions"));
    lstMulti->setAccessibleDescription(QStringLiteral("Choose how many servings, or how much of the serving's unit"));
    lblValue->setAccessibleName(QStringLiteral("Protein grams per serving"));
    // Never shown: the serving, unit and grams of each listed food, beside the list.
    for (const auto& [list, name] : {std::pair{lstServing, QStringLiteral("Serving sizes of the listed foods")},
                                     {lstUnit, QStringLiteral("Serving units of the listed foods")},
                                     {lstValue, QStringLiteral("Protein grams of the listed foods")}}) {
        list->setAccessibleName(name);
        list->setAccessibleDescription(QStringLiteral("Not shown: a row for each row of the food list"));
    }
}

void frmVeltrano::connectEvents()
{
    connect(cmdExit, &QPushButton::clicked, this, &frmVeltrano::cmdExit_Click);
    connect(Timer1, &QTimer::timeout, this, &frmVeltrano::Timer1_Timer);
    connect(txtBudget, &BudgetBox::KeyPress, this, &frmVeltrano::txtBudget_KeyPress);
    connect(txtBudget, &BudgetBox::LostFocus, this, &frmVeltrano::txtBudget_LostFocus);
    connect(lblAverage, &Label::DblClick, this, &frmVeltrano::lblAverage_DblClick);
    connect(cmdPrint, &QPushButton::clicked, this, &frmVeltrano::cmdPrint_Click);
    connect(lstFoodGroup, &ListBox::Click, this, &frmVeltrano::lstFoodGroup_Click);
    connect(lstFoodItem, &ListBox::Click, this, &frmVeltrano::lstFoodItem_Click);
    connect(lstFoodItem, &ListBox::GotFocus, this, &frmVeltrano::lstFoodItem_GotFocus);
    connect(lstFoodItem, &ListBox::LostFocus, this, &frmVeltrano::lstFoodItem_LostFocus);
    connect(cmdMulti, &QPushButton::clicked, this, &frmVeltrano::cmdMulti_Click);
    connect(cmdPortion, &QPushButton::clicked, this, &frmVeltrano::cmdPortion_Click);
    connect(lstMulti, &ListBox::Click, this, &frmVeltrano::lstMulti_Click);
    connect(cmdCalc, &QPushButton::clicked, this, &frmVeltrano::cmdCalc_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmVeltrano::cmdClear_Click);
    connect(cmdLimit, &QPushButton::clicked, this, &frmVeltrano::cmdLimit_Click);
    connect(cmd3Day, &QPushButton::clicked, this, &frmVeltrano::cmd3Day_Click);
    connect(m_day, &DayDocument::changed, this, &frmVeltrano::Show_Totals);
}

void frmVeltrano::Form_Load()
{
    static_cast<void>(m_day->open());  // a damaged file was told of, and work goes on
    m_myFoodsStore->open();
    m_mealsStore->open();
    txtBudget->setText(fromUtf8(NumberText(m_day->ledger().Budget)));
    Show_Totals();
    // Centred before it shows, and again once its frame is known.
    centreOnScreen(*this);
    show();
    centreOnScreen(*this);
    txtBudget->setFocus();
    // The journal opens and the USDA reference, which Find Food lists, is
    // read once the window has been painted, so that neither delays it: the
    // journal's integrity check reads the whole file and a write of the day's
    // rows waits on the disk for each flush; the reference read in a thread of
    // its own still held the first frame back by some 30 ms when started
    // before it.
    new AfterFirstPaint(*this,
                        [day = QPointer<DayDocument>(m_day), reference = QPointer<ReferenceStore>(m_referenceStore)] {
                            if (reference) reference->open();
                            if (day) day->openJournal();
                        });
}

void frmVeltrano::Show_Totals()
{
    const DayLedger& ledger = m_day->ledger();
    if (ledger.Budget != m_budgetOnShow) {
        m_budgetOnShow = ledger.Budget;
        txtBudget->setText(fromUtf8(NumberText(ledger.Budget)));
    }
    setCaption(*lblTotal, fromUtf8(NumberText(ledger.TodayTotal)));
    setCaption(*lblBalance, fromUtf8(NumberText(ledger.Balance)));
    if (ledger.AverageFlag == 0) {
        setCaption(*lblAverage, QStringLiteral("No Data Available"));
    } else {
        QString averages = fromUtf8(NumberText(ledger.WeekAverages[0]));
        for (std::size_t i = 1; i < ledger.WeekAverages.size(); ++i) {
            averages += QStringLiteral("\r\n") % fromUtf8(NumberText(ledger.WeekAverages[i]));
        }
        setCaption(*lblAverage, averages);
    }
    // Read as one line: the averages shown, without the caption's line ends.
    lblAverage->setAccessibleName(
        lblAverage->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QStringLiteral(", ")));
}

void frmVeltrano::cmdExit_Click()
{
    if (!saveBeforeEnd()) return;
    if (m_report) m_report->close();
    // The windows of the additions are the main window's own.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) child->close();
    }
    QCoreApplication::exit(0);
}

void frmVeltrano::closeEvent(QCloseEvent* event)
{
    // Every change was saved when it was made, unless that save failed.
    if (m_day->unsaved() && !saveBeforeEnd()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool frmVeltrano::saveBeforeEnd()
{
    // A save that fails at the end loses the changes unless the user has it
    // tried again; the user decides, knowing what would be lost, or goes back
    // to the window to note the figures first.
    for (Expected<void> written = m_day->writeRecord(); !written; written = m_day->writeRecord()) {
        const QString failure = fromUtf8(written.error().text) % u'.';
        if (m_day->keepsDamagedFile()) {
            m_env.showMessage(failure % QStringLiteral("\nYour figures are lost when Veltrano ends."),
                              kDataFileErrorTitle);
            return true;
        }
        const DayLedger& ledger = m_day->ledger();
        const std::int16_t count = m_day->records().Today.Count;
        const QString entries = count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
        const QString lost =
            QStringLiteral(
                "\nTry again, cancel to go back to the window, or quit and lose these changes: a budget of %1, "
                "today's total of %2 (%3) and a balance of %4.")
                .arg(QString::fromStdString(NumberText(ledger.Budget)),
                     QString::fromStdString(NumberText(ledger.TodayTotal)), entries,
                     QString::fromStdString(NumberText(ledger.Balance)));
        switch (m_env.askRetry(failure % lost, kDataFileErrorTitle)) {
            case RetryAnswer::TryAgain:
                break;
            case RetryAnswer::QuitWithoutSaving:
                return true;
            case RetryAnswer::Cancel:
                return false;
        }
    }
    return true;
}

void frmVeltrano::Timer1_Timer() { lblAuthors->hide(); }

void frmVeltrano::cmd3Day_Click()
{
    if (m_report) {
        m_report->raise();
        m_report->activateWindow();
        return;
    }
    // No parent: the report stays open when the main window's close box is
    // used. It deletes itself when it closes.
    m_report = new frm3Day(m_day->records(), m_env.printWindow, m_env.showMessage);
    m_report->showCentredOn(*this);
}

}  // namespace veltrano
