#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "day/user_file.h"
#include "ledger/expected.h"
#include "table/meals.h"

class QDateTime;

namespace veltrano {

// The user's meals, in meals.txt (a UserFile). Each change saves the file at
// once; a refused or unsaved change leaves the meals as they were and gives
// its fault, which the user was told through `message`.
class MealsStore final : public QObject {
    Q_OBJECT

public:
    // `now` names a damaged file kept aside.
    MealsStore(const std::filesystem::path& folder, std::function<QDateTime()> now, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(MealsStore)

    // Start-up: clears what a cut-off save left and reads meals.txt; a
    // damaged file is kept aside, said once, and the user starts with no meals.
    void open();
    const std::vector<Meal>& meals() const { return m_meals; }
    // The meal named `name`, or nullptr.
    const Meal* find(const std::string& name) const;

    Expected<void> saveMeal(Meal meal);
    Expected<void> renameMeal(const std::string& name, const std::string& newName);
    Expected<void> changeMeal(const std::string& name, Meal meal);
    Expected<void> deleteMeal(const std::string& name);

signals:
    // The meals have changed.
    void mealsChanged();
    // Something the user must read, under `title`.
    void message(const QString& text, const QString& title);

private:
    void read();
    // Saves `meals` as the user's meals, or tells why not (`what` names the step).
    Expected<void> keepMeals(Expected<std::vector<Meal>> meals, const QString& what);
    Fault refuse(const QString& text, const QString& title);

    std::filesystem::path m_folder;
    std::function<QDateTime()> m_now;
    UserFile m_file;
    std::vector<Meal> m_meals;
};

}  // namespace veltrano
