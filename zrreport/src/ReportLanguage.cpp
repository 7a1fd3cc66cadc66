/*
 * Turns the LANG setting into a language id, and turns that id into a print template address and
 * the address into a Qt resource path. ReadReportLanguage reads the settings file and passes the
 * text to ReportLanguage. PrintTemplateUrl builds an address from the shared prefix and one of two
 * template names. PrintTemplateResource accepts only an address made of that same prefix and one
 * of those names, in any letter case.
 */
#include "ReportLanguage.h"

#include <platform/language.h>
#include <platform/paths.h>
#include <platform/profile.h>
#include <platform/program_files.h>

#include <cstdlib>

namespace zrreport {

namespace {

constexpr char kUrlPrefix[] = "res://ZRREPORT.exe/";
constexpr char kEnglishTemplate[] = "ZRREPORTE.htm";
constexpr char kJapaneseTemplate[] = "ZRREPORTJ.htm";

} // namespace

plat::LANGID ReportLanguage(std::string_view langSetting, plat::LANGID systemLanguage)
{
    if (langSetting.empty())
        return systemLanguage;
    const std::string text(langSetting);
    // strtol stops at the first non-digit, so "1041x" gives 1041 and "ja" gives 0, which then
    // selects the English template.
    return static_cast<plat::LANGID>(std::strtol(text.c_str(), nullptr, 10));
}

plat::LANGID ReadReportLanguage(const std::string& programFolder)
{
    char lang[257] = {};
    const std::string settings = plat::FindProgramFiles(programFolder).settingsPath;
    // The default is empty, so a missing key or missing file falls through to the environment's
    // language.
    plat::GetPrivateProfileString("Setting", "LANG", "", lang, sizeof lang, settings.c_str());
    return ReportLanguage(lang, plat::LanguageFromEnvironment());
}

QString PrintTemplateUrl(plat::LANGID language)
{
    return QString::fromLatin1(kUrlPrefix) +
           QString::fromLatin1(language == plat::LANG_JAPANESE ? kJapaneseTemplate : kEnglishTemplate);
}

QString PrintTemplateResource(const QString& url)
{
    const QString prefix = QString::fromLatin1(kUrlPrefix);
    if (!url.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    const QString name = url.mid(prefix.size());
    for (const char* known : {kEnglishTemplate, kJapaneseTemplate})
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return QStringLiteral(":/zrreport/") + QLatin1String(known);
    return {};
}

} // namespace zrreport
