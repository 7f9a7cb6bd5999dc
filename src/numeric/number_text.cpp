// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/number_text.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>

namespace numeric {

const char* NumericFault::what() const noexcept
{
    switch (kind_) {
    case FaultKind::NotANumber:
        return "not a number";
    case FaultKind::Overflow:
        return "overflow";
    case FaultKind::DivisionByZero:
        return "division by zero";
    case FaultKind::InvalidOperation:
        return "invalid operation";
    }
    return "numeric fault";
}

namespace {

// Digits shown by NumberToText; every decimal of this many digits survives
// a trip through a double (DBL_DIG), which is what makes reading back work.
constexpr int shownDigits = 15;

constexpr std::string_view noBreakSpace = "\xC2\xA0";           // U+00A0
constexpr std::string_view narrowNoBreakSpace = "\xE2\x80\xAF"; // U+202F

// Exponents beyond this are all the same to the overflow/underflow decision;
// clamping keeps the arithmetic on them from wrapping.
constexpr std::int64_t exponentClamp = 1'000'000'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void fail(FaultKind kind, Step step = Step::Reading) { throw NumericFault(kind, step); }

std::string_view decimalSeparatorOf(const NumberLocale& locale)
{
    // A locale without a decimal separator would make fractions unwritable.
    return locale.decimalSeparator.empty() ? std::string_view(".")
                                           : std::string_view(locale.decimalSeparator);
}

// Length of the group separator starting at text[pos], or 0. People type a
// plain space where their locale groups digits with a no-break space, so
// that counts as the separator too.
std::size_t groupSeparatorAt(std::string_view text, std::size_t pos, std::string_view group)
{
    if (group.empty())
        return 0;
    if (text.substr(pos).starts_with(group))
        return group.size();
    const bool groupIsNoBreakSpace = group == noBreakSpace || group == narrowNoBreakSpace;
    if (groupIsNoBreakSpace && text[pos] == ' ')
        return 1;
    return 0;
}

// The decimal exponent of the leading non-zero digit of a checked number
// such as "-0012.5e-7", clamped; from_chars only says "out of range", and
// the sign of this tells an overflow from an underflow.
std::int64_t leadingDecimalExponent(std::string_view number)
{
    const std::size_t mark = number.find_first_of(".e");
    const std::size_t integerEnd = mark == std::string_view::npos ? number.size() : mark;
    const std::size_t mantissaEnd = std::min(number.find('e'), number.size());
    std::int64_t leading = 0;
    const std::size_t nonZero = number.find_first_of("123456789");
    if (nonZero < integerEnd)
        leading = std::int64_t(integerEnd - nonZero) - 1;
    else if (nonZero < mantissaEnd)
        leading = -std::int64_t(nonZero - integerEnd);
    std::int64_t written = 0;
    if (mantissaEnd < number.size()) {
        std::size_t at = mantissaEnd + 1;
        const bool negative = number[at] == '-';
        if (number[at] == '-' || number[at] == '+')
            ++at;
        for (; at < number.size(); ++at)
            if (written < exponentClamp)
                written = written * 10 + (number[at] - '0');
        if (negative)
            written = -written;
    }
    return leading + written;
}

// Checks the grammar of a text, already trimmed of blanks and not empty,
// character by character, and writes the number it stands for into `out`
// in the one form std::from_chars reads ("-123.45e-6"); returns the end of
// what it wrote. The copy is never longer than the text: separators are
// dropped or become one '.'. Throws NotANumber.
char* canonicalNumber(std::string_view text, const NumberLocale& locale, char* out)
{
    const std::string_view decimal = decimalSeparatorOf(locale);
    const std::string_view group = locale.groupSeparator;
    const char groupLead = group.empty() ? '\0' : group[0];
    const bool plainSpaceGroups = group == noBreakSpace || group == narrowNoBreakSpace;
    const auto decimalAt = [&](std::size_t at) {
        return text[at] == decimal[0] && (decimal.size() == 1 || text.substr(at).starts_with(decimal));
    };
    std::size_t pos = 0;
    const std::size_t size = text.size();

    if (text[pos] == '-' || text[pos] == '+') {
        if (text[pos] == '-')
            *out++ = '-';
        ++pos;
    }

    std::size_t integerDigits = 0;
    while (pos < size) {
        const char c = text[pos];
        if (isDigit(c)) {
            *out++ = c;
            ++integerDigits;
            ++pos;
            continue;
        }
        // A group separator only stands between two digits of the integer part.
        if ((c == groupLead || (c == ' ' && plainSpaceGroups)) && integerDigits > 0 && !decimalAt(pos)) {
            const std::size_t separator = groupSeparatorAt(text, pos, group);
            if (separator != 0 && pos + separator < size && isDigit(text[pos + separator])) {
                pos += separator;
                continue;
            }
        }
        break;
    }

    std::size_t fractionDigits = 0;
    if (pos < size && decimalAt(pos)) {
        pos += decimal.size();
        *out++ = '.';
        while (pos < size && isDigit(text[pos])) {
            *out++ = text[pos++];
            ++fractionDigits;
        }
    }
    if (integerDigits + fractionDigits == 0)
        fail(FaultKind::NotANumber);

    if (pos < size && (text[pos] == 'e' || text[pos] == 'E')) {
        *out++ = 'e';
        ++pos;
        if (pos < size && (text[pos] == '-' || text[pos] == '+'))
            *out++ = text[pos++];
        const std::size_t exponentStart = pos;
        while (pos < size && isDigit(text[pos]))
            *out++ = text[pos++];
        if (pos == exponentStart)
            fail(FaultKind::NotANumber);
    }
    if (pos != size)
        fail(FaultKind::NotANumber);
    return out;
}

// Reads a number in the form canonicalNumber writes: from_chars does the
// correctly rounded conversion for any number of digits; a number too large
// for a double is an Overflow, one too small reads as a zero of its sign.
double readCanonical(std::string_view number)
{
    double value = 0.0;
    const char* const end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value, std::chars_format::general);
    if (stop != end)
        fail(FaultKind::NotANumber);  // cannot happen after the grammar check
    if (error == std::errc::result_out_of_range) {
        if (leadingDecimalExponent(number) >= 0)
            fail(FaultKind::Overflow);
        // Too small for a double: it becomes zero, which is not a fault.
        return number[0] == '-' ? -0.0 : 0.0;
    }
    if (error != std::errc())
        fail(FaultKind::NotANumber);
    // Rounding is to nearest: a written value above the largest double but
    // within half a unit of its last place reads as that largest double
    // (from_chars gives it without error); only one that rounds to infinity
    // is an overflow.
    if (std::isinf(value))
        fail(FaultKind::Overflow);
    return value;
}

}  // namespace

