// Where the programs keep the files they write. A program folder that takes new files (a build
// tree, a user's own prefix) keeps all of them beside the program, as it always did. One that does
// not (a system-wide install used by an ordinary user) only holds what is read there: the settings
// file is then the user's own copy, <config>/talverin/Talverin.ini, made from the program folder's
// at the first start and never refreshed from it again, and report files go to <cache>/talverin.
// Paths in the settings that begin with ".\" name the program folder in both cases.
#pragma once

#include <string>

namespace plat {

inline constexpr char kSettingsFileName[] = "Talverin.ini";

enum class UserFolder { Config, Cache, State };

// $XDG_CONFIG_HOME, $XDG_CACHE_HOME or $XDG_STATE_HOME when it holds an absolute path, else
// ~/.config, ~/.cache or ~/.local/state; "" when $HOME is not an absolute path either.
std::string GetUserFolder(UserFolder kind);
// <the user folder>/talverin, or "" as above.
std::string GetUserProgramFolder(UserFolder kind);

struct ProgramFiles {
    std::string programFolder; // the program's own files (units, help, templates)
    std::string settingsPath;  // the settings file that is read and written
    std::string reportFolder;  // where report files are written
    bool userCopy = false;     // settingsPath is the user's copy
};

// For the program: the user's settings file is copied from the program folder's when it has none
// yet, and the report folder is made. What cannot be made stays in the program folder, so that a
// later write there fails with the system's reason.
ProgramFiles PrepareProgramFiles(const std::string& programFolder);
// For a program that only reads the settings (the report viewer): the same files, nothing made.
ProgramFiles FindProgramFiles(const std::string& programFolder);

} // namespace plat
