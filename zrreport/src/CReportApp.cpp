/*
 * Starts the report viewer and decides how it ends. InitInstance works in a fixed order: it sets
 * up the termination handler, then the language and translations, then parses the command line. It
 * then takes a per-owner process lock and checks the report file, and only then creates the frame,
 * the owner resolver for dialogs and the print-end hook. With the open command the frame is shown
 * with a print preview; otherwise the window stays hidden and prints directly. In that mode the
 * end of the print sets the exit code and quits the loop, and Run returns the code.
 */
#include "CReportApp.h"

#include "CMainFrame.h"
#include "CZRREPORTView.h"
#include "ReportCommands.h"
#include "ReportLanguage.h"
#include "TerminationSignal.h"

#include <platform/errors.h>
#include <platform/language.h>
#include <platform/paths.h>
#include <platform/qt/dialog_services.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace zrreport {

namespace {

// Writes one line to stderr, for example "zrreport: no report file: (none given)".
void Complain(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "zrreport: %s: %s\n", what, detail.c_str());
}

} // namespace

CReportApp::CReportApp() = default;

// The resolver captures this and returns the frame, so it is cleared before the frame is destroyed
// and can never hand out a deleted window.
CReportApp::~CReportApp()
{
    plat::qt::SetOwnerResolver({});
    m_frame.reset();
}

bool CReportApp::InitInstance(const std::vector<std::string>& arguments)
{
    // First, so that a starter's request to end is never lost: it is served once the loop runs.
    m_termination = std::make_unique<TerminationSignal>([] { QCoreApplication::exit(0); });
    m_language = ReadReportLanguage(plat::GetProgramFolder());
    // Any language other than Japanese falls back to US English.
    plat::SetLanguage(m_language == plat::LANG_JAPANESE ? plat::LANG_JAPANESE : plat::LANG_ENGLISH_US);
    loadTranslations();

    m_commandLine.Parse(arguments);

    const std::string lockName = m_commandLine.LockName();
    // A second viewer started with the same lock name, which means the same owner id, refuses to
    // run; any other lock error also stops startup, with the system error text.
    switch (m_lock.tryAcquire(lockName)) {
    case plat::ProcessLock::Result::Acquired: break;
    case plat::ProcessLock::Result::AlreadyHeld: Complain("a viewer already runs for", lockName); return false;
    case plat::ProcessLock::Result::Failed:
        Complain("cannot take the lock", lockName + " (" + plat::ErrorText(plat::GetLastError()) + ")");
        return false;
    }

    const std::string& file = m_commandLine.m_strFileName;
    // A file that is missing, or not named at all, ends startup before any window is created.
    if (file.empty() || !plat::FileExists(file)) {
        Complain("no report file", file.empty() ? std::string("(none given)") : file);
        return false;
    }
    m_document.SetPathName(QString::fromStdString(file));

    m_frame = std::make_unique<CMainFrame>(m_language, m_printer);
    // Dialogs opened through the platform services get the active modal widget as their owner when
    // one is open, otherwise the frame, so a dialog opened from within a preview stacks above it.
    plat::qt::SetOwnerResolver([this](plat::HWND) -> QWidget* {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        return m_frame.get();
    });
    m_frame->view()->onPrintEnded = [this](ReportPrinter::Outcome outcome) { onPrintEnded(outcome); };

    m_frame->OpenDocument(m_document);
    if (m_commandLine.m_nShellCommand == CReportCommandLineInfo::FileOpen) {
        m_frame->show();
        m_frame->SendCommand(ID_FILE_PRINT_PREVIEW);
    } else {
        // Printing from the command line: the window stays hidden.
        m_frame->SendCommand(ID_FILE_PRINT_DIRECT);
    }
    return true;
}

int CReportApp::Run()
{
    const int code = QApplication::exec();
    // A nonzero code from the loop takes precedence. Otherwise the code set by onPrintEnded is
    // returned; for example, a failed hidden print exits the loop with 0 and returns kFailureExit.
    return code != 0 ? code : m_exitCode;
}

void CReportApp::onPrintEnded(ReportPrinter::Outcome outcome)
{
    // Only a viewer started to print ends after a print; in preview mode the user closes the
    // window.
    if (m_commandLine.m_nShellCommand != CReportCommandLineInfo::FilePrint)
        return;
    // A hidden viewer has nothing left to do once its job is sent or cancelled; lingering would
    // keep its lock after its owner is gone.
    m_exitCode = outcome == ReportPrinter::Outcome::Failed ? kFailureExit : 0;
    // The exit is posted with a zero timer, so it runs after the print call that reported the
    // outcome has returned to the loop.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
}

void CReportApp::loadTranslations()
{
    // Texts are loaded only for Japanese, and only once, from the program folder.
    if (m_language == plat::LANG_JAPANESE && !m_texts)
        m_texts = std::make_unique<plat::qt::JapaneseTexts>(
            QStringLiteral("zrreport"), QStringList{QString::fromStdString(plat::GetProgramFolder())});
}

} // namespace zrreport
