// The view's print and preview in process: dialogs answered through the modal seam, boxes through
// the scripted message boxes, the job printed into a PDF file.
#include "CZRREPORTView.h"
#include "ReportPreviewDialog.h"

#include <platform/errors.h>
#include <platform/message_box.h>
#include <platform/qt/modal_dialog.h>
#include <platform/qt/pump.h>

#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace zrreport {
namespace {

// Each test gets a fresh view over a 200-row report in a temporary folder, a high-resolution
// printer that the view prints on, and scripted message boxes. Every print outcome the view
// reports is appended in order.
class ViewerGui : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile file(m_dir.filePath("report131.html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray html = "<html><body><h1>Parameters</h1><table border=1>";
        // Two hundred rows make the report span several printer pages.
        for (int i = 0; i < 200; ++i)
            html += "<tr><td>P" + QByteArray::number(i) + "</td><td>10.5</td></tr>";
        file.write(html + "</table></body></html>");
        file.close();
        m_view.OnInitialUpdate(file.fileName());
        // The outcomes are recorded so that each print's Stopped, Cancelled, Printed or Failed
        // result can be compared in sequence.
        m_view.onPrintEnded = [this](ReportPrinter::Outcome outcome) { m_outcomes.push_back(outcome); };
    }

    // The print dialog answered with a PDF file and a page range (0, 0: all pages).
    plat::qt::DialogRunner printAnswer(int from, int to, int result = QDialog::Accepted)
    {
        // The runner stands in for the user: it sets the printer as the dialog would, then returns
        // the chosen result.
        return [=, this](QDialog& dialog) {
            QPrinter* printer = dynamic_cast<QPrintDialog&>(dialog).printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf());
            // A from of 0 selects all pages, matching the 0, 0 convention that printPages passes
            // to PageRange::Check.
            printer->setPrintRange(from ? QPrinter::PageRange : QPrinter::AllPages);
            printer->setFromTo(from, to);
            return result;
        };
    }

    QString pdf() const { return m_dir.filePath("out.pdf"); }
    // The view's document is paginated as the printer would do it, which gives the expected page
    // count.
    int pageCount() { return ReportPrinter(m_printer, m_view.printTexts()).paginate(*m_view.document())->pageCount(); }

    QTemporaryDir m_dir;
    QPrinter m_printer{QPrinter::HighResolution};
    CZRREPORTView m_view{plat::LANG_ENGLISH_US, m_printer};
    std::vector<ReportPrinter::Outcome> m_outcomes;
    plat::ScriptedMessageBoxes m_boxes;
    // Members are destroyed in reverse order, so the service is removed before the scripted boxes
    // it points at.
    plat::ScopedMessageBoxService m_boxService{m_boxes};
};

TEST_F(ViewerGui, PreviewAskedWhileLoadingRunsOnCompleteWithTheTemplateTexts)
{
    int previewPages = 0;
    plat::qt::ScopedDialogRunner runner([&](QDialog& dialog) {
        auto& preview = dynamic_cast<ReportPreviewDialog&>(dialog);
        EXPECT_EQ(preview.windowTitle(), "Report Preview");
        EXPECT_EQ(preview.printButton()->text(), "Print...");
        EXPECT_EQ(preview.pageSetupButton()->text(), "Page Setup...");
        EXPECT_EQ(preview.closeButton()->text(), "Close");
        // updatePreview runs paintRequested now, so pageCount reflects the real layout.
        preview.pages()->updatePreview();
        previewPages = preview.pages()->pageCount();
        // Shown, it fits the screen's work area, however tall it would like to be.
        preview.show();
        EXPECT_TRUE(preview.screen()->availableGeometry().contains(preview.frameGeometry()))
            << preview.frameGeometry().height() << " > " << preview.screen()->availableGeometry().height();
        preview.hide();
        // The dialog returns Rejected, as the Close button does.
        return int(QDialog::Rejected);
    });
    m_view.OnFilePrintPreview();
    // A preview asked for before the report finishes loading is held back; the dialog opens only
    // once pending events run.
    EXPECT_TRUE(m_view.pendingPreview());
    EXPECT_TRUE(runner.dialogs().empty());
    plat::qt::PumpAllPending();
    ASSERT_EQ(runner.dialogs().size(), 1u);
    EXPECT_FALSE(m_view.pendingPreview());
    // Laid out on the printer's pages: a 200-row report does not fit on one.
    EXPECT_GT(previewPages, 2);
    // The preview ignores print ranges and uses the same pagination, so its count matches.
    EXPECT_EQ(previewPages, pageCount());
}

TEST_F(ViewerGui, PageRangeStopsCutsOrPrints)
{
    plat::qt::PumpAllPending();
    const int pages = pageCount();
    {
        // (A range that ends before it starts cannot be set on a QPrinter; the pure check has it.)
        plat::qt::ScopedDialogRunner beyond(printAnswer(pages + 1, pages + 2));
        m_boxes.answer(plat::IDOK);
        m_view.OnFilePrint();
        EXPECT_EQ(m_boxes.last().text, "Error: Start page greater than number of pages in print job.");
        EXPECT_FALSE(QFile::exists(pdf()));
    }
    {
        // A cancelled dialog shows no box and writes no file.
        plat::qt::ScopedDialogRunner cancel(printAnswer(0, 0, QDialog::Rejected));
        m_view.OnFilePrint();
        EXPECT_FALSE(QFile::exists(pdf()));
    }
    // An end past the count is cut, a warning is shown, and pages 2 to the last are printed.
    plat::qt::ScopedDialogRunner runner(printAnswer(2, pages + 5));
    m_boxes.answer(plat::IDOK);
    m_view.OnFilePrint();
    EXPECT_EQ(m_boxes.last().text,
              "Warning: End page greater than number of pages in print job. Continuing Print Job.");
    EXPECT_EQ(m_boxes.last().type, plat::MB_OK | plat::MB_ICONWARNING);
    EXPECT_GT(QFile(pdf()).size(), 0);
    // There are two boxes, the error and the warning; the cancel added none.
    EXPECT_EQ(m_boxes.count(), 2u);
    using O = ReportPrinter::Outcome;
    EXPECT_EQ(m_outcomes, (std::vector<O>{O::Stopped, O::Cancelled, O::Printed}));
}

TEST_F(ViewerGui, PrinterThatCannotTakeTheJobIsReported)
{
    plat::qt::PumpAllPending();
    plat::qt::ScopedDialogRunner runner([this](QDialog& dialog) {
        QPrinter* printer = dynamic_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so the PDF output cannot open and the printer ends in the
        // Error state.
        printer->setOutputFileName(m_dir.filePath("missing/folder/out.pdf"));
        return int(QDialog::Accepted);
    });
    m_boxes.answer(plat::IDOK);
    m_view.OnFilePrint();
    ASSERT_EQ(m_outcomes, std::vector<ReportPrinter::Outcome>{ReportPrinter::Outcome::Failed});
    EXPECT_NE(m_boxes.last().text.find("missing/folder/out.pdf"), std::string::npos);
    // The system's reason follows on a new line after the sentence that names the file.
    EXPECT_TRUE(m_boxes.last().text.ends_with("out.pdf.\n" + plat::SystemErrorText(ENOENT))) << m_boxes.last().text;
}

} // namespace
} // namespace zrreport
