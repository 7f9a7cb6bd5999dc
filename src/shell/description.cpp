// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/description.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

#include <string_view>

namespace shell {

// Turns the JSON text of one window into a WindowDescription and gives up with a DescriptionError
// at the first fault, so a caller gets a fully checked description or none. loadDescription()
// reads the resource and passes its bytes to parseDescription(), which wraps the window, and then
// each control, in a Reader. The Reader checks the type and range of a value as it is asked for
// and knows the place to name in a fault. Rules that span several controls are checked around and
// after the control loop. requireControl() is a separate, later test that a finished description
// holds what its user expects.
DescriptionError::DescriptionError(const QString& fileName, const QString& faultText)
    : std::runtime_error((fileName + QStringLiteral(": ") + faultText).toStdString()),
      file(fileName), fault(faultText) {}

// Throws std::invalid_argument rather than DescriptionError, since no file or key is known here;
// Reader::color() adds them. The "H" must be a capital, while the digits may be of either case:
// "&H8000000F&" gives 0x8000000F.
ColorWord ColorWord::parse(const QString& text)
{
    // "&H", eight hexadecimal digits, "&". Read by hand: a regular
    // expression costs start-up a pattern compilation and a match per colour.
    if (text.size() != 11 || !text.startsWith(QLatin1String("&H")) || text.back() != QLatin1Char('&'))
        throw std::invalid_argument("colour word");
    quint32 value = 0;
    // The length test above guarantees that these eight characters exist; sliced() must not be
    // asked for a range outside the text.
    for (const QChar c : QStringView(text).sliced(2, 8)) {
        const char16_t u = c.unicode();
        const int digit = u >= '0' && u <= '9'   ? u - '0'
                          : u >= 'a' && u <= 'f' ? u - 'a' + 10
                          : u >= 'A' && u <= 'F' ? u - 'A' + 10
                                                 : -1;
        if (digit < 0)
            throw std::invalid_argument("colour word");
        // Eight digits of four bits fill the 32 bits exactly, so no digit is shifted out. For the
        // digits "1F" at the end, 1 becomes 1 * 16 + 15 = 31.
        value = value << 4 | quint32(digit);
    }
    return ColorWord{value};
}

namespace {

// Reads one JSON object with the fault messages naming where it went wrong.
class Reader {
public:
    // `part` is "window" or "control", `control` the control's name and
    // `font` whether the object is a font of that part: together they say
    // where a fault lies ("control Label1 font"), spelt out only for one.
    Reader(const QJsonObject& object, QString file, const char* part, QString control = {}, bool font = false)
        : object_(object), file_(std::move(file)), part_(part), control_(std::move(control)), font_(font) {}

    // Being [[noreturn]], it lets the functions below end in a call of it without returning a
    // value. A bad font size in a label gives "file: control Label1 font: "size" must be a point
    // size".
    [[noreturn]] void fail(const QString& what) const
    {
        QString where = QLatin1String(part_);
        // The string_view makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        if (part_ == std::string_view("control"))
            where += QLatin1Char(' ') + control_;
        if (font_)
            where += QStringLiteral(" font");
        throw DescriptionError(file_, where + QStringLiteral(": ") + what);
    }

    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }

    // A missing key yields an undefined value, which is no string either, so a required text that
    // is absent and one of the wrong type raise the same fault.
    QString string(const char* key) const
    {
        const auto value = object_.value(QLatin1String(key));
        if (!value.isString())
            fail(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
        return value.toString();
    }

    // The fallback stands in for an absent key only. A key that is present with a wrong value,
    // null included, is still a fault; the other readers with a fallback keep the same rule.
    QString string(const char* key, const QString& fallback) const
    {
        return has(key) ? string(key) : fallback;
    }

    // A whole number from 0 to a million; `what` says what it must be.
    int whole(const char* key, const char* what = "a whole number") const
    {
        // JSON numbers arrive as doubles, so 15 and 15.0 both pass while 15.5 does not. Text such
        // as "15" is refused by isDouble(), not converted.
        const auto value = object_.value(QLatin1String(key));
        const double number = value.toDouble(-1);
        if (!value.isDouble() || number != int(number) || number < 0 || number > 1'000'000)
            fail(QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), QLatin1String(what)));
        return int(number);
    }

