/*
 * Turns a capture reply's mixed CR and LF line endings into single '\n' breaks, then writes the
 * normalised text as CSV file bytes with CRLF after each non-empty line. NormaliseCaptureReply
 * runs first, and CsvFileBytes expects its output.
 */
#include "screens/oscillo/OscilloCsv.h"

namespace talverin {

namespace {

// Replaces every occurrence, left to right, once; true when something was replaced.
bool replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    bool any = false;
    std::size_t start = 0;
    // The search resumes after each inserted replacement, so replaced text is never rescanned
    // within one call.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
        any = true;
    }
    // When nothing matches, the text is left untouched and is not copied.
    if (!any)
        return false;
    out.append(text, start, std::string::npos);
    text = std::move(out);
    return true;
}

} // namespace

void NormaliseCaptureReply(std::string& text)
{
    // Two-character pairs are turned into '\n' before lone CRs are, so a CRLF or LFCR becomes one
    // break rather than two.
    replaceAll(text, "\r\n", "\n");
    replaceAll(text, "\n\r", "\n");
    replaceAll(text, "\r\r", "\n");
    // One pass turns "\n\n\n" into "\n\n" because replacements are not rescanned, so the loop runs
    // until no pair is left.
    while (replaceAll(text, "\n\n", "\n")) {}
    for (char& c : text)
        if (c == '\r')
            c = '\n';
}

// Example: "a\n\nb" gives "a\r\nb\r\n". Empty lines, including a trailing one, are dropped, and
// empty input gives empty output.
std::string CsvFileBytes(std::string_view normalised)
{
    std::string out;
    // The reserve is an estimate that leaves room for the added CRs. The string still grows if the
    // estimate is short.
    out.reserve(normalised.size() + normalised.size() / 8 + 2);
    std::size_t start = 0;
    // Using <= lets a last line with no '\n' still be written. start then passes the size and the
    // loop ends.
    while (start <= normalised.size()) {
        std::size_t end = normalised.find('\n', start);
        if (end == std::string_view::npos)
            end = normalised.size();
        if (end > start) {
            out.append(normalised.substr(start, end - start));
            out.append("\r\n");
        }
        start = end + 1;
    }
    return out;
}

} // namespace talverin
