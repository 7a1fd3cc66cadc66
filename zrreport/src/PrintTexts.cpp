/*
 * Pulls the print-related texts out of an HTML template. The template's title becomes the preview
 * title, and meta elements with a name and a content attribute fill the other texts by name. Load
 * reads the template for the given URL, falling back to the US English template when the URL has
 * no resource. complete reports whether every text was found, and a template that cannot be read
 * gives all texts empty.
 */
#include "PrintTexts.h"

#include "ReportLanguage.h"

#include <QFile>
#include <QRegularExpression>

namespace zrreport {

PrintTexts PrintTexts::FromHtml(const QString& html)
{
    PrintTexts texts;
    // The patterns are compiled once, on first use. The title's capture is trimmed, so "<title>
    // Preview </title>" gives "Preview".
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const auto match = title.match(html); match.hasMatch())
        texts.previewTitle = match.captured(1).trimmed();

    // Only double-quoted attributes with name before content match; a meta written with content
    // first, or with other attributes between them, is skipped.
    static const QRegularExpression meta(QStringLiteral("<meta\\s+name=\"([^\"]*)\"\\s+content=\"([^\"]*)\"\\s*/?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const struct {
        const char* name;
        QString PrintTexts::*text;
    } fields[] = {
        {"job", &PrintTexts::jobName},
        {"print", &PrintTexts::printButton},
        {"page-setup", &PrintTexts::pageSetupButton},
        {"close", &PrintTexts::closeButton},
        {"start-after-end", &PrintTexts::startAfterEnd},
        {"start-after-count", &PrintTexts::startAfterCount},
        {"end-after-count", &PrintTexts::endAfterCount},
    };
    // Every meta in the page is checked and names compare without case. Unknown names are ignored,
    // and a later meta with the same name overwrites an earlier one.
    for (auto it = meta.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        for (const auto& field : fields)
            if (match.captured(1).compare(QLatin1String(field.name), Qt::CaseInsensitive) == 0)
                texts.*field.text = match.captured(2);
    }
    return texts;
}

PrintTexts PrintTexts::Load(const QString& templateUrl)
{
    // A URL that maps to no resource falls back to the US English template, not to empty texts.
    QString resource = PrintTemplateResource(templateUrl);
    if (resource.isEmpty())
        resource = PrintTemplateResource(PrintTemplateUrl(plat::LANG_ENGLISH_US));
    QFile file(resource);
    // A file that cannot be opened gives default-constructed texts, all empty, so complete() is
    // false.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FromHtml(QString::fromUtf8(file.readAll()));
}

bool PrintTexts::complete() const
{
    // All eight texts must be non-empty, the preview title included, which comes from the title
    // element and not from a meta.
    for (const QString* text : {&jobName, &previewTitle, &printButton, &pageSetupButton, &closeButton, &startAfterEnd,
                                &startAfterCount, &endAfterCount})
        if (text->isEmpty())
            return false;
    return true;
}

} // namespace zrreport
