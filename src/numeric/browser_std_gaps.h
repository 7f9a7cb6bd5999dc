// SPDX-License-Identifier: GPL-3.0-or-later
// What the C++ library of the browser's compiler (emscripten's libc++) lacks
// of C++20: std::from_chars and std::to_chars for double, which the number
// reading and writing use, and std::bit_cast, which only the number reader's
// test uses (to build and compare doubles bit for bit). The browser build
// has every file of the tree include this header first, so that the same
// code compiles there as on the desktop; each piece stands only where the
// library does not have it.
#pragma once

#ifndef __EMSCRIPTEN__
#error "browser_std_gaps.h is for the browser build only"
#endif

#include <bit>
#include <charconv>
#include <type_traits>

_LIBCPP_BEGIN_NAMESPACE_STD

#ifndef __cpp_lib_to_chars
// Correctly rounded, as the standard asks: the C library's strtod and printf
// do the conversions (musl's are exact for any number of digits), behind a
// check of std::from_chars's own grammar (no blanks, no '+', no "0x").
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);
to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision);
#endif

#ifndef __cpp_lib_bit_cast
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
#endif

_LIBCPP_END_NAMESPACE_STD
