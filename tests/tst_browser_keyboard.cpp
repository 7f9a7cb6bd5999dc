// SPDX-License-Identifier: GPL-3.0-or-later
// Text that reaches a box in the web page without a key of its own: what an
// on-screen keyboard, an input method or a paste does to the box's element
// in the page (the input events a browser fires there) lands in the box as
// one edit, raising one Change, and the element shows the box's text again.
#include "system_fixture.h"

#include "shell/controls.h"

#include <QSignalSpy>

#include <emscripten.h>

using namespace testing;

namespace {

shell::TextBox* box(const QString& window, const char* name)
{
    return control<shell::TextBox>(window, QLatin1String(name));
}

// The element of a box in the page's tree, as JavaScript.
QString elementOf(const QString& window, const char* name)
{
    return QStringLiteral("document.querySelector('#schoolmath-mirror [data-id=\"%1/%2\"]')")
        .arg(window, QLatin1String(name));
}

QString pageString(const QString& expression)
{
    const QString script = QStringLiteral("(function () { var v = %1; return v === null || v === undefined ? "
                                          "'\\u2400' : String(v); })()")
                               .arg(expression);
    return QString::fromUtf8(emscripten_run_script_string(script.toUtf8().constData()));
}

}  // namespace

class BrowserKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void oneEditOneChange_data();
    void oneEditOneChange();
    void enterDoesWhatReturnDoes_data();
    void enterDoesWhatReturnDoes();
};

// Each row: the box's text and selection (start, length; the caret at its
// end) before, what the browser does on the box's element (JavaScript with
// `box` the element, `fire(type, init)` an InputEvent on it), the text
// after and the Changes raised.
void BrowserKeyboardTest::oneEditOneChange_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("changes");

    const QString insert42 = QStringLiteral("fire('beforeinput', {inputType: 'insertText', data: '42'});");
    QTest::newRow("insertText 42 into an empty box") << QString() << 0 << 0 << insert42 << QStringLiteral("42") << 1;
    QTest::newRow("insertText -3,5 whole over the selection")
        << QStringLiteral("17") << 0 << 2
        << QStringLiteral("fire('beforeinput', {inputType: 'insertText', data: '-3,5'});") << QStringLiteral("-3,5")
        << 1;
    QTest::newRow("insertText at the caret") << QStringLiteral("12") << 1 << 0
                                             << QStringLiteral("fire('beforeinput', {inputType: 'insertText', "
                                                               "data: '5'});")
                                             << QStringLiteral("152") << 1;
    // A composition changes the element as it goes, which cannot be stopped;
    // what it commits is taken at its end.
    QTest::newRow("composition committed at its end")
        << QStringLiteral("1") << 1 << 0
        << QStringLiteral(
               "box.dispatchEvent(new CompositionEvent('compositionstart', {bubbles: true, data: ''}));"
               "box.value = '12'; fire('input', {inputType: 'insertCompositionText', data: '2', isComposing: true, "
               "cancelable: false});"
               "box.value = '123'; fire('input', {inputType: 'insertCompositionText', data: '23', isComposing: true, "
               "cancelable: false});"
               "box.dispatchEvent(new CompositionEvent('compositionend', {bubbles: true, data: '23'}));")
        << QStringLiteral("123") << 1;
    QTest::newRow("deleteContentBackward deletes as Backspace")
        << QStringLiteral("12") << 2 << 0
        << QStringLiteral("fire('beforeinput', {inputType: 'deleteContentBackward'});") << QStringLiteral("1") << 1;
    QTest::newRow("deleteContentBackward deletes the selection")
        << QStringLiteral("123") << 1 << 2
        << QStringLiteral("fire('beforeinput', {inputType: 'deleteContentBackward'});") << QStringLiteral("1") << 1;
    QTest::newRow("deleteContentForward deletes as Delete")
        << QStringLiteral("12") << 0 << 0 << QStringLiteral("fire('beforeinput', {inputType: 'deleteContentForward'});")
        << QStringLiteral("2") << 1;
    // An edit the browser makes itself (a suggestion put over a word): the
    // difference is handed over.
    QTest::newRow("a replacement the browser made")
        << QStringLiteral("4x7") << 3 << 0
        << QStringLiteral("fire('beforeinput', {inputType: 'insertReplacementText', cancelable: false});"
                          "box.value = '4,7'; fire('input', {inputType: 'insertReplacementText'});")
        << QStringLiteral("4,7") << 1;
    QTest::newRow("a paste event's text")
        << QStringLiteral("5") << 0 << 1
        << QStringLiteral("var data = new DataTransfer(); data.setData('text/plain', '9,25');"
                          "box.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, "
                          "cancelable: true}));"
                          "fire('beforeinput', {inputType: 'insertFromPaste', data: '9,25'});")
        << QStringLiteral("9,25") << 1;
    // Typed on a hardware keyboard, a digit's key went to Qt already; the
    // input event that a browser may still send for it types nothing more.
    QTest::newRow("a key typed once")
        << QString() << 0 << 0
        << QStringLiteral(
               "box.dispatchEvent(new KeyboardEvent('keydown', {key: '7', code: 'Digit7', bubbles: true, "
               "cancelable: true}));"
               "fire('beforeinput', {inputType: 'insertText', data: '7'});"
               "box.dispatchEvent(new KeyboardEvent('keyup', {key: '7', code: 'Digit7', bubbles: true}));")
        << QStringLiteral("7") << 1;
}

