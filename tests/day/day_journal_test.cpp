// The journal under the model, without a window: opened when asked, brought
// level with the record file after each save, its faults told once, and read
// through the model.

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "day/day_model.h"
#include "day_host.h"
#include "journal_support.h"

namespace veltrano {

using test::DayHost;
using test::kMonday;
using test::Told;

class DayJournalTest final : public QObject {
    Q_OBJECT

private slots:
    void journalOpensWhenAskedAndIsRead();
};

void DayJournalTest::journalOpensWhenAskedAndIsRead()
{
    DayHost host;
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    // Not opened with the record file: the first window comes first.
    QVERIFY(!std::filesystem::exists(host.folder() / kJournalFileName));
    const Expected<std::vector<JournalEntry>> early = day.journalDay(kMonday);
    QVERIFY(!early);
    QCOMPARE(early.error().text, std::string("the journal is not open, so the days it keeps cannot be read"));

    QSignalSpy journalChanged(&day, &DayModel::journalChanged);
    day.openJournal();
    QCOMPARE(journalChanged.count(), 1);
    const Expected<std::vector<JournalDay>> span = day.journalSpan(kMonday, kMonday);
    QVERIFY(span.has_value());
    const std::vector<JournalDay> monday = {{kMonday, 1, 100.0, 0.0}};
    QVERIFY(*span == monday);
    QVERIFY(day.journalUndated().has_value() && day.journalUndated()->empty());
    QVERIFY(host.told.empty());
}

}  // namespace veltrano

QTEST_GUILESS_MAIN(veltrano::DayJournalTest)
#include "day_journal_test.moc"
