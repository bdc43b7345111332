/*
 * Shows today's entries and those of three earlier days in two lists, and turns keys, clicks and
 * buttons into request signals. Records arrive through showRecords(), which keeps a copy in
 * m_shown and rebuilds both lists from it, so that a row number can be turned back into an entry.
 * The handlers find the entry of the current row in that copy, ask for grams or a food where
 * needed, and emit a signal; they change no records themselves. A change comes back as the model's
 * recordsChanged(), which fills the lists anew.
 */
#include "mainwin/entries_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ledger/numbers.h"
#include "ledger/today_edits.h"
#include "mainwin/addition_window.h"
#include "mainwin/quick_add_dialog.h"
#include "mainwin/typed_grams.h"
#include "ui/display_text.h"
#include "ui/text.h"
#include "ui/titles.h"

namespace veltrano {

namespace {

// `columns` needs at least two names, because the next to last one is picked out below to take the
// spare width.
QTreeWidget* makeList(const QStringList& columns, const QString& name, const QString& spokenName, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the mode for all sections, which would otherwise overwrite it. With two columns 2
    // - 2 = 0 stretches Food; with three, 3 - 2 = 1 is Food again.
    list->header()->setSectionResizeMode(static_cast<int>(columns.size()) - 2, QHeaderView::Stretch);
    list->setObjectName(name);
    list->setAccessibleName(spokenName);
    return list;
}

// The row has no owner until refill() hands it to a list. Its column count comes from the number
// of texts, so the last cell is the grams in both lists.
QTreeWidgetItem* makeRow(QStringList texts)
{
    auto* row = new QTreeWidgetItem(std::move(texts));
    row->setTextAlignment(row->columnCount() - 1, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

// Takes a double so that it serves both an entry's whole grams and the day's total.
QString gramsText(double grams) { return fromUtf8(NumberText(grams)); }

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

// The earlier days, 1 to 3, as the list names them.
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

QPushButton* makeButton(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    return button;
}

// The default action gives the button its text, its enabled state and what a click does, so Undo
// and Redo need no upkeep in updateButtons(). StrongFocus lets the button take the focus by click
// as well as by Tab.
QToolButton* actionButton(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

// Widgets come first, then connections, then the first fill, since the handlers and
// updateButtons() use the lists and buttons without checking for null. `day` is kept by reference
// and must outlive the window.
EntriesWindow::EntriesWindow(const DayModel& day, QAction* undo, QAction* redo, ShowMessage showMessage,
                             QWidget* parent)
    : QWidget(parent), m_day(day), m_showMessage(std::move(showMessage))
{
    setObjectName(QStringLiteral("entriesWindow"));
    setWindowTitle(kEntriesTitle);

    m_today = makeList({QStringLiteral("Food"), QStringLiteral("Grams")}, QStringLiteral("todayList"),
                       QStringLiteral("Today's entries"), this);
    auto* todayCaption = new QLabel(QStringLiteral("&Today's entries, newest first:"), this);
    // A label takes no focus itself, so its Alt+T goes to the list named as its buddy.
    todayCaption->setBuddy(m_today);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("todayTotal"));

    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setToolTip(QStringLiteral("Delete the chosen entry (Delete)"));
    m_change = new QPushButton(QStringLiteral("&Change Grams..."), this);
    m_change->setObjectName(QStringLiteral("changeButton"));
    m_change->setToolTip(QStringLiteral("Change the grams of the chosen entry (F2)"));
    // Made without a parent; the window's layout takes it over in addLayout() below.
    auto* todayButtons = new QHBoxLayout;
    todayButtons->addWidget(m_delete);
    todayButtons->addWidget(m_change);
    todayButtons->addStretch();
    todayButtons->addWidget(actionButton(undo, this));
    todayButtons->addWidget(actionButton(redo, this));

    m_earlier = makeList({QStringLiteral("Day"), QStringLiteral("Food"), QStringLiteral("Grams")},
                         QStringLiteral("earlierList"), QStringLiteral("Earlier days"), this);
    auto* earlierCaption = new QLabel(QStringLiteral("&Earlier days:"), this);
    earlierCaption->setBuddy(m_earlier);
    m_addAgain = new QPushButton(QStringLiteral("&Add Again"), this);
    m_addAgain->setObjectName(QStringLiteral("addAgainButton"));
    m_addAgain->setToolTip(QStringLiteral("Add the chosen entry to today (Enter)"));
    m_addToDay = makeButton(QStringLiteral("Add to T&his Day..."), QStringLiteral("addToDayButton"),
                            QStringLiteral("Add a food to the day of the chosen entry, or to the previous day"), this);
    // The letters marked in this window's own texts are T, D, C, E, A, H, L and G, all different.
    // A letter used twice would make Alt with it only step between the two widgets.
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
    // The factors 3 here and 2 for the earlier list share the height between them: of 300 pixels,
    // about 180 and 120.
    layout->addWidget(m_today, 3);
    layout->addWidget(m_total);
    layout->addLayout(todayButtons);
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
    // Both lists use the same two keys. A context wider than Qt::WidgetShortcut would make them
    // ambiguous, and Qt then emits activatedAmbiguously() in place of activated().
    connect(new QShortcut(QKeySequence::Delete, m_earlier, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
            this, &EntriesWindow::deleteEarlierCurrent);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), m_earlier, nullptr, nullptr, Qt::WidgetShortcut),
            &QShortcut::activated, this, &EntriesWindow::changeEarlierCurrent);
    closeOnEscape(*this);
    // Tied to the double-click and not to activated(), so Enter on an entry of today does not open
    // the question, while on an earlier entry it adds.
    connect(m_today, &QTreeWidget::itemDoubleClicked, this, &EntriesWindow::changeCurrent);
    // Enter or a double-click on an earlier entry.
    connect(m_earlier, &QTreeWidget::activated, this, &EntriesWindow::addAgainCurrent);
    connect(m_delete, &QPushButton::clicked, this, &EntriesWindow::deleteCurrent);
    connect(m_change, &QPushButton::clicked, this, &EntriesWindow::changeCurrent);
    connect(m_addAgain, &QPushButton::clicked, this, &EntriesWindow::addAgainCurrent);
    connect(m_addToDay, &QPushButton::clicked, this, &EntriesWindow::addToDayCurrent);
    connect(m_deleteEarlier, &QPushButton::clicked, this, &EntriesWindow::deleteEarlierCurrent);
    connect(m_changeEarlier, &QPushButton::clicked, this, &EntriesWindow::changeEarlierCurrent);
    // Also emitted while refill() replaces the rows. That is no trouble, since updateButtons()
    // looks only at the current items and not at m_shown.
    connect(m_today, &QTreeWidget::currentItemChanged, this, &EntriesWindow::updateButtons);
    connect(m_earlier, &QTreeWidget::currentItemChanged, this, &EntriesWindow::updateButtons);
    updateButtons();

    // Capturing the reference `day` by reference binds to the model itself, so the lambda stays
    // valid after the constructor returns. Each call reads the model's records and total afresh.
    const auto show = [this, &day] { showRecords(day.records(), day.ledger().TodayTotal); };
    // The signal tells only of later changes, so the first fill is made by hand.
    show();
    // The window is the receiver, so the connection ends with it.
    connect(&day, &DayModel::recordsChanged, this, show);
}

// The copy and the rows are replaced in the same call, because the handlers use row numbers as
// positions in m_shown.
void EntriesWindow::showRecords(const DietRecords& records, double todayTotal)
{
    m_shown = records;
    QList<QTreeWidgetItem*> today;
    // Count says how many entries are in use, and row i is entry i. deleteCurrent() and
    // changeCurrent() rely on this.
    for (int i = 0; i < records.Today.Count; ++i) {
        const DietEntry& entry = records.Today.Entries.at(static_cast<std::size_t>(i));
        today.append(makeRow({displayText(entry.Name), gramsText(entry.Grams)}));
    }
    refill(*m_today, std::move(today));
    m_total->setText(QStringLiteral("Today's total: %1").arg(gramsText(todayTotal)));

    QList<QTreeWidgetItem*> earlier;
    // All of day 1, then day 2, then day 3, without heading rows: chosenEarlier() counts in this
    // same order, so sorting or extra rows here would make it name the wrong entry.
    for (int day = 1; day <= 3; ++day) {
        const DayList& list = earlierList(records, day);
        const QString name = dayName(day);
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

// The shortcut works even when the button is disabled, so an empty choice, row -1, has to be
// caught here too.
void EntriesWindow::deleteCurrent()
{
    const int row = m_today->currentIndex().row();
    if (row >= 0) emit deleteRequested(row);
}

void EntriesWindow::changeCurrent()
{
    const int row = m_today->currentIndex().row();
    if (row < 0) return;
    // A copy: the records on show may change while the question is open.
    const DietEntry entry = m_shown.Today.Entries.at(static_cast<std::size_t>(row));
    // An empty answer can also mean that the window was destroyed during the question, so no
    // member may be used after it.
    if (const std::optional<std::int16_t> grams = askGrams(entry)) emit changeGramsRequested(row, *grams);
}

std::optional<std::int16_t> EntriesWindow::askGrams(const DietEntry& entry)
{
    // On the heap, as QInputDialog::getText has it: the window may go while
    // the question is open.
    QPointer<GramsDialog> dialog = new GramsDialog(m_showMessage, this);
    dialog->setWindowTitle(kChangeGramsTitle);
    dialog->setLabelText(
        QStringLiteral("Grams of %1, a whole number from -32768 to 32767:").arg(displayText(entry.Name)));
    dialog->setTextValue(gramsText(entry.Grams));
    // exec() runs an event loop of its own, in which the window can be destroyed and this dialog,
    // its child, with it. The QPointer is then null, and the function leaves without touching the
    // dialog or a member.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) return std::nullopt;
    // Read before the dialog is deleted. After a cancel the value is thrown away by the check that
    // follows.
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
        // Indexed by the day number itself, 1 to 3, with no offset.
        const std::vector<EntryDetails>& details = m_day.entryDetails().at(static_cast<std::size_t>(chosen->day));
        const auto slot = static_cast<std::size_t>(chosen->position);
        // The details can be fewer than the entries: with 3 details, position 4 gives an empty
        // group, which stands for not known. The group is copied, so it does not depend on the
        // model's vector during the signal.
        const std::string group = slot < details.size() ? details[slot].group : std::string();
        emit addAgainRequested(entry, group);
    }
}

void EntriesWindow::deleteEarlierCurrent()
{
    if (const std::optional<EarlierEntry> chosen = chosenEarlier()) {
        emit deleteEarlierRequested(chosen->day, chosen->position);
    }
}

void EntriesWindow::changeEarlierCurrent()
{
    const std::optional<EarlierEntry> chosen = chosenEarlier();
    if (!chosen) return;
    // A copy for the same reason as in changeCurrent().
    const DietEntry entry = earlierList(m_shown, chosen->day).Entries.at(static_cast<std::size_t>(chosen->position));
    if (const std::optional<std::int16_t> grams = askGrams(entry)) {
        emit changeEarlierGramsRequested(chosen->day, chosen->position, *grams);
    }
}

void EntriesWindow::addToDayCurrent()
{
    // The day of the chosen entry, or the previous day, which may have no
    // entry to choose.
    const std::optional<EarlierEntry> chosen = chosenEarlier();
    const int day = chosen ? chosen->day : 1;
    // The name and grams asked for as Quick Add asks, for the day chosen now.
    auto* dialog = new QuickAddDialog(m_showMessage, this);
    dialog->setObjectName(QStringLiteral("addToDayDialog"));
    dialog->setWindowTitle(kAddToDayTitle.arg(dayName(day).toLower()));
    // No pointer to the dialog is kept, so it deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // `day` is captured by value, so the food goes to the day in the title even if another row is
    // chosen later.
    connect(dialog, &QuickAddDialog::entryChosen, this,
            [this, day](const DietEntry& entry) { emit addToDayRequested(day, entry); });
    // Returns at once, unlike exec() in askGrams(); the answer comes later through entryChosen.
    dialog->open();
}

void EntriesWindow::updateButtons()
{
    const bool todayChosen = m_today->currentItem() != nullptr;
    m_delete->setEnabled(todayChosen);
    m_change->setEnabled(todayChosen);
    const bool earlierChosen = m_earlier->currentItem() != nullptr;
    // m_addToDay is left out on purpose: with no entry chosen it still works, for the previous
    // day.
    for (QPushButton* button : {m_addAgain, m_deleteEarlier, m_changeEarlier}) {
        button->setEnabled(earlierChosen);
    }
}

}  // namespace veltrano
