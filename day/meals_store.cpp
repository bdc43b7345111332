// The user's meals: reading meals.txt, and each change of a meal saved at once.

#include "day/meals_store.h"

#include <QDateTime>
#include <QStringBuilder>
#include <algorithm>
#include <utility>

#include "text/text.h"
#include "text/titles.h"

namespace veltrano {

MealsStore::MealsStore(const std::filesystem::path& folder, std::function<QDateTime()> now, QObject* parent)
    : QObject(parent),
      m_folder(folder),
      m_now(std::move(now)),
      m_file(folder / kMealsFileName, QStringLiteral("meals file"))
{
}

// Leftovers go first, so that the read starts from a folder without the temporaries of a cut-off
// save. The constructor reads nothing, since a message emitted there would come before any slot
// could be connected.
void MealsStore::open()
{
    m_file.clearLeftovers();
    read();
}

// Serves both start-up and the reread in keepMeals. It does not emit mealsChanged itself, so a
// caller with open windows must.
void MealsStore::read()
{
    Expected<std::vector<Meal>> read = readMeals(m_folder);
    if (read) {
        m_meals = std::move(*read);
        // Sets the bytes that changedOnDisk compares with; without it the next save would take
        // this very file for a hand edit.
        m_file.noteOnDisk();
        return;
    }
    // A reread can fail in mid-run too, and the meals of the earlier read must not stay on show
    // then.
    m_meals.clear();
    const UserFile::Kept kept =
        m_file.keepDamaged(read.error(), fileStamp(m_now()), QStringLiteral(". Veltrano starts with no meals."),
                           QStringLiteral(". Veltrano starts with no meals, and no meal can be saved until Veltrano "
                                          "is started again."));
    emit message(kept.text, kDataFileErrorTitle);
}

// The name must match exactly. The pointer leads into m_meals, so it must not be held across a
// change or a reread, which replace the list.
const Meal* MealsStore::find(const std::string& name) const
{
    const auto meal =
        std::find_if(m_meals.begin(), m_meals.end(), [&name](const Meal& each) { return each.name == name; });
    return meal == m_meals.end() ? nullptr : &*meal;
}

// Tells the user and gives the caller the same text as a fault, so the caller need not show it
// again.
Fault MealsStore::refuse(const QString& text, const QString& title)
{
    emit message(text, title);
    return faultOf(toUtf8(text));
}

// Takes the whole edited list, not a single meal, and m_meals is replaced only once the file is
// written. When writes are refused, the disk check is skipped and m_file.write gives the reason.
Expected<void> MealsStore::keepMeals(Expected<std::vector<Meal>> meals, const QString& what)
{
    if (!meals) {
        return refuse(
            what % QStringLiteral(": ") % fromUtf8(meals.error().text) % QStringLiteral(". Nothing was changed."),
            kMealsTitle);
    }
    // A hand edit made while Veltrano runs is not written over: it is read
    // and shown, and the change is not made on it unseen.
    if (!m_file.writesRefused() && m_file.changedOnDisk()) {
        // `meals` was built from the list before this reread, so it is dropped and the user has to
        // repeat the step.
        read();
        emit mealsChanged();
        return refuse(m_file.readAgainText(QStringLiteral("Nothing was changed.")), kMealsTitle);
    }
    std::optional<QString> notSynced;
    const Expected<void> written = m_file.write([&] { return writeMeals(m_folder, *meals); }, notSynced);
    if (!written) {
        return refuse(fromUtf8(written.error().text) % QStringLiteral(".\nYour meals stay as they were."),
                      kDataFileErrorTitle);
    }
    m_meals = std::move(*meals);
    emit mealsChanged();
    // The save itself succeeded, so this is a warning beside a good result, not a fault.
    if (notSynced) emit message(*notSynced, kDataFileErrorTitle);
    return {};
}

Expected<void> MealsStore::saveMeal(Meal meal)
{
    return keepMeals(veltrano::addMeal(m_meals, std::move(meal)), QStringLiteral("The meal could not be saved"));
}

Expected<void> MealsStore::renameMeal(const std::string& name, const std::string& newName)
{
    // The qualifier is needed: inside the class a plain renameMeal would find this member, not the
    // free function that returns the edited list.
    return keepMeals(veltrano::renameMeal(m_meals, name, newName), QStringLiteral("The meal could not be renamed"));
}

Expected<void> MealsStore::changeMeal(const std::string& name, Meal meal)
{
    return keepMeals(veltrano::changeMeal(m_meals, name, std::move(meal)),
                     QStringLiteral("The meal could not be changed"));
}

Expected<void> MealsStore::deleteMeal(const std::string& name)
{
    return keepMeals(veltrano::deleteMeal(m_meals, name), QStringLiteral("The meal could not be deleted"));
}

}  // namespace veltrano
