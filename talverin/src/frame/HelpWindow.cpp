/*
 * Shows help pages in a text browser, with a hidden find bar above a splitter that holds a hidden
 * results list and the browser. m_page is the current page. ShowPage sets it, and the browser's
 * sourceChanged signal also updates it when a local link is followed. FindNext depends on that
 * value. When the find text changes, search collects the pages reachable from the contents page
 * plus the current one. FindNext then searches forward on the current page and, at its end, moves
 * on to the next page in that list.
 */
#include "frame/HelpWindow.h"

#include "frame/HelpPages.h"

#include <platform/qt/work_area.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace talverin {

// Qt::Window makes this a top-level window even though it has a parent.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Help"));

    m_findBar = new QWidget(this);
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(0, 0, 0, 0);
    findLayout->addWidget(new QLabel(tr("Find:"), m_findBar));
    m_find = new QLineEdit(m_findBar);
    m_find->setObjectName(QStringLiteral("HelpFind"));
    findLayout->addWidget(m_find, 1);
    auto* next = new QPushButton(tr("Find &Next"), m_findBar);
    findLayout->addWidget(next);
    m_findResult = new QLabel(m_findBar);
    findLayout->addWidget(m_findResult);
    // The find bar stays hidden until ShowFind.
    m_findBar->hide();

    auto* split = new QSplitter(Qt::Horizontal, this);
    m_results = new QListWidget(split);
    m_results->setObjectName(QStringLiteral("HelpResults"));
    // The results list appears only once a search has found pages.
    m_results->hide();
    m_browser = new QTextBrowser(split);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links to non-local URLs open outside the window instead of replacing the page.
    m_browser->setOpenExternalLinks(true);
    // The browser takes any extra width, and the list starts at 180 of 720 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({180, 540});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_findBar);
    layout->addWidget(split, 1);
    resize(720, 560);
    plat::qt::KeepWithinWorkArea(*this);

    connect(m_find, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(m_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openResult(item->data(Qt::UserRole).toString()); });
    // Both a single click and activation open the result.
    connect(m_results, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openResult(item->data(Qt::UserRole).toString()); });
    // A followed link makes its page the one Find Next goes on from.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // Non-local URLs leave m_page unchanged, so Find Next keeps going from the last local
        // page.
        if (url.isLocalFile())
            m_page = url.toLocalFile();
    });
}

void HelpWindow::ShowPage(const QString& path, const QString& anchor)
{
    // m_page is set even for a missing file, so HasPage is true and CurrentPage names the file
    // that was asked for.
    m_page = path;
    m_missing = !QFileInfo(path).isFile();
    if (m_missing) {
        // The path is HTML-escaped because it is inserted into the message's markup.
        m_browser->setHtml(tr("<h3>Help page not found</h3><p>The help page %1 is not there. "
                              "The help pages may not be installed.</p>")
                               .arg(path.toHtmlEscaped()));
    } else {
        QUrl url = QUrl::fromLocalFile(path);
        if (!anchor.isEmpty())
            url.setFragment(anchor);
        m_browser->setSource(url);
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::ShowFind()
{
    m_findBar->show();
    // An empty results list from an earlier search stays hidden.
    m_results->setVisible(m_results->count() > 0);
    show();
    raise();
    activateWindow();
    m_find->setFocus();
    // Selecting the old text lets typing replace it.
    m_find->selectAll();
}

void HelpWindow::search(const QString& text)
{
    // Recording the text means FindNext searches again only when the field's text changes.
    m_searched = text;
    QStringList pages = HelpPages::Reachable(m_contents);
    // A page opened from elsewhere is searched too.
    if (QFileInfo(m_page).isFile() && !pages.contains(QFileInfo(m_page).absoluteFilePath()))
        pages += QFileInfo(m_page).absoluteFilePath();
    m_holding = HelpPages::Holding(pages, text);
    m_results->clear();
    for (const QString& page : m_holding) {
        // Each result's title comes from reading its page a second time, after Holding.
        auto* item = new QListWidgetItem(HelpPages::Read(page).title, m_results);
        item->setData(Qt::UserRole, page);
    }
    m_results->setVisible(!m_holding.isEmpty());
}

void HelpWindow::openResult(const QString& path)
{
    // The page is reloaded only when it differs from the current one. Either way the cursor goes
    // to the top, so the first match is selected.
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(m_page).absoluteFilePath())
        ShowPage(path);
    m_browser->moveCursor(QTextCursor::Start);
    m_browser->find(m_find->text());
}

bool HelpWindow::FindNext()
{
    const QString text = m_find->text();
    // Empty text returns false and leaves the result label unchanged.
    if (text.isEmpty())
        return false;
    if (text != m_searched)
        search(text);
    bool found = m_browser->find(text);
    if (!found) {
        // Past the last place on this page: the next page that holds the text, round to the first.
        const qsizetype at = m_holding.indexOf(QFileInfo(m_page).absoluteFilePath());
        const QString next = m_holding.isEmpty() ? m_page : m_holding.at((at + 1) % m_holding.size());
        // If the only holding page is the current one, this just searches it again from the top.
        // With no holding pages, the current page is searched from the top and the search fails.
        if (QFileInfo(next).absoluteFilePath() != QFileInfo(m_page).absoluteFilePath())
            ShowPage(next);
        m_browser->moveCursor(QTextCursor::Start);
        found = m_browser->find(text);
    }
    // The label is cleared on success and says "Not found" otherwise.
    m_findResult->setText(found ? QString() : tr("Not found"));
    return found;
}

} // namespace talverin
