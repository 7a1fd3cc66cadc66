// The terminal edit control through its dispatch ids and its box, as the terminal screens use
// it: typing reported by events, output shown, the text handed out.
#include <controls/ZRTERMEDMembers.h>

#include <component/loader.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using comp::InvokeKind;
using comp::Variant;
namespace m = ctl::zrtermed;

namespace {

// Fixture that is also the control's event sink, so every event the control fires lands in
// m_events in order.
class TerminalControlGuiTest : public ::testing::Test, public comp::EventSink {
protected:
    void SetUp() override
    {
        auto r = comp::Loader::instance().create(ctl::kZRTERMEDIdentity.clsid);
        ASSERT_TRUE(r.ok()) << r.error;
        m_control = std::move(r.control);
        m_control->setEventSink(this);
        m_form.resize(400, 300);
        // The widget the control makes must be a QPlainTextEdit, because the tests send keys and
        // mouse input straight into it.
        m_box = qobject_cast<QPlainTextEdit*>(m_control->createWidget(&m_form));
        ASSERT_NE(m_box, nullptr);
        m_box->setGeometry(0, 0, 400, 300);
        m_form.show();
    }

    // Any id other than KeyEnter is taken as a character event, with its first argument as the
    // character code.
    void onEvent(comp::Control&, comp::DISPID id, std::span<const Variant> args) override
    {
        m_events.push_back(id == m::KeyEnter ? "Enter:" + args[0].toString()
                                             : "Char:" + std::to_string(args[0].toI4()));
    }

    void put(comp::DISPID id, bool v)
    {
        ASSERT_TRUE(m_control->invoke(id, InvokeKind::PropertyPut, {Variant::fromBool(v)}).ok());
    }
    void add(const std::string& s)
    {
        // The second argument is false for every output here, and the result is ignored.
        m_control->invoke(m::AddString, InvokeKind::Method, {Variant::fromString(s), Variant::fromBool(false)});
    }
    std::string text()
    {
        // Reads the length first, makes the buffer one byte larger and passes the length as the
        // size. As the GetText test shows, a size equal to the length copies the text and its
        // terminating zero, so the zero fills the extra byte and is then popped. The '?' filler
        // would show wherever less was written.
        const int n = m_control->invoke(m::GetTextLength, InvokeKind::Method).value.toI4();
        std::string buf(static_cast<std::size_t>(n) + 1, '?');
        m_control->invoke(m::GetText, InvokeKind::Method, {Variant::fromUnknown(buf.data()), Variant::fromI4(n)});
        buf.pop_back();
        return buf;
    }
    // What the box shows, with its line breaks as CR LF.
    std::string shown() const { return m_box->toPlainText().replace('\n', "\r\n").toLatin1().toStdString(); }

    QWidget m_form;
    std::unique_ptr<comp::Control> m_control;
    QPlainTextEdit* m_box = nullptr;
    std::vector<std::string> m_events;
};

} // namespace

// Keys are reported, not echoed. Letters come upper-cased (76 and 83 are L and S), Return sends
// the line gathered so far, Ctrl+V arrives as 22, and Delete fires nothing.
TEST_F(TerminalControlGuiTest, TypedKeysAreReportedAndEchoedOnlyWhenAsked)
{
    add("READY>");
    QTest::keyClicks(m_box, "ls");
    QTest::keyClick(m_box, Qt::Key_Return);
    QTest::keyClick(m_box, Qt::Key_Tab);
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QTest::keyClick(m_box, Qt::Key_Escape);
    QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(m_box, Qt::Key_Delete);
    EXPECT_EQ(m_events,
              (std::vector<std::string>{"Char:76", "Char:83", "Enter:LS", "Char:9", "Char:8", "Char:27", "Char:22"}));
    EXPECT_EQ(text(), "READY>");

    m_events.clear();
    // With EnterOnCharEnabled, Enter sends the control characters typed since the last Enter as
    // its line and then also reports 13 as a character.
    put(m::EnterOnCharEnabled, true);
    QTest::keyClick(m_box, Qt::Key_Enter);
    EXPECT_EQ(m_events, (std::vector<std::string>{"Enter:\t\b\x1b\x16", "Char:13"}));

    put(m::LocalEcho, true);
    m_box->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_box, "ab");
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QTest::keyClick(m_box, Qt::Key_Return);
    // Local echo writes the typed keys: 'a' and 'b' upper-cased, the backspace removes 'B', and
    // Return adds CR LF.
    EXPECT_EQ(text(), "READY>A\r\n");
    // Output goes on at its own cursor, over what was echoed.
    add("XY");
    // Output resumes at its own cursor after "READY>", so X and Y overwrite 'A' and the CR and
    // leave the lone LF.
    EXPECT_EQ(text(), "READY>XY\n");
    EXPECT_EQ(m_box->toPlainText(), "READY>XY\n");
}

