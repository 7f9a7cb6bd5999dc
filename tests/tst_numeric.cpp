// SPDX-License-Identifier: GPL-3.0-or-later
// Number text conversion and checked arithmetic of the numeric layer.
#include "numeric/number_text.h"
#include "numeric/arithmetic.h"

#include <QFile>
#include <QtTest>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using numeric::FaultKind;
using numeric::NumberLocale;
using numeric::NumericFault;

namespace {

// The first member is the decimal separator and the second the group separator. Order matters:
// under this locale "1,5" has a group comma and must read as 15, while under the German one "2,5"
// must read as 2.5.
const NumberLocale english{".", ","};
// The group separator is the UTF-8 no-break space, two bytes long, so separators are strings
// rather than single characters.
const NumberLocale russian{",", "\xC2\xA0"};
const NumberLocale german{",", "."};

// Test rows carry a locale as a short name, and this turns it into one of the constants above; the
// returned reference stays valid because those live as long as the program. Names other than "ru"
// and "de" give English, so a new locale needs its own branch here or its rows would run as
// English.
const NumberLocale& localeNamed(const QByteArray& name)
{
    if (name == "ru")
        return russian;
    if (name == "de")
        return german;
    return english;
}

// Stands in the "fault" column of the tables, where the other values are FaultKind enumerators
// cast to int. It must therefore differ from each enumerator's value.
constexpr int noFault = -1;

// Comparing bits instead of values makes a difference in the last place count, and tells -0.0 from
// 0.0, which the == operator calls equal.
quint64 bitsOf(double value) { return std::bit_cast<quint64>(value); }

// Failure text for a double: sixteen zero-padded hex digits, then 17 significant decimal digits,
// enough to tell two neighbouring doubles apart. 1.0 gives "0x3ff0000000000000 (1)".
QString bitsText(double value)
{
    return QStringLiteral("0x%1 (%2)").arg(bitsOf(value), 16, 16, QLatin1Char('0')).arg(value, 0, 'g', 17);
}

// The outcome of one call: a value or the kind of its fault.
struct Outcome {
    // Empty means the call raised a fault. The other two members mean something only then: after a
    // success they hold their fillers, NotANumber and Reading, so test this one first.
    std::optional<double> value;
    FaultKind fault = FaultKind::NotANumber;
    numeric::Step step = numeric::Step::Reading;  // the step the fault names
};

// Runs the call and turns a thrown NumericFault into data, so that a table row can expect a fault
// as easily as a value. Other exceptions are not caught and leave the test function. The
// callable's result must convert to a double; callers whose function returns text add ", 0.0" for
// that.
template <typename Call>
Outcome outcomeOf(Call&& call)
{
    try {
        return {call(), FaultKind::NotANumber};
    } catch (const NumericFault& fault) {
        return {std::nullopt, fault.kind(), fault.step()};
    }
}

// Words an outcome for a failure message. A fault appears as the number of its enumerator, the
// same number the "fault" column holds.
QString describe(const Outcome& outcome)
{
    if (outcome.value)
        return bitsText(*outcome.value);
    return QStringLiteral("fault %1").arg(static_cast<int>(outcome.fault));
}

// With a fault expected, the kind must agree and the expected value is ignored, which is why such
// rows carry a filler 0.0. Otherwise there must be a value with exactly the expected bits, so a
// row expecting -0.0 fails on 0.0.
bool matches(const Outcome& outcome, int expectedFault, double expected)
{
    if (expectedFault != noFault)
        return !outcome.value && static_cast<int>(outcome.fault) == expectedFault;
    return outcome.value && bitsOf(*outcome.value) == bitsOf(expected);
}

// Works on its own copy, taken by value, so the vector's text stays as loaded and can be rewritten
// again for the next locale.
std::string replaced(std::string text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
    return text;
}

// One line of a vector file: the text and the bits it must read as, or no
// bits where it must overflow.
struct Vector {
    std::string text;
    // Empty stands for the word OVERFLOW in the file: reading the text must then raise
    // FaultKind::Overflow, and another kind of fault counts as a mismatch.
    std::optional<quint64> bits;
};

// Reads a tab-separated file: the number's text, then either OVERFLOW or the expected bits in hex.
// A file that cannot be opened gives an empty list and an unreadable line is skipped, both
// silently, so callers must compare the size of the result with the count they expect.
std::vector<Vector> loadVectors(const QString& fileName)
{
    std::vector<Vector> vectors;
    // SCHOOLMATH_TESTDATA must be a string literal defined by the build, since it is joined with
    // the "/" at compile time.
    QFile file(QStringLiteral(SCHOOLMATH_TESTDATA "/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return vectors;
    file.readLine();  // column titles
    while (!file.atEnd()) {
        // Trimming removes the line end, which would otherwise stay attached to the last column
        // and spoil both the comparison with OVERFLOW and the hex conversion.
        const QList<QByteArray> columns = file.readLine().trimmed().split('\t');
        // A blank line splits into a single empty column and is passed over here.
        if (columns.size() < 2)
            continue;
        Vector vector{columns[0].toStdString(), std::nullopt};
        if (columns[1] != "OVERFLOW") {
            bool ok = false;
            // The first two characters of the column are a prefix and are dropped; the rest is
            // read as base 16.
            vector.bits = columns[1].mid(2).toULongLong(&ok, 16);
            if (!ok)
                continue;
        }
        vectors.push_back(std::move(vector));
    }
    return vectors;
}

// Checks every vector in the given locale; the decimal point of the file is
// written as the locale's separator. Returns the first few mismatches.
QStringList mismatches(const std::vector<Vector>& vectors, const NumberLocale& locale)
{
    // An empty list means that the vectors passed. An empty input also gives an empty list, so the
    // caller has to check the number of vectors first.
    QStringList found;
    for (const Vector& vector : vectors) {
        // The files write a decimal point. For Russian and German it becomes a comma: "1.5" is
        // tried as "1,5", because Russian has no use for a point and German takes it as a group
        // separator.
        const std::string text = locale.decimalSeparator == "," ? replaced(vector.text, '.', ',') : vector.text;
        const Outcome outcome = outcomeOf([&] { return numeric::TextToNumber(text, locale); });
        const bool ok = vector.bits ? outcome.value && bitsOf(*outcome.value) == *vector.bits
                                    : !outcome.value && outcome.fault == FaultKind::Overflow;
        // The loop goes on through the remaining vectors, but ten mismatches, each cut to 60
        // characters of text, keep the message readable when a whole file fails.
        if (!ok && found.size() < 10)
            found << QStringLiteral("%1 -> %2").arg(QString::fromStdString(text.substr(0, 60)), describe(outcome));
    }
    return found;
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot named like another plus "_data"
// fills a table first, and its partner then runs once per row, fetching columns by name, so the
// names and types in both must agree. Slots without a table loop over locales or values
// themselves. Reading and arithmetic are judged through Outcome and matches, bit for bit; writing
// is compared as text.
class TestNumeric : public QObject {
    Q_OBJECT

private slots:
    void readText_data();
    void readText();
    void readVectors_data();
    void readVectors();
    void readAmbiguousVectors();
    void readLongText_data();
    void readLongText();

    void writeText_data();
    void writeText();
    void writeRefusesNonFinite();
    void readBackIsShownValue();
    void roundTripRandomDoubles();

    void arithmetic_data();
    void arithmetic();
};

// Each row gives a locale, the raw bytes of the text, the expected fault or noFault, and the
// expected value. The column names are those verifyRead fetches, so they must stay the same here
// and in readLongText_data.
void TestNumeric::readText_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("fault");
    QTest::addColumn<double>("expected");

    const int none = noFault;
    const int nan = static_cast<int>(FaultKind::NotANumber);
    const int overflow = static_cast<int>(FaultKind::Overflow);

    // Accepted forms.
    QTest::addRow("blanks around") << QByteArray("en") << QByteArray("  12 ") << none << 12.0;
    QTest::addRow("leading zero") << QByteArray("en") << QByteArray("05") << none << 5.0;
    QTest::addRow("double zero") << QByteArray("en") << QByteArray("00") << none << 0.0;
    QTest::addRow("minus") << QByteArray("en") << QByteArray("-3") << none << -3.0;
    QTest::addRow("plus") << QByteArray("en") << QByteArray("+3") << none << 3.0;
    // The sign of zero must survive reading; the comparison by bits would reject a plain 0.0.
    QTest::addRow("negative zero") << QByteArray("en") << QByteArray("-0") << none << -0.0;
    QTest::addRow("exponent E") << QByteArray("en") << QByteArray("1E3") << none << 1000.0;
    QTest::addRow("exponent e") << QByteArray("en") << QByteArray("1e3") << none << 1000.0;
    QTest::addRow("exponent plus") << QByteArray("en") << QByteArray("1E+3") << none << 1000.0;
    QTest::addRow("exponent minus") << QByteArray("en") << QByteArray("-2.5e-3") << none << -0.0025;
    QTest::addRow("exponent leading zeros") << QByteArray("en") << QByteArray("1E+05") << none << 1e5;
    QTest::addRow("fraction only") << QByteArray("en") << QByteArray(".5") << none << 0.5;
    QTest::addRow("bare trailing point") << QByteArray("en") << QByteArray("5.") << none << 5.0;
    QTest::addRow("point before exponent") << QByteArray("en") << QByteArray("1.e2") << none << 100.0;
    QTest::addRow("largest double") << QByteArray("en") << QByteArray("1.7976931348623157e308") << none << DBL_MAX;
    // Too small a number is no fault: it reads as zero, whereas too large a number is an overflow.
    QTest::addRow("underflow to zero") << QByteArray("en") << QByteArray("1e-400") << none << 0.0;
    // This is the text the writer gives for the smallest subnormal, so 15 digits must be enough to
    // read back that same double.
    QTest::addRow("subnormal") << QByteArray("en") << QByteArray("4.94065645841247E-324") << none
                               << std::numeric_limits<double>::denorm_min();
    QTest::addRow("en groups") << QByteArray("en") << QByteArray("1,234,567.25") << none << 1234567.25;
    // Groups need not have three digits nor start with a nonzero one. The separators are dropped
    // and the digits joined: "0,001" becomes 0001, that is 1, and "1,5" becomes 15.
    QTest::addRow("en group after zero") << QByteArray("en") << QByteArray("0,001") << none << 1.0;
    QTest::addRow("en comma between digits groups") << QByteArray("en") << QByteArray("1,5") << none << 15.0;
    QTest::addRow("ru comma") << QByteArray("ru") << QByteArray("2,5") << none << 2.5;
    // The literal is split after the no-break space because a hex escape takes in as many hex
    // digits as follow; joined, the zeros of "000" would become part of the escape.
    QTest::addRow("ru no-break space group") << QByteArray("ru") << QByteArray("1\xC2\xA0" "000,5") << none << 1000.5;
    QTest::addRow("ru plain space group") << QByteArray("ru") << QByteArray("1 000 000") << none << 1e6;
    // A plain space and a no-break space may both separate groups in one Russian number, and
    // blanks around it are ignored: -1000000.25 times 10 is -10000002.5.
    QTest::addRow("ru mixed spaces") << QByteArray("ru") << QByteArray(" -1 000\xC2\xA0" "000,25e1 ") << none
                                     << -10000002.5;
    QTest::addRow("ru fraction only") << QByteArray("ru") << QByteArray(",5") << none << 0.5;
    QTest::addRow("de comma") << QByteArray("de") << QByteArray("2,5") << none << 2.5;
    QTest::addRow("de point groups") << QByteArray("de") << QByteArray("1.000.000,5") << none << 1000000.5;
    QTest::addRow("de exponent") << QByteArray("de") << QByteArray("1,5E3") << none << 1500.0;

    // Not one number.
    QTest::addRow("empty") << QByteArray("en") << QByteArray("") << nan << 0.0;
    QTest::addRow("one blank") << QByteArray("en") << QByteArray(" ") << nan << 0.0;
    QTest::addRow("blanks") << QByteArray("ru") << QByteArray("   ") << nan << 0.0;
    QTest::addRow("letters") << QByteArray("en") << QByteArray("abc") << nan << 0.0;
    QTest::addRow("trailing letters") << QByteArray("en") << QByteArray("12abc") << nan << 0.0;
    QTest::addRow("letter suffix") << QByteArray("en") << QByteArray("1f") << nan << 0.0;
    QTest::addRow("inf") << QByteArray("en") << QByteArray("inf") << nan << 0.0;
    QTest::addRow("minus inf") << QByteArray("en") << QByteArray("-inf") << nan << 0.0;
    QTest::addRow("infinity") << QByteArray("en") << QByteArray("Infinity") << nan << 0.0;
    QTest::addRow("nan") << QByteArray("en") << QByteArray("nan") << nan << 0.0;
    QTest::addRow("NaN") << QByteArray("de") << QByteArray("NaN") << nan << 0.0;
    QTest::addRow("hex") << QByteArray("en") << QByteArray("0x10") << nan << 0.0;
    QTest::addRow("hex float") << QByteArray("en") << QByteArray("0x1p3") << nan << 0.0;
    QTest::addRow("non-ASCII digits") << QByteArray("en") << QByteArray("\xD9\xA1\xD9\xA2") << nan << 0.0;
    QTest::addRow("lone minus") << QByteArray("en") << QByteArray("-") << nan << 0.0;
    QTest::addRow("lone plus") << QByteArray("en") << QByteArray(" + ") << nan << 0.0;
    QTest::addRow("lone point") << QByteArray("en") << QByteArray(".") << nan << 0.0;
    QTest::addRow("lone comma") << QByteArray("ru") << QByteArray(",") << nan << 0.0;
    QTest::addRow("sign and point") << QByteArray("en") << QByteArray("-.") << nan << 0.0;
    QTest::addRow("lone group") << QByteArray("ru") << QByteArray("\xC2\xA0") << nan << 0.0;
    QTest::addRow("doubled minus") << QByteArray("en") << QByteArray("--1") << nan << 0.0;
    QTest::addRow("plus minus") << QByteArray("en") << QByteArray("+-1") << nan << 0.0;
    QTest::addRow("sign after number") << QByteArray("en") << QByteArray("1-") << nan << 0.0;
    QTest::addRow("exponent without digits") << QByteArray("en") << QByteArray("1e") << nan << 0.0;
    QTest::addRow("exponent sign only") << QByteArray("en") << QByteArray("1e+") << nan << 0.0;
    QTest::addRow("exponent minus only") << QByteArray("en") << QByteArray("1E-") << nan << 0.0;
    QTest::addRow("exponent without mantissa") << QByteArray("en") << QByteArray("e5") << nan << 0.0;
    QTest::addRow("point and exponent only") << QByteArray("en") << QByteArray(".e5") << nan << 0.0;
    QTest::addRow("doubled exponent sign") << QByteArray("en") << QByteArray("1e--5") << nan << 0.0;
    QTest::addRow("two exponents") << QByteArray("en") << QByteArray("1e5e5") << nan << 0.0;
    QTest::addRow("fraction in exponent") << QByteArray("en") << QByteArray("1e2.5") << nan << 0.0;
    // The same shape passes in Russian, where a blank between digits separates groups; English has
    // no such use for it.
    QTest::addRow("en blank inside") << QByteArray("en") << QByteArray("1 2") << nan << 0.0;
    QTest::addRow("blank after sign") << QByteArray("en") << QByteArray("- 1") << nan << 0.0;
    QTest::addRow("blank before exponent") << QByteArray("en") << QByteArray("1 e5") << nan << 0.0;
    QTest::addRow("blank in exponent") << QByteArray("ru") << QByteArray("1e 5") << nan << 0.0;
    QTest::addRow("blank before separator") << QByteArray("ru") << QByteArray("1 ,5") << nan << 0.0;
    // Of the white space around a number only plain blanks are accepted, so a tab, a line break or
    // a no-break space there makes the text no number.
    QTest::addRow("tab before") << QByteArray("en") << QByteArray("\t12") << nan << 0.0;
    QTest::addRow("line break after") << QByteArray("en") << QByteArray("12\n") << nan << 0.0;
    QTest::addRow("no-break space before") << QByteArray("ru") << QByteArray("\xC2\xA0" "12") << nan << 0.0;
    QTest::addRow("no-break space in en") << QByteArray("en") << QByteArray("1\xC2\xA0" "000") << nan << 0.0;
    QTest::addRow("en leading group") << QByteArray("en") << QByteArray(",100") << nan << 0.0;
    QTest::addRow("en trailing group") << QByteArray("en") << QByteArray("100,") << nan << 0.0;
    QTest::addRow("en doubled group") << QByteArray("en") << QByteArray("1,,000") << nan << 0.0;
    QTest::addRow("en group before point") << QByteArray("en") << QByteArray("1,.5") << nan << 0.0;
    QTest::addRow("en group after sign") << QByteArray("en") << QByteArray("-,1") << nan << 0.0;
    // A group separator may stand only in the integer part. The text would be 1000.5 in German,
    // but in English the point has already begun the fraction.
    QTest::addRow("en group in fraction") << QByteArray("en") << QByteArray("1.000,5") << nan << 0.0;
    QTest::addRow("en group in exponent") << QByteArray("en") << QByteArray("1e1,0") << nan << 0.0;
    QTest::addRow("ru space in fraction") << QByteArray("ru") << QByteArray("1,000 5") << nan << 0.0;
    // Exactly one separator may stand between two groups, whether it is a plain or a no-break
    // space.
    QTest::addRow("ru two blanks between groups") << QByteArray("ru") << QByteArray("1  000") << nan << 0.0;
    QTest::addRow("ru blank next to group") << QByteArray("ru") << QByteArray("1 \xC2\xA0" "000") << nan << 0.0;
    // In German the point is a group separator and needs a digit before it, so this is not the 0.5
    // that English reads.
    QTest::addRow("de leading group") << QByteArray("de") << QByteArray(".5") << nan << 0.0;
    QTest::addRow("en second point") << QByteArray("en") << QByteArray("1.5.3") << nan << 0.0;
    QTest::addRow("en doubled point") << QByteArray("en") << QByteArray("1..5") << nan << 0.0;
    QTest::addRow("de second comma") << QByteArray("de") << QByteArray("1,5,3") << nan << 0.0;
    QTest::addRow("ru foreign point") << QByteArray("ru") << QByteArray("1.5") << nan << 0.0;
    QTest::addRow("ru foreign comma group") << QByteArray("ru") << QByteArray("1,000,000") << nan << 0.0;
    QTest::addRow("de foreign space group") << QByteArray("de") << QByteArray("1 000") << nan << 0.0;

    // Too large.
    QTest::addRow("1E400") << QByteArray("en") << QByteArray("1E400") << overflow << 0.0;
    QTest::addRow("-1E400") << QByteArray("ru") << QByteArray("-1E400") << overflow << 0.0;
    // The largest double, about 1.7976931348623157E+308, rounds to this text at 15 digits, yet the
    // text lies so far above it that it reads as infinity. This is why the writer shows the
    // largest double with a final 1 instead of 2.
    QTest::addRow("rounds to infinity") << QByteArray("en") << QByteArray("1.79769313486232E+308") << overflow << 0.0;
    // The exponent does not fit a 64-bit integer. It must still count as very large and give an
    // overflow, neither wrapping round nor turning the text into no number.
    QTest::addRow("huge exponent") << QByteArray("en") << QByteArray("1e99999999999999999999999") << overflow
                                   << 0.0;
    QTest::addRow("tiny exponent") << QByteArray("en") << QByteArray("-1e-99999999999999999999999") << none
                                   << -0.0;
    // A zero mantissa wins over the exponent: the value is zero however large the power of ten.
    QTest::addRow("zero huge exponent") << QByteArray("en") << QByteArray("0e99999999999999999999999") << none
                                        << 0.0;
    // Neither part decides alone: 0.001e312 is 1e309, above the largest double, although the
    // mantissa is small.
    QTest::addRow("small mantissa large exponent") << QByteArray("en") << QByteArray("0.001e312") << overflow
                                                   << 0.0;
    // The point separates groups here, so the mantissa is 100000 and the value 1e-325. That is
    // less than half the smallest subnormal, about 4.9e-324, and rounds to zero.
    QTest::addRow("large mantissa small exponent") << QByteArray("de") << QByteArray("100.000e-330") << none
                                                   << 0.0;
}

// Shared by the tables of short and of megabyte-long texts.
static void verifyRead()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, text);
    QFETCH(int, fault);
    QFETCH(double, expected);

    // The view carries the length along, so a megabyte of text is passed without a copy.
    const Outcome outcome =
        outcomeOf([&] { return numeric::TextToNumber(std::string_view(text.data(), text.size()), localeNamed(locale)); });
    // A failed check returns from verifyRead alone, not from the slot that called it. The slots
    // therefore do nothing after the call; a step added there would run even after a failure.
    QVERIFY2(matches(outcome, fault, expected), qPrintable(describe(outcome)));
}

void TestNumeric::readText()
{
    verifyRead();
}

// The rows are only the locales. The vectors are looped over inside the test, which keeps the run
// at three rows instead of one for each vector and locale.
void TestNumeric::readVectors_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addRow("en") << QByteArray("en");
    QTest::addRow("ru") << QByteArray("ru");
    QTest::addRow("de") << QByteArray("de");
}

