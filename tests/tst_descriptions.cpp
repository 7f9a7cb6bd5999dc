// SPDX-License-Identifier: GPL-3.0-or-later
// The stored window descriptions and the windows built from them: the
// thirteen windows by the names the layouts give them and their texts
// letter for letter as the layouts quote them (the one place that spells
// them out: every other test takes them from the program or the stored
// files); every window and control where its description puts it, with its
// stored texts, its fonts, colours and title-bar buttons; and broken
// descriptions refused with the file and the fault named, a description
// that lacks a control the program uses among them, at start-up.
//
// The stored JSON is read here on its own, so that a slip in the loader
// shows as a difference between the file and the window.
#include "system_fixture.h"

#include "shell/description.h"
#include "shell/form.h"
#include "app/startup.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>

using namespace testing;

namespace {

// The windows as the layouts name them, each with the name the program's
// code gives it, in the registry's order.
struct LayoutWindow {
    // Written out by hand, so that inCode is checked against a spelling that does not come from
    // the program.
    const char* name;
    const char* inCode;
};
// The order counts as much as the names: namesAsTheLayoutsGive compares the registry's order with
// the order of these rows, so a new row belongs where the registry defines that window.
const LayoutWindow thirteen[] = {
    {"yfxfkj", names::startPrompt},  {"Ukfdyfz", names::mainPage},     {"frm1", names::pythagoras},
    {"Ur", names::quadratic},        {"Calc", names::calculator},       {"Form2", names::figureChooser},
    {"Form1", names::triangle},      {"Form3", names::rectangle},       {"Form4", names::trapezoid},
    {"Tipboard", names::helpHub},    {"Help11", names::quadraticHelp},  {"Games", names::farewell},
    {"Xfcbrb", names::clock},
};

// Every stored caption and text as the layouts quote them: a window's
// caption (no control), then the caption or text of each control that has
// one.
struct LayoutText {
    const char* window;
    // Null stands for the window's own caption; textsAsTheLayoutsGive_data turns it into an empty
    // string, because a test column cannot hold a null pointer usefully.
    const char* control;
    // UTF-8, compared with every blank counted: " " and "" are different texts here.
    const char* text;
};
// An empty text is a row like any other: it pins a control that must be stored with no text, such
// as the three boxes of Calc.
const LayoutText layoutTexts[] = {
    {"yfxfkj", nullptr, "Form5"},
    {"yfxfkj", "Command2", "Cancel"},
    {"yfxfkj", "Command1", "Ok"},
    {"yfxfkj", "Label1", "                  Продолжить работу программы?"},
    {"yfxfkj", "Label2", "Всем заранее огромное спасибо."},
    {"Ukfdyfz", nullptr, "(=Главная страничка =)"},
    {"Ukfdyfz", "Command1", "Теорема Пифагора"},
    {"Ukfdyfz", "Command2", "Решение квадратных уравнений"},
    {"Ukfdyfz", "Command3", "Калькулятор"},
    {"Ukfdyfz", "Command4", "Рассчёт площади фигур"},
    {"Ukfdyfz", "Help", "Помощь по работе с программой"},
    {"Ukfdyfz", "Command5", "Отдохни!!!"},
    {"Ukfdyfz", "Command6", "Exit"},
    {"frm1", nullptr, "Теорема Пифагора"},
    {"frm1", "A", " "},
    {"frm1", "B", " "},
    {"frm1", "Go", "Считать."},
    {"frm1", "C1", " "},
    {"frm1", "B1", " "},
    {"frm1", "C", "C^2"},
    {"frm1", "A1", "A^2"},
    {"frm1", "Go1", "Считать."},
    {"frm1", "Label1", "C^2=A^2 + B^2"},
    {"frm1", "Label2", "="},
    {"frm1", "Label3", "+"},
    {"frm1", "Label4", "A^2=C^2 - B^2"},
    {"frm1", "Label5", "="},
    {"frm1", "Label6", "-"},
    {"frm1", "Command1", "На главную"},
    {"Ur", nullptr, "Form2"},
    {"Ur", "Label5", "       Введите коэффиценты уравнения"},
    {"Ur", "Label2", "A"},
    {"Ur", "Label3", "B"},
    {"Ur", "Label4", "C"},
    {"Ur", "A", " "},
    {"Ur", "B", " "},
    {"Ur", "C", " "},
    {"Ur", "Label1", "Дискриминант"},
    {"Ur", "D", " "},
    {"Ur", "Resh", "1-ое решение"},
    {"Ur", "Reshh", "2-ое решение"},
    {"Ur", "Forrm2", "На главную"},
    {"Ur", "Label6", "                Есле дискриминант равен нулю"},
    {"Ur", "R1", "1-ое решение"},
    {"Ur", "Text1", " 2-ое решение"},
    {"Calc", nullptr, "Form1"},
    {"Calc", "Clear", "Очистить"},
    {"Calc", "crh", "Sqr"},
    {"Calc", "nu", "Tg"},
    {"Calc", "rjc", "Cos"},
    {"Calc", "cby", "Sin"},
    {"Calc", "Forrm2", "На главную"},
    {"Calc", "cmdD", "\\"},
    {"Calc", "cmdU", "*"},
    {"Calc", "cmdM", "-"},
    {"Calc", "cmdP", "+"},
    {"Calc", "C", ""},
    {"Calc", "B", ""},
    {"Calc", "A", ""},
    {"Form2", nullptr, "Form2"},
    {"Form2", "Command1", "Рассчёт площади треугольника"},
    {"Form2", "Command2", "Рассчёт площади прямоугольника"},
    {"Form2", "Command3", "Рассчёт площади трапеции"},
    {"Form2", "Command4", "На главную"},
    {"Form1", nullptr, "Площадь треугольника"},
    {"Form1", "Label1", "Основание            Высота"},
    {"Form1", "A", " "},
    {"Form1", "B", " "},
    {"Form1", "C", " Рассчёт"},
    {"Form1", "Command1", "На главную"},
    {"Form1", "Command2", "К выбору"},
    {"Form3", nullptr, "Площадь прямоугольника =)"},
    {"Form3", "Label4", "Длина            Ширина"},
    {"Form3", "A", " "},
    {"Form3", "B", " "},
    {"Form3", "C", " Рассчёт"},
    {"Form3", "Command1", "На главную"},
    {"Form3", "Command2", "К выбору"},
    {"Form4", nullptr, "Form4"},
    {"Form4", "Label6", "Основание     Основание    Высота"},
    {"Form4", "A", " "},
    {"Form4", "B", " "},
    {"Form4", "C", " "},
    {"Form4", "CC", " Рассчёт"},
    {"Form4", "Command1", "На главную"},
    {"Form4", "Command2", "К выбору"},
    {"Tipboard", nullptr, "Help"},
    {"Tipboard", "Help1", "Помощь по разделу \"Решение квадратных уравнений\""},
    {"Tipboard", "Command1", "На главную"},
    {"Tipboard", "Command2", "Помощь по разделу\"Теорема Пифагора\""},
    {"Help11", nullptr, "...Квадратные уравнения..."},
    {"Help11", "Label2", "В разделах \"A\" \"B\" \"C\" водятся коэффиценты уравнения.Ответ получают в результате двойного щелчка."},
    {"Games", nullptr, "Form5"},
    {"Games", "Text1", "Надеюсь что всем Вам понравилось =)"},
    {"Games", "Label1", "И следите за обновлениями программы! :-)"},
    {"Games", "Label2", ""},
    {"Xfcbrb", nullptr, "Form5"},
    {"Xfcbrb", "Label3", "00"},
    {"Xfcbrb", "Label2", "00"},
    {"Xfcbrb", "Label1", "00"},
};

// &H00BBGGRR&: red in the lowest byte.
QColor fixedColor(const QString& word)
{
    // Skips "&H" and reads the next eight digits as hex; the closing & is left out. "&H00808000&"
    // gives 0x00808000, so red is 0x00, green 0x80 and blue 0x80, that is QColor(0, 128, 128).
    const quint32 value = word.mid(2, 8).toUInt(nullptr, 16);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

bool isFixedColor(const QString& word)
{
    // Words that begin otherwise, such as "&H8000000F&", name a colour of the system's choosing.
    // They have no channels to compare, so the callers skip the colour check for them.
    return word.startsWith(QLatin1String("&H00"));
}

// Face, pixel size at 96 dpi and styles, the way a font is compared here.
// The free face each stored face is shown in (the fonts the set-up installs);
// Windows shows its own Verdana.
QString standIn(const QString& face)
{
#ifdef Q_OS_WIN
    const char* verdana = "verdana";
#else
    const char* verdana = "dejavu sans";
#endif
#ifdef Q_OS_WASM
    // The page's subset of Liberation Sans, renamed.
    const char* sans = "schoolmath sans";
#else
    const char* sans = "liberation sans";
#endif
    static const QHash<QString, QString> faces = {
        {"MS Sans Serif", sans}, {"Verdana", verdana}, {"MS UI Gothic", sans}, {"System", sans}};
    return faces.value(face, face);
}

// The face a text is drawn in must be the stand-in itself, one the program
// has (installed on Linux, compiled into the page), not whatever face the
// font database falls back to. Windows draws Verdana from its own faces,
// which a test machine may lack.
void compareDrawnFace(const QFont& font, const QJsonObject& stored, const QString& where)
{
#ifdef Q_OS_WIN
    Q_UNUSED(font);
    Q_UNUSED(stored);
    Q_UNUSED(where);
#else
    // QFont::family only repeats the face that was asked for; QFontInfo tells which one the font
    // database matched. That is why fontText alone cannot notice a fallback and this second check
    // exists.
    const QString wanted = standIn(stored.value(QLatin1String("face")).toString());
    const QString drawn = QFontInfo(font).family().toLower();
    // A failed QVERIFY2 returns from this helper only, not from the test that called it, so each
    // caller looks at QTest::currentTestFailed afterwards.
    QVERIFY2(drawn == wanted, qPrintable(QStringLiteral("%1 drawn in %2, not %3").arg(where, drawn, wanted)));
#endif
}

// The faces a line of text is drawn in, face and style, each glyph of it
// found in one of them: a glyph no face has is drawn as an empty box.
QStringList facesDrawn(const QString& text, const QFont& font)
{
    // The glyph runs exist only once a line has been created between beginLayout and endLayout. No
    // width is set, for only the faces matter here, not where the text would break.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // Text that needs a fallback face is split into several runs, each with the raw font that
        // really draws it. Family and style are joined by a blank, as in "dejavu sans book".
        const QString face = run.rawFont().familyName().toLower() + QLatin1Char(' ')
                           + run.rawFont().styleName().toLower();
        // Index 0 is the font's "no such glyph" entry. The list returned then holds one sentence
        // in place of a face name, which matches nothing the caller allows, so the caller's check
        // fails and its message names the face.
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return {QStringLiteral("a glyph missing from ") + face};
        // Each face is listed once, in the order of its first use, however many runs share it.
        if (!faces.contains(face))
            faces.append(face);
    }
    return faces;
}

QString fontText(const QJsonObject& font)
{
    // Stored sizes are points and the windows' fonts are pixels: 8.25 * 96 / 72 = 11, so the
    // default font reads "liberation sans 11px" on Linux. A style that is not stored reads as
    // false and adds nothing.
    return QStringLiteral("%1 %2px%3%4%5")
        .arg(standIn(font.value(QLatin1String("face")).toString()))
        .arg(qRound(font.value(QLatin1String("size")).toDouble() * 96.0 / 72.0))
        .arg(font.value(QLatin1String("bold")).toBool() ? QStringLiteral(" bold") : QString())
        .arg(font.value(QLatin1String("italic")).toBool() ? QStringLiteral(" italic") : QString())
        .arg(font.value(QLatin1String("underline")).toBool() ? QStringLiteral(" underline") : QString());
}

QString fontText(const QFont& font)
{
    // Must keep the same pattern as the overload above, since the two strings are compared whole.
    // pixelSize() is -1 for a font set in points, so a control whose font was not set in pixels
    // shows up as a difference.
    return QStringLiteral("%1 %2px%3%4%5")
        .arg(font.family().toLower())
        .arg(font.pixelSize())
        .arg(font.bold() ? QStringLiteral(" bold") : QString())
        .arg(font.italic() ? QStringLiteral(" italic") : QString())
        .arg(font.underline() ? QStringLiteral(" underline") : QString());
}

QJsonObject defaultFont()
{
    // The font of a window that stores none. A control that stores none takes its window's font
    // instead, not this one directly.
    return QJsonObject{{"face", "MS Sans Serif"}, {"size", 8.25}};
}

// A small description that reads without fault; the rows break one thing.
QJsonObject validWindow()
{
    // The rows of brokenDescription_data reach the controls by position: 0 is Box1, 1 is Button1,
    // 2 is Caption1. Only the first two have tab positions, 0 and 1. Reordering the controls or
    // adding a tab position changes what those rows break.
    return QJsonObject{
        {"name", "W"}, {"caption", "Окно"}, {"left", 0}, {"top", 0}, {"width", 1500}, {"height", 1500},
        {"minMaxButtons", false}, {"startUpPosition", "manual"},
        {"controls", QJsonArray{
            QJsonObject{{"name", "Box1"}, {"kind", "textbox"}, {"text", ""}, {"left", 0}, {"top", 0},
                        {"width", 150}, {"height", 150}, {"tabIndex", 0}},
            QJsonObject{{"name", "Button1"}, {"kind", "button"}, {"caption", "Ok"}, {"left", 0}, {"top", 300},
                        {"width", 150}, {"height", 150}, {"tabIndex", 1}},
            QJsonObject{{"name", "Caption1"}, {"kind", "label"}, {"caption", "x"}, {"left", 0}, {"top", 600},
                        {"width", 150}, {"height", 150}, {"backColor", "&H00808000&"}},
        }}};
}

QJsonObject withControl(QJsonObject window, int index, const char* key, const QJsonValue& value)
{
    // Qt's JSON values are copies, so the changed control has to be put back into the array and
    // the array back into the window; without either step the edit is lost. The window comes by
    // value, which leaves the caller's untouched and lets calls be nested. The index must be that
    // of a control in the list.
    QJsonArray controls = window.value(QLatin1String("controls")).toArray();
    QJsonObject control = controls[index].toObject();
    // An undefined value means "take the key out", which is how the rows build a description that
    // lacks something; a JSON null would stay in as a value.
    if (value.isUndefined())
        control.remove(QLatin1String(key));
    else
        control.insert(QLatin1String(key), value);
    controls[index] = control;
    window.insert(QStringLiteral("controls"), controls);
    return window;
}

QJsonObject with(QJsonObject window, const char* key, const QJsonValue& value)
{
    // The same convention as withControl, for the keys of the window itself.
    if (value.isUndefined())
        window.remove(QLatin1String(key));
    else
        window.insert(QLatin1String(key), value);
    return window;
}

QByteArray bytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

}  // namespace