    int twips(const char* key) const { return whole(key, "a whole number of twips"); }

    // A literal 0 as the second argument selects this overload, because int matches it exactly,
    // and not the one that takes a message pointer.
    int whole(const char* key, int fallback) const { return has(key) ? whole(key) : fallback; }

    bool boolean(const char* key, bool fallback) const
    {
        if (!has(key))
            return fallback;
        const auto value = object_.value(QLatin1String(key));
        if (!value.isBool())
            fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        return value.toBool();
    }

    ColorWord color(const char* key, ColorWord fallback) const
    {
        if (!has(key))
            return fallback;
        try {
            // A value that is not a text makes string() throw DescriptionError. That is a
            // runtime_error, so the handler below, which catches only invalid_argument, lets it
            // through with its own message.
            return ColorWord::parse(string(key));
        } catch (const std::invalid_argument&) {
            fail(QStringLiteral("\"%1\" is not a colour word &HXXXXXXXX&").arg(QLatin1String(key)));
        }
    }

    // The fallback is taken whole or not at all. A control's font that gives only face and size is
    // neither bold nor italic, even where the window's font is both.
    FontDescription font(const char* key, const FontDescription& fallback) const
    {
        if (!has(key))
            return fallback;
        const auto value = object_.value(QLatin1String(key));
        if (!value.isObject())
            fail(QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key)));
        Reader font(value.toObject(), file_, part_, control_, true);
        FontDescription result;
        result.face = font.string("face");
        // Read without whole(), since a point size may have a fraction, such as 8.25. It must be
        // above 0 and at most 200.
        const auto size = value.toObject().value(QLatin1String("size"));
        if (!size.isDouble() || size.toDouble() <= 0 || size.toDouble() > 200)
            font.fail(QStringLiteral("\"size\" must be a point size"));
        result.pointSize = size.toDouble();
        result.bold = font.boolean("bold", false);
        result.italic = font.boolean("italic", false);
        result.underline = font.boolean("underline", false);
        result.strikethrough = font.boolean("strikethrough", false);
        // The layouts' character set (204 Cyrillic, 0 Western) is checked
        // and not kept: Qt's fonts cover every script the texts use.
        font.whole("charset", 0);
        return result;
    }

    QJsonArray array(const char* key) const
    {
        const auto value = object_.value(QLatin1String(key));
        if (!value.isArray())
            fail(QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
        return value.toArray();
    }

private:
    QJsonObject object_;
    QString file_;
    // Kept as a bare pointer, so it must outlive the Reader; the callers pass string literals.
    const char* part_;
    QString control_;
    bool font_;
};

ControlKind kindFrom(const Reader& reader, const QString& word)
{
    if (word == QLatin1String("button")) return ControlKind::Button;
    if (word == QLatin1String("textbox")) return ControlKind::TextBox;
    if (word == QLatin1String("label")) return ControlKind::Label;
    if (word == QLatin1String("timer")) return ControlKind::Timer;
    if (word == QLatin1String("image")) return ControlKind::Image;
    reader.fail(QStringLiteral("unknown kind \"%1\"").arg(word));
}

