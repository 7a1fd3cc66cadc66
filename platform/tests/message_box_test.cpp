// The message-box and file-dialog seams without Qt.
#include "platform/file_dialog.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat {
namespace {

// MessageBoxButtons lists the button ids a type offers in display order, and the icon bits leave
// that list unchanged. MessageBoxDefaultButton turns the MB_DEFBUTTONn bits into the id at that
// 1-based position, so MB_YESNO with MB_DEFBUTTON2 gives IDNO.
TEST(MessageBoxSeam, ButtonsAndDefaultFollowTheFlags)
{
    EXPECT_EQ(MessageBoxButtons(MB_OK), std::vector<int>{IDOK});
    EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL | MB_ICONWARNING), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(MessageBoxDefaultButton(MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBoxDefaultButton(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxDefaultButton(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    // MB_OK has a single button, so asking for the second falls back to the first, IDOK.
    EXPECT_EQ(MessageBoxDefaultButton(MB_OK | MB_DEFBUTTON2), IDOK); // past the last button
    EXPECT_TRUE(MessageBoxOffers(MB_OKCANCEL, IDCANCEL));
    EXPECT_FALSE(MessageBoxOffers(MB_YESNO, IDCANCEL));
    // The icon names are aliases of the same values, so either spelling records and compares
    // alike.
    EXPECT_EQ(MB_ICONSTOP, MB_ICONHAND);
    EXPECT_EQ(MB_ICONWARNING, MB_ICONEXCLAMATION);
}

TEST(MessageBoxSeam, ScriptedBoxesAreRecordedAndAnsweredInOrder)
{
    ScriptedMessageBoxes boxes;
    // Answers are queued and used one per box, in order. answer and answerWith return the same
    // object so they chain. The callback sees the shown box: the second box's text contains
    // "save", so it returns IDNO.
    boxes.answer(IDYES).answerWith([](const ScriptedMessageBoxes::Shown& box) {
        return box.text.find("save") != std::string::npos ? IDNO : IDCANCEL;
    });
    // While this object lives, MessageBox goes to boxes instead of the service that was current
    // before.
    ScopedMessageBoxService installed(boxes);
    auto owner = reinterpret_cast<HWND>(std::uintptr_t{0x1234});
    EXPECT_EQ(MessageBox(owner, "Disconnect?", "Talverin", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBox(nullptr, std::string("Do you save changes?"), "Talverin", MB_YESNOCANCEL | MB_ICONWARNING),
              IDNO);
    // Both queued answers were used, one by each box, so none is left.
    EXPECT_EQ(boxes.pending(), 0u);
    // Each shown box is kept with its owner, text, caption, type and the answer it got; last() is
    // the newest of them.
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].text, "Disconnect?");
    EXPECT_EQ(shown[0].caption, "Talverin");
    EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(shown[0].answer, IDYES);
    EXPECT_EQ(boxes.last().answer, IDNO);
}

TEST(MessageBoxSeam, UnscriptedBoxesAndImpossibleAnswersAreFailures)
{
    std::vector<std::string> failures;
    // With a failure handler, a box that breaks the script is reported through it and the call
    // still returns. Without one, the show stops the process, as the death test below expects.
    ScriptedMessageBoxes boxes([&](const std::string& what) { failures.push_back(what); });
    ScopedMessageBoxService installed(boxes);
    // With nothing queued the box is unscripted. It still answers with its default button, the
    // second of OK/Cancel, IDCANCEL. The report names the problem, the text and the button set.
    EXPECT_EQ(MessageBox(nullptr, "Port not found", "Error", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("unscripted"), std::string::npos);
    EXPECT_NE(failures[0].find("Port not found"), std::string::npos);
    EXPECT_NE(failures[0].find("OK/Cancel"), std::string::npos);

    // IDCANCEL is not among an MB_OK box's buttons, so it is reported as "not a button" and the
    // default IDOK answers instead.
    boxes.answer(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "Range error", "Error", MB_OK | MB_ICONSTOP), IDOK);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[1].find("not a button"), std::string::npos);
    // count includes the unscripted box as well as the scripted one; clear empties the record.
    EXPECT_EQ(boxes.count(), 2u);
    boxes.clear();
    EXPECT_EQ(boxes.count(), 0u);
}

TEST(MessageBoxSeamDeathTest, UnscriptedBoxWithoutAHandlerStopsTheTest)
{
    // With the "threadsafe" style, the child process re-executes the test binary and runs only
    // this test, rather than forking the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process must die with a message matching the pattern, which carries the box's text.
    EXPECT_DEATH(
        {
            ScriptedMessageBoxes boxes;
            boxes.show(nullptr, "Nobody scripted me", "Talverin", MB_OK);
        },
        "unscripted message box .*Nobody scripted me");
}

TEST(MessageBoxSeam, WithoutAServiceTheDefaultButtonAnswers)
{
    // With no service installed, MessageBox shows nothing and returns the default button: IDNO for
    // MB_DEFBUTTON2 on Yes/No, and the first button, IDOK, for OK/Cancel.
    SetMessageBoxService(nullptr);
    EXPECT_EQ(MessageBox(nullptr, "headless", "t", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "headless", "t", MB_OKCANCEL), IDOK);
    ScriptedMessageBoxes boxes;
    {
        ScopedMessageBoxService a(boxes);
        // The scoped service is current only inside its block; when the block ends, the previous
        // service is current again.
        EXPECT_EQ(&CurrentMessageBoxService(), &boxes);
    }
    EXPECT_NE(&CurrentMessageBoxService(), &boxes);
}

TEST(MessageBoxSeam, BeepsAreRecordedPerScopeAndNest)
{
    std::vector<UINT> outside;
    // A beep goes only to the innermost live recorder. The handler set here receives only beeps
    // made while no recorder exists, so it sees just the final MB_OK.
    plat::SetBeepHandler([&](UINT type) { outside.push_back(type); });
    {
        plat::ScopedBeepRecorder outer;
        plat::MessageBeep(plat::MB_OK);
        {
            plat::ScopedBeepRecorder inner;
            plat::MessageBeep(plat::MB_ICONWARNING);
            EXPECT_EQ(inner.types(), std::vector<UINT>{plat::MB_ICONWARNING});
        }
        plat::MessageBeep(plat::MB_ICONSTOP);
        EXPECT_EQ(outer.types(), (std::vector<UINT>{plat::MB_OK, plat::MB_ICONSTOP}));
    }
    plat::MessageBeep(plat::MB_OK);
    plat::SetBeepHandler({});
    EXPECT_TRUE(plat::MessageBeep(plat::MB_OK)); // silent without a handler
    EXPECT_EQ(outside, std::vector<UINT>{plat::MB_OK});
}

TEST(FileDialogSeam, MfcFiltersBecomeQtFilters)
{
    // Each description|pattern pair becomes "description (patterns)", and the pairs are joined by
    // ";;". "*.*" becomes "*", and a missing space before the parenthesis is added. A leading "||"
    // ends the list at once, so anything after it is ignored.
    EXPECT_EQ(MfcFilterToQt("Text (*.txt)|*.txt||"), "Text (*.txt)");
    EXPECT_EQ(MfcFilterToQt("Document(*.zrd)|*.zrd|All files (*.*)|*.*||"), "Document (*.zrd);;All files (*)");
    // Patterns separated by ";" (spaces allowed) are joined with single spaces. A description
    // without parentheses gets its patterns appended, and an empty pattern becomes "*".
    EXPECT_EQ(MfcFilterToQt("Pictures|*.bmp; *.dib|CSV (*.csv)|*.csv"), "Pictures (*.bmp *.dib);;CSV (*.csv)");
    EXPECT_EQ(MfcFilterToQt("Loose|"), "Loose (*)");
    EXPECT_EQ(MfcFilterToQt(""), "");
    EXPECT_EQ(MfcFilterToQt("||garbage after the end"), "");
    // The structured form splits each pair's patterns at ";".
    const auto filters = ParseMfcFilter("A|*.a;*.b|B|*.c||");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.a", "*.b"}));
    // The extension is added with or without its leading dot, and only when the last path element
    // has none. A dot in a directory name does not count, and an empty extension leaves the path
    // as it is.
    EXPECT_EQ(AddDefaultExtension("/d/name", "zrd"), "/d/name.zrd");
    EXPECT_EQ(AddDefaultExtension("/d/name.txt", ".zrd"), "/d/name.txt");
    EXPECT_EQ(AddDefaultExtension("/d.x/name", ".zrd"), "/d.x/name.zrd");
    EXPECT_EQ(AddDefaultExtension("/d/name", ""), "/d/name");
}

TEST(FileDialogSeam, ScriptedDialogsRecordRequestsAndAnswerInOrder)
{
    std::vector<std::string> failures;
    ScriptedFileDialogs dialogs([&](const std::string& what) { failures.push_back(what); });
    // Three answers are queued in order: accept, cancel, then accept with filter index 2. A fourth
    // prompt has no answer and is reported as a failure.
    dialogs.accept("/tmp/a.zrd").cancel().accept("/tmp/b.csv", 2);
    ScopedFileDialogService installed(dialogs);

    FileDialogRequest open;
    open.title = "Open";
    open.filter = "Document (*.zrd)|*.zrd||";
    open.filterIndex = 1;
    FileDialogResult r = PromptFileName(open);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.path, "/tmp/a.zrd");
    // With no index scripted, the accepted result still reports 1.
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_FALSE(PromptFileName(open).accepted);
    FileDialogRequest save = open;
    save.save = true;
    r = PromptFileName(save);
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(PromptFileName(save).accepted);
    EXPECT_EQ(failures.size(), 1u);
    // All four requests are kept, including the unscripted one. Each is stored as given: the save
    // flag, and the filter in its unconverted form.
    ASSERT_EQ(dialogs.count(), 4u);
    EXPECT_TRUE(dialogs.requests()[2].save);
    EXPECT_EQ(dialogs.requests()[0].filter, "Document (*.zrd)|*.zrd||");
}

} // namespace
} // namespace plat
