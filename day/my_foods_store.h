#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "day/user_file.h"
#include "ledger/expected.h"
#include "table/protein_table.h"

class QDateTime;

namespace veltrano {

// The user's own foods, in myfoods.txt (a UserFile), read at open in the
// file's order; each change is saved there at once. They are not steps of the
// day: the undo stack holds the steps on today's entries, which a new day ends.
class MyFoodsStore final : public QObject {
    Q_OBJECT

public:
    // `now` names the file kept aside before a rewrite would lose its unread lines.
    MyFoodsStore(const std::filesystem::path& folder, std::function<QDateTime()> now, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(MyFoodsStore)

    // Where the table shipped with the program lives, for the names the
    // user's own foods may not take.
    void setShippedTableFolder(std::filesystem::path folder) { m_shippedTableFolder = std::move(folder); }
    // Start-up: clears what a cut-off save left, reads myfoods.txt and tells
    // the user of the lines left out.
    void open();
    const std::vector<FoodRecord>& myFoods() const { return m_myFoods; }

    // A food of the user's own added, changed (the one named `name`) or
    // deleted, and myfoods.txt saved. A food the table or another of the
    // user's own foods already names, or fields out of their ranges, and a
    // failed save, are told through `message` and change nothing.
    Expected<void> addMyFood(FoodRecord food);
    Expected<void> changeMyFood(const std::string& name, FoodRecord food);
    Expected<void> deleteMyFood(const std::string& name);

signals:
    // The user's own foods have changed.
    void myFoodsChanged();
    // The food named `name` is now `food` (changeMyFood), told just before
    // myFoodsChanged, so that a window holding it can follow it.
    void myFoodReplaced(const std::string& name, const veltrano::FoodRecord& food);
    // Something the user must read, under `title`.
    void message(const QString& text, const QString& title);

private:
    void readOwnFoods();
    // Takes `edited` as the user's own foods once myfoods.txt holds them, or
    // tells why it could not be saved and keeps the foods as they were.
    // `replaced` names the food changed, told by myFoodReplaced once saved.
    Expected<void> saveMyFoods(Expected<std::vector<FoodRecord>> edited, const std::string& replaced = {});
    Fault refuse(const QString& text, const QString& title);

    std::filesystem::path m_folder;
    std::function<QDateTime()> m_now;
    UserFile m_file;
    std::filesystem::path m_shippedTableFolder;
    std::vector<FoodRecord> m_myFoods;
    // Some lines of myfoods.txt as it was read were left out: it is kept
    // aside before it is first written over.
    std::optional<Fault> m_myFoodsLeftOut;
};

}  // namespace veltrano
