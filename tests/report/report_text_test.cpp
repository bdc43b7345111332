/*
 * Compares the whole text that reportText() makes from four day lists with the expected bytes,
 * line ends included. Each row pairs a DietRecords with its report, and one test function compares
 * them all. The rows cover empty days in several places, the limits of the gram values, names in
 * two encodings and a completely full day. No window or application object is needed.
 */
#include <QByteArray>
#include <QTest>
#include <string>

#include "day_lists.h"
#include "report/report_text.h"

// Lets the records travel in a test data column. The macro has to stand outside the namespace and
// before the first use of the type.
Q_DECLARE_METATYPE(veltrano::DietRecords)

namespace veltrano {

using test::day;

class ReportTextTest final : public QObject {
    Q_OBJECT

private slots:
    void reportText_data();
    void reportText();
};

void ReportTextTest::reportText_data()
{
    QTest::addColumn<DietRecords>("records");
    QTest::addColumn<QByteArray>("expected");

    // The empty day before today leaves only its line end. Two empty lines therefore follow Milk:
    // one closes today's list, the other stands for the empty day.
    QTest::newRow("worked example") << test::exampleRecords()
                                    << QByteArray(
                                           "3 Day Diet Report\r\n"
                                           "\r\n"
                                           "Today's Diet Records, total  2 Records\r\n"
                                           "Eggs :  12\r\n"
                                           "Milk :  8\r\n"
                                           "\r\n"
                                           "\r\n"
                                           "2nd previous day's Diet Records, total  1 Records\r\n"
                                           "Tuna :  40\r\n"
                                           "\r\n"
                                           "3rd previous day's Diet Records, total  1 Records\r\n"
                                           "Beef :  30\r\n");

    // The five are the title's own, the empty line below it, and one for each of the three newest
    // days. The 3rd previous day adds nothing when it is empty.
    QTest::newRow("all four days empty: the title and five line ends")
        << DietRecords{} << QByteArray("3 Day Diet Report\r\n\r\n\r\n\r\n\r\n");

    QTest::newRow("only the 3rd previous day") << DietRecords{day({}), day({}), day({}), day({{"Beef", 30}})}
                                               << QByteArray(
                                                      "3 Day Diet Report\r\n\r\n"
                                                      "\r\n\r\n\r\n"
                                                      "3rd previous day's Diet Records, total  1 Records\r\n"
                                                      "Beef :  30\r\n");

    QTest::newRow("3rd previous day empty: ends with the 2nd previous day's empty line")
        << DietRecords{day({{"Eggs", 12}}), day({{"Milk", 8}}), day({{"Tuna", 40}}), day({})}
        << QByteArray(
               "3 Day Diet Report\r\n\r\n"
               "Today's Diet Records, total  1 Records\r\n"
               "Eggs :  12\r\n"
               "\r\n"
               "Previous day's Diet Records, total  1 Records\r\n"
               "Milk :  8\r\n"
               "\r\n"
               "2nd previous day's Diet Records, total  1 Records\r\n"
               "Tuna :  40\r\n"
               "\r\n");

    // A number that is not negative gets a space where the minus would stand, after the space that
    // follows the colon: 0 gives ":  0" and -5 gives ": -5". The last two values are the limits of
    // a 16-bit number.
    QTest::newRow("zero and negative grams: a space before zero, none before the minus")
        << DietRecords{day({{"Water", 0}, {"Correction", -5}, {"Steak", 32767}, {"Undo", -32768}}), {}, {}, {}}
        << QByteArray(
               "3 Day Diet Report\r\n\r\n"
               "Today's Diet Records, total  4 Records\r\n"
               "Water :  0\r\n"
               "Correction : -5\r\n"
               "Steak :  32767\r\n"
               "Undo : -32768\r\n"
               "\r\n\r\n\r\n");

    DietRecords moreSlotsThanCount{day({{"Eggs", 12}, {"Milk", 8}}), {}, {}, {}};
    // Milk stays in slot 1, but the count no longer covers it, so neither the list nor the total
    // may include it.
    moreSlotsThanCount.Today.Count = 1;
    QTest::newRow("only the slots the count covers are listed") << moreSlotsThanCount
                                                                << QByteArray(
                                                                       "3 Day Diet Report\r\n\r\n"
                                                                       "Today's Diet Records, total  1 Records\r\n"
                                                                       "Eggs :  12\r\n"
                                                                       "\r\n\r\n\r\n");

    // The single byte 0xE9 and the UTF-8 pair 0xC3 0xA8 both come out unchanged, and quotes and
    // commas are not escaped.
    QTest::newRow("names are the stored bytes, 8-bit and UTF-8 alike")
        << DietRecords{{}, day({{"Caf\xe9 au lait", 1}, {"Cr\xc3\xa8me, \"double\"", 2}}), {}, {}}
        << QByteArray(
               "3 Day Diet Report\r\n\r\n"
               "\r\n"
               "Previous day's Diet Records, total  2 Records\r\n"
               "Caf\xe9 au lait :  1\r\n"
               "Cr\xc3\xa8me, \"double\" :  2\r\n"
               "\r\n\r\n");

    DietRecords full;
    // Four line ends stand before the heading: the title's, the empty line's, and one each for the
    // two empty newer days.
    QByteArray fullText = "3 Day Diet Report\r\n\r\n\r\n\r\n2nd previous day's Diet Records, total  101 Records\r\n";
    for (int i = 0; i < kDayListSlots; ++i) {
        const std::string name = "Item " + std::to_string(i);
        // The grams start at 100, so they differ from the slot number: slot 0 is "Item 0" with
        // 100, slot 100 is "Item 100" with 200.
        full.Prev2.Entries[static_cast<std::size_t>(i)] = {name, static_cast<std::int16_t>(100 + i)};
        fullText += QByteArray::fromStdString(name + " :  " + std::to_string(100 + i) + "\r\n");
    }
    full.Prev2.Count = kDayListSlots;
    // The line end that closes the 2nd previous day; the empty day after it adds none.
    fullText += "\r\n";
    QTest::newRow("a full day lists all 101 entries, slot 0 first") << full << fullText;
}

void ReportTextTest::reportText()
{
    QFETCH(DietRecords, records);
    QFETCH(QByteArray, expected);
    // The namespace is needed because this test function has the same name and would hide the one
    // being tested. Comparing byte arrays keeps the 8-bit names from being decoded.
    QCOMPARE(QByteArray::fromStdString(veltrano::reportText(records)), expected);
}

}  // namespace veltrano

QTEST_APPLESS_MAIN(veltrano::ReportTextTest)
#include "report_text_test.moc"
