// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_fixture.h"

#include "app/startup.h"

#include <QCloseEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QWindow>

#include <algorithm>

namespace testing {

namespace {
// Where the clock of every run reads the time of day; empty: the system's.
std::function<QTime()>& timeSource()
{
    // A function-local static is made on first use, so the clock's lambda and every System share
    // one source whatever order they are reached in.
    static std::function<QTime()> source;
    return source;
}
}  // namespace

QString named(const QString& text)
{
    // The table is built once, on the first call, from code name to registry name. In
    // "mainPage/Command3" the first word is looked up and replaced, the slash is copied, and
    // "Command3" stays because the table has no such key.
    static const QHash<QString, QString> windows = [] {
        QHash<QString, QString> byCodeName;
        for (const names::Named& window : names::all)
            byCodeName.insert(QString::fromUtf8(window.codeName.data(), qsizetype(window.codeName.size())),
                              QString::fromUtf8(window.name.data(), qsizetype(window.name.size())));
        return byCodeName;
    }();
    // Digits belong to a word, so a name with a number at its end is looked up whole and never
    // replaced in part.
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));
    QString spelled;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : word.globalMatch(text)) {
        spelled += text.mid(from, match.capturedStart() - from);
        spelled += windows.value(match.captured(), match.captured());
        from = match.capturedEnd();
    }
    // What follows the last word; the whole text when no word was found.
    return spelled + text.mid(from);
}

QStringList namedAll(const QStringList& texts)
{
    QStringList spelled;
    for (const QString& text : texts)
        spelled << named(text);
    return spelled;
}

namespace {

// The program set up as at start-up, once for the whole test: its resources,
// fonts and windows.
void prepareOnce()
{
    // The static makes the set-up run once in the process, however many tests ask for it. The
    // clock's function is therefore handed over once too, and looks at timeSource() at each
    // reading so that a later setTimeOfDay() still takes effect.
    static const bool prepared
        = app::prepare([] { return timeSource() ? timeSource()() : QTime::currentTime(); });
    Q_ASSERT(prepared);
}

}  // namespace

System::System(const numeric::NumberLocale& locale)
{
    prepareOnce();
    drive::showTooltipsAtOnce();
    shell::Registry& registry = shell::Registry::instance();
    // Windows left loaded by earlier code go before the locale and options change, so that each
    // run starts with none.
    registry.unloadAll();
    settle();
    savedLocale_ = registry.numberLocale();
    registry.setNumberLocale(locale);
    // Read before the offscreen change below, so that the destructor puts back the options as they
    // were.
    savedNoticeOptions_ = registry.noticeOptions();
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        registry.setWindowStacking(false);
        shell::NoticeOptions unshaped = registry.noticeOptions();
        unshaped.shaped = false;
        registry.setNoticeOptions(unshaped);
    }
    registry.setEndOfSystem([this] { ++endCount_; });
    faultConnection_ = QObject::connect(&registry, &shell::Registry::faultShown,
        [this](const QString& window, const QString& control, numeric::FaultKind kind) {
            // Indexed by the number of the kind, so these names must stand in the order of
            // numeric::FaultKind's enumerators, and a kind added there needs its name here. A
            // fault reads like "calculator/C:Overflow".
            static const char* kinds[] = {"NotANumber", "Overflow", "DivisionByZero", "InvalidOperation"};
            faults_.append(QStringLiteral("%1/%2:%3").arg(window, control, QLatin1String(kinds[int(kind)])));
        });
}

System::~System()
{
    shell::Registry& registry = shell::Registry::instance();
    // Disconnected first, so that unloading the windows adds no fault to the list. The
    // end-of-system handler holds `this` and must be cleared before this object is gone; it goes
    // after the windows do.
    QObject::disconnect(faultConnection_);
    registry.unloadAll();
    settle();
    registry.setEndOfSystem(nullptr);
    timeSource() = nullptr;
    registry.setNumberLocale(savedLocale_);
    registry.setNoticeOptions(savedNoticeOptions_);
}

