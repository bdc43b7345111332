// The user's meals: reading meals.txt, each change of a meal saved at once,
// and adding a meal's foods to today's list as one step.

#include <algorithm>
#include <utility>

#include "day/day_model.h"
#include "day/entry_commands.h"
#include "ledger/file_io.h"
#include "ledger/rollover.h"
#include "ui/display_text.h"
#include "ui/text.h"
#include "ui/titles.h"

namespace veltrano {

// Keeps the list of meals in memory in step with the meals file, and turns a stored meal into
// entries of today's list. A damaged file is moved aside at reading; if that fails, a stored
// reason blocks the later saves. Each change of a meal works out a whole new list first, and
// memory takes that list only once the file has been written. Adding a meal to the day writes no
// meals file: it goes through the undo stack, as other entries do.
void DayModel::readMealsFile()
{
    const std::filesystem::path file = m_folder / kMealsFileName;
    Expected<std::vector<Meal>> read = readMeals(m_folder);
    if (read) {
        m_meals = std::move(*read);
        return;
    }
    QString text = damagedText(QStringLiteral("meals file"), file, read.error());
    const auto kept = keepFileAside(file, stamp());
    // The reason stays empty on this path, so the next change of a meal can write a new file under
    // the old name.
    if (kept) {
        text += keptAsText(*kept) % QStringLiteral(". Veltrano starts with no meals.");
    } else {
        const QString error = fromUtf8(kept.error().text);
        // keepMeals takes a non-empty reason as its refusal and skips the write, which keeps the
        // damaged file intact.
        m_keepMealsReason = QStringLiteral("it is damaged and could not be moved aside (") % error %
                            QStringLiteral("), so it is not written over");
        text += QStringLiteral("It could not be moved aside (") % error %
                QStringLiteral(
                    "), so it is left as it is. Veltrano starts with no meals, and no meal can be "
                    "saved until Veltrano is started again.");
    }
    emit message(text, kDataFileErrorTitle);
}

Expected<void> DayModel::keepMeals(Expected<std::vector<Meal>> meals, const QString& what)
{
    // The callers hand over the result of their edit unchecked; a refused edit ends here, before
    // the file is touched.
    if (!meals) {
        return refuse(
            what % QStringLiteral(": ") % fromUtf8(meals.error().text) % QStringLiteral(". Nothing was changed."),
            kMealsTitle);
    }
    const std::filesystem::path file = m_folder / kMealsFileName;
    QString reason = m_keepMealsReason;
    if (reason.isEmpty()) {
        const Expected<Written> written = writeMeals(m_folder, *meals);
        if (written) {
            // The new list must be in place before the signal, as a window answering it reads
            // meals() at once.
            m_meals = std::move(*meals);
            emit mealsChanged();
            // A failed folder sync still counts as saved: the file holds the list, so the user is
            // only warned.
            if (written->folderNotSynced) {
                emit message(QStringLiteral("The meals file ") % pathText(file) %
                                 QStringLiteral(" was saved, but its folder could not be synced (") %
                                 fromUtf8(written->folderNotSynced->text) %
                                 QStringLiteral("), so the change may not survive a power cut."),
                             kDataFileErrorTitle);
            }
            return {};
        }
        reason = fromUtf8(written.error().text);
    }
    return refuse(QStringLiteral("The meals file ") % pathText(file) % QStringLiteral(" could not be saved: ") %
                      reason % QStringLiteral(".\nYour meals stay as they were."),
                  kDataFileErrorTitle);
}

Expected<void> DayModel::saveMeal(Meal meal)
{
    // The namespace is spelled out because the member addMeal, which fills today's list, would
    // otherwise hide the free function that extends the list of meals.
    return keepMeals(veltrano::addMeal(m_meals, std::move(meal)), QStringLiteral("The meal could not be saved"));
}

Expected<void> DayModel::renameMeal(const std::string& name, const std::string& newName)
{
    return keepMeals(veltrano::renameMeal(m_meals, name, newName), QStringLiteral("The meal could not be renamed"));
}

Expected<void> DayModel::changeMeal(const std::string& name, Meal meal)
{
    return keepMeals(veltrano::changeMeal(m_meals, name, std::move(meal)),
                     QStringLiteral("The meal could not be changed"));
}

Expected<void> DayModel::deleteMeal(const std::string& name)
{
    return keepMeals(veltrano::deleteMeal(m_meals, name), QStringLiteral("The meal could not be deleted"));
}

Expected<void> DayModel::addMeal(const std::string& name)
{
    // The name must match exactly, upper and lower case included. The iterator is used until the
    // end, so nothing on the way may change m_meals.
    const auto meal =
        std::find_if(m_meals.begin(), m_meals.end(), [&name](const Meal& each) { return each.name == name; });
    if (meal == m_meals.end()) {
        return refuse(QStringLiteral("%1 is not one of your meals. Nothing was added.").arg(displayText(name)),
                      kDietRecordsUpdateTitle);
    }
    // A new day leaves today's list empty, and every meal fits into an empty list.
    if (isNewDay(m_ledger, m_today())) New_Day();
    // The count is read after the rollover, so a full list of the day before refuses nothing.
    // Checking the whole meal at once keeps a part of it from going in.
    if (const Expected<void> fits = checkMealFits(*meal, m_records.Today.Count); !fits) {
        return refuse(QStringLiteral("The meal %1 was not added: %2. Nothing was added.")
                          .arg(displayText(meal->name), fromUtf8(fits.error().text)),
                      kDietRecordsUpdateTitle);
    }
    // One step of the meal's foods in its order, so that its last food is the
    // newest entry; Undo takes them out again newest first.
    auto* step = new QUndoCommand(QStringLiteral("Add meal ") + displayText(meal->name));
    // Each food goes in at position 0 and pushes the earlier ones down: foods A, B, C end as C, B,
    // A. Qt undoes the children of a step in reverse order, so C leaves first.
    for (const DietEntry& entry : meal->entries) {
        EntryCommand::insert(*this, 0, 0, entry, detailsNow({}), QStringLiteral("Add meal"), step);
    }
    pushEdit(step);
    return {};
}

}  // namespace veltrano