// Correct rounding of every vector: the bits of the nearest double.
void TestNumeric::readVectors()
{
    QFETCH(QByteArray, locale);
    // Static, so the file is read for the first row and reused by the other two.
    static const std::vector<Vector> vectors = loadVectors(QStringLiteral("parse_vectors.tsv"));
    // Guards against a pass on too little data: a missing file or a skipped line would shorten the
    // list without a mismatch. Change the number together with the file.
    QCOMPARE(vectors.size(), std::size_t(44899));
    const QStringList found = mismatches(vectors, localeNamed(locale));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// Values a hair above the largest double that round to it by nearest
// rounding read as the largest double; negative zero keeps its sign.
void TestNumeric::readAmbiguousVectors()
{
    const std::vector<Vector> vectors = loadVectors(QStringLiteral("parse_vectors_ambiguous.tsv"));
    QCOMPARE(vectors.size(), std::size_t(9));
    // Pointers, because a braced list cannot hold references and would otherwise copy the locales.
    for (const NumberLocale* locale : {&english, &russian, &german}) {
        const QStringList found = mismatches(vectors, *locale);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
}

void TestNumeric::readLongText_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("fault");
    QTest::addColumn<double>("expected");

    // The exact count is 1048576, not a million. The exponents written as 1048577 in the rows
    // below are this number plus one and must change with it.
    const int million = 1 << 20;
    const QByteArray zeros(million, '0');
    // From 2^53 on, neighbouring doubles are 2 apart, so 2^53 + 1 has no double of its own.
    const double twoTo53 = 9007199254740992.0;

    // 2^53 + 1 lies halfway between two doubles; only a digit a megabyte
    // further on breaks the tie upwards.
    QTest::addRow("tie broken by last digit") << QByteArray("en") << "9007199254740993." + zeros + "1" << noFault
                                              << twoTo53 + 2;
    // An exact tie goes to the neighbour whose last mantissa bit is 0, which is 2^53 and not 2^53
    // + 2.
    QTest::addRow("tie kept without it") << QByteArray("en") << "9007199254740993." + zeros << noFault << twoTo53;
    // The same tie with blanks between the groups and an exponent at the end, so that neither
    // makes the reader lose the far digit.
    QTest::addRow("grouped tie broken") << QByteArray("ru") << "9 007 199 254 740 993," + zeros + "1e0" << noFault
                                        << twoTo53 + 2;
    // So many threes come far closer to one third than doubles can tell, so the result must be the
    // double nearest to 1/3.
    QTest::addRow("million threes") << QByteArray("de") << "0," + QByteArray(million, '3') << noFault << 1.0 / 3.0;
    QTest::addRow("million-digit integer") << QByteArray("en") << "1" + zeros << static_cast<int>(FaultKind::Overflow)
                                           << 0.0;
    // 25 followed by 1048576 zeros, times 10 to the power -1048577, is 2.5. The integer part alone
    // would overflow, so the exponent has to be taken into account before the range is judged.
    QTest::addRow("million-digit integer scaled down")
        << QByteArray("en") << "25" + zeros + "e-1048577" << noFault << 2.5;
    QTest::addRow("million fraction zeros") << QByteArray("en") << "0." + zeros + "1" << noFault << 0.0;
    // The digit 1 stands at decimal place 1048577, and the exponent moves it back to the units,
    // giving 1. Without the exponent, as in the row above, the value underflows to zero.
    QTest::addRow("million fraction zeros scaled up")
        << QByteArray("en") << "0." + zeros + "1e1048577" << noFault << 1.0;
    // A wrong character after a megabyte of valid digits must still make the whole text no number.
    QTest::addRow("letter at the end") << QByteArray("en") << "1." + zeros + "x" << static_cast<int>(FaultKind::NotANumber)
                                       << 0.0;
}

void TestNumeric::readLongText()
{
    verifyRead();
}

// The rows fix the written form: at most 15 significant digits, no trailing zeros, no group
// separators, and an exponent of at least two digits with its sign. Plain notation runs from
// 0.0001 up to 15 integer digits; outside that range the exponent form is used.
void TestNumeric::writeText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");  // with a full stop; other locales put their separator

    QTest::addRow("3.5") << 3.5 << "3.5";
    QTest::addRow("10/3") << 10.0 / 3.0 << "3.33333333333333";
    // The sum as a double is 3.3000000000000003; rounding to 15 digits hides the error of binary
    // fractions.
    QTest::addRow("1.1+2.2") << numeric::add(1.1, 2.2) << "3.3";
    QTest::addRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    // The 15 digits are 1.41421356237310, and the trailing zero is dropped, leaving 14.
    QTest::addRow("sqrt 2") << numeric::squareRoot(2.0) << "1.4142135623731";
    QTest::addRow("3.0") << 3.0 << "3";
    QTest::addRow("-4") << -4.0 << "-4";
    QTest::addRow("one million") << 1e6 << "1000000";
    QTest::addRow("0") << 0.0 << "0";
    // The sign of a zero is not shown, so -0.0 reads back as 0.0; roundTripRandomDoubles has to
    // allow for this.
    QTest::addRow("negative zero") << -0.0 << "0";
    QTest::addRow("7") << 7.0 << "7";
    QTest::addRow("59") << 59.0 << "59";
    QTest::addRow("15 digits") << 999999999999999.0 << "999999999999999";
    QTest::addRow("15 digits negative") << -123456789012345.0 << "-123456789012345";
    // The form is chosen after rounding: at 15 digits the value becomes 1000000000000000, which
    // has 16 digits and so needs the exponent form.
    QTest::addRow("rounds up to 16 digits") << 999999999999999.6 << "1E+15";
    QTest::addRow("1E+15") << 1e15 << "1E+15";
    QTest::addRow("16 digits") << 1234567890123456.0 << "1.23456789012346E+15";
    QTest::addRow("1E+100") << 1e100 << "1E+100";
    QTest::addRow("1E+308") << 1e308 << "1E+308";
    // Nearest rounding would end in 2, and that text overflows when read. The last digit is
    // therefore kept at 1 so that a written number can be read again.
    QTest::addRow("largest double") << DBL_MAX << "1.79769313486231E+308";
    QTest::addRow("negative largest double") << -DBL_MAX << "-1.79769313486231E+308";
    QTest::addRow("below largest double") << std::nextafter(DBL_MAX, 0.0) << "1.79769313486231E+308";
    QTest::addRow("smallest normal") << DBL_MIN << "2.2250738585072E-308";
    QTest::addRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << "4.94065645841247E-324";
    QTest::addRow("0.5") << 0.5 << "0.5";
    QTest::addRow("-0.5") << -0.5 << "-0.5";
    QTest::addRow("0.0001") << 0.0001 << "0.0001";
    QTest::addRow("0.000123") << 0.000123 << "0.000123";
    QTest::addRow("0.00001") << 0.00001 << "1E-05";
    QTest::addRow("-0.0000125") << -0.0000125 << "-1.25E-05";
    // The same order at the lower limit: the value lies just below 0.0001 but rounds to it at 15
    // digits, so plain notation is used instead of 1E-04.
    QTest::addRow("rounds up to 0.0001") << 0.00009999999999999999 << "0.0001";
    QTest::addRow("1E-200*1E-200") << numeric::multiply(1e-200, 1e-200) << "0";
}

