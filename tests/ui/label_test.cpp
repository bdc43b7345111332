// The label: a double click raises DblClick, a single click does not.

#include <QSignalSpy>
#include <QTest>

#include "ui/label.h"

using veltrano::Label;

class LabelTest final : public QObject {
    Q_OBJECT

private slots:
    void doubleClickRaisesDblClick()
    {
        Label label(QStringLiteral("No Data Available"));
        label.resize(120, 24);
        label.show();
        // show() only asks for the window; the clicks must wait until it is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QSignalSpy spy(&label, &Label::DblClick);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        QTest::mouseDClick(&label, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        // The spy goes on counting, so this double click has to bring it from 1 to 2, one signal
        // for each.
        QTest::mouseDClick(&label, Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_MAIN(LabelTest)
#include "label_test.moc"
