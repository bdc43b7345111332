// The USDA reference in Find Food: found by typing, chosen by a measure,
// added to today or kept as one of the user's own foods.

#include <memory>
#include <string>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QStyle>
#include <QTest>
#include <QTextLayout>

#include "mainwin/find_food_window.h"
#include "mainwin/reference_food_dialog.h"
#include "ui/list_box.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Fields are group, food, quantity, unit and grams of protein. A single name holds "whey", so a
// search for it gives one row when the reference is not loaded, and that row comes first when it
// is.
const std::string kTable =
    "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n"
    "\"Dairy\",\"Whey\",1,\"scoop\",24\r\n"
    "\"Meats\",\"Ham\",3,\"oz\",15\r\n";

// The row of the list whose food has the NDB number `ndb`; -1 when none.
int rowOfNdb(const QTableView& list, const QString& ndb)
{
    // Reading the model rather than the painted view finds a row that is scrolled out of sight as
    // well.
    const QAbstractItemModel& rows = *list.model();
    for (int row = 0; row < rows.rowCount(); ++row) {
        // This is a substring match, so `ndb` must be given in full with its leading zero: "0111"
        // would also match NDB 01115, and "1115" would match nothing.
        if (rows.index(row, 0).data(Qt::AccessibleDescriptionRole).toString().contains(QStringLiteral("NDB ") + ndb))
            return row;
    }
    return -1;
}

// How much of the name in `cell` its row has room for: the text laid out as
// the view draws it, wrapped at words within the cell's margins, up to the
// end of the last line that fits wholly in the row's height (the style elides
// the line under it). The whole name is shown when this is its length.
qsizetype lastLineDrawn(const QTableView& list, const QModelIndex& cell)
{
    const QString text = cell.data().toString();
    // The same sum Qt's common style uses for the text margin of an item; with another value the
    // lines here would break at other words than the drawn ones.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const QRect rect = list.visualRect(cell);
    QTextLayout layout(text, list.font());
    QTextOption option;
    // Lines break between words only, so a word wider than the cell stays in one piece.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    qsizetype drawn = 0;
    // createLine() gives an invalid line once the text is used up, which ends the loop when the
    // whole name has fitted.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the height is read, since setting it is what lays the line
        // out. The margin is taken off on both sides.
        line.setLineWidth(rect.width() - 2 * margin);
        height += line.height();
        if (height > rect.height()) break;
        drawn = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Stays 0 when even the first line is too tall for the row, or when the text is empty.
    return drawn;
}

// Texts come in row order, so an index in the result is also the row to select in the list; add()
// depends on that.
QStringList measureTexts(const QListWidget& measures)
{
    QStringList texts;
    for (int row = 0; row < measures.count(); ++row) texts << measures.item(row)->text();
    return texts;
}

}  // namespace

