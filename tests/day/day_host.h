#pragma once

// The document of the day and its stores on a record file of their own, for
// the tests of the document and the stores.

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "day/day_document.h"
#include "day/journal_store.h"
#include "day/meals_store.h"
#include "day/my_foods_store.h"
#include "ledger/record_file.h"
#include "sample_files.h"
#include "temp_folder.h"

namespace veltrano::test {

using namespace std::chrono_literals;

constexpr Date kMonday = 2026y / std::chrono::March / 16;
constexpr Date kTuesday = 2026y / std::chrono::March / 17;

struct Told {
    QString text;
    QString title;
    bool operator==(const Told&) const = default;
};

// The document and its stores on a record file of their own, with a clock the
// test moves on and the messages they tell kept in order.
class DayHost {
public:
    // The bytes of the record file it starts on.
    struct RecordBytes {
        std::string bytes;
    };

    // Files put beside the record file, each a name and its bytes.
    using Files = std::vector<std::pair<std::string, std::string>>;

    // The record file: dated Monday, the budget given, nothing eaten.
    explicit DayHost(const std::string& budget = "100", const Files& files = {})
        : DayHost(RecordBytes{recordFile("2026-03-16", budget, "0")}, files)
    {
    }
    explicit DayHost(const RecordBytes& file, const Files& files = {})
    {
        writeBytes(recordPath(), file.bytes);
        for (const auto& [name, bytes] : files) writeBytes(path(name), bytes);
        start();
    }

    // Ends the run and starts Veltrano again on the same folder, as a user
    // who quits and starts it on `today`; the journal is not opened yet.
    void restart()
    {
        day.reset();
        meals.reset();
        myFoods.reset();
        journal.reset();
        start();
    }

    std::filesystem::path folder() const { return m_folder.path(); }
    std::filesystem::path recordPath() const { return m_folder.path() / kRecordFileName; }
    std::filesystem::path path(const std::string& name) const { return m_folder.path() / name; }

    // The record file as it is read back.
    DayLedger savedLedger() const
    {
        DayLedger ledger;
        DietRecords records;
        return readRecordFile(m_folder.path(), ledger, records) ? ledger : DayLedger{};
    }
    DietRecords savedRecords() const
    {
        DayLedger ledger;
        DietRecords records;
        return readRecordFile(m_folder.path(), ledger, records) ? records : DietRecords{};
    }

    Date today = kMonday;
    QDateTime now{QDate(2026, 3, 16), QTime(12, 0)};
    std::vector<Told> told;
    std::unique_ptr<JournalStore> journal;
    std::unique_ptr<MyFoodsStore> myFoods;
    std::unique_ptr<MealsStore> meals;
    std::unique_ptr<DayDocument> day;
    bool opened = false;

private:
    void start()
    {
        const auto clock = [this] { return now; };
        journal = std::make_unique<JournalStore>(m_folder.path(), clock);
        myFoods = std::make_unique<MyFoodsStore>(m_folder.path(), clock);
        meals = std::make_unique<MealsStore>(m_folder.path(), clock);
        day = std::make_unique<DayDocument>(
            m_folder.path(), [this] { return today; }, clock, *journal, *meals);
        const auto tell = [this](const QString& text, const QString& title) { told.push_back({text, title}); };
        QObject::connect(day.get(), &DayDocument::message, tell);
        QObject::connect(journal.get(), &JournalStore::message, tell);
        QObject::connect(myFoods.get(), &MyFoodsStore::message, tell);
        QObject::connect(meals.get(), &MealsStore::message, tell);
        opened = day->open().has_value();
        myFoods->open();
        meals->open();
    }

    TempFolder m_folder;
};

}  // namespace veltrano::test
