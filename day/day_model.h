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

#include "ledger/day_ledger.h"
#include "ledger/expected.h"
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

    // The Add button: the chosen item as a new entry of today, worked out by Get_Value.
    Expected<void> addItem(const ChosenItem& item);
    // Add again and Quick add: the rollover, the limit, the step and the save,
    // as Add has them. `action` names the step ("Quick add").
    Expected<void> addEntry(const DietEntry& entry, const QString& action);
    // Positions count from 0, the newest entry of today.
    Expected<void> deleteEntry(int position);
    Expected<void> changeGrams(int position, std::int16_t grams);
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
    // The limit message of today's list, and its fault.
    Fault refuseOverLimit();
    // Tells the user `text` under `title` and gives it as the fault.
    Fault refuse(const QString& text, const QString& title);
    // Reads myfoods.txt and tells the user of the lines left out.
    void readOwnFoods();
    // Takes `edited` as the user's own foods once myfoods.txt holds them, or
    // tells why it could not be saved and keeps the foods as they were.
    Expected<void> saveMyFoods(Expected<std::vector<FoodRecord>> edited);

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
};

}  // namespace veltrano
