// SPDX-License-Identifier: GPL-3.0-or-later
// What the pupil can read: a box shows what was written into it from its
// first character (the sign and the first digit), enabled or disabled; and
// every text stands out from its background under the default colours and
// under a dark scheme. Checked on the rendered pixels.
#include "system_fixture.h"

#include "shell/appearance.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

using namespace testing;

namespace {

// The palette of a dark desktop scheme.
QPalette darkScheme()
{
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    const auto set = [&](QPalette::ColorRole role, const char* color) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            dark.setColor(group, role, QColor(QLatin1String(color)));
    };
    set(QPalette::Window, "#353535");
    set(QPalette::Button, "#353535");
    set(QPalette::Base, "#2a2a2a");
    set(QPalette::WindowText, "#ffffff");
    set(QPalette::Text, "#ffffff");
    set(QPalette::ButtonText, "#ffffff");
    set(QPalette::Highlight, "#2a82da");
    set(QPalette::HighlightedText, "#ffffff");
    set(QPalette::ToolTipBase, "#ffffdc");
    set(QPalette::ToolTipText, "#000000");
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return dark;
}

// Sets the application palette for one test and puts the old one back.
class SchemeScope {
public:
    explicit SchemeScope(const QString& scheme) : saved_(QApplication::palette())
    {
        if (scheme == QLatin1String("dark"))
            QApplication::setPalette(darkScheme());
    }
    ~SchemeScope() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// Where a line edit draws its text.
QRect textArea(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    option.features = QStyleOptionFrame::None;
    QRect area = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    return area.marginsRemoved(margins).adjusted(2, 0, -2, 0);  // Qt's own horizontal margin
}

// The colour most pixels of `area` have.
QColor backOf(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> count;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++count[image.pixel(x, y) | 0xFF000000u];
    QRgb most = 0;
    int highest = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > highest) {
            highest = it.value();
            most = it.key();
        }
    return QColor(most);
}

// The pixel of `area` that stands out most from `back`.
QColor inkOf(const QImage& image, const QRect& area, const QColor& back)
{
    QColor ink = back;
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel(image.pixel(x, y) | 0xFF000000u);
            const double ratio = shell::contrastRatio(pixel, back);
            if (ratio > best) {
                best = ratio;
                ink = pixel;
            }
        }
    return ink;
}

// For each column of `area`, whether it holds ink: a pixel well apart from `back`.
QList<bool> inkColumns(const QImage& image, const QRect& area, const QColor& back)
{
    QList<bool> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y) {
            const QColor pixel(image.pixel(x, y));
            ink = std::abs(pixel.red() - back.red()) + std::abs(pixel.green() - back.green())
                      + std::abs(pixel.blue() - back.blue()) > 120;
        }
        columns << ink;
    }
    return columns;
}

// Empty when the box shows its text from the first character: the caret
// at 0, and the columns of ink in the box those of the text drawn from the
// left edge of its text area (within a pixel or two of where Qt starts it).
QString firstCharacterProblem(QLineEdit* box)
{
    if (box->cursorPosition() != 0)
        return QStringLiteral("%1: caret at %2").arg(box->objectName()).arg(box->cursorPosition());
    const QImage shown = box->grab().toImage();
    const QRect area = textArea(box);
    const QColor back = backOf(shown, area);
    const QList<bool> seen = inkColumns(shown, area, back);

    int fewestMisses = area.width();
    for (int shift = -2; shift <= 3; ++shift) {
        QImage drawn(shown.size(), QImage::Format_RGB32);
        drawn.fill(back);
        QPainter painter(&drawn);
        painter.setClipRect(area);
        painter.setFont(box->font());
        painter.setPen(inkOf(shown, area, back));
        painter.drawText(QPoint(area.left() + shift, area.top() + box->fontMetrics().ascent() + 1), box->text());
        painter.end();
        const QList<bool> expected = inkColumns(drawn, area, back);
        int misses = 0;
        for (qsizetype x = 0; x < seen.size(); ++x)
            misses += seen[x] != expected[x];
        fewestMisses = std::min(fewestMisses, misses);
    }
    if (fewestMisses > std::max(3, area.width() / 10))
        return QStringLiteral("%1 \"%2\": %3 of %4 columns differ from the text drawn from its start")
            .arg(box->objectName(), box->text())
            .arg(fewestMisses)
            .arg(area.width());
    return {};
}

