// How the windows look on paper: their own colours under a dark desktop,
// and the budget box without the selection or focus it has on the screen.

#include <optional>

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include "mainwin/history_chart.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

const QColor kWindowBlue(192, 192, 255);
const QColor kWhite(255, 255, 255);

// Light text on near-black, with a strong blue highlight.
QPalette darkPalette()
{
    QPalette dark(QColor(40, 40, 40), QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(0, 90, 200));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// Pixels of `area` in a highlight's blue, as a selection band would leave;
// black text on white antialiases to greys only.
int bluePixels(const QImage& image, const QRect& area)
{
    int blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.blue() - pixel.red() > 40) ++blue;
        }
    }
    return blue;
}

}  // namespace

class PrintWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_desktop = QApplication::palette();
        QApplication::setPalette(darkPalette());
        m_fixture.emplace();
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "700", "20"));
    }
    void cleanup()
    {
        m_fixture.reset();
        QApplication::setPalette(m_desktop);
    }

    void printsInItsOwnColoursWithoutSelection()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* budget = findControl<QLineEdit>(window, "txtBudget");
        budget->setFocus(Qt::TabFocusReason);
        budget->selectAll();
        QCOMPARE(budget->selectedText(), QStringLiteral("700"));

        // Alt+P prints with the focus left in the budget box; the button
        // shows itself pressed for a moment before it clicks.
        QTest::keyClick(budget, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(m_fixture->prints, 1);
        const QImage page = m_fixture->printed.convertToFormat(QImage::Format_RGB32);

        QCOMPARE(page.pixelColor(5, window.height() - 5), kWindowBlue);
        const QRect box = budget->geometry();
        QCOMPARE(page.pixelColor(box.left() + 3, box.top() + 3), kWhite);
        // No selection band inside the box's frame.
        QCOMPARE(bluePixels(page, box.adjusted(2, 2, -2, -2)), 0);
        const QRect total = findControl<QWidget>(window, "lblTotal")->geometry();
        QCOMPARE(page.pixelColor(total.left() + 3, total.top() + 3), kWhite);

        // On the screen the box has its focus and selection again.
        QCOMPARE(QApplication::focusWidget(), budget);
        QCOMPARE(budget->selectedText(), QStringLiteral("700"));

        // And no focus frame: the box printed as it prints once the focus has
        // gone (to Exit, as the accepted budget sends it).
        budget->clearFocus();
        QVERIFY(!budget->hasFocus());
        QCOMPARE(page.copy(box), clientAreaImage(window).convertToFormat(QImage::Format_RGB32).copy(box));
    }

    // The chart prints on a white page, its bars in the light colours,
    // whatever the desktop's colours.
    void chartPrintsOnAWhitePage()
    {
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "100", "20", {30, 150}));
        QVERIFY(m_fixture->start());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        HistoryChart* chart = m_fixture->window().historyChart();
        QVERIFY(chart);
        QTRY_VERIFY(QApplication::activeWindow() == static_cast<QWidget*>(chart));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : chart, Qt::Key_P,
                        Qt::ControlModifier);
        QTRY_COMPARE(m_fixture->prints, 1);
        const QImage page = m_fixture->printed.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.pixelColor(2, 2), kWhite);
        // Yesterday's bar, of 30 grams, in a light grey.
        const QPointF yesterday = chart->chart()->currentGeometry().bars.at(1).rect.center();
        QVERIFY(page.pixelColor(yesterday.toPoint()).lightness() > 128);
    }

private:
    QPalette m_desktop;
    std::optional<WindowFixture> m_fixture;
};

QTEST_MAIN(PrintWindowTest)
#include "print_window_test.moc"
