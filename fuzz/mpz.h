// SPDX-License-Identifier: MIT
// GMP's whole numbers for the reference answers of the engine's targets.
#pragma once

#include <gmp.h>
#include <string>
#include <string_view>

namespace radixmill::fuzz {

class Mpz {
  public:
    Mpz() { mpz_init(v); }
    explicit Mpz(unsigned long n) { mpz_init_set_ui(v, n); }
    ~Mpz() { mpz_clear(v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    mpz_t v;
};

// True when every character is "0" to "9" (and there is at least one).
inline bool isDecimalText(std::u16string_view text) {
    if (text.empty())
        return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The value of a decimal text (isDecimalText must hold).
inline void setDecimal(mpz_t out, std::u16string_view text) {
    const std::string ascii(text.begin(), text.end());
    mpz_set_str(out, ascii.c_str(), 10);
}

// The value written in base 2 to 36, upper case ("0" for zero).
inline std::u16string digitsOf(const mpz_t value, int base) {
    std::string text(mpz_sizeinbase(value, base) + 2, '\0');
    mpz_get_str(text.data(), -base, value);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return std::u16string(text.begin(), text.end());
}

inline std::u16string asText(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace radixmill::fuzz
