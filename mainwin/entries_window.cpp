#include "mainwin/entries_window.h"

#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledger/numbers.h"
#include "ledger/today_edits.h"
#include "mainwin/addition_window.h"
#include "mainwin/entry_lists.h"
#include "mainwin/quick_add_dialog.h"
#include "mainwin/typed_grams.h"
#include "text/display_text.h"
#include "text/text.h"
#include "text/titles.h"

namespace veltrano {

namespace {

// Fills `list` with `rows`, keeping its chosen row where it was.
void refill(QTreeWidget& list, QList<QTreeWidgetItem*> rows)
{
    // Read before clear(), which deletes the rows and the current index with them. With no current
    // row this is -1.
    const int current = list.currentIndex().row();
    const bool hadFocus = list.hasFocus();
    list.clear();
    list.addTopLevelItems(rows);
    if (current >= 0 && !rows.isEmpty()) {
        // The same position, or the last row when the list got shorter: with row 4 chosen and 3
        // rows now, min(4, 2) picks row 2. After a delete, the entry that moved up into the gap is
        // chosen.
        list.setCurrentItem(rows.at(std::min(current, static_cast<int>(rows.size()) - 1)));
    }
    if (hadFocus) list.setFocus();
}

// Asks for an entry's new grams. OK with grams no entry can hold tells the
// user why through `showMessage` and keeps the question open, the typing
// selected to be put right.
class GramsDialog final : public QInputDialog {
public:
    GramsDialog(ShowMessage showMessage, QWidget* parent) : QInputDialog(parent), m_showMessage(std::move(showMessage))
    {
    }
    Q_DISABLE_COPY_MOVE(GramsDialog)

    std::int16_t grams() const { return m_grams; }

    // OK and Enter both end here, so the typing is checked before the dialog can close. Only the
    // call of QInputDialog::accept() closes it; returning earlier leaves exec() running. After an
    // accepted exec(), grams() is therefore a number that was read without error.
    void accept() override
    {
        const Expected<std::int16_t> read = typedGrams(textValue());
        if (!read) {
            m_showMessage(fromUtf8(read.error().text) + QStringLiteral(". Nothing was changed."), kChangeGramsTitle);
            // QInputDialog gives no access to its line edit, so it is looked up among the child
            // widgets.
            if (auto* field = findChild<QLineEdit*>()) {
                field->setFocus();
                field->selectAll();
            }
            return;
        }
        m_grams = *read;
        QInputDialog::accept();
    }

private:
    ShowMessage m_showMessage;
    // Stays 0 until a number is accepted, so it means nothing after a cancel.
    std::int16_t m_grams = 0;
};

// Asks for a meal's name. OK hands the name to `save`, which tells the user
// why a name is refused; the question then stays open, the typing selected.
class MealNameDialog final : public QInputDialog {
public:
    MealNameDialog(std::function<bool(const QString&)> save, QWidget* parent)
        : QInputDialog(parent), m_save(std::move(save))
    {
    }
    Q_DISABLE_COPY_MOVE(MealNameDialog)

    void accept() override
    {
        if (m_save(textValue())) {
            QInputDialog::accept();
            return;
        }
        if (auto* field = findChild<QLineEdit*>()) {
            field->setFocus();
            field->selectAll();
        }
    }

private:
    std::function<bool(const QString&)> m_save;
};

// "Sat 2025-08-02": the weekday, in English as the rest of the window, and the ISO date.
QString dateText(Date date)
{
    const QDate shown(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day())));
    return shown.toString(QStringLiteral("ddd yyyy-MM-dd"));
}

// The earlier day, 1 to 3, as the list names it.
QString dayName(int day)
{
    // Any number but 1 and 2 reads as the 3rd previous day, so callers must keep to 1 to 3.
    switch (day) {
        case 1:
            return QStringLiteral("Previous day");
        case 2:
            return QStringLiteral("2nd previous day");
        default:
            return QStringLiteral("3rd previous day");
    }
}

