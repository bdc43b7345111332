#pragma once

#include <QObject>
#include <QUndoStack>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_export.h"
#include "ledger/day_ledger.h"
#include "ledger/expected.h"
#include "table/meals.h"
#include "table/protein_table.h"

class QDateTime;
class QUndoCommand;

namespace veltrano {

// A food chosen from the menu and how much of it, as the main window's entry
// state holds them: its grams per serving as listed, and either a number of
// servings (AmountMode 0, Multiplier) or a portion of the serving's unit
// (AmountMode 1, PortionSize of ServingSize).
struct ChosenItem {
    std::string ItemName;
    double perServing = 0;
    std::int16_t Multiplier = 0;
    std::int16_t ServingSize = 0;
    std::int16_t PortionSize = 0;
    std::int16_t AmountMode = 0;
    std::string group;  // the food table's group it is listed under
};

// The day the windows show: the ledger and the diet records of the record file
// in `folder`, dated by the clock it is given, with every step on them. Each
// step on an entry rolls the day over first when the date has changed; every
// step saves and tells the windows by signal: `changed` for the figures,
// `recordsChanged` for the entries, `message` for what the user must read. A
// refused step leaves the entries and the budget as they were and gives its
// fault, which the user was told through `message` (a refused budget is told
// by the budget box, which shows the budget in force again).
class DayModel final : public QObject {
    Q_OBJECT

public:
    // `today` is the local date; `now` names the files kept aside.
    DayModel(std::filesystem::path folder, std::function<Date()> today, std::function<QDateTime()> now,
             QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(DayModel)

    const DayLedger& ledger() const { return m_ledger; }
    const DietRecords& records() const { return m_records; }
    // The steps of this run on today's list; emptied when the entries become
    // another day's or are read anew. The windows make their Undo and Redo
    // entries from it and ask undoEdit and redoEdit to take the steps.
    const QUndoStack& edits() const { return m_edits; }
    // The time and group of each entry of the four lists, by slot (empty when
    // not known), for the windows that add an entry again.
    const RecordDetails& entryDetails() const { return m_details; }

    // Start-up: clears what an interrupted save left, tells the user once when
    // the folder cannot be written, reads the record file (Load_Data) and
    // works out the balance and the averages. The fault: the file was damaged.
    Expected<void> open();
    // Load_Data again, as a group is chosen: the figures of a record read anew
    // from a file changed meanwhile are worked out and signalled, and its
    // entries are not this run's steps.
    Expected<void> readAgain();
    // Writes memory to the record file; the fault says why it could not. A
    // failed write of what the file holds already is no fault.
    Expected<void> writeRecord();
    // Memory holds what the last save could not write.
    bool unsaved() const { return m_unsaved; }
    // A damaged record file is kept in place: nothing is written over it.
    bool keepsDamagedFile() const { return !m_keepFileReason.isEmpty(); }

    // Opens the journal beside the record file and brings it level with the
    // record file; called once the first window shows, so that the journal
    // never delays it. A journal that cannot be opened is told of once and
    // tried again at each save.
    void openJournal();
    // The journal as the windows read it. The fault: the journal is not open,
    // or could not be read.
    // The dated days from `from` to `to`, both included, oldest first.
    Expected<std::vector<JournalDay>> journalSpan(Date from, Date to) const;
    // The days of use whose dates are not known, oldest first.
    Expected<std::vector<JournalDay>> journalUndated() const;
    // The entries of the day of `date`, newest first; empty for a day without use.
    Expected<std::vector<JournalEntry>> journalDay(Date date) const;
    // The entries of the day of use `order` (JournalDay::order), newest first:
    // of two days of one date (the clock moved back), journalDay gives the later.
    Expected<std::vector<JournalEntry>> journalDayOfUse(std::int64_t order) const;
    // Writes the span as CSV (exportCsv) through a journal of its own on the
    // same file, so that it may run in a worker thread.
    Expected<ExportOutcome> exportJournal(Date from, Date to, const ExportFiles& files,
                                          const ExportProgress& progress) const;

    // The Add button: the chosen item as a new entry of today, worked out by Get_Value.
    Expected<void> addItem(const ChosenItem& item);
    // Add again and Quick add: the rollover, the limit, the step and the save,
    // as Add has them. `action` names the step ("Quick add"); `group` is the
    // food group the entry came from, when known.
    Expected<void> addEntry(const DietEntry& entry, const QString& action, std::string group = {});
    // Positions count from 0, the newest entry of today.
    Expected<void> deleteEntry(int position);
    Expected<void> changeGrams(int position, std::int16_t grams);
    // The previous days of use: `day` 1 to 3 names Prev, Prev2 and Prev3.
    // Each step changes that day's list and its total in the history of 49
    // days (and so the averages), as one step that can be taken back; a new
    // day refuses it, as the days have then moved on by one.
    Expected<void> addEarlierEntry(int day, const DietEntry& entry);
    Expected<void> deleteEarlierEntry(int day, int position);
    Expected<void> changeEarlierGrams(int day, int position, std::int16_t grams);
    Expected<void> undoEdit();
    Expected<void> redoEdit();
    // Takes `value` as the budget when it lies between 0 and 2001, both
    // excluded, and saves; the fault: it was refused, and the budget stays.
    Expected<void> Get_Budget(double value);

    // The user's own foods, read from myfoods.txt at open, in the file's order.
    const std::vector<FoodRecord>& myFoods() const { return m_myFoods; }
    // Where the table shipped with the program lives, for the names the
    // user's own foods may not take (my_foods_edits.cpp).
    void setShippedTableFolder(std::filesystem::path folder) { m_shippedTableFolder = std::move(folder); }
    // A food of the user's own added, changed (the one named `name`) or
    // deleted, and myfoods.txt saved. A food the table or another of the
    // user's own foods already names, or fields out of their ranges, and a
    // failed save, are told through `message` and change nothing.
    Expected<void> addMyFood(FoodRecord food);
    Expected<void> changeMyFood(const std::string& name, FoodRecord food);
    Expected<void> deleteMyFood(const std::string& name);
    // The user's meals, read from meals.txt by open(); a damaged file is kept
    // aside, said once, and the user starts with no meals.
    const std::vector<Meal>& meals() const { return m_meals; }
    // Each change of the meals saves meals.txt at once; a refused or unsaved
    // change leaves the meals as they were and gives its fault, which the user
    // was told through `message`.
    Expected<void> saveMeal(Meal meal);
    Expected<void> renameMeal(const std::string& name, const std::string& newName);
    Expected<void> changeMeal(const std::string& name, Meal meal);
    Expected<void> deleteMeal(const std::string& name);
    // Puts every food of the meal named `name` into today's list, in the
    // meal's order, as one step that can be taken back; the rollover, the
    // limit and the save as Add has them. A meal that does not fit adds nothing.
    Expected<void> addMeal(const std::string& name);

signals:
    // The figures have changed: an entry, a budget, a new day or a reload.
    void changed();
    // The diet entries have changed: an edit of today's list, an Add, a new
    // day, a new record file or a reload of other content.
    void recordsChanged();
    // Something the user must read, under `title`: a fault, or a new day.
    void message(const QString& text, const QString& title);
    // The user's own foods have changed.
    void myFoodsChanged();
    // The meals have changed.
    void mealsChanged();
    // The journal may have changed: it opened, or it was levelled with the
    // record file after a save (a reconcile that finds it level writes nothing).
    void journalChanged();

private:
    friend class EntryCommand;
    friend class ChangeGramsCommand;

    // Reads the record file, or makes a new one; rolls the day over when the
    // file is of an earlier day. The fault: the file was damaged.
    Expected<void> Load_Data();
    void Save_Data();
    void New_Day();
    // Tells the user of the missing file and starts a new record file.
    void createRecordFile();
    // The grams of the chosen item, or the fault told to the user.
    Expected<std::int16_t> Get_Value(const ChosenItem& item);
    // Does `edit`, then shows the figures and saves.
    void pushEdit(QUndoCommand* edit);
    void afterEdit();
    // When the day has rolled over since the figures on show, rolls over,
    // saves, tells the user `why` the step is not done, and gives true.
    bool refusedByNewDay(const QString& why);
    // Refuses, with the message told, a step on the earlier day `day` that
    // would change its total by `change`: after a new day, for a day whose
    // total the history does not keep, or a total beyond 16 bits. `position`
    // is the entry the step is on, or -1 for a new one; `nothingDone` ends the
    // refusals ("Nothing was deleted.").
    Expected<void> checkEarlierStep(int day, int position, int change, const QString& nothingDone);
    // The grams of an entry of an earlier day, or 0 when there is none.
    int earlierGrams(int day, int position) const;
    // The details of an entry added now from `group`.
    EntryDetails detailsNow(std::string group) const;
    // Details not known for every entry of the lists, as after a reading.
    void resetDetails();
    // The limit message of today's list, and its fault.
    Fault refuseOverLimit();
    // Tells the user `text` under `title` and gives it as the fault.
    Fault refuse(const QString& text, const QString& title);
    // Reads myfoods.txt and tells the user of the lines left out.
    void readOwnFoods();
    // Takes `edited` as the user's own foods once myfoods.txt holds them, or
    // tells why it could not be saved and keeps the foods as they were.
    Expected<void> saveMyFoods(Expected<std::vector<FoodRecord>> edited);
    // Reads meals.txt at open, keeping a damaged one aside.
    void readMealsFile();
    // Saves `meals` as the user's meals, or tells why not (`what` names the step).
    Expected<void> keepMeals(Expected<std::vector<Meal>> meals, const QString& what);

    // Brings the journal level with the record file, which holds memory's
    // state, and signals journalChanged; tells the user once while the
    // journal cannot be written. True when the journal was levelled.
    bool reconcileJournal();
    // The open journal, or the fault that it is not open.
    Expected<Journal*> readableJournal() const;
    // "yyyyMMdd-HHmmss" of the model's clock, naming the files kept aside.
    std::string stamp() const;
    // "The <what> <file> is damaged (line N: fault).\n", and the sentence
    // that names where a copy kept aside went.
    static QString damagedText(const QString& what, const std::filesystem::path& file, const Fault& fault);
    static QString keptAsText(const std::filesystem::path& kept);

    std::filesystem::path m_folder;
    std::function<Date()> m_today;
    std::function<QDateTime()> m_now;
    // Set when a damaged record file could not be moved aside: that file is
    // then never written over during this run, and each save says why.
    QString m_keepFileReason;
    // Set while memory holds changes that the last save could not write: a
    // reload then keeps them, each save tries again, and the close box asks
    // as Exit does.
    bool m_unsaved = false;
    DayLedger m_ledger;
    DietRecords m_records;
    QUndoStack m_edits;
    std::filesystem::path m_shippedTableFolder;
    std::vector<FoodRecord> m_myFoods;
    // Why myfoods.txt as it was read is not simply written over: some of its
    // lines were left out (it is kept aside first), or it could not be read
    // at all (it is never written over in this run).
    std::optional<Fault> m_myFoodsLeftOut;
    std::optional<Fault> m_myFoodsUnread;
    std::vector<Meal> m_meals;
    // Set when a damaged meals.txt could not be moved aside: it is then never
    // written over during this run.
    QString m_keepMealsReason;
    // Mutable: reading the journal steps its prepared statements, which
    // changes no day it holds, and the windows read through a const model.
    mutable std::optional<Journal> m_journal;
    // What the record file does not keep of its entries, slot by slot beside
    // the four lists: the time each was added and its food group.
    RecordDetails m_details;
    // Set while the journal cannot be opened or written: told once, until a
    // reconcile succeeds again; not told in a folder that the user was told
    // cannot be written, where no change of this run is kept anyway.
    bool m_journalFailing = false;
    bool m_journalFaultTold = false;
};

}  // namespace veltrano
