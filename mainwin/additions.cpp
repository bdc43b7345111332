// The additions around the main window's designed controls: its context menu,
// every entry with its shortcut (working with the menu closed, while the main
// window or a window of an addition is active), and the windows the entries
// open, each opened once, shown beside the main window and following the
// model while it is open.

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QUndoStack>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ledger/record_file.h"
#include "mainwin/about.h"
#include "mainwin/addition_window.h"
#include "mainwin/budget_box.h"
#include "mainwin/entries_window.h"
#include "mainwin/export_dialog.h"
#include "mainwin/find_food_window.h"
#include "mainwin/frm_veltrano.h"
#include "mainwin/history_chart.h"
#include "mainwin/journal_window.h"
#include "mainwin/my_foods_window.h"
#include "mainwin/meals_window.h"
#include "mainwin/quick_add_dialog.h"
#include "mainwin/reference_food_dialog.h"
#include "table/food_search.h"
#include "table/protein_table.h"
#include "text/text.h"

namespace veltrano {

namespace {

// The journal's days for the chart; nullopt when it cannot be read, and the
// chart then shows the record file's days (the store has told of the fault).
std::optional<DatedHistory> datedHistoryOf(const DayDocument& day, const JournalStore& journal)
{
    const Date today = day.ledger().RecordDate;
    // To the last day of use, which lies after today when the clock was moved back.
    const auto dated = journal.journalSpan(Date(std::chrono::year(1), std::chrono::January, std::chrono::day(1)),
                                           Date(std::chrono::year(9999), std::chrono::December, std::chrono::day(31)));
    const auto undated = journal.journalUndated();
    if (!dated || !undated) return std::nullopt;
    DatedHistory history;
    history.today = today;
    history.todayTotal = day.ledger().TodayTotal;
    history.todayBudget = day.ledger().Budget;
    for (const JournalDay& used : *undated) history.undated.push_back({std::nullopt, used.total, std::nullopt});
    for (const JournalDay& used : *dated) history.dated.push_back({used.date, used.total, used.budget});
    return history;
}

}  // namespace

void frmVeltrano::buildContextMenu()
{
    m_contextMenu = new QMenu(this);
    // The budget box's own menu would stand in for this one over the box.
    txtBudget->setContextMenuPolicy(Qt::NoContextMenu);

    // In the order a user meets them: taking back, finding and adding,
    // seeing, and help.
    // The entries follow the document's steps; the document takes them, rolling the
    // day over first, as every step on an entry does.
    const QUndoStack& edits = m_day->edits();
    m_undo = addMenuEntry(edits.createUndoAction(this, QStringLiteral("&Undo")),
                          QKeySequence::keyBindings(QKeySequence::Undo));
    m_redo = addMenuEntry(edits.createRedoAction(this, QStringLiteral("&Redo")),
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {m_undo, m_redo}) disconnect(action, &QAction::triggered, &edits, nullptr);
    connect(m_undo, &QAction::triggered, m_day, &DayDocument::undoEdit);
    connect(m_redo, &QAction::triggered, m_day, &DayDocument::redoEdit);
    m_contextMenu->addSeparator();
    connect(addMenuEntry(QStringLiteral("&Find Food..."), QKeySequence::keyBindings(QKeySequence::Find)),
            &QAction::triggered, this, &frmVeltrano::openFindFood);
    connect(addMenuEntry(QStringLiteral("&Quick Add..."), {QKeySequence(Qt::CTRL | Qt::Key_J)}), &QAction::triggered,
            this, &frmVeltrano::openQuickAdd);
    connect(addMenuEntry(QStringLiteral("Today's &Entries..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}),
            &QAction::triggered, this, &frmVeltrano::openEntries);
    // Ctrl+H alone is a standard key of some platforms (Replace), so it takes Shift.
    connect(addMenuEntry(QStringLiteral("&History Chart..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)}),
            &QAction::triggered, this, &frmVeltrano::openHistoryChart);
    // Ctrl+J is Quick Add's, so the journal takes Shift too.
    QAction* journal = addMenuEntry(QStringLiteral("&Journal..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)});
    connect(journal, &QAction::triggered, this, &frmVeltrano::openJournal);
    QAction* exportEntry = addMenuEntry(QStringLiteral("E&xport..."), {});
    connect(exportEntry, &QAction::triggered, this, &frmVeltrano::openExport);
    // Both act only while the journal can be read: it opens once this window
    // shows, and a journal that could not be opened is tried again at each save.
    const auto followJournal = [this, journal, exportEntry] {
        const bool readable = m_journalStore->journalUndated().has_value();
        journal->setEnabled(readable);
        exportEntry->setEnabled(readable);
    };
    followJournal();
    connect(m_journalStore, &JournalStore::journalChanged, this, followJournal);
    m_contextMenu->addSeparator();
    // O for own: Ctrl+O alone is the standard Open.
    connect(addMenuEntry(QStringLiteral("&My Foods..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}),
            &QAction::triggered, this, &frmVeltrano::openMyFoods);
    connect(addMenuEntry(QStringLiteral("&Meals..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)}),
            &QAction::triggered, this, &frmVeltrano::openMeals);
    m_contextMenu->addSeparator();
    connect(addMenuEntry(QStringLiteral("User Guide"), QKeySequence::keyBindings(QKeySequence::HelpContents)),
            &QAction::triggered, this, &frmVeltrano::openUserGuide);
    connect(addMenuEntry(QStringLiteral("About Veltrano"), {}), &QAction::triggered, this, &frmVeltrano::showAboutBox);

    // Shift+F10 opens the menu as the Menu key does, at the focus.
    auto* openMenu = new QAction(this);
    openMenu->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    connect(openMenu, &QAction::triggered, this, [this] {
        const QWidget* at = focusWidget() ? focusWidget() : this;
        m_contextMenu->popup(at->mapToGlobal(at->rect().center()));
    });
    addAction(openMenu);
}

QAction* frmVeltrano::addMenuEntry(const QString& text, const QList<QKeySequence>& shortcuts)
{
    return addMenuEntry(new QAction(text, this), shortcuts);
}

QAction* frmVeltrano::addMenuEntry(QAction* action, const QList<QKeySequence>& shortcuts)
{
    action->setShortcuts(shortcuts);
    action->setShortcutVisibleInContextMenu(true);
    // A shortcut of an action of the window works while the menu is closed.
    addAction(action);
    m_contextMenu->addAction(action);
    return action;
}

void frmVeltrano::contextMenuEvent(QContextMenuEvent* event)
{
    m_contextMenu->popup(event->globalPos());
    event->accept();
}

template <typename Window, typename Make>
void frmVeltrano::openAddition(QPointer<Window>& window, Make make)
{
    if (window) {
        raiseAddition(*window);
        return;
    }
    window = make();
    if (window) showBeside(*window, *this, m_contextMenu->actions());
}

EntriesWindow* frmVeltrano::entriesWindow() const { return m_entries; }

void frmVeltrano::openEntries()
{
    openAddition(m_entries, [this] {
        return new EntriesWindow(*m_day, *m_myFoodsStore, *m_mealsStore, m_undo, m_redo, m_env.showMessage, this);
    });
}

QuickAddDialog* frmVeltrano::quickAddDialog() const { return m_quickAdd; }

void frmVeltrano::openQuickAdd()
{
    openAddition(m_quickAdd, [this] {
        return new QuickAddDialog(
            *m_myFoodsStore,
            [this](const DietEntry& entry, const std::string& group) {
                return m_day->addEntry(entry, QStringLiteral("Quick add"), group);
            },
            m_env.showMessage, this);
    });
}

std::vector<std::string> frmVeltrano::foodGroupsOf(const std::vector<DietEntry>& entries) const
{
    // A table that cannot be read leaves the user's own foods to know the
    // groups by; the entries are added all the same, their groups not known.
    std::vector<FoodRecord> foods = m_myFoodsStore->myFoods();
    if (Expected<FoodTable> table =
            loadFoods(m_env.workFolder, m_env.shippedTableFolder, std::numeric_limits<std::int16_t>::max())) {
        foods.insert(foods.end(), table->foods.begin(), table->foods.end());
    }
    std::vector<std::string> groups;
    groups.reserve(entries.size());
    for (const DietEntry& entry : entries) groups.push_back(groupOfEntry(entry.Name, foods));
    return groups;
}

FindFoodWindow* frmVeltrano::findFoodWindow() const { return m_findFood; }

void frmVeltrano::openFindFood()
{
    openAddition(m_findFood, [this]() -> FindFoodWindow* {
        // The foods a group click could list now, of every group: with the
        // limit on, those above the balance are shown but cannot be chosen.
        const std::int16_t listed = menuBound(false, {});
        auto table = loadFoods(m_env.workFolder, m_env.shippedTableFolder, listed, m_myFoodsStore->myFoods());
        if (!table) {
            m_env.showMessage(fromUtf8(table.error().text), kDataFileErrorTitle);
            return nullptr;
        }
        std::optional<QString> tableNote;
        if (table->fault) tableNote = tableFaultMessage(*table->fault, table->badRecords);
        // Read once, after the first window showed; this only waits for it when
        // Find Food opens before the read has ended.
        m_referenceStore->waitUntilRead();
        auto* findFood = new FindFoodWindow(std::move(table->foods), limitBound(), std::move(tableNote),
                                            m_env.showMessage, m_referenceStore->reference(), this);
        connect(findFood, &FindFoodWindow::referenceFoodChosen, this, &frmVeltrano::openReferenceFood);
        // An own food added, changed or deleted while the window is open is
        // found, or no longer found, at once. A table that cannot be read now
        // leaves the window with the foods it has.
        connect(m_myFoodsStore, &MyFoodsStore::myFoodsChanged, findFood, [this, findFood, listed] {
            auto foods = loadFoods(m_env.workFolder, m_env.shippedTableFolder, listed, m_myFoodsStore->myFoods());
            if (foods) findFood->setFoods(std::move(foods->foods));
        });
        connect(findFood, &FindFoodWindow::foodChosen, this, [this, findFood](const FoodRecord& food) {
            const std::vector<FoodRecord>& foods = findFood->foods();
            const auto chosen = std::find(foods.begin(), foods.end(), food);
            if (chosen != foods.end()) {
                // Where the group click of chooseFood lists it, under the limit as it is now.
                chooseFood(food, itemListPosition(foods, static_cast<std::size_t>(chosen - foods.begin()),
                                                  limitBound().value_or(menuBound(false, {}))));
            }
        });
        return findFood;
    });
}

ReferenceFoodDialog* frmVeltrano::referenceFoodDialog() const { return m_referenceFood; }

void frmVeltrano::openReferenceFood(std::size_t food)
{
    const ReferenceFoods* reference = m_referenceStore->reference();
    if (!reference) return;
    // A food chosen anew takes the place of one still open.
    if (m_referenceFood) m_referenceFood->close();
    // An entry of a reference food is added as Quick Add's is, with the group
    // it is kept under among the six.
    m_referenceFood = new ReferenceFoodDialog(
        *reference, food, limitBound(), *m_myFoodsStore,
        [this](const DietEntry& entry, const std::string& group) {
            return m_day->addEntry(entry, QStringLiteral("Add"), group);
        },
        this);
    showBeside(*m_referenceFood, *this, m_contextMenu->actions());
    // Find Food has closed: the step takes the focus from the main window.
    m_referenceFood->activateWindow();
}

HistoryChart* frmVeltrano::historyChart() const { return m_historyChart; }

void frmVeltrano::openHistoryChart()
{
    openAddition(m_historyChart, [this] {
        auto* chart = new HistoryChart(desktopChartEnvironment(m_env.printWindow, m_env.showMessage), this);
        chart->showLedger(m_day->ledger());
        // The chart is the receiver, so the connection ends with it.
        connect(m_day, &DayDocument::changed, chart, [this, chart] { chart->showLedger(m_day->ledger()); });
        const auto showJournal = [this, chart] {
            if (std::optional<DatedHistory> history = datedHistoryOf(*m_day, *m_journalStore)) {
                chart->showHistory(std::move(*history));
            }
        };
        showJournal();
        connect(m_journalStore, &JournalStore::journalChanged, chart, showJournal);
        return chart;
    });
}

MyFoodsWindow* frmVeltrano::myFoodsWindow() const { return m_myFoods; }

void frmVeltrano::openMyFoods()
{
    openAddition(m_myFoods, [this] { return new MyFoodsWindow(*m_myFoodsStore, m_env.showMessage, this); });
}

MealsWindow* frmVeltrano::mealsWindow() const { return m_mealsWindow; }

void frmVeltrano::openMeals()
{
    openAddition(m_mealsWindow, [this] { return new MealsWindow(*m_mealsStore, *m_day, m_env.showMessage, this); });
}

JournalWindow* frmVeltrano::journalWindow() const { return m_journal; }

void frmVeltrano::openJournal()
{
    openAddition(m_journal, [this] { return new JournalWindow(*m_journalStore, *m_day, this); });
}

ExportDialog* frmVeltrano::exportDialog() const { return m_export; }

void frmVeltrano::openExport()
{
    openAddition(m_export, [this] {
        return new ExportDialog(*m_journalStore, m_day->ledger().RecordDate, m_env.chooseExportFiles, m_env.showMessage,
                                this);
    });
}

void frmVeltrano::showAboutBox()
{
    // The table a group click would read now.
    m_env.showMessage(
        aboutText(m_env.workFolder / kRecordFileName, findProteinTable(m_env.workFolder, m_env.shippedTableFolder)),
        kAboutTitle);
}

void frmVeltrano::openUserGuide()
{
    // The viewer may answer after this window has gone.
    veltrano::openUserGuide(m_env.programFolder, m_env.openUrl,
                            [window = QPointer<frmVeltrano>(this)](const Fault& fault) {
                                if (window) window->m_env.showMessage(fromUtf8(fault.text) % u'.', kUserGuideTitle);
                            });
}

}  // namespace veltrano