// Qt Test runs the private slots in the order declared and calls each test once per row of the
// slot named after it with _data. The class keeps no state: a test that needs the program's
// windows makes its own System, so no window or clock setting is handed from one row to the next
// through the class.
class DescriptionsTest : public QObject {
    Q_OBJECT

private slots:
    void namesAsTheLayoutsGive_data();
    void namesAsTheLayoutsGive();
    void everyStoredFileIsAWindow();
    void codeNamesAsStored();
    void textsAsTheLayoutsGive_data();
    void textsAsTheLayoutsGive();
    void allLoad_data();
    void allLoad();
    void builtAsStored_data();
    void builtAsStored();
    void titleBar_data();
    void titleBar();
    void brokenDescription_data();
    void brokenDescription();
    void missingDescription();
    void lacksWhatTheProgramUses_data();
    void lacksWhatTheProgramUses();
};

void DescriptionsTest::namesAsTheLayoutsGive_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inCode");
    // The rows are named after the window, so a failure says which one. The C strings become
    // QString as they are streamed, which is what the columns are declared to hold.
    for (const LayoutWindow& window : thirteen)
        QTest::newRow(window.name) << window.name << window.inCode;
}

// Each window of the layouts is a window of the program under its own name,
// and the registry holds them in the layouts' order (another window may
// stand among them).
void DescriptionsTest::namesAsTheLayoutsGive()
{
    QFETCH(QString, name);
    QFETCH(QString, inCode);
    // Checks the constant of the code against the layouts' spelling first; the registry is then
    // compared with the layouts' spelling alone.
    QCOMPARE(inCode, name);
    System system;
    QStringList ofTheLayouts;
    // Keeps the registry's own order and drops only names that are not in the table. A window that
    // is missing, out of place or defined twice therefore makes the two lists differ.
    for (const QString& defined : system.registry().names())
        if (std::any_of(std::begin(thirteen), std::end(thirteen),
                        [&](const LayoutWindow& window) { return defined == QLatin1String(window.name); }))
            ofTheLayouts << defined;
    QStringList inOrder;
    for (const LayoutWindow& window : thirteen)
        inOrder << window.name;
    QCOMPARE(ofTheLayouts, inOrder);
}