// The date of the earlier day `day`, 1 to 3, where the day knows it.
std::optional<Date> dateOfDay(const DayDocument& document, int day)
{
    return document.earlierDates().earlier.at(static_cast<std::size_t>(day - 1));
}

// The earlier day with its date where it is known: after days away "Previous
// day" is the last day of use, which may be long ago ("Previous day, Sat 2025-08-02").
QString datedDayName(const DayDocument& document, int day)
{
    const std::optional<Date> date = dateOfDay(document, day);
    return date ? dayName(day) % QStringLiteral(", ") % dateText(*date) : dayName(day);
}

QPushButton* makeButton(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    return button;
}

// A button of the Undo or Redo action, of a width of its own: the action's
// text names the step and its food, which may be of any length, so the
// button shows as much of it as its width holds, elided; its tooltip and
// its name for a screen reader, the action's, are the whole text.
// What a title bar takes beside its title (the window's icon and its three
// buttons), in pixels, so that a dialog as wide as its title plus this shows it whole.
constexpr int kTitleBarRoom = 160;

// The most of a food's name a question shows, in pixels at the window's font.
constexpr int kNameWidth = 320;

class StepButton final : public QToolButton {
public:
    StepButton(QAction* action, QWidget* parent) : QToolButton(parent)
    {
        setDefaultAction(action);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setFocusPolicy(Qt::StrongFocus);
    }
    Q_DISABLE_COPY_MOVE(StepButton)

    QSize sizeHint() const override
    {
        // Room for a step and a short food ("Undo Add again Oats"), whatever the step's food.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, QStringLiteral("Redo Change grams of Oats"));
        return style()->sizeFromContents(QStyle::CT_ToolButton, &option, text, this);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const int room = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this).width() -
                         2 * style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
        option.text = fontMetrics().elidedText(option.text, Qt::ElideRight, std::max(0, room), Qt::TextShowMnemonic);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

}  // namespace

