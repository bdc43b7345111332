#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "day/day_document.h"
#include "day/journal_store.h"
#include "day/meals_store.h"
#include "day/my_foods_store.h"
#include "day/reference_store.h"
#include "mainwin/about.h"
#include "mainwin/export_dialog.h"
#include "ui/print_image.h"
#include "text/titles.h"

class QAction;
class QCloseEvent;
class QContextMenuEvent;
class QDateTime;
class QFrame;
class QKeySequence;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QUrl;

namespace veltrano {

class BudgetBox;
class EntriesWindow;
class ExportDialog;
class FindFoodWindow;
class HistoryChart;
class JournalWindow;
class MyFoodsWindow;
class Label;
class ListBox;
class MealsWindow;
class QuickAddDialog;
class ReferenceFoodDialog;
class frm3Day;
struct FoodRecord;
struct MenuSelection;

// The answers to the question asked when the save at the end fails.
enum class RetryAnswer { TryAgain, QuitWithoutSaving, Cancel };

// What the window takes from its surroundings. The program passes the working
// folder, the local clock and QMessageBox; a test passes its own.
struct Environment {
    std::filesystem::path workFolder;
    // Where the table shipped with the program lives (share/veltrano beside bin/).
    std::filesystem::path shippedTableFolder;
    std::function<Date()> today;
    std::function<QDateTime()> now;  // for the names of kept-aside files and PDFs
    // A modal message box with one OK button and no icon.
    ShowMessage showMessage;
    // A modal question with the buttons "Try Again", "Quit Without Saving" and
    // "Cancel" (also Escape); the button the user chose.
    std::function<RetryAnswer(const QString& text, const QString& title)> askRetry;
    // Prints a window as its image, or a text box as its whole text; the
    // program's default prints on the default printer, or into a PDF in the
    // work folder when there is none.
    PrintWindow printWindow;
    // The folder of the program itself, the bin/ of a build or an installed
    // tree; the user guide is installed beside it.
    std::filesystem::path programFolder;
    // Opens a file in the desktop's default viewer (see OpenUrl).
    OpenUrl openUrl;
    // Asks where an export's two files go (the desktop's file dialog).
    ChooseExportFiles chooseExportFiles;
};

// The program's local clock, message boxes, printer and file viewer.
Environment desktopEnvironment(const std::filesystem::path& workFolder,
                               const std::filesystem::path& shippedTableFolder);

// The main window. Its procedures keep the names of the behaviour they
// implement, so that the code reads beside it.
class frmVeltrano final : public QWidget {
    Q_OBJECT

public:
    explicit frmVeltrano(Environment environment, QWidget* parent = nullptr);
    ~frmVeltrano() override;
    Q_DISABLE_COPY_MOVE(frmVeltrano)

    // The Load handler: loads the record file (its message boxes come before
    // the window shows), shows the figures, shows the window and gives the
    // budget box the focus.
    void Form_Load();

    const DayLedger& ledger() const { return m_day->ledger(); }
    const DietRecords& records() const { return m_day->records(); }
    frm3Day* reportWindow() const;
    FindFoodWindow* findFoodWindow() const;
    // The step of a reference food chosen in Find Food, while it is open.
    ReferenceFoodDialog* referenceFoodDialog() const;
    EntriesWindow* entriesWindow() const;
    QuickAddDialog* quickAddDialog() const;
    HistoryChart* historyChart() const;
    JournalWindow* journalWindow() const;
    ExportDialog* exportDialog() const;
    MyFoodsWindow* myFoodsWindow() const;
    MealsWindow* mealsWindow() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The close box: ends as Exit does while memory holds what the last save
    // could not write, and at once when every save is done.
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the window from the twips table.
    void buildControls();
    void connectEvents();

    // Display and exit; the figures on show follow the document's changed().
    void Show_Totals();
    void cmdExit_Click();
    // The save before the program ends. When it fails and the file lacks
    // figures that memory holds, asks whether to try again; false when the
    // user goes back to the window.
    bool saveBeforeEnd();
    void Timer1_Timer();

    // Budget entry, history view and printing.
    void txtBudget_KeyPress(int keyAscii);
    void txtBudget_LostFocus();
    void Get_Budget();
    void lblAverage_DblClick();
    // Closes the averages history view when it is open, as a double-click does.
    void closeHistoryView();
    void cmdPrint_Click();

    // Food selection and entry.
    void lstFoodGroup_Click();
    // Lists the items of `group` that the limit lets through.
    void tableStep(std::string_view group);
    void Fill_Menu(MenuSelection selection);
    void tellWholeItems();
    // Whether the item list's `row` is one of the user's own foods.
    bool isOwnItem(int row) const;
    void lstFoodItem_Click();
    void lstFoodItem_GotFocus();
    void lstFoodItem_LostFocus();
    void cmdMulti_Click();
    void cmdPortion_Click();
    void lstMulti_Click();
    void cmdCalc_Click();
    void cmdClear_Click();
    void cmdLimit_Click();

    // The three-day report.
    void cmd3Day_Click();

    // The limit's bound while it is on: the largest grams an item may have
    // to be listed or chosen, from the document's balance.
    std::optional<std::int16_t> limitBound() const;