// The stored files and the program's windows are the same set: a file
// without its window, or a window without its file, is a slip in the
// resources or the composition.
void DescriptionsTest::everyStoredFileIsAWindow()
{
    System system;
    // The files are listed from the resources compiled into the test, not from the source tree, so
    // a file that was written but never added to the resources shows as missing.
    QStringList files = QDir(QStringLiteral(":/windows")).entryList({QStringLiteral("*.json")}, QDir::Files);
    QStringList windows;
    for (const QString& name : system.registry().names())
        windows << name + QStringLiteral(".json");
    // The registry keeps the order of definition and a directory listing has its own, so both are
    // sorted and only the sets are compared.
    files.sort();
    windows.sort();
    QCOMPARE(files, windows);
}

// The names the code gives the windows (app/window_names.h) are those the
// stored files give them, for the scripts read the files alone: each file's
// "codeName" and "name" are a pair of names::all, and each pair a file's.
void DescriptionsTest::codeNamesAsStored()
{
    QStringList stored;
    // storedDescription wants the window's name without the ending: "Form1.json" loses its 5
    // characters and becomes "Form1".
    for (const QString& file : QDir(QStringLiteral(":/windows")).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const QJsonObject description = storedDescription(file.chopped(int(qstrlen(".json"))));
        // Joining both names into one string compares them as a pair: two windows with their code
        // names swapped would pass if the names were compared as separate lists. A file without a
        // code name gives a string that begins with " = ".
        stored << QStringLiteral("%1 = %2").arg(description.value(QLatin1String("codeName")).toString(),
                                                description.value(QLatin1String("name")).toString());
    }
    QStringList inCode;
    // The lengths are passed along with the data, so nothing here relies on a closing zero after
    // the names.
    for (const names::Named& window : names::all)
        inCode << QStringLiteral("%1 = %2").arg(QLatin1String(window.codeName.data(), qsizetype(window.codeName.size())),
                                                QLatin1String(window.name.data(), qsizetype(window.name.size())));
    // Sorting leaves repeats in place, so a pair held by two files, or listed twice in the code,
    // still shows as a difference.
    stored.sort();
    inCode.sort();
    QCOMPARE(stored, inCode);
}

