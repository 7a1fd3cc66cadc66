/*
 * Builds the report window, with the report view as its central widget, a toolbar and a message
 * label in the status bar. The constructor first registers an action for each command id in a
 * command table, then creates menu and toolbar actions and binds them to those ids. Menus and the
 * toolbar run their commands only through that table, and the table's update handlers set the
 * check marks of the two View entries. OpenDocument sets the title and passes the file path to the
 * view, which loads it later. Print setup and the About box are handled here; printing and preview
 * are passed to the view.
 */
#include "CMainFrame.h"

#include "CZRREPORTDoc.h"
#include "CZRREPORTView.h"
#include "ReportCommands.h"

#include <platform/qt/modal_dialog.h>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#ifndef TALVERIN_VERSION_TEXT
// A build that gives no version text gets an empty one, so the About label shows its fixed words
// with nothing after them.
#define TALVERIN_VERSION_TEXT ""
#endif

namespace zrreport {

// The printer is held by reference and shared with the view, so the view prints on the same device
// that print setup changes.
CMainFrame::CMainFrame(plat::LANGID language, QPrinter& printer, QWidget* parent)
    : QMainWindow(parent), m_printer(printer)
{
    setObjectName(QStringLiteral("ReportFrame"));
    // The view is given the language so that it can pick its print texts; it is created before the
    // commands, whose lambdas call it.
    m_view = new CZRREPORTView(language, printer, this);
    setCentralWidget(m_view);

    m_toolBar = new QToolBar(tr("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("128"));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    m_messagePane = new QLabel(tr("Ready"), this);
    statusBar()->addWidget(m_messagePane, 1); // fly-by help hides it while a prompt shows

    // The commands are registered before the menus, so each action that buildMenus binds to an id
    // already has a handler.
    buildCommands();
    buildMenus();
    setWindowTitle(tr("Talverin Report"));
    resize(800, 600);
}

CMainFrame::~CMainFrame() = default;

// The title becomes the document's file name, or "Untitled" when it has no path, followed by the
// fixed window name. The view only schedules its load here, so the content appears on a later pass
// of the event loop.
void CMainFrame::OpenDocument(const CZRREPORTDoc& document)
{
    setWindowTitle(tr("%1 - Talverin Report").arg(document.GetTitle()));
    m_view->OnInitialUpdate(document.GetPathName());
}

// PRINT and PRINT_DIRECT both reach the same view call; the difference between them lies only in
// whether the frame is shown. The two toggle commands flip visibility, and their update handlers
// set the check mark from the current state, so a bar hidden by other means still shows unchecked.
void CMainFrame::buildCommands()
{
    plat::qt::CommandTable& t = m_commands;
    t.add(ID_FILE_OPEN, [] {}); // the viewer shows the one file it was started with
    t.add(ID_FILE_PRINT, [this] { m_view->OnFilePrint(); });
    t.add(ID_FILE_PRINT_DIRECT, [this] { m_view->OnFilePrint(); });
    t.add(ID_FILE_PRINT_PREVIEW, [this] { m_view->OnFilePrintPreview(); });
    t.add(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    t.add(ID_APP_EXIT, [this] { close(); });
    t.add(ID_APP_ABOUT, [this] { OnAppAbout(); });
    t.add(
        ID_VIEW_TOOLBAR, [this] { m_toolBar->setHidden(!m_toolBar->isHidden()); },
        [this](plat::qt::CommandUpdate& u) { u.SetCheck(!m_toolBar->isHidden()); });
    t.add(
        ID_VIEW_STATUS_BAR, [this] { statusBar()->setHidden(!statusBar()->isHidden()); },
        [this](plat::qt::CommandUpdate& u) { u.SetCheck(!statusBar()->isHidden()); });
}

// The helper creates an action owned by the frame, with the prompt as its status tip, which is
// what the status bar shows while the pointer rests on it. It then binds the action to its command
// id. An empty key sequence, the default, leaves the action with no shortcut.
void CMainFrame::buildMenus()
{
    const auto action = [this](plat::UINT id, const QString& text, const QString& prompt,
                               const QKeySequence& key = {}) {
        auto* a = new QAction(text, this);
        a->setStatusTip(prompt);
        if (!key.isEmpty())
            a->setShortcut(key);
        m_commands.bind(id, a);
        return a;
    };
    QAction* print =
        action(ID_FILE_PRINT, tr("&Print..."), tr("Print the active document"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* printSetup =
        action(ID_FILE_PRINT_SETUP, tr("P&rint Setup..."), tr("Change the printer and printing options"));
    QAction* exit = action(ID_APP_EXIT, tr("E&xit"), tr("Quit the application"));
    QAction* toolBar = action(ID_VIEW_TOOLBAR, tr("&Toolbar"), tr("Show or hide the toolbar"));
    QAction* status = action(ID_VIEW_STATUS_BAR, tr("&Status Bar"), tr("Show or hide the status bar"));
    QAction* about = action(ID_APP_ABOUT, tr("&About Talverin Report..."),
                            tr("Display program information, version number and copyright"));

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(print);
    file->addAction(printSetup);
    file->addSeparator();
    file->addAction(exit);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(toolBar);
    view->addAction(status);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(about);
    // Attaching each menu to the table is what lets the update handlers refresh the menu's
    // actions, such as the two View check marks.
    for (QMenu* menu : {file, view, help})
        m_commands.attach(menu);

    // The toolbar reuses the same print and About actions as the menus, so one binding serves both
    // and their state stays the same in both places.
    m_toolBar->addAction(print);
    m_toolBar->addSeparator();
    m_toolBar->addAction(about);
    m_commands.attach(m_toolBar);
}

void CMainFrame::OnFilePrintSetup()
{
    // A temporary ReportPrinter is built on the frame's shared printer and the view's print texts,
    // only for the page setup dialog.
    ReportPrinter(m_printer, m_view->printTexts()).pageSetup(this);
}

// The dialog lives on the stack, and its layout, label and buttons are its children, so all of
// them are deleted when the method returns. Only the OK button exists, and it accepts the dialog.
void CMainFrame::OnAppAbout()
{
    QDialog about(this);
    about.setObjectName(QStringLiteral("100"));
    about.setWindowTitle(tr("About Talverin Report"));
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(new QLabel(tr("Talverin Report Version %1").arg(QStringLiteral(TALVERIN_VERSION_TEXT)), &about));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    layout->addWidget(buttons);
    plat::qt::RunModal(about);
}

} // namespace zrreport
