#pragma once

// A model of the day on a record file of its own, for the tests of the model.

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "day/day_model.h"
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

// A model on a record file of its own, with a clock the test moves on and the
// messages it tells kept in order.
class DayHost {
public:
    // The bytes of the record file it starts on.
    struct RecordBytes {
        std::string bytes;
    };

    // The record file: dated Monday, the budget given, nothing eaten.
    explicit DayHost(const std::string& budget = "100") : DayHost(RecordBytes{recordFile("2026-03-16", budget, "0")}) {}
    explicit DayHost(const RecordBytes& file)
    {
        writeBytes(recordPath(), file.bytes);
        day = std::make_unique<DayModel>(
            m_folder.path(), [this] { return today; }, [this] { return now; });
        QObject::connect(day.get(), &DayModel::message, [this](const QString& text, const QString& title) {
            told.push_back({text, title});
        });
        opened = day->open().has_value();
    }

    std::filesystem::path folder() const { return m_folder.path(); }
    std::filesystem::path recordPath() const { return m_folder.path() / kRecordFileName; }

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
    std::unique_ptr<DayModel> day;
    bool opened = false;

private:
    TempFolder m_folder;
};

}  // namespace veltrano::test