void DescriptionsTest::textsAsTheLayoutsGive_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");  // empty: the window's caption
    QTest::addColumn<QString>("text");
    // Rows read "Ur/Resh" for a control and "Ur/caption" for the window. fromLatin1 of a null
    // pointer gives an empty string, the mark the test looks for; the texts are Cyrillic and must
    // go through fromUtf8.
    for (const LayoutText& row : layoutTexts)
        QTest::addRow("%s/%s", row.window, row.control ? row.control : "caption")
            << row.window << QString::fromLatin1(row.control) << QString::fromUtf8(row.text);
}

// The stored description holds the text letter for letter, blanks included.
void DescriptionsTest::textsAsTheLayoutsGive()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, text);
    const QJsonObject file = storedDescription(window);
    // An empty object would give an empty caption below, which says less about the cause than this
    // message does.
    QVERIFY2(!file.isEmpty(), "no stored description");
    // Captions of windows are top-level keys of the file, while the texts of controls have to be
    // looked up by the control's name.
    if (control.isEmpty()) {
        QCOMPARE(file.value(QLatin1String("caption")).toString(), text);
        return;
    }
    QCOMPARE(storedText(window, control), text);
}

// One row for each window, so that a fault in one description does not hide those in the rest.
void DescriptionsTest::allLoad_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : programWindows())
        QTest::newRow(qPrintable(name)) << name;
}

void DescriptionsTest::allLoad()
{
    QFETCH(QString, name);
    System system;
    const QJsonObject file = storedDescription(name);
    QVERIFY2(!file.isEmpty(), "the stored file does not read as a JSON object");

    // Declared outside the try so that it can be compared after it; the catch ends the test with
    // the loader's own message, so nothing below runs on a description that was not filled.
    shell::WindowDescription description;
    try {
        description = shell::loadDescription(name);
    } catch (const shell::DescriptionError& error) {
        QFAIL(error.what());
    }
    QCOMPARE(description.name, name);
    QCOMPARE(description.caption, file.value(QLatin1String("caption")).toString());
    const QJsonArray controls = file.value(QLatin1String("controls")).toArray();
    // The count is compared before the loop, which indexes the loaded controls by the file's
    // positions and would run past the end of a shorter list. The loop then holds the loader to
    // the file's order.
    QCOMPARE(int(description.controls.size()), int(controls.size()));
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(description.controls[size_t(i)].name, controls[i].toObject().value(QLatin1String("name")).toString());
}