// Drives Find Food and the dialog of a reference food by key and mouse events, then checks labels,
// lists and the bytes of the files written. init() only prepares the fixture; each test calls
// start() itself, because some first replace the record file or the kind of reference.
// openFindFood() brings up the search window, and chooseReference() builds on it to reach the
// dialog. Messages shown to the user gather in the fixture, where an unexpected one fails the
// test.
class ReferenceFoodTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again for each data row, so no row sees what
    // an earlier one added or kept.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_fixture->reference = WindowFixture::Reference::Shipped;
        // A budget of 100 with nothing eaten: after one food is added, the day's total equals that
        // food's grams, which add() compares directly.
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "100", "0"));
        m_fixture->writeFile("proteintable.txt", kTable);
    }
    // Runs after a failed check too, so the windows of a test that returned early are gone before
    // the next one starts.
    void cleanup() { m_fixture.reset(); }

    void referenceFoodsAreFoundAfterTheTablesMarkedWithTheirNdb()
    {
        QVERIFY(m_fixture->start());
        FindFoodWindow& found = openFindFood();
        // Sent one character at a time, as typed; the text stays in the field, and the words
        // inserted further down are appended to it.
        QTest::keyClicks(searchField(found), QStringLiteral("WHEY"));
        const QTableView& list = resultList(found);
        // The table's whey first, then the reference's.
        QCOMPARE(list.model()->index(0, 0).data().toString(), QStringLiteral("Whey"));
        QCOMPARE(list.model()->index(0, 3).data().toString(), QStringLiteral("Dairy"));
        const int sweetWhey = rowOfNdb(list, QStringLiteral("01115"));
        // Above 0, not merely found: row 0 belongs to the table's own Whey, and the reference must
        // come after it.
        QVERIFY(sweetWhey > 0);
        QCOMPARE(list.model()->index(sweetWhey, 0).data().toString(), QStringLiteral("Whey, sweet, dried"));
        QCOMPARE(list.model()->index(sweetWhey, 3).data().toString(), QStringLiteral("USDA"));
        QCOMPARE(list.model()->index(sweetWhey, 1).data().toString(), QStringLiteral("100 g"));
        // The fourth column says "USDA" where a table food has its group, so the food's own group
        // is told in the tooltip.
        QCOMPARE(list.model()->index(sweetWhey, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Whey, sweet, dried. USDA reference food, NDB 01115, Dairy and Egg Products; choose "
                                "it for its measures"));
        // Accent- and case-blind, any order, as the table's foods are found.
        // (Pasted: the test's keys are ASCII.)
        searchField(found)->insert(QStringLiteral(" DRÍED swéet"));
        // The query is now "WHEY DRÍED swéet". The table's plain Whey lacks two of the words and
        // drops out, which moves the reference food up to row 0.
        QCOMPARE(rowOfNdb(list, QStringLiteral("01115")), 0);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // `kind` is the index in the amountKind box: 0 counts measures, 1 takes the amount as grams.
    // `entry` is the exact text expected in the record file, line end included.
    void add_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("ndb");
        QTest::addColumn<QString>("measure");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("protein");
        QTest::addColumn<std::string>("entry");
        // 12.56 g in 100 g, 50 g each: 18.84, not three times a rounded 6.
        QTest::newRow("three large eggs") << "egg whole raw"
                                          << "01123"
                                          << "1 large" << 0 << "3"
                                          << "19 g" << std::string("\"Egg, whole, raw, fresh\",19\r\n");
        // 250 g at 12.56 g in 100 g is 31.4, shown as 31. Rounding the 100 g to 13 first would
        // have given 32.5, so this row also shows that rounding comes last.
        QTest::newRow("a portion of 250 g") << "egg whole raw"
                                            << "01123"
                                            << "100 g" << 1 << "250"
                                            << "31 g" << std::string("\"Egg, whole, raw, fresh\",31\r\n");
        // 22.13 g in 100 g, 85 g in 3 oz; the name's inch mark is stored as '.
        QTest::newRow("a name with a double quote") << "porterhouse lean choice raw"
                                                    << "13231"
                                                    << "3 oz" << 0 << "1"
                                                    << "19 g"
                                                    << std::string(
                                                           "\"Beef, short loin, porterhouse steak, separable lean "
                                                           "only, trimmed to 1/8' fat, choice, raw\",19\r\n");
    }

    // Sets measure, kind and amount in turn, checks the protein shown, then adds with Enter and
    // follows the same figure into the record file and the main window's total.
    void add()
    {
        QFETCH(QString, query);
        QFETCH(QString, ndb);
        QFETCH(QString, measure);
        QFETCH(int, kind);
        QFETCH(QString, amount);
        QFETCH(QString, protein);
        QFETCH(std::string, entry);
        QVERIFY(m_fixture->start());
        ReferenceFoodDialog& dialog = chooseReference(query, ndb);
        auto* measures = dialog.findChild<QListWidget*>(QStringLiteral("measureList"));
        // The dialog opens with the focus on the measures, so a user can move among them at once
        // without a Tab.
        QCOMPARE(QApplication::focusWidget(), measures);
        const auto row = static_cast<int>(measureTexts(*measures).indexOf(measure));
        QVERIFY(row >= 0);
        measures->setCurrentRow(row);
        auto* kinds = dialog.findChild<QComboBox*>(QStringLiteral("amountKind"));
        kinds->setFocus();
        // The box starts at index 0, so one Down reaches grams; the check after it covers both the
        // untouched and the changed case.
        if (kind == 1) QTest::keyClick(kinds, Qt::Key_Down);
        QCOMPARE(kinds->currentIndex(), kind);
        auto* spin = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("amount"));
        spin->setFocus();
        // Typing replaces the selected text; without the selection the digits would join the
        // amount already there.
        spin->selectAll();
        QTest::keyClicks(spin, amount);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("proteinGrams"))->text(), protein);
        // Becomes null when the dialog is destroyed, so the wait below can tell that it has gone
        // without touching a dead object.
        QPointer<ReferenceFoodDialog> open(&dialog);
        QTest::keyClick(spin, Qt::Key_Return);
        QTRY_VERIFY(!open);
        QVERIFY2(m_fixture->recordBytes().find(entry) != std::string::npos, m_fixture->recordBytes().c_str());
        // Dropping the last two characters turns "19 g" into "19", the form the total label uses.
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblTotal")->text(), protein.chopped(2));
        QVERIFY(m_fixture->messages.isEmpty());
    }

    void measuresAreChosenByTheKeyboard()
    {
        QVERIFY(m_fixture->start());
        ReferenceFoodDialog& dialog = chooseReference(QStringLiteral("egg whole raw"), QStringLiteral("01123"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("referenceName"))->text(),
                 QStringLiteral("Egg, whole, raw, fresh"));
        // The order matters beyond this test: row 0 is the large egg, row 3 the cup and row 6 the
        // 100 g, the rows that the test of the limit reads by number.
        QCOMPARE(measureTexts(*dialog.findChild<QListWidget*>(QStringLiteral("measureList"))),
                 QStringLiteral("1 large|1 extra large|1 jumbo|1 cup (4.86 large eggs)|1 medium|1 small|100 g")
                     .split(QLatin1Char('|')));
        // Down to "1 jumbo" and Enter adds one of it (63 g: 7.9128 g); Escape would have added nothing.
        auto* measures = dialog.findChild<QListWidget*>(QStringLiteral("measureList"));
        // Two steps from row 0 lead to row 2, "1 jumbo", and the protein label follows the
        // selection before anything is added.
        QTest::keyClick(measures, Qt::Key_Down);
        QTest::keyClick(measures, Qt::Key_Down);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("proteinGrams"))->text(), QStringLiteral("8 g"));
        QPointer<ReferenceFoodDialog> open(&dialog);
        QTest::keyClick(measures, Qt::Key_Return);
        QTRY_VERIFY(!open);
        QVERIFY(m_fixture->recordBytes().find("\"Egg, whole, raw, fresh\",8\r\n") != std::string::npos);
        ReferenceFoodDialog& again = chooseReference(QStringLiteral("egg whole raw"), QStringLiteral("01123"));
        QPointer<ReferenceFoodDialog> second(&again);
        QTest::keyClick(again.findChild<QListWidget*>(QStringLiteral("measureList")), Qt::Key_Escape);
        QTRY_VERIFY(!second);
        // Still the 8 of the jumbo egg. Had Escape added the large egg selected by default, the
        // total would be 14.
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblTotal")->text(), QStringLiteral("8"));
    }

    void withTheLimitOnWhatExceedsTheBalanceIsGreyed()
    {
        // A budget of 20 with 10 eaten: 10 g left.
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "20", "10"));
        QVERIFY(m_fixture->start());
        // The limit is switched on before the dialog opens, so its measures are judged against the
        // balance from the start.
        QTest::mouseClick(findControl<QPushButton>(m_fixture->window(), "cmdLimit"), Qt::LeftButton);
        ReferenceFoodDialog& dialog = chooseReference(QStringLiteral("egg whole raw"), QStringLiteral("01123"));
        auto* measures = dialog.findChild<QListWidget*>(QStringLiteral("measureList"));
        // A cup of egg is 243 g, 31 g of protein; 100 g 13 g; a large egg 6 g.
        QVERIFY(!(measures->item(3)->flags() & Qt::ItemIsEnabled));
        // 243 g at 12.56 g in 100 g is 30.52, told as 31. The description carries the reason, so a
        // screen reader's user learns why the row is greyed.
        QCOMPARE(measures->item(3)->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("243 g, 31 g of protein. Unavailable: more than the remaining balance of 10 grams"));
        QVERIFY(!(measures->item(6)->flags() & Qt::ItemIsEnabled));
        QVERIFY(measures->item(0)->flags() & Qt::ItemIsEnabled);
        auto* add = dialog.findChild<QPushButton*>(QStringLiteral("addButton"));
        // One large egg, 6 g, fits in the 10 g left, so the button starts enabled and the change
        // below comes from the amount alone.
        QVERIFY(add->isEnabled());
        auto* spin = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("amount"));
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("2"));
        // Two eggs make 12.56 g, over the balance, although a single one is allowed: the limit
        // applies to measure times amount, not just to the measure.
        QVERIFY(!add->isEnabled());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("proteinGrams"))->text(),
                 QStringLiteral("13 g, more than the remaining balance of 10 grams"));
        // Enter in the amount adds the food in the other tests; here it must neither close the
        // dialog nor write to the record.
        QTest::keyClick(spin, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "20", "10"));
        dialog.close();
    }

    // `fault` is just the part of the message up to the colon; what follows it can vary, so the
    // test checks the start, this part and the end separately.
    void missingReferenceIsToldOnceAndTheTableIsStillFound_data()
    {
        QTest::addColumn<WindowFixture::Reference>("reference");
        QTest::addColumn<QString>("fault");
        QTest::newRow("missing") << WindowFixture::Reference::Missing << "FD_GROUP.txt cannot be read: ";
        QTest::newRow("damaged") << WindowFixture::Reference::Damaged << "FOOD_DES.txt is damaged at line 1: ";
    }

    void missingReferenceIsToldOnceAndTheTableIsStillFound()
    {
        QFETCH(WindowFixture::Reference, reference);
        QFETCH(QString, fault);
        // Replaces the choice made in init(), and has to come before start().
        m_fixture->reference = reference;
        QVERIFY(m_fixture->start());
        // Waits, since the message need not have arrived by the time start() returns.
        QTRY_COMPARE(m_fixture->messages.size(), 1);
        QVERIFY2(m_fixture->messages[0].text.startsWith(QStringLiteral("The USDA reference file ")),
                 qPrintable(m_fixture->messages[0].text));
        QVERIFY2(m_fixture->messages[0].text.contains(fault), qPrintable(m_fixture->messages[0].text));
        QVERIFY(m_fixture->messages[0].text.endsWith(QStringLiteral(". Find Food lists the table's foods and yours.")));
        QCOMPARE(m_fixture->messages[0].title, QStringLiteral("Data File Error"));
        // Find Food is opened twice to show that neither opening repeats the message; the count
        // after the loop must still be 1.
        for (int opening = 0; opening < 2; ++opening) {
            FindFoodWindow& found = openFindFood();
            QTest::keyClicks(searchField(found), QStringLiteral("whey"));
            // Exactly one row: the table's Whey, with no reference foods beside it.
            QCOMPARE(resultList(found).model()->rowCount(), 1);
            QCOMPARE(resultList(found).model()->index(0, 0).data().toString(), QStringLiteral("Whey"));
            QPointer<FindFoodWindow> open(&found);
            QTest::keyClick(searchField(found), Qt::Key_Escape);
            // The window must be gone before the next round, or openFindFood() could hand back the
            // one that is closing.
            QTRY_VERIFY(!open);
        }
        QCOMPARE(m_fixture->messages.size(), 1);
    }

    // `groupSteps` is how many times Down is pressed from the group the dialog proposes. One step
    // from Dairy gives Fruits, a group in which kTable has no food.
    void keepAsMyFood_data()
    {
        QTest::addColumn<int>("groupSteps");
        QTest::addColumn<QString>("group");
        QTest::newRow("the mapped group") << 0 << "Dairy";
        QTest::newRow("a group the user chose") << 1 << "Fruits";
    }

    void keepAsMyFood()
    {
        QFETCH(int, groupSteps);
        QFETCH(QString, group);
        QVERIFY(m_fixture->start());
        ReferenceFoodDialog& dialog = chooseReference(QStringLiteral("egg whole raw"), QStringLiteral("01123"));
        auto* groups = dialog.findChild<QComboBox*>(QStringLiteral("keepGroup"));
        QCOMPARE(groups->currentText(), QStringLiteral("Dairy"));
        groups->setFocus();
        for (int step = 0; step < groupSteps; ++step) QTest::keyClick(groups, Qt::Key_Down);
        // Space clicks a button; the key is sent straight to it, so it needs no focus first.
        QTest::keyClick(dialog.findChild<QPushButton*>(QStringLiteral("keepButton")), Qt::Key_Space);
        // Quantity 1 and unit "1 large" are separate fields, which is why the note below reads "1
        // 1 large". The 6 is one egg's 6.28 g rounded.
        std::string kept = "\"";
        kept += group.toStdString();
        kept += "\",\"Egg, whole, raw, fresh\",1,\"1 large\",6\r\n";
        // The whole file is compared, so a second line or a changed line end would fail as well.
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kept);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("keptNote"))->text(),
                 QStringLiteral("Kept in My Foods under %1: 1 1 large, 6 g.").arg(group));
        // The group's list now holds it, as one of the user's own.
        dialog.close();
        auto* groupList = findControl<ListBox>(m_fixture->window(), "lstFoodGroup");
        // Stays -1 when the group is not in the list.
        int groupRow = -1;
        for (int i = 0; i < groupList->count(); ++i) {
            if (groupList->entry(i) == group.toStdString()) groupRow = i;
        }
        // Choosing the group fills the item list, so this click must come before that list is
        // read.
        QVERIFY(clickRow(*groupList, groupRow));
        const auto* items = findControl<ListBox>(m_fixture->window(), "lstFoodItem");
        bool listed = false;
        for (int i = 0; i < items->count(); ++i) listed = listed || items->entry(i) == "Egg, whole, raw, fresh";
        QVERIFY(listed);
        // Kept twice is refused by the store, which says why.
        ReferenceFoodDialog& again = chooseReference(QStringLiteral("egg whole raw"), QStringLiteral("01123"));
        QTest::keyClick(again.findChild<QPushButton*>(QStringLiteral("keepButton")), Qt::Key_Space);
        QCOMPARE(again.findChild<QLabel*>(QStringLiteral("keptNote"))->text(), QStringLiteral("Not kept in My Foods."));
        // The refusal is told twice over: the note in the dialog says the food was not kept, and
        // this one message comes from the store.
        QCOMPARE(m_fixture->messages.size(), 1);
        again.close();
    }

    // The reference's longest names are shown whole in Find Food's list, at
    // the width it opens at: wrapped in their column, the row as tall as the
    // wrapped text, nothing elided.
    void longNameShowsWholeInItsRow()
    {
        // Measures the name at two widths. Row heights are compared with font metrics, which leave
        // out the cell's margins and so give a least height; lastLineDrawn() counts the margins
        // and settles whether the last word is visible.
        QVERIFY(m_fixture->start());
        FindFoodWindow& found = openFindFood();
        QTest::keyClicks(searchField(found), QStringLiteral("lamb frenched denuded"));
        const QTableView& list = resultList(found);
        const int row = rowOfNdb(list, QStringLiteral("17462"));
        QVERIFY(row >= 0);
        const QString name = QStringLiteral(
            "Lamb, Australian, imported, fresh, rack, roast, frenched, denuded, bone-in, "
            "separable lean and fat, trimmed to 0\" fat, cooked, roasted");
        const QModelIndex cell = list.model()->index(row, 0);
        QCOMPARE(cell.data().toString(), name);
        const int width = list.columnWidth(0);
        // Too long for one line at this width: it must wrap to be whole.
        QVERIFY(list.fontMetrics().horizontalAdvance(name) > width);
        QVERIFY(list.wordWrap());
        // The rectangle has no height of its own: the wrapped text extends below it, and the
        // returned bounds tell the height needed.
        const QRect wrapped = list.fontMetrics().boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, name);
        QVERIFY(wrapped.height() >= 2 * list.fontMetrics().height());
        // Waits, because the row may get its final height only after the search has returned.
        QTRY_VERIFY(list.visualRect(cell).height() >= wrapped.height());
        QCOMPARE(lastLineDrawn(list, cell), name.size());
        // Narrowed, the window wraps the name on more lines, and its row grows to them.
        const int before = list.visualRect(cell).height();
        found.resize(found.width() / 2, found.height());
        // The resize reaches the column through later events; measuring before the column has
        // narrowed would only repeat the first result.
        QTRY_VERIFY(list.columnWidth(0) < width);
        QTRY_COMPARE(lastLineDrawn(list, cell), name.size());
        const QRect narrower =
            list.fontMetrics().boundingRect(QRect(0, 0, list.columnWidth(0), 0), Qt::TextWordWrap, name);
        QVERIFY(narrower.height() > wrapped.height());
        QVERIFY(list.visualRect(cell).height() >= narrower.height());
        // The row itself must have grown; a first height with room to spare could otherwise
        // satisfy the check above.
        QVERIFY(list.visualRect(cell).height() > before);
    }

    // Moving through a long list by the keyboard, the row moved to is wholly
    // on show and as tall as its name needs, wherever it lies.
    void movedToRowIsWhollyShown_data()
    {
        // Key and modifiers travel as plain ints and are cast back where the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("inList");  // the keys go to the list, else to the search field
        QTest::newRow("Down from the field") << int(Qt::Key_Down) << 0 << 60 << false;
        QTest::newRow("Page Down in the list") << int(Qt::Key_PageDown) << 0 << 6 << true;
        QTest::newRow("Ctrl+End in the list") << int(Qt::Key_End) << int(Qt::ControlModifier) << 1 << true;
    }

    // Expects the row reached by the keys to lie wholly inside the viewport with its full name
    // drawn, then checks the same after a Page Up.
    void movedToRowIsWhollyShown()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, presses);
        QFETCH(bool, inList);
        QVERIFY(m_fixture->start());
        FindFoodWindow& found = openFindFood();
        QTest::keyClicks(searchField(found), QStringLiteral("lamb"));
        QTableView& list = resultList(found);
        // Enough rows that 60 presses of Down stay short of the end.
        QVERIFY(list.model()->rowCount() > 100);
        // Typing makes the first row current, so a row above 0 later on proves that the keys moved
        // it.
        QCOMPARE(list.currentIndex().row(), 0);
        QWidget* target = inList ? static_cast<QWidget*>(&list) : searchField(found);
        if (inList) list.setFocus();
        for (int press = 0; press < presses; ++press)
            QTest::keyClick(target, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
        const QModelIndex current = list.currentIndex();
        QVERIFY(current.row() > 0);
        const QRect shown = list.visualRect(current.siblingAtColumn(0));
        // visualRect() is in viewport coordinates, so containment means that neither the top nor
        // the bottom of the row is cut off.
        QVERIFY(list.viewport()->rect().contains(shown));
        // A row can be wholly on show and still be too low for its wrapped name; this catches that
        // case.
        QCOMPARE(lastLineDrawn(list, current.siblingAtColumn(0)), current.siblingAtColumn(0).data().toString().size());
        // Back up a page: the row moved to is on show too.
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_PageUp);
        const QRect back = list.visualRect(list.currentIndex().siblingAtColumn(0));
        QVERIFY(list.viewport()->rect().contains(back));
        QCOMPARE(lastLineDrawn(list, list.currentIndex().siblingAtColumn(0)),
                 list.currentIndex().siblingAtColumn(0).data().toString().size());
    }

