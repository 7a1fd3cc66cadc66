/*
 * A modal preview window with a silver bar of three buttons above a QPrintPreviewWidget that draws
 * on the ReportPrinter's QPrinter. Whenever the widget asks for pages, paintPages gets a paginated
 * copy of the document from ReportPrinter and prints it to the widget's printer with the range
 * forced to all pages. It then restores the range. Print hands the document to
 * ReportPrinter::print, Page Setup redraws only after an accepted setup dialog, and Close rejects
 * the dialog.
 */
#include "ReportPreviewDialog.h"

#include "ReportPrinter.h"

#include <platform/qt/work_area.h>

#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace zrreport {

namespace {

constexpr int kBarHeight = 30;
const QColor kBarColour(0xC0, 0xC0, 0xC0); // silver

} // namespace

ReportPreviewDialog::ReportPreviewDialog(ReportPrinter& printer, const QTextDocument& document, QWidget* parent)
    : QDialog(parent), m_printer(printer), m_document(document)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(printer.texts().previewTitle);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PreviewBar"));
    bar->setFixedHeight(kBarHeight);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, kBarColour);
    bar->setPalette(palette);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(4, 2, 4, 2);
    m_print = new QPushButton(printer.texts().printButton, bar);
    m_pageSetup = new QPushButton(printer.texts().pageSetupButton, bar);
    m_close = new QPushButton(printer.texts().closeButton, bar);
    m_print->setObjectName(QStringLiteral("Print"));
    m_pageSetup->setObjectName(QStringLiteral("PageSetup"));
    m_close->setObjectName(QStringLiteral("Close"));
    for (QPushButton* button : {m_print, m_pageSetup, m_close}) {
        // With auto-default off, no button becomes the default, so Enter does not start a print.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    // The preview draws on the same QPrinter that printing uses, so a page size chosen in Page
    // Setup reaches the pages at the next updatePreview.
    m_pages = new QPrintPreviewWidget(&printer.printer(), this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);
    resize(800, 900);
    // This runs after the 800x900 resize so that the size can shrink to the screen's work area.
    plat::qt::KeepWithinWorkArea(*this);

    connect(m_pages, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewDialog::paintPages);
    connect(m_print, &QPushButton::clicked, this, &ReportPreviewDialog::onPrint);
    connect(m_pageSetup, &QPushButton::clicked, this, &ReportPreviewDialog::onPageSetup);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void ReportPreviewDialog::paintPages(QPrinter* printer)
{
    // The preview shows every page, whatever range the last print dialog chose.
    const QPrinter::PrintRange savedRange = printer->printRange();
    const int savedFrom = printer->fromPage();
    const int savedTo = printer->toPage();
    printer->setPrintRange(QPrinter::AllPages);
    // AllPages with 0, 0 makes QTextDocument::print emit every page; a 2-3 range left by the print
    // dialog would otherwise show only those pages.
    printer->setFromTo(0, 0);
    m_printer.paginate(m_document)->print(printer);
    printer->setPrintRange(savedRange);
    // The saved range is put back so the next print dialog still offers the user's earlier choice.
    printer->setFromTo(savedFrom, savedTo);
}

void ReportPreviewDialog::onPrint()
{
    m_printer.print(m_document, this);
}

void ReportPreviewDialog::onPageSetup()
{
    // A cancelled setup leaves the printer unchanged, so the pages are not redrawn.
    if (m_printer.pageSetup(this))
        m_pages->updatePreview();
}

} // namespace zrreport