void DescriptionsTest::builtAsStored_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : programWindows())
        QTest::newRow(qPrintable(name)) << name;
}

void DescriptionsTest::builtAsStored()
{
    QFETCH(QString, name);
    System system;
    // The clock's Load writes the time of day into its labels: at midnight
    // they read as stored.
    system.setTimeOfDay(QTime(0, 0, 0));
    // The time must be set before this call, because showing the window runs its Load.
    system.registry().show(name);
    settle();
    QWidget* top = window(name);
    QVERIFY(top);
    const QJsonObject file = storedDescription(name);

    // The window: its client area at its stored place and size.
    const QRect place = pixels(file);
    // With "default" the window system chooses where the window goes, so only the size can be
    // foretold.
    if (file.value(QLatin1String("startUpPosition")).toString() == QLatin1String("default"))
        QCOMPARE(top->size(), place.size());
    else
        QCOMPARE(top->geometry(), place);
    // A window whose Load writes its own caption before it is first shown
    // (the clock) stores that caption too, for the scripts, which read the
    // files alone.
    QCOMPARE(top->windowTitle(), file.value(QLatin1String("captionAfterLoad"))
                                     .toString(file.value(QLatin1String("caption")).toString()));
    // The check above compares the window with its file; this one holds both to a fixed text, so a
    // wrong captionAfterLoad copied into the code as well would still be found. The layouts' own
    // caption for this window is "Form5".
    if (name == names::clock)
        QCOMPARE(top->windowTitle(), QStringLiteral("Часики"));
    // Kept for the whole test, since it is also what controls without a font of their own are
    // compared with.
    const QJsonObject windowFont = file.value(QLatin1String("font")).toObject(defaultFont());
    QCOMPARE(fontText(top->font()), fontText(windowFont));
    compareDrawnFace(top->font(), windowFont, name);
    // compareDrawnFace can only leave itself on failure, so the test has to stop here by hand.
    if (QTest::currentTestFailed())
        return;
    // The word assumed for a window that stores no colour is not a fixed one, so such a window
    // only has to fill its background.
    const QString windowColor = file.value(QLatin1String("backColor")).toString(QStringLiteral("&H8000000F&"));
    QVERIFY(top->autoFillBackground());
    if (isFixedColor(windowColor))
        QCOMPARE(top->palette().color(top->backgroundRole()), fixedColor(windowColor));

    // Its controls, each as stored.
    const QJsonArray controls = file.value(QLatin1String("controls")).toArray();
    // Counts the stored controls that were found, timers included, for the comparison with the
    // window's real children at the end.
    int children = 0;
    for (const auto value : controls) {
        const QJsonObject item = value.toObject();
        const QString controlName = item.value(QLatin1String("name")).toString();
        const QString kind = item.value(QLatin1String("kind")).toString();
        const QString where = name + QLatin1Char('/') + controlName;
        // Searched as QObject because a timer is not a widget, and among direct children only,
        // because the controls sit on the window itself. Asking for exactly one also refuses two
        // controls built under the same name.
        const auto found = top->findChildren<QObject*>(controlName, Qt::FindDirectChildrenOnly);
        QVERIFY2(found.size() == 1, qPrintable(where + QStringLiteral(": not exactly one child of that name")));
        ++children;

        if (kind == QLatin1String("timer")) {
            auto* timer = qobject_cast<QTimer*>(found.first());
            QVERIFY2(timer, qPrintable(where));
            // Qt's default timer type may be off by 5 per cent, 50 ms in a 1000 ms interval, which
            // is why the type is compared as well as the interval. A timer has no place, font or
            // colour, so the rest of the loop is skipped for it.
            QCOMPARE(timer->interval(), item.value(QLatin1String("interval")).toInt());
            QCOMPARE(timer->timerType(), Qt::PreciseTimer);  // a one-second count must not drift
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(found.first());
        QVERIFY2(widget, qPrintable(where));
        // Both places are relative to the window's client area, as the control is its direct
        // child. QVERIFY2 is used so that the message can name the control and give its real
        // place.
        QVERIFY2(widget->geometry() == pixels(item),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(where).arg(widget->x()).arg(widget->y())
                                .arg(widget->width()).arg(widget->height())));
        // The fallback is the window's font, so a bold or larger window font is expected in each
        // control that stores none of its own.
        const QJsonObject font = item.value(QLatin1String("font")).toObject(windowFont);
        QCOMPARE(fontText(widget->font()), fontText(font));
        compareDrawnFace(widget->font(), font, where);
        if (QTest::currentTestFailed())
            return;

        if (kind == QLatin1String("button")) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            QVERIFY2(button, qPrintable(where));
            QCOMPARE(button->text(), item.value(QLatin1String("caption")).toString());
            // Tests the one bit only: a policy that also takes focus by click, such as
            // StrongFocus, passes too.
            QCOMPARE(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        } else if (kind == QLatin1String("textbox")) {
            auto* box = qobject_cast<QLineEdit*>(widget);
            QVERIFY2(box, qPrintable(where));
            QCOMPARE(box->text(), item.value(QLatin1String("text")).toString());
            // A box is enabled unless the file says otherwise.
            QCOMPARE(box->isEnabled(), item.value(QLatin1String("enabled")).toBool(true));
            // A text box paints its background from the palette's Base colour, not from the
            // background role that is read for windows and labels.
            const QString color = item.value(QLatin1String("backColor")).toString(QStringLiteral("&H80000005&"));
            if (isFixedColor(color))
                QCOMPARE(box->palette().color(QPalette::Base), fixedColor(color));
        } else if (kind == QLatin1String("label")) {
            auto* label = qobject_cast<QLabel*>(widget);
            QVERIFY2(label, qPrintable(where));
            QCOMPARE(label->text(), item.value(QLatin1String("caption")).toString());
            QCOMPARE(label->textFormat(), Qt::PlainText);  // leading blanks show
            QVERIFY(label->wordWrap());
            // Anything but "center", a missing key included, is expected on the left. The mask
            // drops the vertical part of the alignment, which is not checked.
            const bool centred = item.value(QLatin1String("alignment")).toString() == QLatin1String("center");
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, centred ? Qt::AlignHCenter : Qt::AlignLeft);
            const bool border = item.value(QLatin1String("border")).toString() == QLatin1String("single");
            QCOMPARE(label->frameShape(), border ? QFrame::Box : QFrame::NoFrame);
            // Without this a label does not paint its own background, and the colour compared
            // below would sit in the palette without being seen.
            QVERIFY(label->autoFillBackground());
            const QString color = item.value(QLatin1String("backColor")).toString(QStringLiteral("&H8000000F&"));
            if (isFixedColor(color))
                QCOMPARE(label->palette().color(label->backgroundRole()), fixedColor(color));
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        } else if (kind == QLatin1String("image")) {
            auto* image = qobject_cast<QLabel*>(widget);
            QVERIFY2(image, qPrintable(where));
            // Loaded straight from the stored path, so a path that is wrong in the file is told
            // apart from a picture the window failed to take. Only the sizes of the two pictures
            // are compared.
            const QPixmap picture(item.value(QLatin1String("picture")).toString());
            QVERIFY2(!picture.isNull(), qPrintable(where + QStringLiteral(": the picture does not load")));
            QCOMPARE(image->pixmap().size(), picture.size());
        } else {
            // A kind this test does not know fails instead of going by unchecked, so a new kind
            // needs a branch of its own here.
            QFAIL(qPrintable(where + QStringLiteral(": unknown kind ") + kind));
        }
    }
    // Nothing more than the stored controls.
    int named = 0;
    // Counts only named widgets and timers, so that unnamed objects and named ones of other types
    // do not upset the number. Each stored control was found once above, so a higher number means
    // a control the file does not have.
    for (QObject* child : top->children())
        if (!child->objectName().isEmpty() && (child->isWidgetType() || qobject_cast<QTimer*>(child)))
            ++named;
    QCOMPARE(named, children);
}