EntriesWindow::EntriesWindow(DayDocument& day, MyFoodsStore& myFoods, MealsStore& meals, QAction* undo, QAction* redo,
                             ShowMessage showMessage, QWidget* parent)
    : QWidget(parent), m_day(day), m_myFoods(myFoods), m_meals(meals), m_showMessage(std::move(showMessage))
{
    setObjectName(QStringLiteral("entriesWindow"));
    setWindowTitle(kEntriesTitle);

    m_today = makeList({QStringLiteral("Food"), QStringLiteral("Grams")}, QStringLiteral("todayList"),
                       QStringLiteral("Today's entries"), this);
    // Several entries may be chosen, for a meal.
    m_today->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* todayCaption = new QLabel(QStringLiteral("&Today's entries, newest first:"), this);
    todayCaption->setBuddy(m_today);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("todayTotal"));

    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setToolTip(QStringLiteral("Delete the chosen entry (Delete)"));
    m_change = new QPushButton(QStringLiteral("&Change Grams..."), this);
    m_change->setObjectName(QStringLiteral("changeButton"));
    m_change->setToolTip(QStringLiteral("Change the grams of the chosen entry (F2)"));
    m_saveAsMeal = new QPushButton(QStringLiteral("Save as &Meal..."), this);
    m_saveAsMeal->setObjectName(QStringLiteral("saveAsMealButton"));
    m_saveAsMeal->setToolTip(
        QStringLiteral("Make a meal of the chosen entries, or of all of them when none is chosen"));
    auto* todayButtons = new QHBoxLayout;
    todayButtons->addWidget(m_delete);
    todayButtons->addWidget(m_change);
    todayButtons->addWidget(m_saveAsMeal);
    todayButtons->addStretch();
    // The steps in a row of their own, with the room to name them.
    auto* stepButtons = new QHBoxLayout;
    stepButtons->addWidget(new StepButton(undo, this));
    stepButtons->addWidget(new StepButton(redo, this));
    stepButtons->addStretch();

    m_earlier = makeList({QStringLiteral("Day"), QStringLiteral("Food"), QStringLiteral("Grams")},
                         QStringLiteral("earlierList"), QStringLiteral("Earlier days"), this);
    auto* earlierCaption = new QLabel(QStringLiteral("&Earlier days:"), this);
    earlierCaption->setBuddy(m_earlier);
    m_addAgain = new QPushButton(QStringLiteral("&Add Again"), this);
    m_addAgain->setObjectName(QStringLiteral("addAgainButton"));
    m_addAgain->setToolTip(QStringLiteral("Add the chosen entry to today (Enter)"));
    m_addToDay = makeButton(QStringLiteral("Add to T&his Day..."), QStringLiteral("addToDayButton"),
                            QStringLiteral("Add a food to the day of the chosen entry, or to the previous day"), this);
    m_deleteEarlier = makeButton(QStringLiteral("De&lete"), QStringLiteral("deleteEarlierButton"),
                                 QStringLiteral("Delete the chosen entry of an earlier day (Delete)"), this);
    m_changeEarlier = makeButton(QStringLiteral("Change &Grams..."), QStringLiteral("changeEarlierButton"),
                                 QStringLiteral("Change the grams of the chosen entry of an earlier day (F2)"), this);
    // Read apart from today's buttons of the same captions.
    m_deleteEarlier->setAccessibleName(QStringLiteral("Delete the earlier entry"));
    m_changeEarlier->setAccessibleName(QStringLiteral("Change grams of the earlier entry"));
    auto* earlierButtons = new QHBoxLayout;
    earlierButtons->addWidget(m_addAgain);
    earlierButtons->addWidget(m_addToDay);
    earlierButtons->addWidget(m_deleteEarlier);
    earlierButtons->addWidget(m_changeEarlier);
    earlierButtons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(todayCaption);
    layout->addWidget(m_today, 3);
    layout->addWidget(m_total);
    layout->addLayout(todayButtons);
    layout->addLayout(stepButtons);
    layout->addSpacing(layout->spacing() * 2);
    layout->addWidget(earlierCaption);
    layout->addWidget(m_earlier, 2);
    layout->addLayout(earlierButtons);
    resize(460, 520);

    addAction(undo);
    addAction(redo);
    // The keys act on the list that has the focus.
    connect(new QShortcut(QKeySequence::Delete, m_today, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
            this, &EntriesWindow::deleteCurrent);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), m_today, nullptr, nullptr, Qt::WidgetShortcut),
            &QShortcut::activated, this, &EntriesWindow::changeCurrent);
    connect(new QShortcut(QKeySequence::Delete, m_earlier, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
            this, &EntriesWindow::deleteEarlierCurrent);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), m_earlier, nullptr, nullptr, Qt::WidgetShortcut),
            &QShortcut::activated, this, &EntriesWindow::changeEarlierCurrent);
    closeOnEscape(*this);
    connect(m_today, &QTreeWidget::itemDoubleClicked, this, &EntriesWindow::changeCurrent);
    // Enter or a double-click on an earlier entry.
    connect(m_earlier, &QTreeWidget::activated, this, &EntriesWindow::addAgainCurrent);
    connect(m_delete, &QPushButton::clicked, this, &EntriesWindow::deleteCurrent);
    connect(m_change, &QPushButton::clicked, this, &EntriesWindow::changeCurrent);
    connect(m_addAgain, &QPushButton::clicked, this, &EntriesWindow::addAgainCurrent);
    connect(m_saveAsMeal, &QPushButton::clicked, this, &EntriesWindow::saveAsMeal);
    connect(m_addToDay, &QPushButton::clicked, this, &EntriesWindow::addToDayCurrent);
    connect(m_deleteEarlier, &QPushButton::clicked, this, &EntriesWindow::deleteEarlierCurrent);
    connect(m_changeEarlier, &QPushButton::clicked, this, &EntriesWindow::changeEarlierCurrent);
    connect(m_today, &QTreeWidget::currentItemChanged, this, &EntriesWindow::updateButtons);
    connect(m_earlier, &QTreeWidget::currentItemChanged, this, &EntriesWindow::updateButtons);
    updateButtons();

    const auto show = [this, &day] { showRecords(day.records(), day.ledger().TodayTotal); };
    show();
    // The window is the receiver, so the connection ends with it.
    connect(&day, &DayDocument::changed, this, [show](bool entries) {
        if (entries) show();
    });
}