// The area of a control where its text stands, inside frames and bevels.
QRect innerArea(QWidget* control)
{
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return textArea(box);
    if (qobject_cast<QPushButton*>(control))
        return control->rect().adjusted(4, 4, -4, -4);
    return control->rect().adjusted(1, 1, -1, -1);
}

QString shownText(QWidget* control)
{
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box->text();
    if (auto* button = qobject_cast<QPushButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    return {};
}

QString ratioText(double ratio, const QColor& ink, const QColor& back)
{
    return QStringLiteral("%1:1 (%2 on %3)").arg(ratio, 0, 'f', 2).arg(ink.name(), back.name());
}

}  // namespace

class ReadableTest : public QObject {
    Q_OBJECT

private slots:
    void resultsFromTheFirstCharacter_data();
    void resultsFromTheFirstCharacter();
    void storedTextsFromTheFirstCharacter_data();
    void storedTextsFromTheFirstCharacter();
    void everyTextReads_data();
    void everyTextReads();
    void disabledResultsAsDrawn_data();
    void disabledResultsAsDrawn();
    void cappedByTheLayout_data();
    void cappedByTheLayout();
    void noticeReads_data();
    void noticeReads();
};

void ReadableTest::resultsFromTheFirstCharacter_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("result");

    QTest::newRow("calculator: -1 / 7") << names::calculator << QStringList{"A=-1", "B=7", "C=прежний текст"}
        << "click:cmdD"
                                         << "C" << "-0.142857142857143";
    QTest::newRow("quadratic 3, 1, -1: first root")
        << names::quadratic << QStringList{"A=3", "B=1", "C=-1", "D=13"} << "double:Resh" << "Resh"
        << "-0.767591879243998";
    QTest::newRow("quadratic 3, 1, -1: second root")
        << names::quadratic << QStringList{"A=3", "B=1", "C=-1", "D=13"} << "double:Reshh" << "Reshh"
        << "0.434258545910665";
    QTest::newRow("quadratic: a long discriminant") << names::quadratic << QStringList{"A=-12345", "B=3", "C=12345"}
                                                    << "click:D" << "D" << "609596109";
    QTest::newRow("Pythagoras: 1000² + 1², a disabled box") << names::pythagoras << QStringList{"A=1000", "B=1"}
        << "click:Go"
                                                            << "C" << "1000001";
    QTest::newRow("Pythagoras: -(1² - 1000²), a disabled box")
        << names::pythagoras << QStringList{"C1=1", "B1=1000"} << "click:Go1" << "A1" << "-999999";
    QTest::newRow("triangle") << names::triangle << QStringList{"A=-12345678", "B=3"} << "double:C" << "C"
        << "-18518517";
    QTest::newRow("rectangle") << names::rectangle << QStringList{"A=123456789", "B=-3"} << "key:C" << "C"
        << "-370370367";
    QTest::newRow("trapezoid") << names::trapezoid << QStringList{"A=-123456789", "B=1", "C=3"} << "double:CC" << "CC"
                               << "-185185182";
}

void ReadableTest::resultsFromTheFirstCharacter()
{
    QFETCH(QString, window);
    QFETCH(QStringList, inputs);
    QFETCH(QString, gesture);
    QFETCH(QString, box);
    QFETCH(QString, result);

    System system;
    system.registry().show(window);
    settle();
    typeAll(window, inputs);
    perform(window, gesture);

    auto* written = control<QLineEdit>(window, box);
    QCOMPARE(written->text(), result);
    QVERIFY2(written->fontMetrics().horizontalAdvance(result) > textArea(written).width(),
             "the result fits its box: this row shows nothing");
    QCOMPARE(firstCharacterProblem(written), QString());
}

void ReadableTest::storedTextsFromTheFirstCharacter_data()
{
    QTest::addColumn<QString>("window");
    System system;
    for (const QString& name : system.registry().names())
        QTest::newRow(qPrintable(name)) << name;
}