void DescriptionsTest::titleBar_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : programWindows())
        QTest::newRow(qPrintable(name)) << name;
}

void DescriptionsTest::titleBar()
{
    QFETCH(QString, name);
    System system;
    system.registry().show(name);
    settle();
    QWidget* top = window(name);
    QVERIFY(top);
    const QJsonObject file = storedDescription(name);
    const Qt::WindowFlags flags = top->windowFlags();
    // A file without the key is read as a window without the two buttons.
    const bool minMax = file.value(QLatin1String("minMaxButtons")).toBool();

#ifdef Q_OS_WASM
    // The browser platform draws the caption in Qt's default face, which
    // the page brings itself (Qt's platform brings none): Latin letters and
    // digits in Bitstream Vera Sans, and Cyrillic, which Vera lacks, in
    // DejaVu Sans Book, as Qt's own faces drew them.
    const QFont captionFont = QGuiApplication::font();
    QCOMPARE(QFontInfo(captionFont).family().toLower(), QStringLiteral("bitstream vera sans"));
    const QStringList allowed = {QStringLiteral("bitstream vera sans roman"), QStringLiteral("dejavu sans book")};
    // A caption such as "(=Главная страничка =)" can give both faces, one for the signs and one
    // for the letters. An entry that reports a missing glyph is not in the allowed list and fails
    // here as well.
    for (const QString& face : facesDrawn(top->windowTitle(), captionFont))
        QVERIFY2(allowed.contains(face), qPrintable(QStringLiteral("caption %1 drawn in %2").arg(top->windowTitle(), face)));
#endif

    QVERIFY(top->isWindow());
    // The minimize and maximize buttons go together: one stored value decides both flags.
    QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), minMax);
    QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), minMax);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::FramelessWindowHint));
    // windowType() leaves out the button hints, so a dialog or a tool window would show here as
    // another type.
    QCOMPARE(top->windowType(), Qt::Window);  // a task-bar button of its own
    QVERIFY(!top->isModal());
    // This is Qt's default maximum; giving the window a fixed size would lower it.
    QCOMPARE(top->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));  // a sizable border

    const QString icon = file.value(QLatin1String("icon")).toString();
    // Qt sets this attribute only when a window is given an icon itself. Without the check, a
    // window that had been handed a copy of the program's icon would pass the picture comparison
    // below.
    QCOMPARE(top->testAttribute(Qt::WA_SetWindowIcon), !icon.isEmpty());
    // A window with no icon of its own shows the program's, the hand.
    const QImage picture(icon.isEmpty() ? QStringLiteral(":/icons/hand.png") : icon);
    QVERIFY2(!picture.isNull(), qPrintable(icon));
    // Requires the size that is asked for below, so that no scaling comes between the stored
    // picture and the window's.
    QCOMPARE(picture.size(), QSize(32, 32));
    // Images in different formats count as unequal even when they look the same, so both sides are
    // brought to one format first.
    QCOMPARE(top->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             picture.convertToFormat(QImage::Format_ARGB32));
}