void BrowserKeyboardTest::oneEditOneChange()
{
    QFETCH(QString, before);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, browser);
    QFETCH(QString, after);
    QFETCH(int, changes);

    System system;
    system.registry().show(names::calculator);
    settle();
    shell::TextBox* a = box(names::calculator, "A");
    QVERIFY(a);
    a->write(before);
    a->setFocus(Qt::MouseFocusReason);
    a->setSelection(selectionStart, selectionLength);
    settle();
    const QString element = elementOf(names::calculator, "A");
    QTRY_COMPARE(pageString(QStringLiteral("document.activeElement === %1").arg(element)), QStringLiteral("true"));
    QTRY_COMPARE(pageString(element + QStringLiteral(".value")), before);

    QSignalSpy changed(a, &shell::TextBox::Change);
    const QString script = QStringLiteral(
                               "(function () { var box = %1;"
                               "function fire(type, init) { box.dispatchEvent(new InputEvent(type, Object.assign("
                               "{bubbles: true, cancelable: type === 'beforeinput', composed: true}, init))); }"
                               "%2 })()")
                               .arg(element, browser);
    emscripten_run_script(script.toUtf8().constData());
    settle();
    QCOMPARE(a->text(), after);
    QCOMPARE(changed.count(), changes);
    QTRY_COMPARE(pageString(element + QStringLiteral(".value")), after);
}

// The keyboard's Enter, as a key with code 229 or as a line break put in,
// works D out in the quadratic window as Return does (D's Return is its
// Click), once.
void BrowserKeyboardTest::enterDoesWhatReturnDoes_data()
{
    QTest::addColumn<QString>("browser");
    QTest::newRow("Enter with key code 229")
        << QStringLiteral("box.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', keyCode: 229, bubbles: true, "
                          "cancelable: true}));"
                          "box.dispatchEvent(new KeyboardEvent('keyup', {key: 'Enter', keyCode: 229, "
                          "bubbles: true}));");
    QTest::newRow("insertLineBreak")
        << QStringLiteral("box.dispatchEvent(new InputEvent('beforeinput', {inputType: 'insertLineBreak', "
                          "bubbles: true, cancelable: true}));");
}

void BrowserKeyboardTest::enterDoesWhatReturnDoes()
{
    QFETCH(QString, browser);
    System system;
    system.registry().show(names::quadratic);
    settle();
    box(names::quadratic, "A")->write(QStringLiteral("1"));
    box(names::quadratic, "B")->write(QStringLiteral("-3"));
    box(names::quadratic, "C")->write(QStringLiteral("2"));
    shell::TextBox* d = box(names::quadratic, "D");
    QVERIFY(d);
    d->setFocus(Qt::MouseFocusReason);
    settle();
    const QString element = elementOf(names::quadratic, "D");
    QTRY_COMPARE(pageString(QStringLiteral("document.activeElement === %1").arg(element)), QStringLiteral("true"));
    QSignalSpy changed(d, &shell::TextBox::Change);
    const QString script = QStringLiteral("(function () { var box = %1; %2 })()").arg(element, browser);
    emscripten_run_script(script.toUtf8().constData());
    settle();
    QCOMPARE(d->text(), QStringLiteral("1"));
    QCOMPARE(changed.count(), 1);
    QTRY_COMPARE(pageString(element + QStringLiteral(".value")), QStringLiteral("1"));
}

QTEST_MAIN(BrowserKeyboardTest)
#include "tst_browser_keyboard.moc"