void EntriesWindow::showRecords(const DietRecords& records, double todayTotal)
{
    m_shown = records;
    QList<QTreeWidgetItem*> today;
    for (int i = 0; i < records.Today.Count; ++i) {
        const DietEntry& entry = records.Today.Entries.at(static_cast<std::size_t>(i));
        today.append(makeRow({displayText(entry.Name), gramsText(entry.Grams)}));
    }
    refill(*m_today, std::move(today));
    m_total->setText(QStringLiteral("Today's total: %1").arg(gramsText(todayTotal)));

    QList<QTreeWidgetItem*> earlier;
    for (int day = 1; day <= 3; ++day) {
        const DayList& list = earlierList(records, day);
        const QString name = datedDayName(m_day, day);
        for (int i = 0; i < list.Count; ++i) {
            const DietEntry& entry = list.Entries.at(static_cast<std::size_t>(i));
            QTreeWidgetItem* row = makeRow({name, displayText(entry.Name), gramsText(entry.Grams)});
            // The row is read from its first cell: it names the food, not only the day.
            row->setData(0, Qt::AccessibleTextRole,
                         QStringLiteral("%1: %2, %3 grams").arg(name, displayText(entry.Name), gramsText(entry.Grams)));
            earlier.append(row);
        }
    }
    refill(*m_earlier, std::move(earlier));
    updateButtons();
}

void EntriesWindow::deleteCurrent()
{
    const int row = m_today->currentIndex().row();
    // A refusal was told of by the document, and the list shows what it holds.
    if (row >= 0) static_cast<void>(m_day.deleteEntry(row));
}

void EntriesWindow::changeCurrent()
{
    const int row = m_today->currentIndex().row();
    if (row < 0) return;
    // A copy: the records on show may change while the question is open.
    const DietEntry entry = m_shown.Today.Entries.at(static_cast<std::size_t>(row));
    if (const std::optional<std::int16_t> grams = askGrams(entry)) static_cast<void>(m_day.changeGrams(row, *grams));
}

std::optional<std::int16_t> EntriesWindow::askGrams(const DietEntry& entry)
{
    // On the heap, as QInputDialog::getText has it: the window may go while
    // the question is open.
    QPointer<GramsDialog> dialog = new GramsDialog(m_showMessage, this);
    dialog->setWindowTitle(kChangeGramsTitle);
    // A long name is elided, so that the question keeps a width of its own.
    const QString name = dialog->fontMetrics().elidedText(displayText(entry.Name), Qt::ElideMiddle, kNameWidth);
    dialog->setLabelText(QStringLiteral("Grams of %1,\na whole number from -32768 to 32767:").arg(name));
    dialog->setTextValue(gramsText(entry.Grams));
    keepAccessKeysFromTyping(*dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) return std::nullopt;
    const std::int16_t grams = dialog->grams();
    delete dialog;
    if (!accepted) return std::nullopt;
    return grams;
}

// Turns a row of the joined list into a day and a position by taking off the count of each day
// passed. With counts 2, 0 and 3, row 3 leaves 1 after day 1, still 1 after the empty day 2, and 1
// < 3 gives day 3, position 1.
std::optional<EntriesWindow::EarlierEntry> EntriesWindow::chosenEarlier() const
{
    const int row = m_earlier->currentIndex().row();
    // Without this check -1 would be less than any count and come out as position -1 of day 1.
    if (row < 0) return std::nullopt;
    int skip = row;
    for (int day = 1; day <= 3; ++day) {
        const int count = earlierList(m_shown, day).Count;
        if (skip < count) return EarlierEntry{day, skip};
        skip -= count;
    }
    return std::nullopt;
}

