#pragma once

// The least that SQLite does for the journal's part of a save, the floor of
// every figure whose save writes the journal.

#include <filesystem>

#include "ledger/day_ledger.h"

struct sqlite3;
struct sqlite3_stmt;

namespace veltrano::bench {

// A journal made by the journal itself in `folder` and levelled with the
// record state, then held open by bare SQLite (WAL, full sync, as the journal
// keeps it). Each write sets the latest day's budget and total and replaces
// its entries with today's list, in one transaction.
class BareJournalSave final {
public:
    BareJournalSave(const std::filesystem::path& folder, const DayLedger& ledger, const DietRecords& records);
    ~BareJournalSave();
    BareJournalSave(const BareJournalSave&) = delete;
    BareJournalSave& operator=(const BareJournalSave&) = delete;

    void write(const DayLedger& ledger, const DayList& today);

private:
    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_remove = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    long long m_today = 0;
};

}  // namespace veltrano::bench
