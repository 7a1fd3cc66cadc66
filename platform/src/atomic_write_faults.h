// Failure injection for the atomic file writer, so tests can check that every failing step
// leaves the old file in place (a full disk or a failing sync cannot be provoked on demand).
#pragma once

#include <functional>
#include <string>

namespace plat::detail {

enum class AtomicWriteStep { None, Create, Write, Sync, Close, Rename };

// The next atomic writes fail at the step with the errno given, until reset with
// AtomicWriteStep::None. Process-wide.
void SetAtomicWriteFault(AtomicWriteStep step, int err);
// Called with the temporary file's path by every atomic write just before it writes the bytes
// (an empty function: none). Process-wide.
void SetAtomicWriteObserver(std::function<void(const std::string& temporaryPath)> observer);

} // namespace plat::detail
