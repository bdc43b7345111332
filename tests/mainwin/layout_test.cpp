// The main window's controls as they are at start: place and size in twips,
// kind, caption, font, look, visibility, tab order and stacking. The expected
// rows are typed here from the window's design, not taken from the table the
// window is built from, so that a value mistyped there fails.

#include <array>
#include <optional>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/list_box.h"
#include "ui/twips.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Builds the main window afresh for each check and compares the live widgets with the rows of
// kExpected. The data-driven test receives only a row's index, which picks the row and also gives
// its place in the stacking order. Helpers turn a row's kind, tab number and twips into what Qt
// should report. Another test goes the opposite way, from the live widgets to the table, so an
// extra or a lost control shows up as well. A control can be looked up only after the fixture has
// built the window.
enum class Kind { Button, ListBox, Label, WhiteBox, TextBox, Frame };
// Compared for labels and text boxes only. For buttons, list boxes and the frame the default Left
// goes unread.
enum class Align { Left, Right, Centre };

// A named family brings three checks: family, size and bold. With a null family the whole font is
// compared with the application's font and points is not read.
struct Font {
    const char* family = nullptr;  // nullptr: the toolkit's default font
    double points = 0;
};
constexpr Font kDefault{};
constexpr Font kTimes{"Times New Roman", 10.5};
constexpr Font kTimesLarge{"Times New Roman", 11.25};

// One control as the user meets it at start. Every named font is bold.
struct ExpectedControl {
    // The object name the control is found by, and the tag of its test row. The rows use
    // designated initializers, which C++ requires in the order of these fields, so a new field
    // must be placed with that in mind.
    const char* name;
    Kind kind;
    // Read as UTF-8. An empty string demands an empty caption, whereas nullptr demands some text
    // without a line break.
    const char* caption;  // list boxes: items separated by '|'; nullptr: one line of the maker's choosing
    // Measured from the parent's corner, so Label1 is placed relative to Frame1 and not to the
    // window. For a label that sizes itself the height is not compared, and the width only if it
    // wraps.
    int left, top, width, height;
    Font font = kTimes;
    bool visible = true;
    // Only the order of the numbers matters, not their gaps. Labels and the frame carry numbers
    // too, but nextInTabOrder passes over them.
    int tab = -1;
    // The default is a real expectation: a control without this entry must have no tooltip.
    const char* tooltip = "";
    Align align = Align::Left;
    bool sizesItself = false;
    // Read only together with sizesItself.
    bool wraps = false;
    // Decides the expected parent, the expected fill of a label, and which controls count as
    // siblings for stacking.
    bool insideFrame = false;
};