void EntriesWindow::addAgainCurrent()
{
    if (const std::optional<EarlierEntry> chosen = chosenEarlier()) {
        // Copies: the step may show the records anew before it reads the entry.
        const DietEntry entry =
            earlierList(m_shown, chosen->day).Entries.at(static_cast<std::size_t>(chosen->position));
        const std::vector<EntryDetails>& details = m_day.entryDetails().at(static_cast<std::size_t>(chosen->day));
        const auto slot = static_cast<std::size_t>(chosen->position);
        const std::string group = slot < details.size() ? details[slot].group : std::string();
        static_cast<void>(m_day.addEntry(entry, QStringLiteral("Add again"), group));
    }
}

void EntriesWindow::saveAsMeal()
{
    QList<int> rows;
    for (const QModelIndex& chosen : m_today->selectionModel()->selectedRows()) rows.append(chosen.row());
    if (rows.isEmpty()) {
        for (int row = 0; row < m_shown.Today.Count; ++row) rows.append(row);
    }
    // Oldest first, as they were added: a meal adds its foods in its order.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    Meal meal;
    for (int row : rows) meal.entries.push_back(m_shown.Today.Entries.at(static_cast<std::size_t>(row)));
    QPointer<MealNameDialog> dialog = new MealNameDialog(
        [this, meal](const QString& name) mutable {
            meal.name = toUtf8(name.trimmed());
            return m_meals.saveMeal(meal).has_value();
        },
        this);
    dialog->setWindowTitle(kSaveAsMealTitle);
    dialog->setLabelText(meal.entries.size() == 1
                             ? QStringLiteral("Name of the meal of 1 entry:")
                             : QStringLiteral("Name of the meal of %1 entries:").arg(meal.entries.size()));
    dialog->setTextValue(QString());
    keepAccessKeysFromTyping(*dialog);
    dialog->exec();
    delete dialog;
}

void EntriesWindow::deleteEarlierCurrent()
{
    if (const std::optional<EarlierEntry> chosen = chosenEarlier()) {
        static_cast<void>(m_day.deleteEarlierEntry(chosen->day, chosen->position));
    }
}

void EntriesWindow::changeEarlierCurrent()
{
    const std::optional<EarlierEntry> chosen = chosenEarlier();
    if (!chosen) return;
    const DietEntry entry = earlierList(m_shown, chosen->day).Entries.at(static_cast<std::size_t>(chosen->position));
    if (const std::optional<std::int16_t> grams = askGrams(entry)) {
        static_cast<void>(m_day.changeEarlierGrams(chosen->day, chosen->position, *grams));
    }
}

void EntriesWindow::addToDayCurrent()
{
    // The day of the chosen entry, or the previous day, which may have no
    // entry to choose.
    const std::optional<EarlierEntry> chosen = chosenEarlier();
    const int day = chosen ? chosen->day : 1;
    // The name and grams asked for as Quick Add asks, for the day chosen now.
    auto* dialog = new QuickAddDialog(
        m_myFoods,
        [this, day](const DietEntry& entry, const std::string&) { return m_day.addEarlierEntry(day, entry); },
        m_showMessage, this);
    dialog->setObjectName(QStringLiteral("addToDayDialog"));
    // Short enough for a window manager's title bar: the date where it is
    // known, and the dialog at least as wide as its title besides.
    const std::optional<Date> date = dateOfDay(m_day, day);
    const QString title = date ? kAddToDateTitle.arg(dateText(*date)) : kAddToDayTitle.arg(dayName(day).toLower());
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(
        std::max(dialog->minimumSizeHint().width(), dialog->fontMetrics().horizontalAdvance(title) + kTitleBarRoom));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void EntriesWindow::updateButtons()
{
    const bool todayChosen = m_today->currentItem() != nullptr;
    m_delete->setEnabled(todayChosen);
    m_change->setEnabled(todayChosen);
    m_saveAsMeal->setEnabled(m_shown.Today.Count > 0);
    const bool earlierChosen = m_earlier->currentItem() != nullptr;
    for (QPushButton* button : {m_addAgain, m_deleteEarlier, m_changeEarlier}) {
        button->setEnabled(earlierChosen);
    }
}

}  // namespace veltrano