void System::start()
{
    registry().show(names::startPrompt);
    settle();
}

void System::setTimeOfDay(QTime time)
{
    // The same time is returned at every reading, so the clock stands still until another is set.
    // An invalid QTime counts as a source too and does not bring back the system's clock.
    timeSource() = [time] { return time; };
}

void System::setTimeOfDay(std::function<QTime()> source)
{
    timeSource() = std::move(source);
}

QList<QWidget*> windows(const QString& name)
{
    QList<QWidget*> found;
    // Hidden top-level widgets are listed too, so a window that is loaded but not shown is found.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name)
            found.append(top);
    return found;
}

QWidget* window(const QString& name)
{
    const auto found = windows(name);
    return found.isEmpty() ? nullptr : found.first();
}

QString text(const QString& windowName, const QString& controlName)
{
    QWidget* widget = control(windowName, controlName);
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        return box->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    // A marker instead of an empty string, so that a missing control is not mistaken for an empty
    // box. A control that is neither a line edit nor a label gives it as well.
    return QStringLiteral("<no control %1/%2>").arg(windowName, controlName);
}

QStringList programWindows()
{
    prepareOnce();
    return shell::Registry::instance().names();
}

QJsonObject storedDescription(const QString& windowName)
{
    prepareOnce();
    QFile file(QStringLiteral(":/windows/%1.json").arg(windowName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not valid JSON gives an empty object, the same answer as a missing file.
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject storedControl(const QString& windowName, const QString& controlName)
{
    for (const auto value : storedDescription(windowName).value(QLatin1String("controls")).toArray())
        if (value.toObject().value(QLatin1String("name")).toString() == controlName)
            return value.toObject();
    return {};
}

QString storedText(const QString& windowName, const QString& controlName)
{
    const QJsonObject item = storedControl(windowName, controlName);
    if (item.isEmpty())
        return QStringLiteral("<not stored>");
    // The key's presence decides, not its content: a stored "text" that is empty is returned as
    // empty, without falling back to the caption.
    return item.value(item.contains(QLatin1String("text")) ? QLatin1String("text") : QLatin1String("caption"))
        .toString();
}

QStringList storedTexts(const QString& windowName, const QStringList& controlNames)
{
    QStringList all;
    for (const QString& name : controlNames)
        all << name + QLatin1Char('=') + storedText(windowName, name);
    return all;
}

QRect pixels(const QJsonObject& item)
{
    // Each value is cut to whole pixels on its own, and a missing key counts as 0. With left 25
    // and width 20 this gives 1 and 1, though the right edge at 45 twips would be pixel 3.
    const auto twips = [&](const char* key) { return item.value(QLatin1String(key)).toInt() / 15; };
    return QRect(twips("left"), twips("top"), twips("width"), twips("height"));
}

QStringList texts(const QString& windowName, const QStringList& controlNames)
{
    QStringList all;
    for (const QString& name : controlNames)
        all << name + QLatin1Char('=') + text(windowName, name);
    return all;
}

void click(QWidget* widget, QPoint pos)
{
    // QVERIFY2 marks the test as failed and returns from this helper only; the calling test goes
    // on with its next line.
    QVERIFY2(widget, "no such control");
    drive::click(*widget, pos);
    settle();
}

void doubleClick(QWidget* widget, QPoint pos)
{
    QVERIFY2(widget, "no such control");
    drive::doubleClick(*widget, pos);
    settle();
}

void clickButton(const QString& windowName, const QString& controlName)
{
    click(control(windowName, controlName));
}

void closeByCloseBox(const QString& windowName)
{
    QWidget* top = window(windowName);
    QVERIFY2(top, qPrintable(windowName));
    // Asking for the id makes the native window, without which windowHandle() is null for a window
    // not yet shown.
    top->winId();
    QCloseEvent close;
    QCoreApplication::sendEvent(top->windowHandle(), &close);
    settle();
}

void typeInto(QWidget* box, const QString& text)
{
    QVERIFY2(box, "no such box");
    drive::typeInto(*box, text);
}

void typeAll(const QString& windowName, const QStringList& inputs)
{
    // Split at the first "=" only: "A=1=2" types "1=2" into A.
    for (const QString& input : inputs)
        typeInto(control(windowName, input.section(QLatin1Char('='), 0, 0)), input.section(QLatin1Char('='), 1));
}

void perform(const QString& windowName, const QString& gesture)
{
    const QString how = gesture.section(QLatin1Char(':'), 0, 0);
    QWidget* target = control(windowName, gesture.section(QLatin1Char(':'), 1));
    QVERIFY2(target, qPrintable(gesture));
    if (how == QLatin1String("click")) {
        click(target);
        return;
    }
    if (how == QLatin1String("double")) {
        doubleClick(target);
        return;
    }
    // The mouse gestures have returned by now; the key gestures need the control focused first.
    target->setFocus();
    // End puts the cursor last and drops any selection, so the 7 is appended ("12" becomes "127")
    // and does not replace the text.
    if (how == QLatin1String("key"))
        QTest::keyClick(target, Qt::Key_End);
    settle();
    // A gesture word not named here or above falls through to the 7, typed without End before it.
    const Qt::Key key = how == QLatin1String("enter") ? Qt::Key_Return
                        : how == QLatin1String("space") ? Qt::Key_Space
                                                        : Qt::Key_7;
    QTest::keyClick(target, key);
    settle();
}

QLabel* shownNotice(const QString& windowName)
{
    QWidget* top = window(windowName);
    auto* notice = top ? top->findChild<QLabel*>(QStringLiteral("faultNotice")) : nullptr;
    return notice && notice->isVisible() ? notice : nullptr;
}

QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QString noticeProblem(const QString& fault, QWidget* inUse)
{
    const QString windowName = fault.section(QLatin1Char('/'), 0, 0);
    const QString boxName = fault.section(QLatin1Char('/'), 1).section(QLatin1Char(':'), 0, 0);
    QLabel* notice = shownNotice(windowName);
    if (!notice)
        return QStringLiteral("no notice on screen in %1").arg(windowName);
    QWidget* box = control(windowName, boxName);
    if (!box)
        return QStringLiteral("no control %1").arg(boxName);
    // Taken as screen coordinates, which geometry() gives only for a widget that is a window of
    // its own; the box is a child, so its place has to be mapped by onScreen().
    const QRect at = notice->geometry();
    const QRect boxRect = onScreen(box);
    // The distance along each axis, 0 where the two overlap on it. right() is the last pixel
    // inside: a notice at x 100, 50 wide, ends at 149, so a box starting at 152 is 3 away and
    // accepted, one at 153 is refused.
    const int dx = std::max({0, boxRect.left() - at.right(), at.left() - boxRect.right()});
    const int dy = std::max({0, boxRect.top() - at.bottom(), at.top() - boxRect.bottom()});
    const auto where = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // The larger distance counts, so a notice level with its box but far to one side fails too.
    if (at.intersects(boxRect) || std::max(dx, dy) > 3)
        return QStringLiteral("notice at %1, %2 at %3").arg(where(at), boxName, where(boxRect));
    if (inUse && at.intersects(onScreen(inUse)))
        return QStringLiteral("notice at %1 covers %2 at %3").arg(where(at), inUse->objectName(), where(onScreen(inUse)));
    return {};
}

bool isVisible(const QString& name)
{
    QWidget* top = window(name);
    return top && top->isVisible();
}

QStringList visibleWindows()
{
    QStringList shown;
    for (const QString& name : shell::Registry::instance().names())
        if (isVisible(name))
            shown << name;
    return shown;
}

bool isMinimised(const QString& name)
{
    QWidget* top = window(name);
    // The state is a set of flags, so the bit is tested: a minimised window may be marked
    // maximised as well.
    return top && (top->windowState() & Qt::WindowMinimized);
}

bool isLoaded(const QString& name)
{
    return window(name) != nullptr;
}

}  // namespace testing