// In stacking order: within a layer an earlier control lies above a later
// one, and labels lie below every other control.
// clang-format off
const std::array kExpected = {
    ExpectedControl{.name = "cmd3Day", .kind = Kind::Button, .caption = "&3-Day", .left = 3960, .top = 4200, .width = 972,
             .height = 372, .font = kTimesLarge, .tab = 28},
    ExpectedControl{.name = "cmdLimit", .kind = Kind::Button, .caption = "&Limit", .left = 3960, .top = 2640, .width = 972,
             .height = 372, .tab = 27,
             .tooltip = "Click here to limit menu to items that will be under the day's remaining balance."},
    ExpectedControl{.name = "cmdPortion", .kind = Kind::Button, .caption = "\u00f7", .left = 4440, .top = 3120, .width = 486,
             .height = 492, .font = {"MS Sans Serif", 13.5}, .visible = false, .tab = 26,
             .tooltip = "Calculate a portion, such as 3 oz. of milk rather than 8 oz."},
    ExpectedControl{.name = "cmdMulti", .kind = Kind::Button, .caption = "X", .left = 3960, .top = 3120, .width = 486,
             .height = 492, .font = {"MS Sans Serif", 9.75}, .visible = false, .tab = 25,
             .tooltip = "Multiply servings"},
    ExpectedControl{.name = "lstMulti", .kind = Kind::ListBox, .caption = "1|2|3|4|5|6|7|8|9|10", .left = 3960, .top = 3120,
             .width = 972, .height = 255, .font = kDefault, .visible = false, .tab = 24},
    ExpectedControl{.name = "lstUnit", .kind = Kind::ListBox, .caption = "0|0|0", .left = 1080, .top = 4440, .width = 972,
             .height = 255, .font = kDefault, .visible = false, .tab = 23},
    ExpectedControl{.name = "lstServing", .kind = Kind::ListBox, .caption = "0|0|0", .left = 720, .top = 4440, .width = 972,
             .height = 255, .font = kDefault, .visible = false, .tab = 22},
    ExpectedControl{.name = "lstValue", .kind = Kind::ListBox, .caption = "0|0|0", .left = 360, .top = 4440, .width = 972,
             .height = 255, .font = kDefault, .visible = false, .tab = 19},
    ExpectedControl{.name = "cmdClear", .kind = Kind::Button, .caption = "&Clear", .left = 3960, .top = 3720, .width = 972,
             .height = 372, .font = kTimesLarge, .visible = false, .tab = 18},
    ExpectedControl{.name = "lstFoodItem", .kind = Kind::ListBox, .caption = "Rye|Wheat|White", .left = 2520, .top = 3120,
             .width = 1212, .height = 315, .visible = false, .tab = 17},
    ExpectedControl{.name = "lstFoodGroup", .kind = Kind::ListBox, .caption = "Breads|Dairy|Fruits|Grains|Meats|Vegetables",
             .left = 2520, .top = 3120, .width = 1212, .height = 315, .tab = 16},
    ExpectedControl{.name = "cmdExit", .kind = Kind::Button, .caption = "E&xit", .left = 3960, .top = 5160, .width = 972,
             .height = 372, .tab = 4},
    ExpectedControl{.name = "cmdPrint", .kind = Kind::Button, .caption = "&Print", .left = 3960, .top = 4680, .width = 972,
             .height = 372, .tab = 3},
    ExpectedControl{.name = "cmdCalc", .kind = Kind::Button, .caption = "&Add", .left = 3960, .top = 2160, .width = 972,
             .height = 372, .visible = false, .tab = 2},
    ExpectedControl{.name = "txtBudget", .kind = Kind::TextBox, .caption = "", .left = 2520, .top = 1680, .width = 1212,
             .height = 325, .tab = 5, .align = Align::Right},
    ExpectedControl{.name = "Frame1", .kind = Kind::Frame, .caption = "", .left = 480, .top = 120, .width = 4092,
             .height = 1212, .tab = 6},
    ExpectedControl{.name = "Label1", .kind = Kind::Label, .caption = "Veltrano", .left = 720, .top = 360, .width = 2772,
             .height = 612, .font = {"Times New Roman", 13.5}, .tab = 7, .align = Align::Centre, .insideFrame = true},
    ExpectedControl{.name = "lblSelect2", .kind = Kind::Label, .caption = "Selections limited to remaining balance",
             .left = 360, .top = 3360, .width = 1995, .height = 495, .font = kDefault, .visible = false, .tab = 29},
    ExpectedControl{.name = "lblHistory", .kind = Kind::Label, .caption = "(Double click value to see history)", .left = 240,
             .top = 5160, .width = 2400, .height = 192, .font = kDefault, .tab = 21, .sizesItself = true},
    ExpectedControl{.name = "lblAuthors", .kind = Kind::Label, .caption = nullptr, .left = 720, .top = 1320, .width = 3504,
             .height = 192, .font = kDefault, .tab = 20, .sizesItself = true},
    ExpectedControl{.name = "lblAverage", .kind = Kind::WhiteBox, .caption = "", .left = 2520, .top = 4680, .width = 1212,
             .height = 324, .tab = 15, .align = Align::Right},
    ExpectedControl{.name = "lbl7DayOrWeek", .kind = Kind::Label, .caption = "Latest 7 Day Average", .left = 240, .top = 4680,
             .width = 2004, .height = 240, .tab = 14, .sizesItself = true, .wraps = true},
    ExpectedControl{.name = "lblValue", .kind = Kind::WhiteBox, .caption = "", .left = 2520, .top = 3840, .width = 1212,
             .height = 324, .visible = false, .tab = 13, .align = Align::Right},
    ExpectedControl{.name = "lblFIV", .kind = Kind::Label, .caption = "Food Item Value for ", .left = 240, .top = 3840,
             .width = 1968, .height = 240, .visible = false, .tab = 12, .sizesItself = true},
    ExpectedControl{.name = "lblSelect", .kind = Kind::Label, .caption = "Select Food Group", .left = 240, .top = 3120,
             .width = 1752, .height = 240, .tab = 1, .sizesItself = true},
    ExpectedControl{.name = "lblBalance", .kind = Kind::WhiteBox, .caption = "", .left = 2520, .top = 2640, .width = 1212,
             .height = 324, .tab = 11, .align = Align::Right},
    ExpectedControl{.name = "Label5", .kind = Kind::Label, .caption = "Today's Balance", .left = 240, .top = 2640,
             .width = 1524, .height = 240, .tab = 10, .sizesItself = true},
    ExpectedControl{.name = "lblTotal", .kind = Kind::WhiteBox, .caption = "0", .left = 2520, .top = 2160, .width = 1212,
             .height = 324, .tab = 9, .align = Align::Right},
    ExpectedControl{.name = "Label3", .kind = Kind::Label, .caption = "Today's Total", .left = 240, .top = 2160, .width = 1284,
             .height = 240, .tab = 8, .sizesItself = true},
    ExpectedControl{.name = "Label2", .kind = Kind::Label, .caption = "Today's &Budget", .left = 240, .top = 1680,
             .width = 2172, .height = 336, .tab = 0, .sizesItself = true},
};
// clang-format on

