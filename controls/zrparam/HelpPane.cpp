/*
 * Keeps the help pane's shown location and a released flag. navigate and writeHtml both record in
 * m_location what the pane shows, and both return at once after release, so the pane stays empty
 * from then on.
 */
#include "HelpPane.h"

#include <zrparam/HelpPages.h>

#include <QFileInfo>
#include <QUrl>

namespace ctl::zrparam {

HelpPane::HelpPane(QWidget* parent) : QTextBrowser(parent), m_close(new QPushButton(QStringLiteral("X"), this))
{
    setObjectName(QStringLiteral("1002"));
    setOpenExternalLinks(false);
    setFrameShape(QFrame::Box);
    m_close->setObjectName(QStringLiteral("101"));
    m_close->setFixedSize(16, 16);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->hide();
}

void HelpPane::navigate(const QString& url)
{
    if (m_released || zrparam::HelpPages::SameLocation(m_location.toStdString(), url.toStdString()))
        return;
    // The location is stored before the file check, so a second navigate to the same missing page
    // returns early and the pane stays empty.
    m_location = url;
    QUrl target(QString(url).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // A text with no scheme, such as a bare path, is opened as a local file.
    if (target.scheme().isEmpty())
        target = QUrl::fromLocalFile(url);
    clearHistory();
    // A page that is not there shows an empty pane, not the last page.
    if (target.isLocalFile() && !QFileInfo::exists(target.toLocalFile())) {
        clear();
        return;
    }
    setSource(target);
}

void HelpPane::writeHtml(const QString& html)
{
    if (m_released)
        return;
    m_location = QStringLiteral("about:blank");
    setHtml(html);
}

void HelpPane::release()
{
    m_released = true;
    clear();
}

} // namespace ctl::zrparam
