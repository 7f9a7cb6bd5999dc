// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for numeric::TextToNumber: every input is read in the three
// locales the program is used in. What must hold for any text:
//  - no crash, no sanitizer finding, no exception but NumericFault;
//  - a fault is NotANumber or Overflow, nothing else;
//  - an accepted text gives a finite double, the same one glibc's strtod
//    gives for the text with its group separators taken out and its decimal
//    separator made a point (strtod rounds correctly), and an Overflow is a
//    text strtod reads as infinite;
//  - what NumberToText writes for that double has no group separator and
//    reads back as the value rounded to 15 significant digits, and writing
//    that again gives the same text.
// A broken rule prints the text and aborts, which libFuzzer saves as a crash.
#include "numeric/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct NamedLocale {
    const char* name;
    numeric::NumberLocale locale;
};

const NamedLocale locales[] = {
    {"en", {".", ","}},
    {"ru", {",", "\xC2\xA0"}},
    {"de", {",", "."}},
};

[[noreturn]] void finding(const char* what, const NamedLocale& locale, std::string_view text,
                          const std::string& detail = {})
{
    std::fprintf(stderr, "\n%s [%s] text (%zu bytes): \"", what, locale.name, text.size());
    for (unsigned char c : text.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fprintf(stderr, "%s\" %s\n", text.size() > 200 ? "..." : "", detail.c_str());
    std::abort();
}

std::string described(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g (%a)", value, value);
    return buffer;
}

// The text as strtod reads it: blanks and group separators out, the decimal
// separator a point. Only applied to texts TextToNumber accepted, which hold
// one decimal separator at most and group separators only between digits.
std::string plainForm(std::string_view text, const numeric::NumberLocale& locale)
{
    const std::string_view decimal = locale.decimalSeparator;
    const std::string_view group = locale.groupSeparator;
    std::string plain;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with(decimal)) {
            plain.push_back('.');
            pos += decimal.size();
        } else if (!group.empty() && rest.starts_with(group)) {
            pos += group.size();
        } else if (text[pos] == ' ') {
            ++pos;
        } else {
            plain.push_back(text[pos]);
            ++pos;
        }
    }
    return plain;
}

double strtodOf(const std::string& plain)
{
    return std::strtod(plain.c_str(), nullptr);
}

// The double a 15-digit text of `value` stands for; the largest doubles are
// shown as 1.79769313486231E+308, the 15-digit value just below them.
double shownValue(double value)
{
    char digits[40];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 14);
    double shown = 0.0;
    const auto read = std::from_chars(digits, written.ptr, shown);
    if (read.ec == std::errc::result_out_of_range || std::isinf(shown))
        shown = std::copysign(1.79769313486231e308, value);
    return shown;
}

void checkRoundTrip(const NamedLocale& named, std::string_view input, double value)
{
    const numeric::NumberLocale& locale = named.locale;
    std::string written;
    try {
        written = numeric::NumberToText(value, locale);
    } catch (const numeric::NumericFault&) {
        finding("NumberToText refused a finite value", named, input, described(value));
    }
    if (written.find(locale.groupSeparator) != std::string::npos)
        finding("NumberToText wrote a group separator", named, input, written);

    double readBack = 0.0;
    try {
        readBack = numeric::TextToNumber(written, locale);
    } catch (const numeric::NumericFault& fault) {
        finding("written text does not read back", named, input, written + " -> " + fault.what());
    }
    if (readBack != shownValue(value))
        finding("written text reads back as another value", named, input,
                written + " -> " + described(readBack) + ", value " + described(value));
    if (numeric::NumberToText(readBack, locale) != written)
        finding("writing the read-back value changes the text", named, input,
                written + " -> " + numeric::NumberToText(readBack, locale));
}

void checkOne(const NamedLocale& named, std::string_view text)
{
    double value = 0.0;
    try {
        value = numeric::TextToNumber(text, named.locale);
    } catch (const numeric::NumericFault& fault) {
        switch (fault.kind()) {
        case numeric::FaultKind::NotANumber:
            return;
        case numeric::FaultKind::Overflow:
            if (!std::isinf(strtodOf(plainForm(text, named.locale))))
                finding("Overflow for a text strtod reads as finite", named, text,
                        described(strtodOf(plainForm(text, named.locale))));
            return;
        default:
            finding("TextToNumber raised a fault of the wrong kind", named, text, fault.what());
        }
    }
    if (!std::isfinite(value))
        finding("accepted text gave a value that is not finite", named, text, described(value));
    const double expected = strtodOf(plainForm(text, named.locale));
    if (std::memcmp(&value, &expected, sizeof value) != 0)
        finding("accepted text read as another double than strtod's", named, text,
                described(value) + " against " + described(expected));
    checkRoundTrip(named, text, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const NamedLocale& named : locales)
        checkOne(named, text);
    return 0;
}
