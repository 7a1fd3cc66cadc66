/*
 * Builds the Step values of a scripted exchange and the Match tests that check incoming lines.
 * Each Step factory sets the kind and text through make, then fills only the extra field its kind
 * uses: the handler, the mark, the delay or the rate.
 */
#include "drivesim/Program.h"

namespace drivesim {

namespace {
Step make(Step::Kind kind, std::string text)
{
    Step s;
    s.kind = kind;
    s.text = std::move(text);
    return s;
}
} // namespace

Step Line(std::string text)
{
    return make(Step::Kind::Line, std::move(text));
}
Step Page(std::string text)
{
    return make(Step::Kind::Page, std::move(text));
}

Step Question(std::string text, AnswerHandler onAnswer)
{
    Step s = make(Step::Kind::Question, std::move(text));
    s.onAnswer = std::move(onAnswer);
    return s;
}

Step Error(std::string text)
{
    return make(Step::Kind::Error, std::move(text));
}

Step ErrorMarked(std::string text)
{
    Step s = make(Step::Kind::Error, std::move(text));
    s.mark = true;
    return s;
}

Step ErrorSplit(std::string text, std::chrono::milliseconds gap)
{
    // ErrorSplit is a marked error that also carries a delay, and it is the only Error form that
    // has one.
    Step s = ErrorMarked(std::move(text));
    s.delay = gap;
    return s;
}

Step Delay(std::chrono::milliseconds ms)
{
    Step s = make(Step::Kind::Delay, {});
    s.delay = ms;
    return s;
}

Step Raw(std::string bytes)
{
    return make(Step::Kind::Raw, std::move(bytes));
}
Step NoPrompt()
{
    return make(Step::Kind::NoPrompt, {});
}

Step SetRate(int baud)
{
    Step s = make(Step::Kind::SetRate, {});
    s.rate = baud;
    return s;
}

Match Match::exact(std::string line)
{
    Match m;
    m.m_kind = Kind::Exact;
    m.m_text = std::move(line);
    return m;
}

Match Match::prefix(std::string start)
{
    Match m;
    m.m_kind = Kind::Prefix;
    m.m_text = std::move(start);
    return m;
}

Match Match::predicate(std::function<bool(const std::string&)> test)
{
    Match m;
    m.m_kind = Kind::Predicate;
    m.m_test = std::move(test);
    return m;
}

bool Match::matches(const std::string& line) const
{
    switch (m_kind) {
    case Kind::Exact: return line == m_text;
    // When the line is shorter than the prefix, compare checks the shorter text, which differs, so
    // the match fails. An empty prefix matches every line.
    case Kind::Prefix: return line.compare(0, m_text.size(), m_text) == 0;
    // A predicate built from an empty function matches nothing.
    case Kind::Predicate: return m_test && m_test(line);
    }
    // Reached only for a kind value outside the enumerators.
    return false;
}

} // namespace drivesim
