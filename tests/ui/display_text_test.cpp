/*
 * Checks how stored name bytes become screen text: valid UTF-8 is read as such, and anything else
 * as Windows-1252. Qt Test calls displayText_data() first and then runs displayText() once for
 * each row it added.
 */
#include <QTest>
#include <string>

#include "text/display_text.h"

namespace veltrano {

class DisplayTextTest final : public QObject {
    Q_OBJECT

private slots:
    void displayText_data();
    void displayText();
};

void DisplayTextTest::displayText_data()
{
    // The column names and types must match the QFETCH lines in displayText(), which look them up
    // at run time.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain ASCII") << QByteArray("Eggs, boiled") << QStringLiteral("Eggs, boiled");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("valid UTF-8") << QByteArray("Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9\xe2\x82\xac")
                                 << QStringLiteral(u"Cr\u00e8me br\u00fbl\u00e9\u20ac");
    QTest::newRow("a leading byte-order mark is kept")
        << QByteArray("\xef\xbb\xbfTofu") << QStringLiteral(u"\ufeffTofu");
    QTest::newRow("8-bit accents as Windows-1252")
        << QByteArray("Caf\xe9 cr\xe8me") << QStringLiteral(u"Caf\u00e9 cr\u00e8me");
    // Latin-1 has control characters in this range, so this row tells the two encodings apart.
    QTest::newRow("Windows-1252 punctuation in 0x80 to 0x9F")
        << QByteArray("\x80 \x93quoted\x94 \x85") << QStringLiteral(u"\u20ac \u201cquoted\u201d \u2026");
    // 0xC3 opens a two-byte sequence whose second byte is absent here.
    QTest::newRow("UTF-8 cut short reads as Windows-1252") << QByteArray("Cr\xc3") << QStringLiteral(u"Cr\u00c3");
    QTest::newRow("overlong UTF-8 is not UTF-8") << QByteArray("\xc0\xaf") << QStringLiteral(u"\u00c0\u00af");
    // The first two bytes alone would be a valid é, but the last byte is not UTF-8, so they too
    // are read singly, as Ã and ©.
    QTest::newRow("one invalid byte decides the whole name")
        << QByteArray("\xc3\xa9t\xe9") << QStringLiteral(u"\u00c3\u00a9t\u00e9");
}

void DisplayTextTest::displayText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(veltrano::displayText(bytes.toStdString()), shown);
}

}  // namespace veltrano

QTEST_APPLESS_MAIN(veltrano::DisplayTextTest)
#include "display_text_test.moc"
