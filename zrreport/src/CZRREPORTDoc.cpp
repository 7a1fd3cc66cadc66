/*
 * Gives the document's title: the file-name part of its path, for example "a.html" for
 * "/r/a.html", or a translated "Untitled" when no path is set.
 */
#include "CZRREPORTDoc.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zrreport {

QString CZRREPORTDoc::GetTitle() const
{
    if (m_pathName.isEmpty())
        return QCoreApplication::translate("zrreport::CZRREPORTDoc", "Untitled");
    return QFileInfo(m_pathName).fileName();
}

} // namespace zrreport
