// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/browser_std_gaps.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

// Converts doubles through strtod and snprintf behind the interface of <charconv>. Reading first
// measures how much of the text fits the grammar, copies just that stretch with a terminating
// zero, converts it and turns errno into an error code. Printing formats into a scratch buffer,
// drops what to_chars leaves out and copies the rest to the caller only if it fits.
_LIBCPP_BEGIN_NAMESPACE_STD

#ifndef __cpp_lib_to_chars

namespace {

bool isDigitOf(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return true;
    // The bit 0x20 turns an ASCII capital into its small letter: 'A' (0x41) becomes 'a' (0x61).
    const char lower = char(c | 0x20);
    return hex && lower >= 'a' && lower <= 'f';
}

const char* skipDigits(const char* p, const char* last, bool hex)
{
    while (p != last && isDigitOf(*p, hex))
        ++p;
    return p;
}

// Whether [p, last) starts with the lower-case word, in either case.
bool startsWithWord(const char* p, const char* last, const char* word)
{
    // The end is tested before the character is read, so a range shorter than the word is refused
    // without reading past last.
    for (; *word; ++word, ++p)
        if (p == last || char(*p | 0x20) != *word)
            return false;
    return true;
}

// The C library reads a number only up to a terminating zero: the matched
// text is copied, with the prefix strtod wants for hexadecimal digits.
class TerminatedCopy {
public:
    TerminatedCopy(bool negative, bool hex, const char* begin, const char* end)
    {
        // Four characters more than the digits: a minus, "0x" and the terminating zero.
        const std::size_t length = std::size_t(end - begin) + 4;
        char* out = length <= sizeof shortBuffer_ ? shortBuffer_ : (longBuffer_.resize(length), longBuffer_.data());
        text_ = out;
        if (negative)
            *out++ = '-';
        if (hex) {
            *out++ = '0';
            *out++ = 'x';
        }
        std::memcpy(out, begin, std::size_t(end - begin));
        out[end - begin] = '\0';
    }
    const char* text() const { return text_; }

private:
    char shortBuffer_[96];
    std::string longBuffer_;
    // Points into this object's own buffers, so the text lives no longer than the object, and a
    // copy of the object would still point into the first one.
    const char* text_;
};

}  // namespace

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format format)
{
    const bool hex = format == chars_format::hex;
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;

    if (startsWithWord(p, last, "inf")) {
        p += 3;
        // The longer word counts only when complete: of "infinit" just "inf" is consumed.
        if (startsWithWord(p, last, "inity"))
            p += 5;
        value = negative ? -numeric_limits<double>::infinity() : numeric_limits<double>::infinity();
        return {p, errc()};
    }
    if (startsWithWord(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            // The bracket belongs to the number only when it is closed: "nan(12)" is consumed
            // whole, "nan(12" only as far as "nan".
            const char* q = p + 1;
            const auto nanCharacter = [](char c) {
                const char lower = char(c | 0x20);
                return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z') || c == '_';
            };
            while (q != last && nanCharacter(*q))
                ++q;
            if (q != last && *q == ')')
                p = q + 1;
        }
        value = negative ? -numeric_limits<double>::quiet_NaN() : numeric_limits<double>::quiet_NaN();
        return {p, errc()};
    }

    const char* const mantissa = p;
    const char* q = skipDigits(p, last, hex);
    bool anyDigit = q != p;
    if (q != last && *q == '.') {
        const char* const fraction = q + 1;
        const char* const fractionEnd = skipDigits(fraction, last, hex);
        // One digit on either side of the point is enough: "5." and ".5" pass, "." alone does not.
        anyDigit = anyDigit || fractionEnd != fraction;
        q = fractionEnd;
    }
    if (!anyDigit)
        return {first, errc::invalid_argument};
    p = q;

    // The exponent counts only when digits follow its letter (and sign);
    // fixed takes none, scientific demands one.
    bool exponent = false;
    if (format != chars_format::fixed && p != last && char(*p | 0x20) == (hex ? 'p' : 'e')) {
        // q runs ahead while p stays behind the mantissa, so in general format "1e+" reads as 1
        // and the returned pointer stands at the 'e'.
        q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        // The exponent of a hexadecimal number is written in decimal digits too.
        const char* const digitsEnd = skipDigits(q, last, false);
        if (digitsEnd != q) {
            p = digitsEnd;
            exponent = true;
        }
    }
    if (format == chars_format::scientific && !exponent)
        return {first, errc::invalid_argument};

    // The stretch starts after the minus, which the copy puts back in front of any "0x".
    const TerminatedCopy copy(negative, hex, mantissa, p);
    // strtod reports a range error only through errno and does not clear it on success, so it is
    // zeroed first; the caller's value is put back afterwards.
    const int savedErrno = errno;
    errno = 0;
    const double read = std::strtod(copy.text(), nullptr);
    const bool range = errno == ERANGE;
    errno = savedErrno;
    // A subnormal result is a value (strtod flags it as inexact); zero from
    // digits that are not all zero, or infinity, is out of range, and the
    // value is left as it was.
    if (range && (read == 0.0 || std::isinf(read)))
        return {p, errc::result_out_of_range};
    value = read;
    return {p, errc()};
}

to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision)
{
    const char* pattern = "%.*g";
    switch (format) {
    case chars_format::fixed:
        pattern = "%.*f";
        break;
    case chars_format::scientific:
        pattern = "%.*e";
        break;
    case chars_format::hex:
        pattern = "%.*a";
        break;
    default:
        break;
    }
    // printf takes a negative precision as none given, which for "%a" would mean as many digits as
    // the value needs; here it becomes 6 for every format.
    if (precision < 0)
        precision = 6;

    char shortBuffer[128];
    std::string longBuffer;
    const char* text = shortBuffer;
    int length = std::snprintf(shortBuffer, sizeof shortBuffer, pattern, precision, value);
    if (length < 0)
        return {last, errc::value_too_large};
    // snprintf returns the full length without the terminating zero, even when it cut the text:
    // 127 characters fit in the buffer, 128 do not. A fixed 1e308 with 6 decimals needs 316 and is
    // printed again into the long buffer.
    if (std::size_t(length) >= sizeof shortBuffer) {
        longBuffer.resize(std::size_t(length) + 1);
        std::snprintf(longBuffer.data(), longBuffer.size(), pattern, precision, value);
        text = longBuffer.data();
    }
    // printf writes hexadecimal digits after "0x"; to_chars without it.
    std::string_view written(text, std::size_t(length));
    // The sign is set aside so that the prefix stands at the front: "-0x1.8p+1" becomes "-" and
    // "1.8p+1".
    std::string_view sign;
    if (written.starts_with('-')) {
        sign = written.substr(0, 1);
        written.remove_prefix(1);
    }
    if (format == chars_format::hex && written.starts_with("0x"))
        written.remove_prefix(2);
    // The room is checked before anything is copied, so a range that is too short is left
    // untouched.
    if (std::size_t(last - first) < sign.size() + written.size())
        return {last, errc::value_too_large};
    char* out = first;
    out = std::copy(sign.begin(), sign.end(), out);
    out = std::copy(written.begin(), written.end(), out);
    return {out, errc()};
}

#endif

_LIBCPP_END_NAMESPACE_STD