// The kind decides which further keys are read. A key that does not belong to the kind, such as a
// tabIndex on a label, is ignored without a fault and the field keeps its default.
ControlDescription controlFrom(const Reader& in, const FontDescription& windowFont)
{
    ControlDescription control;
    control.name = in.string("name");
    control.kind = kindFrom(in, in.string("kind"));
    control.font = in.font("font", windowFont);
    control.accessibleName = in.string("accessibleName", QString());
    control.accessibleDescription = in.string("accessibleDescription", QString());
    // A timer has no place in the window, so its geometry is not asked for; for the other kinds
    // all four values are required.
    if (control.kind != ControlKind::Timer) {
        control.left = in.twips("left");
        control.top = in.twips("top");
        control.width = in.twips("width");
        control.height = in.twips("height");
    }
    switch (control.kind) {
    case ControlKind::Button:
        control.text = in.string("caption");
        control.tabIndex = in.whole("tabIndex");
        break;
    case ControlKind::TextBox:
        control.text = in.string("text", QString());
        control.tabIndex = in.whole("tabIndex");
        control.backColor = in.color("backColor", ColorWord{0x80000005});
        control.enabled = in.boolean("enabled", true);
        break;
    // The braces are needed: without them the jump to the later cases would pass over the
    // initialisation of the two strings, which C++ forbids.
    case ControlKind::Label: {
        control.text = in.string("caption", QString());
        control.backColor = in.color("backColor", ColorWord{0x8000000F});
        const QString alignment = in.string("alignment", QStringLiteral("left"));
        if (alignment != QLatin1String("left") && alignment != QLatin1String("center"))
            in.fail(QStringLiteral("alignment must be \"left\" or \"center\""));
        control.centred = alignment == QLatin1String("center");
        const QString border = in.string("border", QStringLiteral("none"));
        if (border != QLatin1String("none") && border != QLatin1String("single"))
            in.fail(QStringLiteral("border must be \"none\" or \"single\""));
        control.singleBorder = border == QLatin1String("single");
        break;
    }
    case ControlKind::Timer:
        control.interval = in.whole("interval");
        // Unlike a text box, a timer that does not say so is not enabled.
        control.enabled = in.boolean("enabled", false);
        break;
    case ControlKind::Image:
        control.picture = in.string("picture");
        break;
    }
    return control;
}

// Once sorted, a complete order has each index equal to its position. 2, 0, 1 passes; 0, 2 fails
// at position 1, and 0, 1, 1 at position 2. Controls with a negative index take no part, and a
// window without tab positions passes.
void checkTabOrder(const Reader& in, const std::vector<ControlDescription>& controls)
{
    QList<int> indices;
    for (const auto& control : controls)
        if (control.tabIndex >= 0)
            indices.append(control.tabIndex);
    std::sort(indices.begin(), indices.end());
    for (int i = 0; i < indices.size(); ++i)
        if (indices[i] != i)
            in.fail(QStringLiteral("tab positions must run 0, 1, 2 ... without gaps or repeats"));
}

}  // namespace

