// A driver queue that completes commands only when the test says so: every call is noted, every
// queued command kept with its text, tag, state and reply.
#pragma once

#include "connection/DriverQueue.h"

#include <string>
#include <vector>

namespace talverin_test {

// Commands are only marked dead and never erased, so every id stays equal to its position plus
// one. Lookups by id still find removed records, and each override decides for itself whether a
// removed record counts.
struct FakeDriverQueue : talverin::DriverQueue {
    struct Cmd {
        std::int32_t id;
        std::string text;
        std::intptr_t tag;
        std::string title;
        bool live = true;
        std::uint32_t state = 0;
        // The reply starts as an empty string, not nullopt, so a live command has a reply unless a
        // test clears it.
        std::optional<std::string> reply = std::string();
    };
    std::vector<Cmd> cmds;
    // calls gets entries only from sendText, removeCommand, resumeCommand, abortCommand and
    // setCommandMode, in call order.
    std::vector<std::string> calls; // "text ..", "remove n", "resume n", "abort n", "mode n"
    bool connected = true;
    // Checked when a command is added and by lastError, so it affects sends made after it is set.
    bool refuse = false;  // every queueing fails (not open)
    int staleRemoves = 0; // removes of a command that was gone already
    // Every resumeCommand returns this value, whatever the id.
    std::uint32_t resumeResult = 0;
    std::uint32_t modeResult = 0;
    // Added to the live count only when recordCount is asked for QueueRecords::All.
    int otherRecords = 0; // direct text and the library's own steps

    // Finds removed records too. Callers check live where a removed command must look gone.
    Cmd* find(std::int32_t id)
    {
        for (Cmd& c : cmds)
            if (c.id == id)
                return &c;
        return nullptr;
    }
    // The first live record in insertion order, which is also the lowest live id.
    Cmd* oldestLive()
    {
        for (Cmd& c : cmds)
            if (c.live)
                return &c;
        return nullptr;
    }
    // Includes removed records. from skips the first entries by position, e.g. texts(2) starts at
    // id 3.
    std::vector<std::string> texts(std::size_t from = 0) const
    {
        std::vector<std::string> t;
        for (std::size_t i = from; i < cmds.size(); ++i)
            t.push_back(cmds[i].text + "#" + std::to_string(cmds[i].tag));
        return t;
    }
    int live() const
    {
        int n = 0;
        for (const Cmd& c : cmds)
            n += c.live;
        return n;
    }
    // A refused add stores nothing and returns 0. Otherwise the new record's id is the new size,
    // e.g. 1 for the first add and 4 for the fourth, even if earlier ones were removed.
    std::int32_t add(const std::string& t, std::intptr_t tag, const std::string& title = {})
    {
        return refuse ? 0 : (cmds.push_back({std::int32_t(cmds.size() + 1), t, tag, title}), std::int32_t(cmds.size()));
    }

    // error is written on every call, so callers must pass a valid pointer. The title falls back
    // to an empty string when null.
    std::int32_t queueCommand(plat::HWND, const std::string& t, std::intptr_t tag, const char* title,
                              std::uint32_t* error) override
    {
        *error = refuse ? 0x40000004 : 0;
        return add(t, tag, title ? title : "");
    }
    // Unlike queueCommand, there is no error out-parameter, but refuse still makes add return 0.
    CommandId sendCommandText(plat::HWND, const std::string& t, std::intptr_t tag) override { return add(t, tag); }
    CommandId sendTopLevelCommandText(plat::HWND, const std::string& t, std::intptr_t tag) override
    {
        return add(t, tag);
    }
    std::uint32_t sendText(plat::HWND, const std::string& t) override
    {
        // A lone carriage return is logged as "CR" so the call list stays on one line. The call is
        // logged even when refused, and the result is then whatever lastError reports.
        calls.push_back("text " + (t == "\r" ? "CR" : t));
        return lastError();
    }
    std::string receivedText(unsigned) override { return {}; }
    std::uint32_t lastError() override { return refuse ? 0x40000004 : 0; }
    std::uint32_t commandState(std::int32_t id) override
    {
        Cmd* c = find(id);
        // An unknown or removed command reports 0x40000007 instead of its state.
        return c && c->live ? c->state : 0x40000007;
    }
    std::intptr_t commandTag(std::int32_t id) override
    {
        Cmd* c = find(id);
        // The tag stays readable after removal. Only an id that was never issued gives 0.
        return c ? c->tag : 0;
    }
    std::optional<std::string> replyText(std::int32_t id, unsigned) override
    {
        Cmd* c = find(id);
        // A removed or unknown command has no reply at all (nullopt), as opposed to an empty one.
        return c && c->live ? c->reply : std::nullopt;
    }
    std::string commandLine(std::int32_t id, unsigned size) override
    {
        Cmd* c = find(id);
        // Keeps at most size - 1 characters, e.g. size 4 on "?SPD\r" gives "?SP". The text is
        // returned even for a removed command.
        return c ? c->text.substr(0, size - 1) : "";
    }
    std::string commandText(std::int32_t id) override
    {
        Cmd* c = find(id);
        return c && c->live ? c->text : "";
    }
    // Every call is logged first, even stale ones. The result is the live count that remains, or
    // -1 for a single stale remove.
    int removeCommand(std::int32_t id) override
    {
        calls.push_back("remove " + std::to_string(id));
        // -1 kills every record. 0 spares records whose state is 0x2000000f.
        if (id == 0 || id == -1) {
            for (Cmd& c : cmds)
                if (id == -1 || c.state != 0x2000000f)
                    c.live = false;
            return live();
        }
        Cmd* c = find(id);
        // A second remove of the same id, or an id never issued, counts as stale rather than
        // failing the test.
        if (!c || !c->live)
            return ++staleRemoves, -1;
        c->live = false;
        return live();
    }
    std::uint32_t resumeCommand(std::int32_t id) override
    {
        calls.push_back("resume " + std::to_string(id));
        return resumeResult;
    }
    std::uint32_t abortCommand(std::int32_t id) override
    {
        calls.push_back("abort " + std::to_string(id));
        return 0;
    }
    int recordCount(talverin::QueueRecords kind) override
    {
        // -1 only when disconnected and nothing is live. A disconnected fake with live commands
        // still counts them.
        return !connected && !live() ? -1 : live() + (kind == talverin::QueueRecords::All ? otherRecords : 0);
    }
    // Ids ascend with position, so this is the next live command after the given id whose text
    // starts with p, or 0 if there is none.
    CommandId findCommandAfter(CommandId after, const std::string& p) override
    {
        for (Cmd& c : cmds)
            if (c.id > after && c.live && c.text.starts_with(p))
                return c.id;
        return 0;
    }
    std::vector<CommandId> commandIds() override
    {
        std::vector<CommandId> ids;
        for (Cmd& c : cmds)
            if (c.live)
                ids.push_back(c.id);
        return ids;
    }
    std::uint32_t setCommandMode(LineMode mode) override
    {
        // The mode is logged as its integer value, e.g. LineMode::Terminal as "mode 1".
        calls.push_back("mode " + std::to_string(static_cast<int>(mode)));
        return modeResult;
    }
    bool isConnected() override { return connected; }
    // The identification is empty whenever the fake is not connected.
    std::string driverIdentification() override { return connected ? "KVX-100" : ""; }
};

} // namespace talverin_test