// The grammar check writes the number in the one form from_chars reads;
// only that copy reaches from_chars, so its wider grammar (inf, nan, hex
// digits) cannot leak through.
//
// Only ASCII spaces around the number are blanks; a tab, a line break or a
// no-break space at either end makes the text NotANumber.
double TextToNumber(std::string_view text, const NumberLocale& locale)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        fail(FaultKind::NotANumber);
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);

    // Everyday texts fit on the stack.
    char shortBuffer[64];
    std::unique_ptr<char[]> longBuffer;
    char* const buffer = text.size() <= sizeof shortBuffer
                             ? shortBuffer
                             : (longBuffer = std::make_unique<char[]>(text.size())).get();
    const char* const end = canonicalNumber(text, locale, buffer);
    return readCanonical(std::string_view(buffer, std::size_t(end - buffer)));
}

// Precondition: value is finite. Handlers fail before a result becomes inf or
// NaN; should one arrive anyway it is refused with the fault it stands for
// rather than written as a text that cannot be read back.
std::string NumberToText(double value, const NumberLocale& locale)
{
    if (std::isnan(value))
        fail(FaultKind::InvalidOperation);
    if (std::isinf(value))
        fail(FaultKind::Overflow);
    if (value == 0.0)
        return "0";  // negative zero as well

    // d.dddddddddddddde[+-]dd[d]: to_chars rounds exactly and ignores the C locale.
    char formatted[32];
    const auto written = std::to_chars(formatted, formatted + sizeof formatted, std::fabs(value),
                                       std::chars_format::scientific, shownDigits - 1);
    const std::string_view scientific(formatted, written.ptr - formatted);
    const std::size_t e = scientific.find('e');

    std::string digits;
    digits.reserve(shownDigits);
    digits.push_back(scientific[0]);
    digits.append(scientific.substr(2, e - 2));

    int exponent = 0;
    const char* exponentText = formatted + e + 1;
    if (*exponentText == '+')
        ++exponentText;
    std::from_chars(exponentText, written.ptr, exponent);

    // The largest doubles round up to 1.79769313486232E+308, which is beyond
    // the largest double and would not read back; show the 15-digit value
    // just below it instead.
    constexpr std::string_view largestReadableDigits = "179769313486231";
    if (exponent == 308 && digits > largestReadableDigits)
        digits = largestReadableDigits;

    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const std::string_view decimal = decimalSeparatorOf(locale);
    std::string text;
    text.reserve(32);
    if (value < 0)
        text.push_back('-');

    // Plain form for decimal exponents -4 to 14: every whole number of up to
    // 15 digits, and fractions down to 0.0001.
    if (exponent >= shownDigits || exponent < -4) {
        text.push_back(digits[0]);
        if (digits.size() > 1) {
            text.append(decimal);
            text.append(digits, 1);
        }
        text.push_back('E');
        text.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            text.push_back('0');
        text.append(std::to_string(magnitude));
    } else if (exponent >= 0) {
        const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            text.append(digits);
            text.append(integerDigits - digits.size(), '0');
        } else {
            text.append(digits, 0, integerDigits);
            text.append(decimal);
            text.append(digits, integerDigits);
        }
    } else {
        text.push_back('0');
        text.append(decimal);
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text.append(digits);
    }
    return text;
}

}  // namespace numeric