void ReadableTest::storedTextsFromTheFirstCharacter()
{
    QFETCH(QString, window);
    System system;
    system.registry().show(window);
    settle();
    for (auto* box : testing::window(window)->findChildren<QLineEdit*>()) {
        if (box->text().trimmed().isEmpty())
            QCOMPARE(box->cursorPosition(), 0);
        else
            QCOMPARE(firstCharacterProblem(box), QString());
    }
}

void ReadableTest::everyTextReads_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("window");
    System system;
    for (const char* scheme : {"default", "dark"})
        for (const QString& name : system.registry().names())
            QTest::addRow("%s: %s", scheme, qPrintable(name)) << QString::fromLatin1(scheme) << name;
}

// Every label, box and button with a text: its darkest (or lightest) ink
// against the colour most of it shows reaches 3:1. A disabled box's grey,
// which the program chooses, reaches 4.5:1, as a colour and as drawn.
void ReadableTest::everyTextReads()
{
    QFETCH(QString, scheme);
    QFETCH(QString, window);
    SchemeScope colours(scheme);
    System system;
    system.registry().show(window);
    settle();

    QStringList unreadable;
    for (QWidget* widget : testing::window(window)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->isWindow() || !widget->isVisible() || shownText(widget).trimmed().isEmpty())
            continue;
        if (qobject_cast<QLabel*>(widget) && !qobject_cast<shell::Label*>(widget))
            continue;  // a picture
        const QImage shown = widget->grab().toImage();
        const QRect area = innerArea(widget) & shown.rect();
        const QColor back = backOf(shown, area);
        const QColor ink = inkOf(shown, area, back);
        const double ratio = shell::contrastRatio(ink, back);
        if (ratio < shell::readableContrast)
            unreadable << widget->objectName() + QStringLiteral(": ") + ratioText(ratio, ink, back);
        if (!widget->isEnabled()) {
            // The grey as drawn: the anti-aliased strokes of small digits
            // never quite reach the colour they are drawn in.
            if (ratio < shell::resultContrast)
                unreadable << widget->objectName() + QStringLiteral(" disabled, as drawn: ") + ratioText(ratio, ink, back);
            const QPalette& palette = widget->palette();
            const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
            const QColor base = palette.color(QPalette::Disabled, QPalette::Base);
            const double chosen = shell::contrastRatio(grey, base);
            if (chosen < shell::resultContrast || base != back)
                unreadable << widget->objectName() + QStringLiteral(" disabled: ") + ratioText(chosen, grey, base);
            if (grey == palette.color(QPalette::Active, QPalette::Text))
                unreadable << widget->objectName() + QStringLiteral(" does not look disabled");
        }
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
}

// The Pythagorean window's results, written into its disabled boxes: the
// darkest pixel of the digits as drawn reaches 4.5:1 on the box, and the
// grey still stands apart from the enabled boxes' text.
void ReadableTest::disabledResultsAsDrawn_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("result");
    for (const char* scheme : {"default", "dark"}) {
        QTest::addRow("%s: 3² + 4² = 25", scheme)
            << QString::fromLatin1(scheme) << QStringList{"A=3", "B=4"} << "Go" << "C" << "25";
        QTest::addRow("%s: 5² - 4² = 9", scheme)
            << QString::fromLatin1(scheme) << QStringList{"C1=5", "B1=4"} << "Go1" << "A1" << "9";
        QTest::addRow("%s: 1² + 1² = 2", scheme)
            << QString::fromLatin1(scheme) << QStringList{"A=1", "B=1"} << "Go" << "C" << "2";
    }
}