TEST_F(TerminalControlGuiTest, TheBoxShowsTheTextWithTheLastLineAndTheCaretInPlace)
{
    std::string all;
    // Three hundred numbered lines are fed in 64-byte pieces, so lines and CR LF pairs are split
    // across calls.
    for (int i = 0; i < 300; ++i)
        all += "line " + std::to_string(i) + "\r\n";
    for (std::size_t i = 0; i < all.size(); i += 64)
        add(all.substr(i, 64));
    // The CR returns to the line start and the two blanks overwrite "ab", leaving "  c" as the
    // last line.
    add("abc\r  ");
    EXPECT_EQ(shown(), text());
    EXPECT_EQ(text().substr(text().size() - 4), "\n  c");
    EXPECT_EQ(m_box->verticalScrollBar()->value(), m_box->verticalScrollBar()->maximum());
    // characterCount includes the document's closing paragraph separator, so count minus one is
    // the position after the last character.
    EXPECT_EQ(m_box->textCursor().position(), m_box->document()->characterCount() - 1);

    // A right click shows no menu and leaves the caret.
    const int caret = m_box->textCursor().position();
    QTest::mouseClick(m_box->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_box->textCursor().position(), caret);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A press inside the selection starts a new one: nothing is dragged (and moved) out of the box.
    m_box->selectAll();
    // The press is at the caret rectangle of the document start, inside the full selection.
    QTest::mousePress(m_box->viewport(), Qt::LeftButton, {},
                      m_box->cursorRect(QTextCursor(m_box->document())).center());
    EXPECT_FALSE(m_box->textCursor().hasSelection());
    QTest::mouseRelease(m_box->viewport(), Qt::LeftButton);

    // Past the bound in one call, then a null string.
    add(std::string(40000, 'Z'));
    // Only the last 40000 - 16384 = 23616 bytes of the string remain, and none of the earlier
    // lines.
    EXPECT_EQ(text(), std::string(40000 - 16384, 'Z'));
    EXPECT_EQ(shown(), text());
    m_control->invoke(m::AddString, InvokeKind::Method, {Variant::fromNullString(), Variant::fromBool(false)});
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(m_box->toPlainText().isEmpty());
}

TEST_F(TerminalControlGuiTest, GetTextCopiesTheZeroWhenTheSizeCoversTheTextAndReadOnlyMovesToTheEnd)
{
    add("L1\r\nL2");
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    auto get = [&](int size) {
        return m_control->invoke(m::GetText, InvokeKind::Method, {Variant::fromUnknown(buf), Variant::fromI4(size)})
            .value.toI4();
    };
    // "L1\r\nL2" is 6 bytes. A size of 5 writes nothing and still answers the length.
    EXPECT_EQ(get(5), 6);
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(get(6), 6);
    // A size of 6 copies the six bytes and the zero, seven in all; the eighth byte stays
    // untouched.
    EXPECT_EQ(std::string(buf, 7), std::string("L1\r\nL2\0", 7));
    EXPECT_EQ(buf[7], '#');
    // A null buffer only asks for the length.
    EXPECT_EQ(m_control->invoke(m::GetText, InvokeKind::Method, {Variant::fromUnknown(nullptr), Variant::fromI4(99)})
                  .value.toI4(),
              6);

    put(m::ReadOnly, true);
    EXPECT_TRUE(m_box->isReadOnly());
    // The CR sends output back to the start of "L2". The final "L2!" shows that switching
    // read-only moved the output cursor back to the end.
    add("\r");
    put(m::ReadOnly, false);
    EXPECT_FALSE(m_box->isReadOnly());
    add("!");
    EXPECT_EQ(text(), "L1\r\nL2!");
    // Only the low byte of 0x141, which is 0x41, reaches the text, as 'A'. The call itself answers
    // 0.
    EXPECT_EQ(m_control->invoke(m::AddChar, InvokeKind::Method, {Variant::fromI4(0x141)}).value, Variant::fromI4(0));
    EXPECT_EQ(text(), "L1\r\nL2!A");
    m_control->invoke(m::Clear, InvokeKind::Method, {Variant::fromBool(true), Variant::fromBool(true)});
    EXPECT_EQ(text(), "");
}

