// Report printing on the program's side: the fill into the report file, and the viewer started,
// replaced and closed (the real zrreport, run offscreen from a scratch program folder).
#include "report/ReportPrinting.h"

#include <model/DataFile.h>
#include <model/ReportFill.h>

#include <platform/errors.h>
#include <platform/message_box.h>
#include <platform/process_lock.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace talverin {
namespace {

// Reads the whole file as bytes, and gives an empty string when it cannot be opened, so a missing
// report makes the search at 124 fail rather than the test.
std::string Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Each test gets a fresh scratch program folder and a store loaded from it, and every message box
// is answered from the script.
class ReportPrintingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QDir bin(QStringLiteral(TALVERIN_BIN_DIR));
        // Copies the settings, the unit definition and the three report templates from the build
        // folder into the scratch folder. mkpath makes the subfolders first, because QFile::copy
        // does not create missing folders.
        for (const char* name : {"Talverin.ini", "unit/kvx100.ini", "report_en/report_Parameter.html",
                                 "report_en/report_io.html", "report_en/report_channel.html"}) {
            QDir().mkpath(QFileInfo(m_dir.filePath(name)).path());
            ASSERT_TRUE(QFile::copy(bin.filePath(name), m_dir.filePath(name))) << name;
        }
        // The viewer is linked, not copied, and its result is not checked. The failure test
        // removes this link to find out what happens when the viewer is missing.
        QFile::link(bin.filePath("zrreport"), m_dir.filePath("zrreport"));
        // The store's program folder is the scratch folder, not the build folder, and each loader
        // must report 1.
        m_store.m_programFolder = folder();
        ASSERT_EQ(m_store.LoadSettings(folder() + "/Talverin.ini"), 1);
        ASSERT_EQ(m_store.LoadDefinition(folder() + "/unit/kvx100.ini"), 1);
        ASSERT_EQ(m_store.ResetToDefaults(), 1);
    }

    std::string folder() const { return m_dir.path().toStdString(); }
    // Builds the report path "<folder>/report<view>.html". For kReportViewIO this is
    // report132.html, as the box text at 90 shows.
    std::string report(int view) const { return folder() + "/report" + std::to_string(view) + ".html"; }
    static bool exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

    // Declared first so it is destroyed last, after the store and the box service are gone.
    QTemporaryDir m_dir;
    model::CDataFile m_store;
    plat::ScriptedMessageBoxes m_boxes;
    // Built from m_boxes and declared after it, so it is destroyed first and never outlives the
    // script it serves.
    plat::ScopedMessageBoxService m_service{m_boxes};
};

TEST_F(ReportPrintingTest, FillGrowsToTheResultOfOneLargeFill)
{
    ReportPrinting printing(m_store);
    // A label 80 times as long as its token: the report is far longer than the template.
    m_store.FindParameter("SPD")->m_label = std::string(1000, 'L');
    std::string text = "<p>##YEAR##</p>";
    // Each repeat is 31 characters, so the template is 15 + 400 × 31 = 12415 characters. The 400
    // labels alone make the report at least 400000 characters long.
    for (int i = 0; i < 400; ++i)
        text += "##SPD-NAME##|##ZZ##|##PI7-NW##|";
    // The reference fill has no size limit. It runs the same three steps in order: parameters,
    // then the date, then leftover tokens replaced by "-".
    model::ReportText unlimited{text, model::ReportText::kUnlimited};
    ASSERT_EQ(m_store.WriteParameterReport(unlimited), 0);
    ASSERT_EQ(model::FillReportDate(unlimited), 0);
    ASSERT_EQ(model::ReplaceLeftoverTokens(unlimited, "-"), 0);
    // 22 × 12415 = 273130, and the report must be longer than that. A fill that starts near the
    // template's size therefore has to grow more than once.
    EXPECT_GT(unlimited.text.size(), 22 * text.size()); // more than one retry
    // FillReportText must give the same text as the unlimited reference, so growing and refilling
    // loses nothing.
    EXPECT_EQ(printing.FillReportText(text, kReportViewParameter, 0), unlimited.text);

    // An empty template fills to an empty report; the channel report keeps unknown tokens.
    EXPECT_EQ(printing.FillReportText("", kReportViewIO, 0), "");
    // Here ##CH-NO## takes the channel number 7 that was passed in, and ##ZZ## is kept rather than
    // turned into "-".
    EXPECT_EQ(printing.FillReportText("CH ##CH-NO## ##ZZ##", kReportViewChannel, 7), "CH 7 ##ZZ##");
}

