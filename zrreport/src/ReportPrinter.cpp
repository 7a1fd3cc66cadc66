/*
 * Prints and previews a report QTextDocument on one shared QPrinter, using a template's texts.
 * print either runs the print dialog or, when the kTestPdfVariable environment variable is set,
 * targets that PDF file with all pages. It then calls printPages, which paginates a clone to the
 * printer's page, checks the range with PageRange, shows the template's warning and prints.
 * preview and pageSetup run modal dialogs on the same printer, so page setup changes later
 * pagination. On a printer error, the message names the printer or file and appends
 * OutputFailureReason's system text.
 */
#include "ReportPrinter.h"

#include "PageRange.h"
#include "ReportPreviewDialog.h"

#include <platform/errors.h>
#include <platform/message_box.h>
#include <platform/qt/modal_dialog.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPaintDevice>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zrreport {

namespace {

// The resolution the document lays itself out in: its layout's paint device, else the screen's,
// as Qt's own text layout assumes.
qreal LayoutDpi(const QTextDocument& document)
{
    if (const QPaintDevice* device = document.documentLayout()->paintDevice())
        return device->logicalDpiY();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    // A fixed 96 dpi is used only when there is neither a layout device nor a screen.
    return 96.0;
}

// Why the printer's output cannot be written, found by trying again what the print engine tried:
// the file chosen in the print dialog, or, for a printer, a file in the temporary folder, where
// the job is spooled first. The system's reason; "" when that works now.
QString OutputFailureReason(const QPrinter& printer)
{
    const bool toFile = !printer.outputFileName().isEmpty();
    // mkostemp rewrites the XXXXXX in place, so the path is kept in a mutable std::string.
    std::string path =
        toFile ? printer.outputFileName().toStdString() : QDir::tempPath().toStdString() + "/.zrreport-probe.XXXXXX";
    // An existing output file is opened for append so the probe cannot truncate it.
    int fd = toFile ? ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
    bool made = false;
    // Only a missing file is created. For "missing/folder/out.pdf" both opens fail with ENOENT,
    // and that reason is returned; other errors such as a denied open are reported as they are.
    if (!toFile || (fd < 0 && errno == ENOENT)) {
        fd = toFile ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                    : ::mkostemp(path.data(), O_CLOEXEC);
        made = fd >= 0;
    }
    if (fd < 0)
        return QString::fromLocal8Bit(plat::SystemErrorText(errno));
    ::close(fd);
    // Only a file the probe created is removed, so an existing output file stays.
    if (made)
        ::unlink(path.c_str());
    return {};
}

} // namespace

ReportPrinter::ReportPrinter(QPrinter& printer, PrintTexts texts) : m_printer(printer), m_texts(std::move(texts)) {}

std::unique_ptr<QTextDocument> ReportPrinter::paginate(const QTextDocument& document) const
{
    std::unique_ptr<QTextDocument> pages(document.clone());
    const QSizeF points = m_printer.pageLayout().paintRect(QPageLayout::Point).size();
    // The paint rect is in points, 1/72 inch, and is scaled to the layout resolution: 500 points
    // at 96 dpi become 500 × 96 / 72 ≈ 666.7 layout units.
    const qreal scale = LayoutDpi(*pages) / 72.0;
    pages->setPageSize(QSizeF(points.width() * scale, points.height() * scale));
    return pages;
}

ReportPrinter::Outcome ReportPrinter::print(const QTextDocument& document, QWidget* parent)
{
    const QString testPdf = qEnvironmentVariable(kTestPdfVariable);
    // With the variable set, the dialog is skipped and all pages go to that PDF, so a /p run needs
    // no user input.
    if (!testPdf.isEmpty()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(testPdf);
        m_printer.setPrintRange(QPrinter::AllPages);
        m_printer.setFromTo(0, 0);
    } else {
        QPrintDialog dialog(&m_printer, parent);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        // RunModal lets a replaced runner answer the dialog instead of a user.
        if (plat::qt::RunModal(dialog) != QDialog::Accepted)
            return Outcome::Cancelled;
    }
    return printPages(document);
}

ReportPrinter::Outcome ReportPrinter::printPages(const QTextDocument& document)
{
    const std::unique_ptr<QTextDocument> pages = paginate(document);
    const bool ranged = m_printer.printRange() == QPrinter::PageRange;
    const PageRange range =
        PageRange::Check(ranged ? m_printer.fromPage() : 0, ranged ? m_printer.toPage() : 0, pages->pageCount());
    switch (range.message) {
    case PageRange::Message::StartAfterEnd: warn(m_texts.startAfterEnd); break;
    case PageRange::Message::StartAfterCount: warn(m_texts.startAfterCount); break;
    case PageRange::Message::EndAfterCount: warn(m_texts.endAfterCount); break;
    case PageRange::Message::None: break;
    }
    // A start after the end or after the page count has already been warned about and prints
    // nothing.
    if (!range.print)
        return Outcome::Stopped;

    const QPrinter::PrintRange savedRange = m_printer.printRange();
    const int savedFrom = m_printer.fromPage();
    const int savedTo = m_printer.toPage();
    // range.to may have been cut to the page count; for example, 2 to 12 on 7 pages becomes 2 to
    // 7.
    m_printer.setFromTo(range.from, range.to);
    m_printer.setDocName(m_texts.jobName);
    pages->setMetaInformation(QTextDocument::DocumentTitle, m_texts.jobName);
    pages->print(&m_printer);
    // The state is read right after the print, before the range is restored.
    const bool failed = m_printer.printerState() == QPrinter::Error;
    // The dialog's choice stays the printer's, as the next print dialog shows it again.
    m_printer.setPrintRange(savedRange);
    m_printer.setFromTo(savedFrom, savedTo);
    if (failed) {
        QString text =
            QCoreApplication::translate("zrreport::ReportPrinter", "The report could not be printed on %1.")
                .arg(m_printer.outputFileName().isEmpty() ? m_printer.printerName() : m_printer.outputFileName());
        if (const QString reason = OutputFailureReason(m_printer); !reason.isEmpty())
            text += QLatin1Char('\n') + reason;
        warn(text);
        return Outcome::Failed;
    }
    return Outcome::Printed;
}

void ReportPrinter::preview(const QTextDocument& document, QWidget* parent)
{
    ReportPreviewDialog dialog(*this, document, parent);
    plat::qt::RunModal(dialog);
}

bool ReportPrinter::pageSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&m_printer, parent);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    return plat::qt::RunModal(dialog) == QDialog::Accepted;
}

void ReportPrinter::warn(const QString& text) const
{
    // The box takes the modal dialog or the frame as its parent (CReportApp's owner resolver).
    plat::MessageBox(nullptr, text.toStdString(), m_texts.jobName.toStdString(), plat::MB_OK | plat::MB_ICONWARNING);
}

} // namespace zrreport
