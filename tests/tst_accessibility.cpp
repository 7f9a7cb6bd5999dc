// What a screen reader finds in each window: a name for every box and for
// every button whose caption is only a sign, the clock's values with what
// they are, and the stored key that carries the names.
#include "system_fixture.h"

#include "shell/description.h"
#include "shell/form.h"

#include <QAccessible>
#include <QRegularExpression>

using namespace testing;

namespace {

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A caption a screen reader can say as a word: it holds a letter besides
// the signs, and is not "Sqr" or another short abbreviation.
bool readable(const QString& caption)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{4,}"));
    return word.match(caption).hasMatch();
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasAName_data();
    void everyControlHasAName();
    void clockReadsNameAndValue_data();
    void clockReadsNameAndValue();
    void storedKey_data();
    void storedKey();
};

void AccessibilityTest::everyControlHasAName_data()
{
    QTest::addColumn<QString>("window");
    System system;
    for (const QString& name : system.registry().names())
        QTest::newRow(qPrintable(name)) << name;
}

void AccessibilityTest::everyControlHasAName()
{
    QFETCH(QString, window);
    System system;
    shell::Form& form = system.registry().reference(window);

    for (auto* box : form.findChildren<shell::TextBox*>()) {
        const QString name = accessibleName(box);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(box->objectName() + QStringLiteral(" has no name")));
        QVERIFY2(name != box->text(), qPrintable(box->objectName() + QStringLiteral(" is named by its text")));
    }
    for (auto* button : form.findChildren<shell::CommandButton*>()) {
        const QString name = accessibleName(button);
        QVERIFY2(readable(name), qPrintable(QStringLiteral("%1 reads as \"%2\"").arg(button->objectName(), name)));
    }
    if (!form.accessibleDescription().isEmpty())
        QVERIFY(readable(form.accessibleDescription()));
}

void AccessibilityTest::clockReadsNameAndValue_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("atLoad");
    QTest::addColumn<QString>("afterTick");
    QTest::newRow("hours") << "Label3" << "Часы: 23" << "Часы: 23";
    QTest::newRow("minutes") << "Label2" << "Минуты: 05" << "Минуты: 06";
    QTest::newRow("seconds") << "Label1" << "Секунды: 59" << "Секунды: 00";
}

// The captions change every second; the names must follow them.
void AccessibilityTest::clockReadsNameAndValue()
{
    QFETCH(QString, label);
    QFETCH(QString, atLoad);
    QFETCH(QString, afterTick);
    System system(russianNumbers);
    system.setTimeOfDay(QTime(23, 5, 59));
    system.registry().show(QStringLiteral("Xfcbrb"));
    settle();
    QWidget* target = control(QStringLiteral("Xfcbrb"), label);
    QVERIFY(target);
    QCOMPARE(accessibleName(target), atLoad);

    auto* timer = control<QTimer>(QStringLiteral("Xfcbrb"), QStringLiteral("Timer1"));
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(accessibleName(target), afterTick);
}

void AccessibilityTest::storedKey_data()
{
    QTest::addColumn<QString>("controlJson");
    QTest::addColumn<QString>("expected");  // the name, or "fault"
    QTest::newRow("named box") << R"({"name": "A", "kind": "textbox", "accessibleName": "Коэффициент A",
        "left": 0, "top": 0, "width": 15, "height": 15, "tabIndex": 0})" << "Коэффициент A";
    QTest::newRow("no name") << R"({"name": "A", "kind": "textbox",
        "left": 0, "top": 0, "width": 15, "height": 15, "tabIndex": 0})" << "";
    QTest::newRow("name that is no text") << R"({"name": "A", "kind": "textbox", "accessibleName": 7,
        "left": 0, "top": 0, "width": 15, "height": 15, "tabIndex": 0})" << "fault";
}

void AccessibilityTest::storedKey()
{
    QFETCH(QString, controlJson);
    QFETCH(QString, expected);
    const QByteArray json = QStringLiteral(R"({"name": "W", "caption": "W", "left": 0, "top": 0,
        "width": 150, "height": 150, "accessibleDescription": "Окно", "controls": [%1]})")
                                .arg(controlJson).toUtf8();
    try {
        const shell::WindowDescription window = shell::parseDescription(json, QStringLiteral("W.json"));
        QVERIFY2(expected != QLatin1String("fault"), "a name that is no text was taken");
        QCOMPARE(window.accessibleDescription, QStringLiteral("Окно"));
        QCOMPARE(window.controls.front().accessibleName, expected);
    } catch (const shell::DescriptionError& error) {
        QVERIFY2(expected == QLatin1String("fault"), qPrintable(error.fault));
        QVERIFY(error.fault.contains(QLatin1String("accessibleName")));
    }
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