// `file` serves the fault messages only; nothing is opened here.
WindowDescription parseDescription(const QByteArray& json, const QString& file)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw DescriptionError(file, QStringLiteral("not valid JSON at offset %1: %2")
                                         .arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        throw DescriptionError(file, QStringLiteral("the description must be a JSON object"));

    const Reader in(document.object(), file, "window");
    WindowDescription window;
    window.name = in.string("name");
    window.caption = in.string("caption");
    window.left = in.twips("left");
    window.top = in.twips("top");
    window.width = in.twips("width");
    window.height = in.twips("height");
    window.backColor = in.color("backColor", ColorWord{0x8000000F});
    window.icon = in.string("icon", QString());
    window.minMaxButtons = in.boolean("minMaxButtons", false);
    const QString position = in.string("startUpPosition", QStringLiteral("manual"));
    if (position != QLatin1String("manual") && position != QLatin1String("default"))
        in.fail(QStringLiteral("startUpPosition must be \"manual\" or \"default\""));
    window.manualPosition = position == QLatin1String("manual");
    // Must be read before the controls, which take it as the fallback for their own font.
    window.font = in.font("font", FontDescription{});
    window.accessibleDescription = in.string("accessibleDescription", QString());
    const QString role = in.string("accessibleRole", QStringLiteral("frame"));
    if (role != QLatin1String("frame") && role != QLatin1String("dialog"))
        in.fail(QStringLiteral("accessibleRole must be \"frame\" or \"dialog\""));
    window.readAsDialog = role == QLatin1String("dialog");
    // Optional, but a list when present. The entries are checked to be texts only, not to be names
    // of existing windows.
    if (in.has("keyboardPassesTo"))
        for (const auto& value : in.array("keyboardPassesTo")) {
            if (!value.isString())
                in.fail(QStringLiteral("\"keyboardPassesTo\" must be a list of window names"));
            window.keyboardPassesTo.append(value.toString());
        }
    window.escapeClicks = in.string("escapeClicks", QString());

    QSet<QString> names;
    for (const auto& value : in.array("controls")) {
        if (!value.isObject())
            in.fail(QStringLiteral("every control must be an object"));
        const QJsonObject object = value.toObject();
        // The name is taken unchecked here so that faults can quote it. If it is missing or no
        // text, the quoted name is empty and controlFrom() then raises the fault.
        const Reader control(object, file, "control", object.value(QLatin1String("name")).toString());
        window.controls.push_back(controlFrom(control, window.font));
        // Names must be unique because findControl() returns the first match, which would leave a
        // second control of that name out of reach.
        if (names.contains(window.controls.back().name))
            control.fail(QStringLiteral("the name is used twice"));
        names.insert(window.controls.back().name);
    }
    checkTabOrder(in, window.controls);
    // Checked only now because it needs the complete list of controls. An empty value means that
    // no control is named, and a text box, timer or image is refused.
    if (!window.escapeClicks.isEmpty()) {
        const auto named = std::find_if(window.controls.begin(), window.controls.end(),
                                        [&](const ControlDescription& c) { return c.name == window.escapeClicks; });
        if (named == window.controls.end()
            || (named->kind != ControlKind::Label && named->kind != ControlKind::Button))
            in.fail(QStringLiteral("\"escapeClicks\" must name a label or a button of the window"));
    }
    return window;
}

// The name goes into the resource path as it stands: "Main" gives ":/windows/Main.json".
QString descriptionFile(const QString& windowName)
{
    return QStringLiteral(":/windows/%1.json").arg(windowName);
}

// The pointer leads into window.controls, so it holds only while the description lives and that
// list is not changed. Null when no control has the name.
const ControlDescription* findControl(const WindowDescription& window, QLatin1String name)
{
    for (const ControlDescription& control : window.controls)
        if (control.name == name)
            return &control;
    return nullptr;
}

namespace {
// The same words that kindFrom() accepts, so that faults speak the language of the JSON; a new
// kind needs an entry in both.
const char* kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button: return "button";
    case ControlKind::TextBox: return "textbox";
    case ControlKind::Label: return "label";
    case ControlKind::Timer: return "timer";
    case ControlKind::Image: return "image";
    }
    return "?";
}
}  // namespace

// Tells a missing control from one of another kind. A label that `user` needs as a text box gives
// "control Label1: a label; ... uses it as a textbox".
void requireControl(const WindowDescription& description, ControlUse use, const QString& user)
{
    const QLatin1String name(use.name);
    const ControlDescription* found = findControl(description, name);
    // A lambda, so that the path is put together only when there is a fault to report.
    const auto file = [&] { return descriptionFile(description.name); };
    if (!found)
        throw DescriptionError(file(), QStringLiteral("control %1: missing; %2 uses it as a %3")
                                         .arg(name, user, QLatin1String(kindName(use.kind))));
    if (found->kind != use.kind)
        throw DescriptionError(file(), QStringLiteral("control %1: a %2; %3 uses it as a %4")
                                         .arg(name, QLatin1String(kindName(found->kind)), user,
                                              QLatin1String(kindName(use.kind))));
}

WindowDescription loadDescription(const QString& windowName)
{
    const QString file = descriptionFile(windowName);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DescriptionError(file, QStringLiteral("cannot be opened: ") + in.errorString());
    WindowDescription window = parseDescription(in.readAll(), file);
    // The name inside must equal the one asked for, because requireControl() later works out the
    // file from description.name and would otherwise blame the wrong one.
    if (window.name != windowName)
        throw DescriptionError(file, QStringLiteral("describes \"%1\", not \"%2\"").arg(window.name, windowName));
    return window;
}

}  // namespace shell