TEST_F(ReportPrintingTest, FailuresAreShownAndStartNoViewer)
{
    ReportPrinting printing(m_store);
    m_store.m_reportParameter = folder() + "/none.html";
    // Queues one OK for each of the three boxes expected before 99.
    m_boxes.answer(plat::IDOK).answer(plat::IDOK).answer(plat::IDOK);
    EXPECT_FALSE(printing.PrintReport(kReportViewParameter, false, 0, folder(), {}, nullptr));
    EXPECT_NE(m_boxes.last().text.find("none.html cannot be read"), std::string::npos);
    // A template that cannot be read leaves no report file behind.
    EXPECT_FALSE(exists(report(kReportViewParameter)));

    // The "missing" output folder does not exist, so writing report132.html into it fails.
    EXPECT_FALSE(printing.PrintReport(kReportViewIO, false, 0, folder(), folder() + "/missing", nullptr));
    EXPECT_NE(m_boxes.last().text.find("missing/report132.html cannot be written"), std::string::npos);

    // The viewer missing, or a file that may not run: the box says why.
    QFile::remove(m_dir.filePath("zrreport"));
    EXPECT_FALSE(printing.PrintReport(kReportViewIO, true, 0, folder(), {}, nullptr));
    EXPECT_TRUE(m_boxes.last().text.ends_with("zrreport cannot be started.\n" + plat::SystemErrorText(ENOENT)))
        << m_boxes.last().text;
    // A failed start keeps no process.
    EXPECT_EQ(printing.viewerProcess(), nullptr);
    // The settings file copied under the viewer's name has no execute permission, so the start
    // fails with EACCES, not ENOENT.
    QFile::copy(m_dir.filePath("Talverin.ini"), m_dir.filePath("zrreport"));
    m_boxes.answer(plat::IDOK);
    EXPECT_FALSE(printing.PrintReport(kReportViewIO, true, 0, folder(), {}, nullptr));
    EXPECT_TRUE(m_boxes.last().text.ends_with("zrreport cannot be started.\n" + plat::SystemErrorText(EACCES)))
        << m_boxes.last().text;
    EXPECT_EQ(m_boxes.count(), 4u);
    // View 203 fails without a box, so the count stays at 4.
    EXPECT_FALSE(printing.PrintReport(203, false, 0, folder(), {}, nullptr)); // the blank screen has no report
    EXPECT_EQ(m_boxes.count(), 4u);
}

TEST_F(ReportPrintingTest, EachPreviewReplacesTheLastViewerAndTheEndClosesIt)
{
    // The lock name is taken outside the block, so it can still be checked after the printing
    // object is gone.
    const std::string lock = ReportPrinting::ViewerLockName();
    {
        ReportPrinting printing(m_store);
        ASSERT_TRUE(printing.PrintReport(kReportViewParameter, false, 0, folder(), {}, nullptr));
        // This value is later used with kill as a process id.
        const qint64 first = printing.viewerWindow();
        ASSERT_NE(first, 0); // it holds its lock
        EXPECT_TRUE(exists(report(kReportViewParameter)));
        EXPECT_EQ(printing.lastReportFile(), report(kReportViewParameter));

        ASSERT_TRUE(printing.PrintReport(kReportViewChannel, false, 3, folder(), {}, nullptr));
        EXPECT_NE(printing.viewerWindow(), 0);
        EXPECT_NE(printing.viewerWindow(), first);
        // Signal 0 only probes whether the process exists, so a nonzero result means the first
        // viewer has gone.
        EXPECT_NE(::kill(static_cast<pid_t>(first), 0), 0); // the first viewer has ended
        // Replacing the viewer also removes the previous report file.
        EXPECT_FALSE(exists(report(kReportViewParameter)));
        EXPECT_NE(Bytes(QString::fromStdString(report(kReportViewChannel))).find("3"), std::string::npos);

        // A viewer killed from outside: the next print starts a new one all the same.
        ::kill(static_cast<pid_t>(printing.viewerWindow()), SIGKILL);
        // Waiting lets QProcess see the exit before the next print reuses the object.
        printing.viewerProcess()->waitForFinished(5000);
        ASSERT_TRUE(printing.PrintReport(kReportViewIO, false, 0, folder(), {}, nullptr));
        EXPECT_NE(printing.viewerWindow(), 0);
        EXPECT_FALSE(exists(report(kReportViewChannel)));
        EXPECT_TRUE(plat::ProcessLock::isHeld(lock));
    }
    // Destroying the printing object closes the viewer, frees its lock and removes the last
    // report, all without a box.
    EXPECT_FALSE(plat::ProcessLock::isHeld(lock));
    EXPECT_FALSE(exists(report(kReportViewIO)));
    EXPECT_EQ(m_boxes.count(), 0u);
}

} // namespace
} // namespace talverin