// 15 twips make a pixel; a place or size is shown at the nearest pixel.
int pixels(int twips) { return (twips + 7) / 15; }

// A white box is a QLabel with a border and a fill, so it shares the labels' stacking layer and
// their refusal of focus.
bool isLabel(Kind kind) { return kind == Kind::Label || kind == Kind::WhiteBox; }
bool takesFocus(Kind kind) { return !isLabel(kind) && kind != Kind::Frame; }

// The focusable control after `control` in the tab order, the first after the last.
const ExpectedControl& nextInTabOrder(const ExpectedControl& control)
{
    // One pass finds both the lowest tab number above the control's own and the lowest of all, so
    // the order of the rows does not matter. From txtBudget (5) the numbers 6 to 15 belong to the
    // frame and to labels, so the next is lstFoodGroup (16).
    const ExpectedControl* next = nullptr;
    const ExpectedControl* first = nullptr;
    for (const ExpectedControl& other : kExpected) {
        if (!takesFocus(other.kind)) continue;
        if (!first || other.tab < first->tab) first = &other;
        // The strict comparison keeps the control from being its own successor.
        if (other.tab > control.tab && (!next || other.tab < next->tab)) next = &other;
    }
    // From cmd3Day (28), the highest focusable number, there is no next, so the order wraps to
    // cmdCalc (2). The table has focusable rows, so first is set by now.
    return next ? *next : *first;
}

// Gives each kind's text in the form the table uses. A plain frame matches none of the casts and
// yields an empty string, which is what Frame1's row expects.
QString caption(const QWidget& widget)
{
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
    if (const auto* box = qobject_cast<const QLineEdit*>(&widget)) return box->text();
    // Joining the entries checks their number, text and order in one comparison, as with
    // "Rye|Wheat|White".
    if (const auto* list = qobject_cast<const ListBox*>(&widget)) return entriesOf(*list).join(QLatin1Char('|'));
    return {};
}

bool hasKind(const QWidget& widget, Kind kind)
{
    switch (kind) {
        case Kind::Button:
            return qobject_cast<const QPushButton*>(&widget) != nullptr;
        case Kind::ListBox:
            return qobject_cast<const ListBox*>(&widget) != nullptr;
        case Kind::Label:
        // The class alone cannot tell these two apart; the fill and border checks in
        // controlAtStart do that.
        case Kind::WhiteBox:
            return qobject_cast<const QLabel*>(&widget) != nullptr;
        case Kind::TextBox:
            return qobject_cast<const QLineEdit*>(&widget) != nullptr;
        case Kind::Frame:
            // QLabel derives from QFrame, so a cast would accept a label here. The exact class
            // name does not.
            return QByteArray(widget.metaObject()->className()) == "QFrame";
    }
    // Every enumerator returns above, so this is reached only by a value outside the enum.
    return false;
}

// Asks for the role the widget itself paints its background with, so the answer holds whichever
// role that is.
QColor background(const QWidget& widget) { return widget.palette().color(widget.backgroundRole()); }

}  // namespace

