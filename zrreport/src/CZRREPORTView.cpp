/*
 * Shows the report in a text browser and runs print and preview on it. The report loads on a later
 * turn of the event loop, and m_busy covers the time until it has loaded. A print or preview
 * requested in that time is remembered and run by OnDocumentComplete once the load is done. Only
 * printing reports its outcome, through onPrintEnded, which the application uses to end a hidden
 * viewer.
 */
#include "CZRREPORTView.h"

#include "ReportLanguage.h"

#include <QTimer>
#include <QUrl>

namespace zrreport {

// m_printTexts is loaded from m_printTemplateUrl in the initializer list, which relies on that
// member being declared before it, because members are initialized in declaration order.
CZRREPORTView::CZRREPORTView(plat::LANGID language, QPrinter& printer, QWidget* parent)
    : QTextBrowser(parent), m_printer(printer), m_printTemplateUrl(PrintTemplateUrl(language)),
      m_printTexts(PrintTexts::Load(m_printTemplateUrl))
{
    setObjectName(QStringLiteral("ReportView"));
    // A report's links lead nowhere the viewer can follow; they are not opened.
    setOpenLinks(false);
}

void CZRREPORTView::OnInitialUpdate(const QString& pathName)
{
    // The flag is set before the deferred load, so a command sent right after OpenDocument, as at
    // startup, is held back until the report has loaded.
    m_busy = true;
    QTimer::singleShot(0, this, [this, pathName] {
        // An empty path clears the view instead of loading anything, yet the pending commands
        // still run afterwards.
        if (pathName.isEmpty())
            clear();
        else
            setSource(QUrl::fromLocalFile(pathName), QTextDocument::HtmlResource);
        m_busy = false;
        OnDocumentComplete();
    });
}

void CZRREPORTView::OnFilePrint()
{
    if (m_busy) {
        m_pendingPrint = true;
        return;
    }
    ReportPrinter printer(m_printer, m_printTexts);
    const ReportPrinter::Outcome outcome = printer.print(*document(), this);
    // A print with no hook set still runs; its outcome is simply not reported.
    if (onPrintEnded)
        onPrintEnded(outcome);
}

void CZRREPORTView::OnFilePrintPreview()
{
    if (m_busy) {
        m_pendingPreview = true;
        return;
    }
    ReportPrinter(m_printer, m_printTexts).preview(*document(), this);
}

void CZRREPORTView::OnDocumentComplete()
{
    // Both flags are copied and cleared before any call, so the call does not find its own request
    // still pending. When both were asked for, only the print runs and the preview is dropped.
    const bool print = m_pendingPrint;
    const bool preview = m_pendingPreview;
    m_pendingPrint = m_pendingPreview = false;
    if (print)
        OnFilePrint();
    else if (preview)
        OnFilePrintPreview();
}

} // namespace zrreport