TEST_F(TerminalControlGuiTest, DriverTextIsShownDecodedAndKeptByteForByte)
{
    // UTF-8 cut between two outputs; then Shift_JIS ("テスト") cut inside a pair.
    add("\xE3\x81");
    // An incomplete UTF-8 sequence shows nothing until the rest arrives.
    EXPECT_EQ(m_box->toPlainText(), "");
    // The first byte completes the held character. The trailing Shift_JIS lead byte is held back,
    // so after the line break only the first full pair is shown.
    add("\x82\r\n\x83\x65\x83");
    EXPECT_EQ(m_box->toPlainText(), QString::fromUtf8("\xE3\x81\x82\n\xE3\x83\x86"));
    // 0x58 completes the held pair, and "OK\rN" overwrites 'O' with 'N'.
    add("\x58\x83\x67\r\nOK\rN");
    EXPECT_EQ(m_box->toPlainText(), QString::fromUtf8("\xE3\x81\x82\n\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\nNK"));
    // text() keeps the bytes as they came, with CR LF, while the box shows a single LF.
    EXPECT_EQ(text(), "\xE3\x81\x82\r\n\x83\x65\x83\x58\x83\x67\r\nNK");
    EXPECT_EQ(m_box->textCursor().position(), m_box->document()->characterCount() - 1);
    // Bytes that are no character in either (line noise) read as replacements; the bytes stay.
    add("\r\n\xFF\x81\x20!");
    EXPECT_TRUE(m_box->toPlainText().endsWith(QString(QChar(0xFFFD)) + QString(QChar(0xFFFD)) + " !"));
    EXPECT_EQ(text().substr(text().size() - 4), "\xFF\x81\x20!");
}

TEST_F(TerminalControlGuiTest, PastedTextIsShownAsDriverTextIsAndKeptInItsLinesEncoding)
{
    // With echo on, Ctrl+V inserts the clipboard instead of reporting character 22.
    put(m::LocalEcho, true);
    add("\x83\x65\r\nOK>"); // a Shift_JIS line ("テ"), then a plain one
    QApplication::clipboard()->setText(QString::fromUtf8("速度 é\n2"));
    m_box->moveCursor(QTextCursor::End);
    QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_box->toPlainText(), QString::fromUtf8("テ\nOK>速度 é\n2"));
    // In the plain line, the pasted text is kept as UTF-8 bytes and its line break as CR LF.
    EXPECT_EQ(text(), "\x83\x65\r\nOK>\xE9\x80\x9F\xE5\xBA\xA6 \xC3\xA9\r\n2");
    // Into the Shift_JIS line: as Shift_JIS, where 'é' has no form.
    m_box->moveCursor(QTextCursor::Start);
    m_box->moveCursor(QTextCursor::EndOfBlock);
    QApplication::clipboard()->setText(QString::fromUtf8("スé"));
    QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
    // The first line now holds its original pair, the pasted character in Shift_JIS and '?' for
    // 'é', before its CR LF.
    EXPECT_EQ(text().substr(0, 7), "\x83\x65\x83\x58?\r\n");
    EXPECT_TRUE(m_box->toPlainText().startsWith(QString::fromUtf8("テス?\n")));
}