// Qt Test runs each private slot as a test, with init and cleanup around every data row, so no row
// sees a window changed by another.
class LayoutTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture.emplace(); }
    // Runs after a failed check too, so a window left by an early return is still torn down.
    void cleanup() { m_fixture.reset(); }

    // Qt Test pairs this with controlAtStart by the _data suffix.
    void controlAtStart_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t row = 0; row < kExpected.size(); ++row) {
            // The control's name as the tag makes a failure say which control is wrong. The cast
            // matches the column's type, which QFETCH requires to be the same.
            QTest::newRow(kExpected[row].name) << static_cast<int>(row);
        }
    }

    // The checks run from identity to detail. A failed check returns at once, so the later lines
    // may rely on the widget existing and having the expected class.
    void controlAtStart()
    {
        QFETCH(int, row);
        const ExpectedControl& control = kExpected[static_cast<std::size_t>(row)];
        frmVeltrano& window = m_fixture->build();
        const QWidget* widget = findControl<QWidget>(window, control.name);
        QVERIFY(widget);
        QVERIFY(hasKind(*widget, control.kind));
        // The frame's child is checked against the frame, because its place and its stacking only
        // make sense among that parent's children.
        const QWidget* parent = control.insideFrame ? findControl<QWidget>(window, "Frame1") : &window;
        QCOMPARE(widget->parentWidget(), parent);

        // Place and size, kept in twips and shown at the nearest pixels. A
        // label that sizes itself keeps its place and fits its caption in the
        // font at hand; one that wraps words keeps its width too.
        const QPoint place(pixels(control.left), pixels(control.top));
        // The size of such a label depends on the fonts of the machine, so it is worked out from
        // the live label instead of the typed numbers.
        if (control.sizesItself) {
            // The cast needs no null check: each row that sizes itself is a Label, and hasKind has
            // already confirmed the class.
            const auto* label = qobject_cast<const QLabel*>(widget);
            QCOMPARE(label->wordWrap(), control.wraps);
            // A wrapping label has a fixed width and takes the height its lines need. For 2004
            // twips the width is (2004 + 7) / 15 = 134 pixels.
            const QSize fitted = control.wraps
                                     ? QSize(pixels(control.width), label->heightForWidth(pixels(control.width)))
                                     : label->sizeHint();
            QCOMPARE(widget->geometry(), QRect(place, fitted));
            // The fitted sides go back to twips at 15 a pixel, so 100 pixels become 1500. The
            // wrapping label must keep its typed 2004, not 134 * 15 = 2010.
            QCOMPARE(twipsGeometry(*widget),
                     QRect(control.left, control.top, control.wraps ? control.width : fitted.width() * 15,
                           fitted.height() * 15));
        } else {
            // For a button of 972 by 372 twips this expects 979 / 15 = 65 by 379 / 15 = 25 pixels.
            QCOMPARE(widget->geometry(), QRect(place, QSize(pixels(control.width), pixels(control.height))));
            // The twips must survive the rounding: 972 stays 972 and does not come back as 65 * 15
            // = 975.
            QCOMPARE(twipsGeometry(*widget), QRect(control.left, control.top, control.width, control.height));
        }

        // Asks whether the control would show if the window did, so the answer does not depend on
        // the window being on screen.
        QCOMPARE(widget->isVisibleTo(&window), control.visible);
        if (control.caption) {
            QCOMPARE(caption(*widget), QString::fromUtf8(control.caption));
        } else {
            QVERIFY(!caption(*widget).isEmpty());
            QVERIFY(!caption(*widget).contains(QLatin1Char('\n')));
        }
        QCOMPARE(widget->toolTip(), QString::fromUtf8(control.tooltip));

        const QFont font = widget->font();
        if (control.font.family) {
            // QFont reports the family that was asked for, not the one the system put in its
            // place, so this holds on a machine without the font.
            QCOMPARE(font.family(), QString::fromLatin1(control.font.family));
            QCOMPARE(font.pointSizeF(), control.font.points);
            QVERIFY(font.bold());
        } else {
            // Compares the whole font, so a stray bold or size on a default-font control fails as
            // well.
            QCOMPARE(font, QApplication::font());
        }

        const Qt::Alignment horizontal = control.align == Align::Right    ? Qt::AlignRight
                                         : control.align == Align::Centre ? Qt::AlignHCenter
                                                                          : Qt::AlignLeft;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, horizontal);
            // QLabel centres its text vertically unless told otherwise, so top alignment has to be
            // set on each label. The masks let the two directions be checked apart.
            QCOMPARE(label->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
        }
        if (const auto* box = qobject_cast<const QLineEdit*>(widget)) {
            QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, horizontal);
        }
        switch (control.kind) {
            case Kind::WhiteBox:
                // A palette colour shows on a label only if it fills its own background, so the
                // flag is checked along with the colour.
                QVERIFY(widget->autoFillBackground());
                QCOMPARE(background(*widget), QColor(255, 255, 255));
                QCOMPARE(qobject_cast<const QFrame*>(widget)->frameShape(), QFrame::Box);
                break;
            case Kind::Frame:
                QVERIFY(widget->autoFillBackground());
                QCOMPARE(background(*widget), QColor(255, 255, 192));
                QCOMPARE(qobject_cast<const QFrame*>(widget)->frameShape(), QFrame::Box);
                break;
            case Kind::Label:
                // Transparent on the window, pale yellow on the frame.
                QCOMPARE(widget->autoFillBackground(), control.insideFrame);
                if (control.insideFrame) QCOMPARE(background(*widget), QColor(255, 255, 192));
                break;
            case Kind::Button:
                // With autoDefault, Enter presses the focused button just as Space does. Qt turns
                // it on by itself only for buttons in a dialog.
                QVERIFY(qobject_cast<const QPushButton*>(widget)->autoDefault());
                break;
            case Kind::ListBox:
            case Kind::TextBox:
                break;
        }

        // Labels and the frame never take the focus; the others follow each
        // other in the order of their places, hidden ones included.
        QCOMPARE(widget->focusPolicy() != Qt::NoFocus, takesFocus(control.kind));
        if (takesFocus(control.kind)) {
            // The chain also links widgets that take no focus, so those are stepped over. It is a
            // ring, and this widget takes focus itself, so the loop ends.
            const QWidget* chained = widget->nextInFocusChain();
            while (chained->focusPolicy() == Qt::NoFocus) chained = chained->nextInFocusChain();
            QCOMPARE(chained->objectName(), QString::fromLatin1(nextInTabOrder(control).name));
        }

        // Stacking: labels below the rest; within a layer, earlier above later.
        const QObjectList siblings = parent->children();
        // Each pair is compared from both sides, once in the row of each control.
        for (std::size_t other = 0; other < kExpected.size(); ++other) {
            const ExpectedControl& sibling = kExpected[other];
            // Stacking has meaning only between children of one parent. Label1 is the only row
            // inside the frame, so it has nothing to be compared with.
            if (static_cast<int>(other) == row || sibling.insideFrame != control.insideFrame) continue;
            // In the same layer the lower row lies above, otherwise the one that is not a label.
            // The order is visible on screen: cmdPortion starts at 4440 while cmdMulti reaches
            // 3960 + 486 = 4446, and lstMulti shares the space of both.
            const bool above =
                isLabel(control.kind) == isLabel(sibling.kind) ? row < static_cast<int>(other) : !isLabel(control.kind);
            const QWidget* siblingWidget = findControl<QWidget>(window, sibling.name);
            // Qt paints children in list order, so a higher index lies above.
            QVERIFY2((siblings.indexOf(widget) > siblings.indexOf(siblingWidget)) == above, sibling.name);
        }
    }

    // The frame's 480, 120 and the label's own 720, 360 add up to 1200, 480 twips, which is 80, 32
    // pixels. It fails if the label is placed as though the window were its parent.
    void headingSitsInTheWindowThroughItsFrame()
    {
        frmVeltrano& window = m_fixture->build();
        const QWidget* heading = findControl<QWidget>(window, "Label1");
        QCOMPARE(heading->mapTo(&window, QPoint(0, 0)), QPoint(pixels(1200), pixels(480)));
    }

    // Catches a control that was added to the window without a row here, which controlAtStart
    // cannot notice.
    void everyControlIsInTheTable()
    {
        frmVeltrano& window = m_fixture->build();
        QStringList live;
        // The windows and menus of the additions belong to the window but are not its controls.
        for (const QWidget* widget : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!widget->isWindow() && !widget->objectName().isEmpty()) live.append(widget->objectName());
        }
        // This search goes to any depth, while the one on the window stops at direct children.
        // Otherwise the frame's content would be counted twice.
        for (const QWidget* widget : findControl<QWidget>(window, "Frame1")->findChildren<QWidget*>()) {
            if (!widget->objectName().isEmpty()) live.append(widget->objectName());
        }
        QStringList expected;
        for (const ExpectedControl& control : kExpected) expected.append(QString::fromLatin1(control.name));
        // Creation order and table order differ, so both lists are sorted. A name that occurs
        // twice still makes them unequal.
        live.sort();
        expected.sort();
        QCOMPARE(live, expected);
    }

    void creditTimerRunsFromTheStart()
    {
        frmVeltrano& window = m_fixture->build();
        const auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        // In milliseconds, so the timer fires every 5 seconds.
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(timer->isActive());
        QVERIFY(!timer->isSingleShot());
    }

private:
    // Empty between tests; init fills it before each row.
    std::optional<WindowFixture> m_fixture;
};

// Creates the QApplication that widgets and QApplication::font() need. The moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