void ReadableTest::disabledResultsAsDrawn()
{
    QFETCH(QString, scheme);
    QFETCH(QStringList, inputs);
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, result);
    SchemeScope colours(scheme);
    System system;
    system.registry().show(names::pythagoras);
    settle();
    typeAll(names::pythagoras, inputs);
    clickButton(names::pythagoras, button);
    auto* shown = control<QLineEdit>(names::pythagoras, box);
    QVERIFY(shown && !shown->isEnabled());
    QCOMPARE(shown->text(), result);

    const QImage drawn = shown->grab().toImage();
    const QRect area = textArea(shown) & drawn.rect();
    const QColor back = backOf(drawn, area);
    const QColor ink = inkOf(drawn, area, back);
    const double ratio = shell::contrastRatio(ink, back);
    qInfo("%s \"%s\" drawn: %s", qPrintable(box), qPrintable(result), qPrintable(ratioText(ratio, ink, back)));
    QVERIFY2(ratio >= shell::resultContrast, qPrintable(ratioText(ratio, ink, back)));
    // Greyed: the digits drawn stand apart from the enabled text's colour
    // (a scheme whose own text is dim leaves little room: qt6ct's "waves"
    // draws #949495 against #b0b0b0, 1.4:1).
    const QColor enabledText = shown->palette().color(QPalette::Active, QPalette::Text);
    QVERIFY2(shell::contrastRatio(enabledText, ink) >= 1.3,
             qPrintable(QStringLiteral("the grey %1 looks like the enabled text %2")
                            .arg(ink.name(), enabledText.name())));
}

// The rectangle window's heading stands on a teal the layout fixes, on
// which no colour reaches more than white's 4.77:1. Whatever the scheme's
// text, the heading is drawn in the scheme's text where that reaches 3:1,
// else in the better of black and white: white, drawn at the cap.
void ReadableTest::cappedByTheLayout_data()
{
    QTest::addColumn<QString>("schemeText");
    QTest::addColumn<QString>("drawnAs");
    QTest::newRow("black text: kept, 4.4:1") << "#000000" << "#000000";
    QTest::newRow("grey text: white instead") << "#808080" << "#ffffff";
    QTest::newRow("teal text: white instead") << "#008080" << "#ffffff";
    QTest::newRow("white text: kept") << "#ffffff" << "#ffffff";
}

void ReadableTest::cappedByTheLayout()
{
    QFETCH(QString, schemeText);
    QFETCH(QString, drawnAs);
    SchemeScope colours("default");
    QPalette scheme = QApplication::palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            scheme.setColor(group, role, QColor(schemeText));
    QApplication::setPalette(scheme);
    System system;
    system.registry().show(names::rectangle);
    settle();
    QWidget* heading = control(names::rectangle, "Label4");
    QVERIFY(heading);
    const QImage shown = heading->grab().toImage();
    const QRect area = innerArea(heading) & shown.rect();
    const QColor back = backOf(shown, area);
    const QColor ink = inkOf(shown, area, back);
    QCOMPARE(back.name(), QStringLiteral("#008080"));
    QCOMPARE(ink.name(), drawnAs);
    QVERIFY2(shell::contrastRatio(ink, back) >= shell::readableContrast, qPrintable(ratioText(shell::contrastRatio(ink, back), ink, back)));
}

void ReadableTest::noticeReads_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("default") << "default";
    QTest::newRow("dark") << "dark";
}

void ReadableTest::noticeReads()
{
    QFETCH(QString, scheme);
    SchemeScope colours(scheme);
    System system;
    system.registry().show(names::calculator);
    settle();
    clickButton(names::calculator, "cmdM");
    QLabel* notice = shownNotice(names::calculator);
    QVERIFY(notice);
    const QColor back = notice->palette().color(QPalette::Window);
    const QColor ink = notice->palette().color(QPalette::WindowText);
    QVERIFY2(shell::contrastRatio(ink, back) >= shell::resultContrast, qPrintable(ratioText(shell::contrastRatio(ink, back), ink, back)));
    const QImage shown = notice->grab().toImage();
    const QRect area = notice->contentsRect();
    const QColor drawnBack = backOf(shown, area);
    const QColor drawnInk = inkOf(shown, area, drawnBack);
    QCOMPARE(drawnBack, back);
    QVERIFY2(shell::contrastRatio(drawnInk, drawnBack) >= shell::resultContrast,
             qPrintable(ratioText(shell::contrastRatio(drawnInk, drawnBack), drawnInk, drawnBack)));
}

QTEST_MAIN(ReadableTest)
#include "tst_readable.moc"
