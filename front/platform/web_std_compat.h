#pragma once
// The few C++20 library pieces that emscripten 3.1.6's libc++ (version 13)
// lacks and the code base uses: std::bit_cast, and std::from_chars and
// std::to_chars for float and double. The web build includes this header
// before every source file (-include, cmake/WebBuild.cmake), so the sources
// compile as they are; a newer libc++ has them all and this adds nothing.
//
// The readers keep from_chars' syntax: no leading space, no '+', no "0x"
// (a hexadecimal text reads as its "0" alone, so a caller that wants the
// whole token refuses it), out-of-range values reported as
// result_out_of_range. The writer gives the shortest %g text that reads back
// as the same value.

#include <bit>
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
    To to;
    ::memcpy(&to, &from, sizeof(To));
    return to;
}

namespace web_compat {

template <class T>
from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || !(*p == '.' || (*p >= '0' && *p <= '9') || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
        return {first, errc::invalid_argument};
    // strtod would read "0x..." as hexadecimal; from_chars' general format
    // reads the "0" and stops.
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = (*first == '-') ? T(-0.0) : T(0.0);
        return {p + 1, errc{}};
    }
    const string text(first, last);  // strtod needs a terminated string
    char* end = nullptr;
    errno = 0;
    const T parsed = is_same_v<T, float> ? static_cast<T>(::strtof(text.c_str(), &end))
                                         : static_cast<T>(::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}

template <class T>
to_chars_result FloatToChars(char* first, char* last, T value) {
    char buffer[64];
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        length = ::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        const T back = is_same_v<T, float> ? static_cast<T>(::strtof(buffer, nullptr))
                                           : static_cast<T>(::strtod(buffer, nullptr));
        if (back == value || value != value) break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    ::memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, errc{}};
}

}  // namespace web_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return web_compat::FloatFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return web_compat::FloatFromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return web_compat::FloatToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return web_compat::FloatToChars(first, last, value);
}

}  // namespace std

#endif
