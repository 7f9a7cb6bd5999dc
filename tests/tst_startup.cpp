// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as main() does it (app::start()): the start prompt alone is on
// screen with "Ok" holding the focus, and what start-up readies once the
// prompt's first frame is shown builds or loads no other window.
#include "system_fixture.h"

#include "app/startup.h"

using namespace testing;

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void onlyThePromptAfterItsFirstFrame();
};

void StartupTest::onlyThePromptAfterItsFirstFrame()
{
    System system;
    QVERIFY(app::start());
    QWidget* prompt = window(names::startPrompt);
    QVERIFY(prompt);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    QTest::qWait(300);  // its first paint, then what start-up does after it

    QStringList visible;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            visible << top->windowTitle();
    QCOMPARE(visible, QStringList{storedDescription(names::startPrompt).value(QLatin1String("caption")).toString()});
    for (const QString& name : system.registry().names())
        QVERIFY2(bool(system.registry().loaded(name)) == (name == names::startPrompt), qPrintable(name));
    QCOMPARE(prompt->focusWidget(), control(names::startPrompt, QStringLiteral("Command1")));
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