    // The additions around the designed controls (additions.cpp): a context
    // menu (right click, the Menu key, Shift+F10) whose entries' shortcuts
    // work with it closed, and the windows it opens.
    void buildContextMenu();
    QAction* addMenuEntry(const QString& text, const QList<QKeySequence>& shortcuts);
    QAction* addMenuEntry(QAction* action, const QList<QKeySequence>& shortcuts);
    // Opens the window of an addition once: a second call brings back the open
    // one. `make` builds it, or gives nullptr after telling the user why; it
    // is then shown beside the main window, with the menu's keys.
    template <typename Window, typename Make>
    void openAddition(QPointer<Window>& window, Make make);

    // Putting mistakes right: the windows that ask the document for the steps
    // on today's list, each of which can be taken back.
    void openEntries();
    void openQuickAdd();

    // Find Food: choosing a food ends as a click on its group and then on it.
    void openFindFood();
    void chooseFood(const FoodRecord& food, int itemListPosition);
    // My Foods changed the food named `name` to `food`: an own food chosen
    // of that name is chosen again as it now is, from its group's list.
    void followMyFood(const std::string& name, const FoodRecord& food);
    // The user's own foods changed: the item list on show is filled anew, and
    // a chosen food no longer listed as it was is dropped (dropChoice).
    void followMyFoods();
    // Ends the choice of an item: the window is back at the choice of a group.
    void dropChoice();
    // A food of the USDA reference chosen in Find Food: its measure and amount
    // are chosen in a step of their own, which adds the entry.
    void openReferenceFood(std::size_t food);

    // The history chart, kept current while it is open.
    void openHistoryChart();
    // The journal: any earlier day, and its export to CSV.
    void openJournal();
    void openExport();

    // The user's own foods, listed to add, change and delete.
    void openMyFoods();
    // The user's meals, each added to today in one step.
    void openMeals();
    // The group of each food of a meal added, from the table and the user's
    // own foods as a group click reads them (DayDocument::FoodGroups).
    std::vector<std::string> foodGroupsOf(const std::vector<DietEntry>& entries) const;

    // Help: the About box and the installed user guide.
    void showAboutBox();
    void openUserGuide();

    Environment m_env;
    // The stores beside the document: the journal, the user's own foods and
    // meals; each window is given the one it edits.
    JournalStore* m_journalStore = nullptr;
    MyFoodsStore* m_myFoodsStore = nullptr;
    MealsStore* m_mealsStore = nullptr;
    // The USDA reference foods, read once the first window shows.
    ReferenceStore* m_referenceStore = nullptr;
    // The document of the day: the diet entries of today and the three
    // previous days, and the steps of this run; the window shows it and asks
    // it to change.
    DayDocument* m_day = nullptr;
    // Set while Enter runs the budget step, whose move of the focus to Exit
    // is then no second budget entry.
    bool m_budgetEntered = false;
    // The budget the budget box last showed of the day: a budget the day
    // takes from elsewhere (record.dat made again from the journal, a day
    // of the journal come back) is put on show, so that a leave of the box
    // never files the old one over it.
    double m_budgetOnShow = 0;

    // Entry state.
    std::string ItemName;
    std::int16_t Multiplier = 0;
    std::int16_t ServingSize = 0;
    std::int16_t PortionSize = 0;
    std::int16_t AmountMode = 0;
    std::int16_t LimitOn = 0;  // true = -1, false = 0
    // For each row of the item list, whether it is one of the user's own foods.
    std::vector<bool> m_ownItems;

    // Controls, named as in the twips table. Set label captions with
    // setCaption (twips.h), which refits the labels that size themselves.
    QPushButton* cmd3Day = nullptr;
    QPushButton* cmdLimit = nullptr;
    QPushButton* cmdPortion = nullptr;
    QPushButton* cmdMulti = nullptr;
    ListBox* lstMulti = nullptr;
    ListBox* lstUnit = nullptr;
    ListBox* lstServing = nullptr;
    QTimer* Timer1 = nullptr;
    ListBox* lstValue = nullptr;
    QPushButton* cmdClear = nullptr;
    ListBox* lstFoodItem = nullptr;
    ListBox* lstFoodGroup = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCalc = nullptr;
    BudgetBox* txtBudget = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblSelect2 = nullptr;
    QLabel* lblHistory = nullptr;
    QLabel* lblAuthors = nullptr;
    Label* lblAverage = nullptr;
    QLabel* lbl7DayOrWeek = nullptr;
    QLabel* lblValue = nullptr;
    QLabel* lblFIV = nullptr;
    QLabel* lblSelect = nullptr;
    QLabel* lblBalance = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;

    QPointer<frm3Day> m_report;
    QMenu* m_contextMenu = nullptr;
    QPointer<FindFoodWindow> m_findFood;
    QPointer<ReferenceFoodDialog> m_referenceFood;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QPointer<EntriesWindow> m_entries;
    QPointer<QuickAddDialog> m_quickAdd;
    QPointer<HistoryChart> m_historyChart;
    QPointer<JournalWindow> m_journal;
    QPointer<ExportDialog> m_export;
    QPointer<MyFoodsWindow> m_myFoods;
    QPointer<MealsWindow> m_mealsWindow;
};

}  // namespace veltrano
