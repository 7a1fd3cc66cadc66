// The settings file and the report folder of a program folder that may not take new files.
#include "platform/program_files.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <cstdlib>

namespace plat {

namespace {

// Joined onto each per-user base folder to give the program its own config and cache folders.
constexpr char kUserSubfolder[] = "talverin";

bool copySettings(const std::string& from, const std::string& to)
{
    std::string bytes;
    // Short-circuits: nothing is written unless the source was read and the target's folder could
    // be made.
    return ReadFileBytes(from, bytes) && MakeFolders(FolderOf(to)) && WriteFileAtomic(to, bytes);
}

// Settings and reports stay in the program folder when new files can be made there; otherwise each
// moves to the user's config or cache folder. With prepare false, only a settings copy that
// already exists is used and no folder is created.
ProgramFiles locate(const std::string& programFolder, bool prepare)
{
    ProgramFiles files{programFolder, JoinPath(programFolder, kSettingsFileName), programFolder};
    if (CanCreateFilesIn(programFolder))
        return files;
    if (const std::string config = GetUserProgramFolder(UserFolder::Config); !config.empty()) {
        const std::string copy = JoinPath(config, kSettingsFileName);
        // If there is no copy and none could be made, the settings path stays in the program
        // folder and userCopy stays false.
        if (FileExists(copy) || (prepare && copySettings(files.settingsPath, copy))) {
            files.settingsPath = copy;
            files.userCopy = true;
        }
    }
    if (const std::string cache = GetUserProgramFolder(UserFolder::Cache); !cache.empty()) {
        // Without prepare the cache folder is chosen even if it does not exist yet.
        if (!prepare || MakeFolders(cache))
            files.reportFolder = cache;
    }
    return files;
}

} // namespace

std::string GetUserFolder(UserFolder kind)
{
    const char* variable = kind == UserFolder::Config  ? "XDG_CONFIG_HOME"
                           : kind == UserFolder::Cache ? "XDG_CACHE_HOME"
                                                       : "XDG_STATE_HOME";
    // Only an absolute value counts; an unset or relative variable falls back to HOME, e.g.
    // HOME=/home/u with Config gives /home/u/.config.
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    // Without an absolute HOME the result is empty, which GetUserProgramFolder and locate take as
    // no user folder.
    if (!home || home[0] != '/')
        return {};
    const char* below = kind == UserFolder::Config ? ".config" : kind == UserFolder::Cache ? ".cache" : ".local/state";
    return JoinPath(home, below);
}

std::string GetUserProgramFolder(UserFolder kind)
{
    const std::string folder = GetUserFolder(kind);
    return folder.empty() ? folder : JoinPath(folder, kUserSubfolder);
}

ProgramFiles PrepareProgramFiles(const std::string& programFolder)
{
    return locate(programFolder, true);
}

ProgramFiles FindProgramFiles(const std::string& programFolder)
{
    return locate(programFolder, false);
}

} // namespace plat