void TestNumeric::writeText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);

    for (const NumberLocale* locale : {&english, &russian, &german}) {
        // QString::replace changes the string it is called on, so it works on a copy; otherwise
        // the first comma locale would leave no point in the text for the next.
        const QString localExpected =
            QString(expected).replace(QLatin1Char('.'), QString::fromStdString(locale->decimalSeparator));
        QCOMPARE(QString::fromStdString(numeric::NumberToText(value, *locale)), localExpected);
    }
}

// Handlers never pass inf or NaN; should one slip through it is refused
// rather than written as a text that cannot be read back.
void TestNumeric::writeRefusesNonFinite()
{
    const double inf = std::numeric_limits<double>::infinity();
    // The comma operator drops the written text and yields 0.0, so that the call fits an Outcome.
    // Should nothing be thrown, the outcome holds that 0.0 and the check below fails.
    const Outcome nanOutcome =
        outcomeOf([] { return numeric::NumberToText(std::nan(""), english), 0.0; });
    QVERIFY(!nanOutcome.value);
    QCOMPARE(nanOutcome.fault, FaultKind::InvalidOperation);
    // An infinity of either sign counts as an overflow, while NaN counts as an invalid operation.
    for (double value : {inf, -inf}) {
        const Outcome outcome = outcomeOf([&] { return numeric::NumberToText(value, english), 0.0; });
        QVERIFY(!outcome.value);
        QCOMPARE(outcome.fault, FaultKind::Overflow);
    }
}

