/*
 * Small text helpers for the simulator: fixed-point numbers held as integers scaled by
 * 10^decimals, indexes, command normalisation, field splitting, output sanitising and line
 * numbers. formatScaled writes the form that parseScaled reads.
 */
#include "ScaledNumber.h"

#include <cctype>
#include <cstdio>

namespace drivesim {

bool parseScaled(std::string_view text, int decimals, long long& out)
{
    // With 2 decimals, "12.5" collects 125 with one fraction digit, and the tail loop scales it
    // once more to 1250. "1.230" gives 123 because extra zero decimals are skipped, while "1.235"
    // is rejected.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    int digits = 0;
    int fraction = -1; // digits after the point so far; -1 before the point
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A second point is not handled here, so it fails the digit test below.
        if (c == '.' && fraction < 0) {
            fraction = 0;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        ++digits;
        if (fraction >= 0 && fraction >= decimals) {
            if (c != '0')
                return false; // not representable with the parameter's decimals
            continue;
        }
        // The limit keeps value * 10 within long long, so a longer number fails instead of
        // wrapping.
        if (value > 99'999'999'999'999LL)
            return false;
        value = value * 10 + (c - '0');
        if (fraction >= 0)
            ++fraction;
    }
    // A sign alone or a point alone has no digits and fails.
    if (digits == 0)
        return false;
    for (int f = fraction < 0 ? 0 : fraction; f < decimals; ++f) {
        if (value > 99'999'999'999'999LL)
            return false;
        value *= 10;
    }
    out = negative ? -value : value;
    return true;
}

std::string formatScaled(long long value, int decimals)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also gives the magnitude of the most negative long long.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    if (decimals > 0) {
        const auto d = static_cast<std::size_t>(decimals);
        // Padding keeps at least one digit before the point: 5 with 3 decimals becomes "0005",
        // then "0.005".
        if (digits.size() <= d)
            digits.insert(0, d + 1 - digits.size(), '0');
        digits.insert(digits.size() - d, ".");
    }
    return negative ? "-" + digits : digits;
}

bool parseIndex(std::string_view text, int& out)
{
    // At most nine digits keeps the value below 10^9, so it fits in an int. No sign is accepted.
    if (text.empty() || text.size() > 9)
        return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

std::string normalised(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != ' ' && c != '\t')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string> split(std::string_view text, char sep)
{
    std::vector<std::string> items;
    // An empty text gives no items. "A//B" gives "A", "", "B", and a trailing separator gives a
    // trailing empty item.
    if (text.empty())
        return items;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        items.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return items;
        from = at + 1;
    }
}

std::string quoted(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // Control bytes, bytes above 0x7E and '@' all become '?', and so does a leading ':' or
        // '#'.
        if (b < 0x20 || b > 0x7E || c == '@')
            c = '?';
    }
    if (!out.empty() && (out[0] == ':' || out[0] == '#'))
        out[0] = '?';
    return out;
}

std::string lineNumber(int n)
{
    char buf[16];
    // The number is zero-padded to four digits, so 12 gives "0012", and wider numbers keep all
    // their digits.
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

} // namespace drivesim
