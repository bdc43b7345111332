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

#include "day/user_file.h"
#include "journal/journal.h"
#include "ledger/day_ledger.h"
#include "ledger/expected.h"

class QDateTime;
class QUndoCommand;

namespace veltrano {

class JournalStore;
class MealsStore;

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

// The document of the day: today's ledger and the diet records of the
// record file in `folder` (a UserFile), dated by the clock it is given, the
// undo stack of today's steps, and every step on today's and the earlier
// days' entries. Each step on an entry rolls the day over first when the date
// has changed; every step saves, brings the journal level (JournalStore) and
// tells the windows by one signal for each step, `changed`, and `message` for
// what the user must read. A refused step leaves the
// entries and the budget as they were and gives its fault, which the user was
// told through `message` (a refused budget is told by the budget box, which
// shows the budget in force again). The stores of the user's own foods and
// meals stand beside it; Add Meal reads the meal from the MealsStore.
class DayDocument final : public QObject {
    Q_OBJECT

public:
    // `today` is the local date; `now` names the files kept aside.
    DayDocument(std::filesystem::path folder, std::function<Date()> today, std::function<QDateTime()> now,
                JournalStore& journal, const MealsStore& meals, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(DayDocument)

    const DayLedger& ledger() const { return m_ledger; }
    const DietRecords& records() const { return m_records; }
    // The steps of this run on today's list; emptied when the entries become
    // another day's or are read anew. The windows make their Undo and Redo
    // entries from it and ask undoEdit and redoEdit to take the steps.
    const QUndoStack& edits() const { return m_edits; }
    // The time and group of each entry of the four lists, by slot (empty when
    // not known), for the windows that add an entry again.
    const RecordDetails& entryDetails() const { return m_details; }
    // The dates of the earlier lists (Prev, Prev2, Prev3 and the 49 totals),
    // as the journal and this run's new days know them; empty where not known.
    const RecordDates& earlierDates() const { return m_dates; }

    // Start-up: clears what an interrupted save left, tells the user once when
    // the folder cannot be written, reads the record file (Load_Data) and
    // works out the balance and the averages. The fault: the file was damaged.
    Expected<void> open();
    // Opens the journal (JournalStore::open) and levels it with the record
    // file: first as it was read, before the day rolled over, then as memory
    // holds it; makes a missing, damaged or new record file again from the
    // journal (said once). Called once the first window shows.
    void openJournal();
    // Load_Data again, as a group is chosen: the figures of a record read anew
    // from a file changed meanwhile are worked out and signalled, and its
    // entries are not this run's steps.
    Expected<void> readAgain();
    // Writes memory to the record file; the fault says why it could not. A
    // failed write of what the file holds already is no fault. A record file
    // changed on disk since Veltrano last read or wrote it is read again
    // instead (readAgain), and told of when memory held a step it then drops.
    Expected<void> writeRecord();
    // Memory holds what the last save could not write.
    bool unsaved() const { return m_unsaved; }
    // A damaged record file is kept in place: nothing is written over it.
    bool keepsDamagedFile() const { return m_file.writesRefused(); }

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
    // Puts every food of the meal named `name` into today's list, in the
    // meal's order, as one step that can be taken back; the rollover, the
    // limit and the save as Add has them. A meal that does not fit adds nothing.
    // Each food is journaled with its group where foodGroups() knows it.
    Expected<void> addMeal(const std::string& name);
    // The food group of each of `entries`, by its name (empty where it is not
    // known): the windows give it, as they read the food table and the
    // user's own foods, which the document does not.
    using FoodGroups = std::function<std::vector<std::string>(const std::vector<DietEntry>& entries)>;
    void setFoodGroups(FoodGroups groups) { m_foodGroups = std::move(groups); }

    // The steps the undo commands take on the lists (entry_commands.h), each
    // keeping the day's total, the balance and the averages in step; they
    // neither save nor signal: the command is pushed on edits() by the steps
    // above, which do. `day` 0 is today, 1 to 3 the earlier days.
    void putEntry(int day, int position, const DietEntry& entry, EntryDetails details);
    // Takes the entry out, giving it and its details.
    std::pair<DietEntry, EntryDetails> takeEntry(int day, int position);
    void setGrams(int day, int position, std::int16_t grams);
    // The entry at `position` of the list of `day`.
    const DietEntry& entryAt(int day, int position) const;

signals:
    // The figures have changed, once for each step: `entries` when the diet
    // entries changed too (an Add, an edit of a list, a new day, a new record
    // file or a reload of other content), not for a budget alone.
    void changed(bool entries);
    // Something the user must read, under `title`: a fault, or a new day.
    void message(const QString& text, const QString& title);

private:
    // Reads the record file, or makes a new one; rolls the day over when the
    // file is of an earlier day. The fault: the file was damaged.
    Expected<void> Load_Data();
    void Save_Data();
    void New_Day();
    // Tells the user of the missing file and starts a new record file.
    void createRecordFile(RebuildCause cause);
    // Notes a record file read at start that holds only what a new one holds.
    void noteStartedAnew();
    // The grams of the chosen item, or the fault told to the user.
    Expected<std::int16_t> Get_Value(const ChosenItem& item);
    // Does `edit`, then saves and shows the figures.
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
    // The limit message of a full list, and its fault.
    Fault refuseOverLimit();
    // Tells the user `text` under `title` and gives it as the fault.
    Fault refuse(const QString& text, const QString& title);
    // The balance after an edit of the list of `day`, and the averages after one of an earlier day.
    void followEdit(int day);
    // Brings the journal level with the record file just saved.
    void reconcileJournal();
    // The record file was read: levels the journal with it as read, before
    // the day rolls over, or keeps it so until the journal opens.
    void levelAsRead();
    // Makes the record file again from the journal when it was started anew
    // (missing, damaged or new) and nothing was done since; true when it was.
    bool rebuildFromJournal();
    struct AsRead;
    // Levels the journal with the record file as read at start, then as the
    // start's new day left it.
    void levelWithStart(AsRead& asRead);
    // Puts the journal's day of the new day's date into today's list, when
    // it holds one and the list is empty; true when it did.
    bool takeHeldToday();

    std::filesystem::path m_folder;
    std::function<Date()> m_today;
    std::function<QDateTime()> m_now;
    JournalStore& m_journal;
    const MealsStore& m_meals;
    FoodGroups m_foodGroups;
    UserFile m_file;
    // The figures as the record file held them when last read or written, to
    // tell whether memory holds a step the file does not.
    std::string m_saved;
    // Set while memory holds changes that the last save could not write: a
    // reload then keeps them, each save tries again, and the close box asks
    // as Exit does.
    bool m_unsaved = false;
    DayLedger m_ledger;
    DietRecords m_records;
    QUndoStack m_edits;
    // What the record file does not keep of its entries, slot by slot beside
    // the four lists: the time each was added and its food group.
    RecordDetails m_details;
    // The dates of the earlier lists, slot by slot as the 49 totals.
    RecordDates m_dates;
    // The record file as read at start, before the day rolled over, kept
    // until the journal opens and is levelled with it.
    struct AsRead {
        DayLedger ledger;
        DietRecords records;
        RecordDetails details;
    };
    std::optional<AsRead> m_asRead;
    // Why the record file was started anew at start, and what it then held,
    // until the journal opens and may make it again.
    std::optional<RebuildCause> m_rebuildCause;
    std::string m_startedAnew;
    // Set once the journal was asked to open (openJournal).
    bool m_journalAsked = false;
};

}  // namespace veltrano