// A handler reading a box written earlier works from the value shown there.
void TestNumeric::readBackIsShownValue()
{
    for (const NumberLocale* locale : {&english, &russian, &german}) {
        const double read = numeric::TextToNumber(numeric::NumberToText(10.0 / 3.0, *locale), *locale);
        QCOMPARE(bitsOf(read), bitsOf(3.33333333333333));
        // Makes sure the example shows something: if 15 digits gave back 10/3 itself, the check
        // above could not tell the shown value from the original one.
        QVERIFY(read != 10.0 / 3.0);

        // The largest double comes back slightly smaller, as the shown 1.79769313486231E+308, and
        // not as an overflow.
        const double largest = numeric::TextToNumber(numeric::NumberToText(DBL_MAX, *locale), *locale);
        QCOMPARE(bitsOf(largest), bitsOf(1.79769313486231e308));
    }
}

// Written texts read back as the value shown and write again unchanged, for
// doubles of every magnitude. The shown value is checked against the C
// library's own 15-digit formatting and parsing.
void TestNumeric::roundTripRandomDoubles()
{
    // The fixed seed gives the same numbers on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937_64 random(20240611);
    // Reaches past both ends of the double range, so that subnormals, underflow to zero and values
    // near the largest double turn up. Those that become infinite are discarded in the loop.
    std::uniform_int_distribution<int> wideExponent(-330, 310);
    std::uniform_int_distribution<int> narrowExponent(-20, 20);
    std::uniform_int_distribution<int> digitCount(1, 17);
    std::uniform_int_distribution<int> digit(0, 9);

    // Builds a decimal with the given number of significant digits and lets strtod round it to a
    // double. With one digit the text looks like "7.e3", which strtod accepts.
    const auto randomDecimal = [&](int digits, int exponent) {
        std::string text = random() % 2 ? "-" : "";
        // The remainder by 9 keeps the first digit between 1 and 9, so the digits asked for are
        // all significant; a leading zero would make the number shorter.
        text += char('1' + digit(random) % 9);
        text += '.';
        for (int i = 1; i < digits; ++i)
            text += char('0' + digit(random));
        text += 'e' + std::to_string(exponent);
        return std::strtod(text.c_str(), nullptr);
    };

    QStringList failures;
    int checked = 0;
    while (checked < 1'000'000) {
        double value = 0.0;
        // Three kinds take turns: random bit patterns, which spread over all exponents, then
        // 17-digit decimals over the wide range, then decimals of 1 to 17 digits of moderate size.
        switch (checked % 3) {
        case 0:
            value = std::bit_cast<double>(static_cast<quint64>(random()));
            break;
        case 1:
            value = randomDecimal(17, wideExponent(random));
            break;
        default:
            value = randomDecimal(digitCount(random), narrowExponent(random));
            break;
        }
        // The counter is not advanced for a discarded value, so the same kind is drawn again and
        // each kind keeps its third of the million.
        if (!std::isfinite(value))
            continue;
        ++checked;

        char rounded[40];
        // One digit before the point and fourteen after it make the 15 significant digits the
        // writer shows. The longest result, such as "-1.79769313486232e+308", has 22 characters
        // and fits the buffer with room to spare.
        std::snprintf(rounded, sizeof rounded, "%.14e", value);
        double shown = std::strtod(rounded, nullptr);
        // Values nearest to the largest double round to 1.79769313486232e308, which strtod turns
        // into infinity. The expectation then follows the writer's own rule, with the sign kept.
        if (std::isinf(shown))  // the largest doubles are shown just below it
            shown = std::copysign(1.79769313486231e308, value);

        for (const NumberLocale* locale : {&english, &russian, &german}) {
            const std::string text = numeric::NumberToText(value, *locale);
            const Outcome read = outcomeOf([&] { return numeric::TextToNumber(text, *locale); });
            // A text that failed to read leaves an empty string here, used only in the message;
            // the check of read.value below has already decided the result.
            const std::string again = read.value ? numeric::NumberToText(*read.value, *locale) : std::string();
            // When the shown value is zero, the read value is compared with itself, which waives
            // the comparison by bits. A decimal such as -5e-330 becomes -0.0, is written as "0"
            // and reads back as 0.0, whose sign bit differs. The second writing must still give
            // the same text.
            const bool ok = read.value && bitsOf(*read.value) == bitsOf(shown == 0 ? *read.value : shown)
                && again == text;
            if (!ok && failures.size() < 10)
                failures << QStringLiteral("%1: %2 -> %3 -> %4")
                                .arg(bitsText(value), QString::fromStdString(text), describe(read),
                                     QString::fromStdString(again));
        }
    }
    // Checked after the loop, so one run reports up to ten failures instead of stopping at the
    // first.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

// Each row names an operation, its operands and the expected fault or value. Square roots have one
// operand, so their second one is a filler 0.0.
void TestNumeric::arithmetic_data()
{
    QTest::addColumn<QByteArray>("operation");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("fault");
    QTest::addColumn<double>("expected");

    const int none = noFault;
    const int overflow = static_cast<int>(FaultKind::Overflow);
    const int byZero = static_cast<int>(FaultKind::DivisionByZero);
    const int invalid = static_cast<int>(FaultKind::InvalidOperation);
    // Equals 2^-1032, below the smallest normal double but still exactly representable, so results
    // can be compared by bits.
    const double subnormal = DBL_MIN / 1024;

    QTest::addRow("1+2") << QByteArray("add") << 1.0 << 2.0 << none << 3.0;
    QTest::addRow("max+max") << QByteArray("add") << DBL_MAX << DBL_MAX << overflow << 0.0;
    // An inexact result is no fault: neighbouring doubles are so far apart here that adding 1
    // rounds back to the largest double.
    QTest::addRow("max+1 inexact") << QByteArray("add") << DBL_MAX << 1.0 << none << DBL_MAX;
    QTest::addRow("-max-max") << QByteArray("subtract") << -DBL_MAX << DBL_MAX << overflow << 0.0;
    QTest::addRow("5-7") << QByteArray("subtract") << 5.0 << 7.0 << none << -2.0;
    QTest::addRow("1E200*1E200") << QByteArray("multiply") << 1e200 << 1e200 << overflow << 0.0;
    QTest::addRow("-1E200*1E200") << QByteArray("multiply") << -1e200 << 1e200 << overflow << 0.0;
    // Underflow in a product gives zero without a fault, as it does in reading.
    QTest::addRow("1E-200*1E-200") << QByteArray("multiply") << 1e-200 << 1e-200 << none << 0.0;
    QTest::addRow("to subnormal") << QByteArray("multiply") << DBL_MIN << 1.0 / 1024 << none << subnormal;
    QTest::addRow("7/2") << QByteArray("divide") << 7.0 << 2.0 << none << 3.5;
    QTest::addRow("1/0") << QByteArray("divide") << 1.0 << 0.0 << byZero << 0.0;
    QTest::addRow("-1/0") << QByteArray("divide") << -1.0 << 0.0 << byZero << 0.0;
    // The sign of a zero divisor makes no difference to the kind of fault; a zero dividend does,
    // as 0/0 below is an invalid operation.
    QTest::addRow("1/-0") << QByteArray("divide") << 1.0 << -0.0 << byZero << 0.0;
    QTest::addRow("0/0") << QByteArray("divide") << 0.0 << 0.0 << invalid << 0.0;
    QTest::addRow("-0/0") << QByteArray("divide") << -0.0 << 0.0 << invalid << 0.0;
    QTest::addRow("max/0.5") << QByteArray("divide") << DBL_MAX << 0.5 << overflow << 0.0;
    QTest::addRow("1E-300/1E300") << QByteArray("divide") << 1e-300 << 1e300 << none << 0.0;
    QTest::addRow("(-3)^2") << QByteArray("power") << -3.0 << 2.0 << none << 9.0;
    // The square must equal the single rounded product 1.1 * 1.1 bit for bit, so a power that is
    // off in the last place fails.
    QTest::addRow("1.1^2 correctly rounded") << QByteArray("power") << 1.1 << 2.0 << none << 1.1 * 1.1;
    QTest::addRow("x^1") << QByteArray("power") << 0.1 << 1.0 << none << 0.1;
    QTest::addRow("(-x)^1") << QByteArray("power") << -2.5 << 1.0 << none << -2.5;
    QTest::addRow("2^10") << QByteArray("power") << 2.0 << 10.0 << none << 1024.0;
    QTest::addRow("5^0") << QByteArray("power") << 5.0 << 0.0 << none << 1.0;
    QTest::addRow("1E200^2") << QByteArray("power") << 1e200 << 2.0 << overflow << 0.0;
    QTest::addRow("-1E200^2") << QByteArray("power") << -1e200 << 2.0 << overflow << 0.0;
    // The smallest power of two out of range: the largest double lies just below 2^1024.
    QTest::addRow("2^1024") << QByteArray("power") << 2.0 << 1024.0 << overflow << 0.0;
    QTest::addRow("1E-200^2") << QByteArray("power") << 1e-200 << 2.0 << none << 0.0;
    // A negative power of zero is one divided by zero and is reported as such, not as an overflow.
    QTest::addRow("0^-1") << QByteArray("power") << 0.0 << -1.0 << byZero << 0.0;
    QTest::addRow("sqrt 16") << QByteArray("squareRoot") << 16.0 << 0.0 << none << 4.0;
    QTest::addRow("sqrt 0") << QByteArray("squareRoot") << 0.0 << 0.0 << none << 0.0;
    // The result must be a positive zero. The standard square root of -0.0 is -0.0, which the
    // comparison by bits would reject.
    QTest::addRow("sqrt -0") << QByteArray("squareRoot") << -0.0 << 0.0 << none << 0.0;
    QTest::addRow("sqrt -4") << QByteArray("squareRoot") << -4.0 << 0.0 << invalid << 0.0;
    // Even the slightest negative operand is refused; it must not be taken for zero.
    QTest::addRow("sqrt tiny negative") << QByteArray("squareRoot") << -subnormal << 0.0 << invalid << 0.0;
}

void TestNumeric::arithmetic()
{
    QFETCH(QByteArray, operation);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, fault);
    QFETCH(double, expected);

    // Picks the function by the row's name. A name not listed ends up at squareRoot, so a new
    // operation needs a branch here and an entry in the table of steps below.
    const Outcome outcome = outcomeOf([&] {
        if (operation == "add")
            return numeric::add(a, b);
        if (operation == "subtract")
            return numeric::subtract(a, b);
        if (operation == "multiply")
            return numeric::multiply(a, b);
        if (operation == "divide")
            return numeric::divide(a, b);
        // The exponent travels in a double column but is passed as an int, so rows must hold whole
        // numbers; a fraction would be cut off.
        if (operation == "power")
            return numeric::power(a, static_cast<int>(b));
        return numeric::squareRoot(a);
    });
    QVERIFY2(matches(outcome, fault, expected), qPrintable(describe(outcome)));
    // A fault names the step that raised it, so that a notice can tell a
    // root of a negative number from zero divided by zero.
    const QHash<QByteArray, numeric::Step> steps{
        {"add", numeric::Step::Addition}, {"subtract", numeric::Step::Subtraction},
        {"multiply", numeric::Step::Multiplication}, {"divide", numeric::Step::Division},
        {"power", numeric::Step::Power}, {"squareRoot", numeric::Step::SquareRoot}};
    // Only a fault carries a step. After a success the member still holds its default, Reading,
    // which would match none of the operations.
    if (!outcome.value)
        QCOMPARE(int(outcome.step), int(steps.value(operation)));
}

// No application object is created. On Unix, creating one adopts the user's C locale, and with a
// comma as its decimal separator strtod and snprintf in roundTripRandomDoubles would no longer
// work with the point used there.
QTEST_APPLESS_MAIN(TestNumeric)
#include "tst_numeric.moc"