void DescriptionsTest::brokenDescription_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("named");  // what the fault must name

    const QJsonObject valid = validWindow();
    // Passed to with and withControl, this takes the key out.
    const QJsonValue removed(QJsonValue::Undefined);
    // The first 40 bytes end inside the object, so the text stops before its closing brace.
    QTest::newRow("not JSON") << bytes(valid).left(40) << QStringList{"JSON"};
    QTest::newRow("not an object") << QByteArray("[1, 2]") << QStringList{"object"};
    QTest::newRow("caption missing") << bytes(with(valid, "caption", removed)) << QStringList{"caption"};
    QTest::newRow("controls missing") << bytes(with(valid, "controls", removed)) << QStringList{"controls"};
    QTest::newRow("a control's left missing") << bytes(withControl(valid, 1, "left", removed))
                                              << QStringList{"Button1", "left"};
    QTest::newRow("a button's caption missing") << bytes(withControl(valid, 1, "caption", removed))
                                                << QStringList{"Button1", "caption"};
    // A number, but not a whole one; the next row has the right digits but as a string. Neither
    // may be rounded or converted silently.
    QTest::newRow("twips not whole") << bytes(with(valid, "width", 1500.5)) << QStringList{"width"};
    QTest::newRow("twips as text") << bytes(withControl(valid, 0, "top", "0")) << QStringList{"Box1", "top"};
    // The word has seven digits where eight are needed. The rows that follow each break one other
    // part of the form: the closing &, the digits, the capital H.
    QTest::newRow("bad colour word: seven digits") << bytes(with(valid, "backColor", "&H8000000&"))
                                                   << QStringList{"backColor"};
    QTest::newRow("bad colour word: no closing &") << bytes(withControl(valid, 2, "backColor", "&H00808000"))
                                                   << QStringList{"Caption1", "backColor"};
    QTest::newRow("bad colour word: a name") << bytes(withControl(valid, 0, "backColor", "teal"))
                                             << QStringList{"Box1", "backColor"};
    QTest::newRow("bad colour word: not a hex digit") << bytes(with(valid, "backColor", "&H0080800G&"))
                                                      << QStringList{"backColor"};
    QTest::newRow("bad colour word: small h") << bytes(with(valid, "backColor", "&h00808000&"))
                                              << QStringList{"backColor"};
    // "+0808000" fills all eight places between "&H" and "&", so counting characters alone would
    // let it through.
    QTest::newRow("bad colour word: a sign") << bytes(with(valid, "backColor", "&H+0808000&"))
                                             << QStringList{"backColor"};
    // Caption1 takes the name of the control at position 0. The two are of different kinds, so
    // names must be unique over the whole window and not just within a kind.
    QTest::newRow("duplicated name") << bytes(withControl(valid, 2, "name", "Box1")) << QStringList{"Box1"};
    // The tab positions become 0 and 2, in the next row 0 and 0, and in the third 1 and 2. Only 0
    // and 1, each once, would do for these two controls.
    QTest::newRow("gap in tab positions") << bytes(withControl(valid, 1, "tabIndex", 2)) << QStringList{"tab"};
    QTest::newRow("repeated tab position") << bytes(withControl(valid, 1, "tabIndex", 0)) << QStringList{"tab"};
    QTest::newRow("tab positions not from 0")
        << bytes(withControl(withControl(valid, 0, "tabIndex", 1), 1, "tabIndex", 2)) << QStringList{"tab"};
    QTest::newRow("unknown kind") << bytes(withControl(valid, 2, "kind", "checkbox"))
                                  << QStringList{"Caption1", "checkbox"};
    QTest::newRow("font with a character set that is no number")
        << bytes(withControl(valid, 1, "font", QJsonObject{{"face", "Verdana"}, {"size", 8.25}, {"charset", "cyrillic"}}))
        << QStringList{"Button1", "charset"};
    QTest::newRow("font without size")
        << bytes(withControl(valid, 1, "font", QJsonObject{{"face", "Verdana"}})) << QStringList{"Button1", "size"};
    QTest::newRow("enabled not true or false") << bytes(withControl(valid, 0, "enabled", "no"))
                                               << QStringList{"Box1", "enabled"};
    QTest::newRow("alignment unknown") << bytes(withControl(valid, 2, "alignment", "right"))
                                       << QStringList{"Caption1", "alignment"};
    QTest::newRow("start-up position unknown") << bytes(with(valid, "startUpPosition", "centre"))
                                               << QStringList{"startUpPosition"};
    // Box1 exists but is of the wrong kind, while Label9 in the next row does not exist at all;
    // both must be refused with the key named.
    QTest::newRow("Escape clicking a text box") << bytes(with(valid, "escapeClicks", "Box1"))
                                                << QStringList{"escapeClicks"};
    QTest::newRow("Escape clicking no control") << bytes(with(valid, "escapeClicks", "Label9"))
                                                << QStringList{"escapeClicks"};
    QTest::newRow("keyboard passed to a number") << bytes(with(valid, "keyboardPassesTo", QJsonArray{7}))
                                                 << QStringList{"keyboardPassesTo"};
}

void DescriptionsTest::brokenDescription()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, named);
    const QString file = QStringLiteral("broken.json");
    try {
        shell::parseDescription(json, file);
        // Reached only when the parser threw nothing; QFAIL then ends the test.
        QFAIL("a broken description was read without fault");
    } catch (const shell::DescriptionError& error) {
        // The fault and the file are kept apart in the error, and what() must begin with the file,
        // so the message alone tells which description to mend.
        QCOMPARE(error.file, file);
        const QString message = QString::fromStdString(error.what());
        QVERIFY2(message.startsWith(file), qPrintable(message));
        // Case is ignored here, as a word may open the sentence or be part of a key: "tab" is also
        // found in "tabIndex".
        for (const QString& word : named)
            QVERIFY2(error.fault.contains(word, Qt::CaseInsensitive), qPrintable(error.fault));
    }
}