private:
    // Returns a reference, so the QVERIFY macros, which return without a value, cannot be used
    // here; qFatal() ends the run instead.
    FindFoodWindow& openFindFood()
    {
        frmVeltrano& window = m_fixture->window();
        // An earlier window or dialog may have been the active one, and Ctrl+F is to be pressed in
        // the main window.
        window.activateWindow();
        if (!QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }))
            qFatal("the main window is not active");
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        FindFoodWindow* found = window.findFoodWindow();
        if (!found) qFatal("Find Food did not open");
        if (!QTest::qWaitFor([found] { return QApplication::activeWindow() == found; }))
            qFatal("Find Food is not active");
        return *found;
    }

    // Types `query` in Find Food, and chooses the food of NDB number `ndb` with a double-click.
    ReferenceFoodDialog& chooseReference(const QString& query, const QString& ndb)
    {
        FindFoodWindow& found = openFindFood();
        QTest::keyClicks(searchField(found), query);
        QTableView& list = resultList(found);
        // The row is looked up first, then Down is pressed in the field until the list's current
        // row reaches it; the field keeps the keys all the while.
        const int row = rowOfNdb(list, ndb);
        if (row < 0) qFatal("the reference food is not found");
        // Down from the field to it, and Enter, as a user does.
        while (list.currentIndex().row() < row) QTest::keyClick(searchField(found), Qt::Key_Down);
        QTest::keyClick(searchField(found), Qt::Key_Return);
        // Asked for right after Enter with no wait, so the dialog has to exist by the time the key
        // has been handled; only its activation is waited for.
        ReferenceFoodDialog* dialog = m_fixture->window().referenceFoodDialog();
        if (!dialog) qFatal("the reference food's step did not open");
        if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            qFatal("the reference food's step is not active");
        return *dialog;
    }

    // Found by object name, as are the dialog's controls, so renaming one in the window means
    // renaming it here.
    static QLineEdit* searchField(FindFoodWindow& found)
    {
        return found.findChild<QLineEdit*>(QStringLiteral("searchField"));
    }
    static QTableView& resultList(FindFoodWindow& found)
    {
        return *found.findChild<QTableView*>(QStringLiteral("resultList"));
    }

    // Held by pointer so that init() can build a new fixture for each run and cleanup() decides
    // when its windows are destroyed.
    std::unique_ptr<WindowFixture> m_fixture;
};

// Supplies main() with a QApplication. The .moc file is included because a class with Q_OBJECT is
// defined in this source file rather than in a header.
QTEST_MAIN(ReferenceFoodTest)
#include "reference_food_test.moc"
