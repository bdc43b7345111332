// The steps on the day: Add from the menu, the budget, and putting mistakes
// right (deleting an entry of today, changing its grams, adding an earlier
// entry again or a food the table lacks), each of which can be taken back and
// done again.

#include <QUndoStack>

#include "day/day_document.h"
#include "day/entry_commands.h"
#include "day/meals_store.h"
#include "ledger/field_writer.h"
#include "ledger/numbers.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "text/display_text.h"
#include "text/text.h"
#include "text/titles.h"

namespace veltrano {

namespace {

// Both bounds are themselves refused: 0 and 2001 fail, 0.5 and 2000.9 pass. Get_Budget spells the
// same numbers in its fault text, so the two change together.
constexpr double kBudgetAbove = 0;
constexpr double kBudgetBelow = 2001;

}  // namespace

// Gives the user and the caller the same text: once through the message signal, once as the fault
// that the caller returns. Steps that return faultOf directly show the user nothing by themselves.
Fault DayDocument::refuse(const QString& text, const QString& title)
{
    emit message(text, title);
    return faultOf(toUtf8(text));
}

// Serves today's list and the earlier lists alike. The text spells the limit as a number, while
// the callers test against kTodayEntryLimit, so both must change together.
Fault DayDocument::refuseOverLimit()
{
    return refuse(QStringLiteral("Reach the limit 100 for number of daily diet records. New record discarded!"),
                  kDietRecordsUpdateTitle);
}

Expected<std::int16_t> DayDocument::Get_Value(const ChosenItem& item)
{
    // Checked ahead of the division, which in floating point would give infinity or no number at
    // all, so that the message can name the real cause.
    if (item.AmountMode == 1 && item.ServingSize == 0) {
        return refuse(
            QStringLiteral("The serving size of %1 is 0, so a portion of it cannot be worked out. Nothing was added.")
                .arg(displayText(item.ItemName)),
            kDietRecordsUpdateTitle);
    }
    // A portion divides first, then multiplies.
    const double amount = item.AmountMode == 0 ? item.perServing * item.Multiplier
                                               : item.perServing / item.ServingSize * item.PortionSize;
    // The conversion gives no value when the amount does not fit 16 bits. A portion of 3 from a
    // serving size of 4 with 100 grams per serving is 100 / 4 * 3 = 75 and passes; 100 servings of
    // 400 grams are 40000 and are refused.
    if (const auto value = ToInt16(amount)) return *value;
    return refuse(QStringLiteral("%1 grams is outside what one entry can hold (-32768 to 32767). Nothing was added.")
                      .arg(fromUtf8(NumberText(amount))),
                  kDietRecordsUpdateTitle);
}

Expected<void> DayDocument::addItem(const ChosenItem& item)
{
    // The rollover comes before the limit is tested, so that the count is the new day's and the
    // entry does not land in yesterday's list.
    if (isNewDay(m_ledger, m_today())) {
        New_Day();
    }
    if (m_records.Today.Count >= kTodayEntryLimit) {
        // A refused entry changes nothing: its grams are not counted either.
        return refuseOverLimit();
    }
    // Worked out only once there is room, so a full list shows the limit message alone.
    const Expected<std::int16_t> value = Get_Value(item);
    // Pushed straight on the stack instead of through pushEdit, because the signal and the save
    // below must also run when Get_Value refused the amount.
    if (value) {
        // The new entry takes slot 0 as a step that can be taken back.
        m_edits.push(EntryCommand::insert(*this, 0, 0, DietEntry{encodableText(item.ItemName), *value},
                                          detailsNow(item.group), QStringLiteral("Add")));
    }
    emit changed(value.has_value());
    // Saved also when nothing was added: a new day above is then kept.
    Save_Data();
    if (!value) return value.error();
    return {};
}

// A refused value takes the same path as an accepted one, with the budget untouched: the signal
// makes the windows show the budget in force again. A value that is not a number fails both
// comparisons and is refused too.
Expected<void> DayDocument::Get_Budget(double value)
{
    const bool accepted = value > kBudgetAbove && value < kBudgetBelow;
    if (accepted) m_ledger.Budget = value;
    Get_Balance(m_ledger);
    emit changed(false);
    Save_Data();
    if (!accepted) return faultOf("a budget is more than 0 and less than 2001");
    return {};
}

Expected<void> DayDocument::addEntry(const DietEntry& entry, const QString& action, std::string group)
{
    if (isNewDay(m_ledger, m_today())) New_Day();
    // A new day leaves today's list empty, so a refused entry never follows one.
    if (m_records.Today.Count >= kTodayEntryLimit) return refuseOverLimit();
    pushEdit(EntryCommand::insert(*this, 0, 0, entry, detailsNow(std::move(group)), action));
    return {};
}

// True means that the day has been rolled over, saved and told, and that the caller must stop: its
// position was chosen from the lists as they stood before, and would now name another entry or
// none.
bool DayDocument::refusedByNewDay(const QString& why)
{
    if (!isNewDay(m_ledger, m_today())) return false;
    New_Day();
    Save_Data();
    emit message(why, kEntriesTitle);
    return true;
}

Expected<void> DayDocument::deleteEntry(int position)
{
    const QString why =
        QStringLiteral("The day has changed: that entry now belongs to the previous day. Nothing was deleted.");
    // Asked before the position is tested, since a rollover changes the list that the position
    // counts in.
    if (refusedByNewDay(why)) return faultOf(toUtf8(why));
    if (position < 0 || position >= m_records.Today.Count) return faultOf("there is no such entry of today");
    pushEdit(EntryCommand::remove(*this, 0, position));
    return {};
}

Expected<void> DayDocument::changeGrams(int position, std::int16_t grams)
{
    const QString why =
        QStringLiteral("The day has changed: that entry now belongs to the previous day. Nothing was changed.");
    if (refusedByNewDay(why)) return faultOf(toUtf8(why));
    if (position < 0 || position >= m_records.Today.Count) return faultOf("there is no such entry of today");
    // Equal grams count as done without a step, so Undo never meets one that changes nothing, and
    // there is no save or signal.
    if (m_records.Today.Entries.at(static_cast<std::size_t>(position)).Grams == grams) return {};
    pushEdit(new ChangeGramsCommand(*this, 0, position, grams));
    return {};
}

// The tests run from the general to the particular, and each relies on those before it: the day
// must be valid before its list is fetched, and its total must be kept before it is read. `change`
// is the difference to the day's total, not the new total.
Expected<void> DayDocument::checkEarlierStep(int day, int position, int change, const QString& nothingDone)
{
    const QString why =
        QStringLiteral("The day has changed: the earlier days have each moved back by one. ") % nothingDone;
    if (refusedByNewDay(why)) return faultOf(toUtf8(why));
    if (day < 1 || day > 3) return faultOf("there is no such earlier day");
    const DayList& list = earlierList(m_records, day);
    if (position < -1 || position >= list.Count) return faultOf("there is no such entry of that day");
    // The total of day 1 is in slot 0. With a DayCount of 2, days 1 and 2 have totals and day 3 is
    // refused.
    if (day > m_ledger.DayCount) {
        return refuse(QStringLiteral("The history of 49 days does not hold that day's total, so its entries cannot be "
                                     "changed. ") %
                          nothingDone,
                      kEntriesTitle);
    }
    // Summed as int, so that the sum can pass the 16-bit range and be caught: 32000 with a change
    // of 1000 gives 33000, which is refused.
    const int total = m_ledger.DailyTotals.at(static_cast<std::size_t>(day - 1)) + change;
    if (!ToInt16(total)) {
        return refuse(QStringLiteral("That day's total would be %1 grams, outside what the history can hold (-32768 "
                                     "to 32767). ")
                              .arg(total) %
                          nothingDone,
                      kEntriesTitle);
    }
    return {};
}

// Callers ask for the grams before checkEarlierStep has tested their arguments, so a bad day or
// position gives 0 here instead of a read outside the list. An entry may also really hold 0, so
// the result does not tell whether it exists.
int DayDocument::earlierGrams(int day, int position) const
{
    if (day < 1 || day > 3 || position < 0 || position >= earlierList(m_records, day).Count) return 0;
    return earlierList(m_records, day).Entries.at(static_cast<std::size_t>(position)).Grams;
}

Expected<void> DayDocument::addEarlierEntry(int day, const DietEntry& entry)
{
    const QString nothing = QStringLiteral("Nothing was added.");
    // A new entry has no position yet, hence -1, and its whole grams are the change to the total.
    if (auto checked = checkEarlierStep(day, -1, entry.Grams, nothing); !checked) return checked;
    if (earlierList(m_records, day).Count >= kTodayEntryLimit) return refuseOverLimit();
    pushEdit(EntryCommand::insert(*this, day, 0, entry, detailsNow({}), QStringLiteral("Add to an earlier day")));
    return {};
}

Expected<void> DayDocument::deleteEarlierEntry(int day, int position)
{
    // Read before the check, which may roll the day over; in that case the check refuses, and the
    // stale figure is never used.
    const int grams = earlierGrams(day, position);
    // Deleting takes the grams off the total: 300 out of 1200 leaves 900. An entry with negative
    // grams raises the total, so a deletion can also be refused for its range.
    if (auto checked = checkEarlierStep(day, position, -grams, QStringLiteral("Nothing was deleted.")); !checked) {
        return checked;
    }
    pushEdit(EntryCommand::remove(*this, day, position));
    return {};
}

Expected<void> DayDocument::changeEarlierGrams(int day, int position, std::int16_t grams)
{
    const int old = earlierGrams(day, position);
    // Only the difference counts: from 150 to 200 grams changes the total by 50.
    if (auto checked = checkEarlierStep(day, position, grams - old, QStringLiteral("Nothing was changed.")); !checked) {
        return checked;
    }
    // Compared after the check, so that a new day or a missing entry is still reported when the
    // grams happen to match.
    if (old == grams) return {};
    pushEdit(new ChangeGramsCommand(*this, day, position, grams));
    return {};
}

// The command puts the lists back through putEntry, takeEntry or setGrams, which neither save nor
// signal, so afterEdit must follow. A meal comes out whole, being one command on the stack.
Expected<void> DayDocument::undoEdit()
{
    const QString why = QStringLiteral(
        "The day has changed: today's steps now belong to the previous day and can no longer be taken back.");
    if (refusedByNewDay(why)) return faultOf(toUtf8(why));
    if (!m_edits.canUndo()) return faultOf("there is no step to take back");
    m_edits.undo();
    afterEdit();
    return {};
}

Expected<void> DayDocument::redoEdit()
{
    const QString why = QStringLiteral(
        "The day has changed: today's steps now belong to the previous day and can no longer be done again.");
    if (refusedByNewDay(why)) return faultOf(toUtf8(why));
    if (!m_edits.canRedo()) return faultOf("there is no step to do again");
    m_edits.redo();
    afterEdit();
    return {};
}

Expected<void> DayDocument::addMeal(const std::string& name)
{
    // Looked up first, so an unknown name is refused without rolling the day over.
    const Meal* meal = m_meals.find(name);
    if (!meal) {
        return refuse(QStringLiteral("%1 is not one of your meals. Nothing was added.").arg(displayText(name)),
                      kDietRecordsUpdateTitle);
    }
    // A new day leaves today's list empty, and every meal fits into an empty list.
    if (isNewDay(m_ledger, m_today())) New_Day();
    // The whole meal is tested against the room left before any food goes in, so it is added
    // complete or not at all.
    if (const Expected<void> fits = checkMealFits(*meal, m_records.Today.Count); !fits) {
        return refuse(QStringLiteral("The meal %1 was not added: %2. Nothing was added.")
                          .arg(displayText(meal->name), fromUtf8(fits.error().text)),
                      kDietRecordsUpdateTitle);
    }
    // One step of the meal's foods in its order, so that its last food is the
    // newest entry; Undo takes them out again newest first.
    auto* step = new QUndoCommand(QStringLiteral("Add meal ") + displayText(meal->name));
    // Groups are matched to foods by index. Without a lookup function, or with a shorter answer,
    // the foods left over get an empty group.
    const std::vector<std::string> groups = m_foodGroups ? m_foodGroups(meal->entries) : std::vector<std::string>();
    for (std::size_t i = 0; i < meal->entries.size(); ++i) {
        // Every food goes in at slot 0 and pushes the earlier ones down: foods A, B and C end at
        // positions 2, 1 and 0.
        EntryCommand::insert(*this, 0, 0, meal->entries[i], detailsNow(i < groups.size() ? groups[i] : std::string()),
                             QStringLiteral("Add meal"), step);
    }
    pushEdit(step);
    return {};
}

// The position is not tested against Count here; callers pass one they have checked. The result
// refers into the list itself, so copy it before a step alters that list.
const DietEntry& DayDocument::entryAt(int day, int position) const
{
    const DayList& list = day == 0 ? m_records.Today : earlierList(m_records, day);
    return list.Entries.at(static_cast<std::size_t>(position));
}

// The entry and its details must go into the same slot of their two lists, or every later time and
// group would belong to the wrong entry. A position equal to the length appends.
void DayDocument::putEntry(int day, int position, const DietEntry& entry, EntryDetails details)
{
    if (day == 0) {
        insertTodayEntry(m_ledger, m_records, position, entry);
    } else {
        insertEarlierEntry(m_ledger, m_records, day, position, entry);
    }
    std::vector<EntryDetails>& list = m_details.at(static_cast<std::size_t>(day));
    list.insert(list.begin() + position, std::move(details));
    followEdit(day);
}

// The reverse of putEntry: what it returns is enough to put the entry back with its original time
// and group.
std::pair<DietEntry, EntryDetails> DayDocument::takeEntry(int day, int position)
{
    DietEntry entry = day == 0 ? removeTodayEntry(m_ledger, m_records, position)
                               : removeEarlierEntry(m_ledger, m_records, day, position);
    std::vector<EntryDetails>& list = m_details.at(static_cast<std::size_t>(day));
    // Moved out before the erase below destroys the slot.
    EntryDetails details = std::move(list.at(static_cast<std::size_t>(position)));
    list.erase(list.begin() + position);
    followEdit(day);
    return {std::move(entry), std::move(details)};
}

// The details stay as they are, since the entry keeps its slot, its time and its group.
void DayDocument::setGrams(int day, int position, std::int16_t grams)
{
    if (day == 0) {
        setTodayGrams(m_ledger, m_records, position, grams);
    } else {
        setEarlierGrams(m_ledger, m_records, day, position, grams);
    }
    followEdit(day);
}

void DayDocument::followEdit(int day)
{
    // The day's figures after an edit of its list: the balance, and for an
    // earlier day the averages of the history it changed.
    Get_Balance(m_ledger);
    if (day > 0) Get_Averages(m_ledger);
}

// Pushing runs the command's redo at once, hands its ownership to the stack and drops any undone
// steps that could still be redone. All refusals must therefore come before this call, and the
// caller must neither apply the edit itself nor delete it.
void DayDocument::pushEdit(QUndoCommand* edit)
{
    m_edits.push(edit);
    afterEdit();
}

void DayDocument::afterEdit()
{
    // One signal for the step, before its save, so that a message of the
    // save shows over the figures it is about.
    emit changed(true);
    Save_Data();
}

}  // namespace veltrano
