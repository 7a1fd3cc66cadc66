/*
 * Routes file-name prompts to a replaceable FileDialogService. PromptFileName() asks whichever
 * service is installed; with none installed, a fallback logs the request to stderr and answers
 * cancelled. MFC filter strings, where descriptions and patterns alternate between '|' separators,
 * are parsed into FileFilter entries and turned into Qt's "Description (patterns)" form, joined by
 * ";;". ScriptedFileDialogs answers dialogs from a queue filled beforehand by accept() and
 * cancel(), records every request it is shown, and reports a dialog it has no answer for through
 * its failure function, or aborts when it has none.
 */
#include "platform/file_dialog.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

class NoFileDialogs : public FileDialogService {
public:
    FileDialogResult show(const FileDialogRequest& request) override
    {
        std::fprintf(stderr, "file dialog \"%s\" (%s) -> cancelled: no user interface\n", request.title.c_str(),
                     request.save ? "save" : "open");
        // A default FileDialogResult, the cancelled answer the message reports.
        return {};
    }
};

NoFileDialogs& fallback()
{
    static NoFileDialogs service;
    return service;
}

std::atomic<FileDialogService*> g_service{nullptr};

std::vector<std::string> splitAt(std::string_view s, char sep)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = s.find(sep, start);
        // Empty pieces are kept, so descriptions and patterns stay paired: "a||b" gives {"a", "",
        // "b"}, and an empty string gives {""}.
        parts.emplace_back(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
        if (pos == std::string_view::npos)
            return parts;
        start = pos + 1;
    }
}

} // namespace

FileDialogService& CurrentFileDialogService()
{
    FileDialogService* s = g_service.load(std::memory_order_acquire);
    return s ? *s : fallback();
}

void SetFileDialogService(FileDialogService* service)
{
    // The service is not owned and must outlive every prompt made while it is installed.
    g_service.store(service);
}

ScopedFileDialogService::ScopedFileDialogService(FileDialogService& service) : m_previous(g_service.exchange(&service))
{
}

ScopedFileDialogService::~ScopedFileDialogService()
{
    g_service.store(m_previous);
}

FileDialogResult PromptFileName(const FileDialogRequest& request)
{
    return CurrentFileDialogService().show(request);
}

std::vector<FileFilter> ParseMfcFilter(std::string_view filter)
{
    // "||" ends the string; what follows is not part of it.
    const std::size_t end = filter.find("||");
    if (end != std::string_view::npos)
        filter = filter.substr(0, end);
    while (!filter.empty() && filter.back() == '|')
        filter.remove_suffix(1);
    std::vector<FileFilter> out;
    if (TrimView(filter).empty())
        return out;
    const auto parts = splitAt(filter, '|');
    // Example: "Text (*.txt)|*.txt;*.log|All (*.*)|*.*" gives "Text (*.txt)" with *.txt and *.log,
    // and "All (*.*)" with *.*; an odd last part becomes a description without patterns.
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        FileFilter f;
        f.description = Trim(parts[i]);
        if (i + 1 < parts.size()) {
            for (const std::string& p : splitAt(parts[i + 1], ';')) {
                std::string pattern = Trim(p);
                if (!pattern.empty())
                    f.patterns.push_back(std::move(pattern));
            }
        }
        // Pairs whose description and patterns are both blank are skipped.
        if (!f.description.empty() || !f.patterns.empty())
            out.push_back(std::move(f));
    }
    return out;
}

std::string QtFilterText(const FileFilter& filter)
{
    std::string desc = filter.description;
    // Qt reads the patterns from the last "(...)": drop the description's own copy.
    const std::size_t open = desc.rfind('(');
    // Example: "Text (*.txt)" with *.txt and *.log becomes "Text (*.txt *.log)"; the description's
    // own bracket is removed so the pattern list built below is the one Qt reads.
    if (open != std::string::npos && TrimView(desc).back() == ')')
        desc = Trim(std::string_view(desc).substr(0, open));
    std::string patterns;
    for (const std::string& p : filter.patterns) {
        if (!patterns.empty())
            patterns.push_back(' ');
        // "*.*" is written as "*" so that it matches every name.
        patterns += (p == "*.*") ? "*" : p;
    }
    if (patterns.empty())
        patterns = "*";
    if (desc.empty())
        return "(" + patterns + ")";
    return desc + " (" + patterns + ")";
}

std::string MfcFilterToQt(std::string_view filter)
{
    std::string out;
    for (const FileFilter& f : ParseMfcFilter(filter)) {
        if (!out.empty())
            out += ";;";
        out += QtFilterText(f);
    }
    return out;
}

std::string AddDefaultExtension(std::string_view path, std::string_view extension)
{
    while (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    const std::string name = FileNameOf(path);
    // A name that already holds any dot, even a leading one, leaves the path as it is: ("a.txt",
    // "csv") stays "a.txt", while ("data", ".csv") gives "data.csv".
    if (extension.empty() || name.empty() || name.find('.') != std::string::npos)
        return std::string(path);
    return std::string(path) + "." + std::string(extension);
}

// ---- ScriptedFileDialogs ---------------------------------------------------------------------

ScriptedFileDialogs::ScriptedFileDialogs(std::function<void(const std::string&)> onFailure)
    : m_onFailure(std::move(onFailure))
{
}

ScriptedFileDialogs& ScriptedFileDialogs::accept(std::string path, int filterIndex)
{
    std::lock_guard lock(m_mutex);
    // Answers are used in the order they were queued; returning *this lets calls chain.
    m_answers.push_back(FileDialogResult{true, std::move(path), filterIndex});
    return *this;
}

ScriptedFileDialogs& ScriptedFileDialogs::cancel()
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(FileDialogResult{false, {}, 0});
    return *this;
}

std::size_t ScriptedFileDialogs::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_answers.size();
}

FileDialogResult ScriptedFileDialogs::show(const FileDialogRequest& request)
{
    std::optional<FileDialogResult> answer;
    {
        std::lock_guard lock(m_mutex);
        // The request is recorded before an answer is taken, so requests() lists unscripted
        // dialogs too.
        m_requests.push_back(request);
        if (!m_answers.empty()) {
            answer = std::move(m_answers.front());
            m_answers.pop_front();
        }
    }
    if (!answer) {
        const std::string what =
            std::string("unscripted ") + (request.save ? "save" : "open") + " file dialog \"" + request.title + "\"";
        // The failure is reported after the lock is released, so the failure function may call
        // back into this object.
        if (m_onFailure) {
            m_onFailure(what);
        } else {
            std::fprintf(stderr, "FATAL: %s\n", what.c_str());
            std::fflush(stderr);
            std::abort();
        }
        // Reached only when the failure function returns; the dialog then counts as cancelled.
        return {};
    }
    // A scripted index of 0, which every cancel() queues, means the answer keeps the index the
    // request came with.
    if (answer->filterIndex == 0)
        answer->filterIndex = request.filterIndex;
    return *answer;
}

std::vector<FileDialogRequest> ScriptedFileDialogs::requests() const
{
    std::lock_guard lock(m_mutex);
    // A copy taken under the lock, so callers can read it while dialogs keep being shown.
    return m_requests;
}

std::size_t ScriptedFileDialogs::count() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

} // namespace plat