void DescriptionsTest::missingDescription()
{
    System system;
    // Shows that the base description reads without fault and keeps its three controls. If it did
    // not, the rows of brokenDescription could be refused for a fault of the base and not for the
    // one they break.
    QVERIFY(shell::parseDescription(bytes(validWindow()), QStringLiteral("valid.json")).controls.size() == 3);
    try {
        // No window has this name, so there is no such file; the error must still give the full
        // resource path that was tried.
        shell::loadDescription(QStringLiteral("Form9"));
        QFAIL("a missing description was read");
    } catch (const shell::DescriptionError& error) {
        QCOMPARE(error.file, QStringLiteral(":/windows/Form9.json"));
        QVERIFY(!error.fault.isEmpty());
    }
}

// The controls are taken from different uses: those a handler reads or writes, the clock's timer,
// and those a navigation row waits on. For the last, the fault must also name the click, such as
// "Forrm2_Click", so that the row can be found.
void DescriptionsTest::lacksWhatTheProgramUses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("becomes");  // the kind it is made, or left out when empty
    QTest::addColumn<QStringList>("named");

    QTest::newRow("handler's box missing: Ur without D") << "Ur" << "D" << "" << QStringList{"D", "missing", "textbox"};
    QTest::newRow("handler's box of another kind: Ur's Resh a label")
        << "Ur" << "Resh" << "label" << QStringList{"Resh", "label", "textbox"};
    QTest::newRow("handler's button missing: Calc without cmdD") << "Calc" << "cmdD" << "" << QStringList{"cmdD", "missing"};
    QTest::newRow("clock's timer missing") << "Xfcbrb" << "Timer1" << "" << QStringList{"Timer1", "missing", "timer"};
    QTest::newRow("navigation row's button missing: Calc without Forrm2")
        << "Calc" << "Forrm2" << "" << QStringList{"Forrm2", "missing", "Forrm2_Click"};
    QTest::newRow("navigation row's button a text box: Ukfdyfz's Command6")
        << "Ukfdyfz" << "Command6" << "textbox" << QStringList{"Command6", "textbox", "Command6_Click"};
    QTest::newRow("navigation row's label missing: Games without Label2")
        << "Games" << "Label2" << "" << QStringList{"Label2", "missing", "Label2_Click"};
}

// Found when the program's windows are defined, before any window is shown,
// in every build type; the windows defined before stay as they were.
void DescriptionsTest::lacksWhatTheProgramUses()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, becomes);
    QFETCH(QStringList, named);
    System system;
    // The System has already defined the program's windows. The names are noted now, to be
    // compared after the second, failing composition on the same registry.
    const QStringList defined = system.registry().names();
    // Stands in for the loader: each window comes from its stored file as usual, and only the one
    // under test is changed, so no other description can be the cause of the fault.
    const auto broken = [&](const QString& name) {
        shell::WindowDescription description = shell::loadDescription(name);
        if (name != window)
            return description;
        auto& controls = description.controls;
        // The row must name a control that the stored file really has, since the step below erases
        // or changes the one found.
        const auto it = std::find_if(controls.begin(), controls.end(),
                                     [&](const shell::ControlDescription& c) { return c.name == control; });
        Q_ASSERT(it != controls.end());
        // Empty takes the control out. Otherwise "label" makes it a label and any other word a
        // text box, so a row that needs another kind needs a new case here.
        if (becomes.isEmpty())
            controls.erase(it);
        else
            it->kind = becomes == QLatin1String("label") ? shell::ControlKind::Label : shell::ControlKind::TextBox;
        return description;
    };
    try {
        // Composes into the registry that is already filled, with a clock fixed at noon and the
        // changed loader. The error must come out of this call itself, before any window is shown.
        app::compose(system.registry(), [] { return QTime(12, 0); }, broken);
        QFAIL("a description without what the program uses was taken");
    } catch (const shell::DescriptionError& error) {
        QCOMPARE(error.file, QStringLiteral(":/windows/%1.json").arg(window));
        // Case counts here, unlike in brokenDescription, because most of these words are names of
        // controls and events as the code spells them.
        for (const QString& word : named)
            QVERIFY2(error.fault.contains(word), qPrintable(error.fault));
    }
    // The failed composition may neither add a window nor drop one, nor change their order.
    QCOMPARE(system.registry().names(), defined);
    // Writes each control as name and kind, so that two descriptions can be compared as lists of
    // strings, order included.
    const auto controlsOf = [](const shell::WindowDescription& description) {
        QStringList all;
        for (const auto& c : description.controls)
            all << QStringLiteral("%1:%2").arg(c.name).arg(int(c.kind));
        return all;
    };
    // Equal names would not show a description replaced under its old name, so the controls the
    // registry holds are compared with a fresh reading of the file.
    QCOMPARE(controlsOf(system.registry().description(window)), controlsOf(shell::loadDescription(window)));
    // The program must still run after the refusal: it starts, and the prompt's "Ok" button,
    // Command1, leads to the main page.
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    QVERIFY(isVisible(names::mainPage));
}

// Supplies main with the application object the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(DescriptionsTest)
#include "tst_descriptions.moc"
