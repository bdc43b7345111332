#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "ledger/day_ledger.h"
#include "mainwin/about.h"
#include "ui/print_image.h"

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
class QUndoCommand;
class QUndoStack;
class QUrl;

namespace veltrano {

class BudgetBox;
class EntriesWindow;
class FindFoodWindow;
class HistoryChart;
class Label;
class ListBox;
class QuickAddDialog;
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
    std::function<void(const QString& text, const QString& title)> showMessage;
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

    const DayLedger& ledger() const { return m_ledger; }
    const DietRecords& records() const { return m_records; }
    frm3Day* reportWindow() const;
    FindFoodWindow* findFoodWindow() const;
    EntriesWindow* entriesWindow() const;
    QuickAddDialog* quickAddDialog() const;
    HistoryChart* historyChart() const;

signals:
    // The figures on show have changed (Show_Totals ran): an entry, a budget,
    // a new day or a reload. The windows of the additions follow it.
    void figuresChanged();
    // The diet entries in memory have changed: an edit of today's list, an
    // Add, a new day, a new record file or a reload of other content.
    void recordsChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The close box: ends as Exit does while memory holds what the last save
    // could not write, and at once when every save is done.
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the window from the twips table.
    void buildControls();
    void connectEvents();

    // Start-up, display and exit.
    void Load_Data();
    // Shows the budget, total, balance and averages of the record just read or
    // made, as at start.
    void showLoadedFigures();
    void Save_Data();
    // Writes memory to the record file; the failure, for the user, or empty
    // when the file holds what memory holds.
    QString writeRecord();
    void New_Day();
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
    void tableStep();
    void Fill_Menu(MenuSelection selection);
    void tellWholeItems();
    void lstFoodItem_Click();
    void lstFoodItem_GotFocus();
    void lstFoodItem_LostFocus();
    void cmdMulti_Click();
    void cmdPortion_Click();
    void lstMulti_Click();
    // False, after telling the user, when the amount has no 16-bit value.
    bool Get_Value();
    void cmdCalc_Click();
    void cmdClear_Click();
    void cmdLimit_Click();

    // The three-day report.
    void cmd3Day_Click();

    // Shows the missing-file message and starts a new record file.
    void createRecordFile();

    // The additions around the window's controls: a context menu (right
    // click, the Menu key, Shift+F10) whose entries' shortcuts work with it
    // closed.
    void buildContextMenu();
    QAction* addMenuEntry(const QString& text, const QList<QKeySequence>& shortcuts);
    // Shows a window of an addition beside the main window, wholly on the
    // screen, with the menu's keys; or brings back the open one.
    void showAddition(QWidget& window);
    void raiseAddition(QWidget& window);
    QAction* addMenuEntry(QAction* action, const QList<QKeySequence>& shortcuts);

    // Putting mistakes right: the steps on today's list, each of which can be
    // taken back, and the windows that ask for them.
    void openEntries();
    void openQuickAdd();
    // Add again and Quick add: the rollover, the limit, the step and the save,
    // as Add has them. `action` names the step ("Quick add").
    void addEntry(const DietEntry& entry, const QString& action);
    void deleteEntry(int position);
    void changeGrams(int position, std::int16_t grams);
    void undoEdit();
    void redoEdit();
    // Does `edit`, then shows the figures and saves.
    void pushEdit(QUndoCommand* edit);
    void afterEdit();
    // When the day has rolled over since the figures on show, rolls over,
    // saves, tells the user `why` the step is not done, and gives true.
    bool refusedByNewDay(const QString& why);
    // The limit message of today's list.
    void refuseOverLimit();

    // Find Food: choosing a food ends as a click on its group and then on it.
    void openFindFood();
    void chooseFood(const FoodRecord& food, int itemListPosition);

    // The history chart, kept current while it is open.
    void openHistoryChart();

    // Help: the About box and the installed user guide.
    void showAboutBox();
    void openUserGuide();

    Environment m_env;
    // Set when a damaged record file could not be moved aside: that file is
    // then never written over during this run, and each save says why.
    QString m_keepFileReason;
    // Set while memory holds changes that the last save could not write: a
    // reload then keeps them, each save tries again, and the close box asks
    // as Exit does.
    bool m_unsaved = false;
    // Set while Enter runs the budget step, whose move of the focus to Exit
    // is then no second budget entry.
    bool m_budgetEntered = false;

    // Day state and the diet entries of today and the three previous days.
    DayLedger m_ledger;
    DietRecords m_records;

    // Entry state.
    std::string ItemName;
    std::int16_t ItemValue = 0;
    std::int16_t Multiplier = 0;
    std::int16_t ServingSize = 0;
    std::int16_t PortionSize = 0;
    std::int16_t AmountMode = 0;
    std::int16_t LimitOn = 0;  // true = -1, false = 0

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
    // The steps of this run on today's list; emptied when the entries become
    // another day's or are read anew.
    QUndoStack* m_edits = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QPointer<EntriesWindow> m_entries;
    QPointer<QuickAddDialog> m_quickAdd;
    QPointer<HistoryChart> m_historyChart;
};

}  // namespace veltrano
