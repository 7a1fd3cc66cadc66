/*
 * Tests the reading side of the document store: reply lines matched to parameter records, whole
 * documents and read-all replies loaded, transfer bookkeeping, special parameters and channel
 * blocks. The fixture extends DocumentStore with helpers that look records up, render a parsed
 * line or a channel program as a short string, and load a text written into the scratch folder.
 * Most tests load through LoadDocument or the inherited open(), then compare record fields,
 * channel text or the bytes of a later save. The store keeps its state through a test, so records
 * pushed onto its list change how later lines resolve.
 */
#include "DocumentTestSupport.h"

#include "model/DocumentFile.h"

#include <platform/language.h>
#include <platform/text.h>

#include <gtest/gtest.h>

using model::CZRParamData;
using model::IsNoValue;
using model::ParseReplyLine;
using model::test::DocumentStore;
using model::test::ReadBytes;
using model::test::SampleDocumentText;
using model::test::SampleReplyText;

namespace {

// Every helper reads the inherited store at the moment it is called, so results follow whatever
// earlier steps of the same test left there.
class DocumentReader : public DocumentStore {
protected:
    // Null when no record has the name; callers that dereference the result rely on the test
    // having made sure the record exists.
    CZRParamData* parameter(const char* name) { return store.FindParameter(name); }
    bool transferable(const char* name)
    {
        const CZRParamData* record = parameter(name);
        // A record is transferable when its attribute string holds 'T'; a missing record counts as
        // not transferable instead of failing.
        return record && record->m_attributes.find('T') != std::string::npos;
    }
    // "name=value" for a line, or "null" with the name and value the parser gave.
    std::string parse(const std::string& line)
    {
        std::string name;
        std::string value;
        // The name and value are filled even when no record matches, so an unknown line still
        // shows how it was split.
        const CZRParamData* record = ParseReplyLine(store, line, name, value);
        // The parser of a whole text, its records indexed once, reads every line alike.
        std::string indexedName;
        std::string indexedValue;
        // A fresh ReplyLineParser is built on each call, so records pushed earlier in the test are
        // seen by both parsers; a mismatch is reported with the line but the helper still returns.
        EXPECT_EQ(model::ReplyLineParser(store).Parse(line, indexedName, indexedValue), record) << line;
        EXPECT_EQ(indexedName + "=" + indexedValue, name + "=" + value) << line;
        // For example "  spd1.5\r" gives "SPD spd=1.5": the record matched without case, while the
        // name keeps the line's own spelling.
        return (record ? record->m_name : std::string("null")) + " " + name + "=" + value;
    }
    // The transferable parameters in save order.
    std::string transferList()
    {
        std::string part;
        // WriteParameterSection appends, hence the fresh empty string; the expected lists show the
        // header line MM0 first.
        store.WriteParameterSection(part);
        return part;
    }
    std::size_t lineCount(int channel)
    {
        // at() throws for a channel outside 0..255, and an empty slot counts as zero lines.
        const auto& slot = store.GetChannelArray()->at(static_cast<std::size_t>(channel));
        return slot ? slot->m_lines.size() : 0;
    }
    std::string channelText(int channel)
    {
        std::string out;
        // The program is dereferenced directly, so this is only called for channels expected to
        // hold one; each line gets a "|" so an empty program gives "".
        for (const auto& line : store.GetChannelProgram(channel)->m_lines)
            out += line.text + "|";
        return out;
    }
    int loadText(const std::string& text, const std::string& name = "in.zrd")
    {
        int code = -1;
        // Gives 0 when LoadDocument returns 1, else the code it reported; -1 remains when a
        // failure set no code.
        return store.LoadDocument(folder.write(name, text), code) == 1 ? 0 : code;
    }
};

// Only the first occurrence is replaced; a missing pattern fails the test but the text comes back
// unchanged so later checks still run.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Every '\n' becomes eol, so "A\nB" with "\r\n" becomes "A\r\nB".
std::string withLineEnds(const std::string& text, const std::string& eol)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += eol;
        else
            out.push_back(c);
    }
    return out;
}

TEST_F(DocumentReader, ReplyLinesFindTheirRecord)
{
    EXPECT_EQ(parse("SPD120"), "SPD SPD=120");
    EXPECT_EQ(parse("SPD-100"), "SPD SPD=-100");
    // Leading blanks and the trailing CR are dropped before matching.
    EXPECT_EQ(parse("  spd1.5\r"), "SPD spd=1.5");
    // A text value follows the name directly: "SWON" splits into SW and ON.
    EXPECT_EQ(parse("SWON"), "SW SWON=ON");
    EXPECT_EQ(parse("swoff"), "SW SWOFF=off");
    EXPECT_EQ(parse("SW1"), "SW SW=1");
    EXPECT_EQ(parse("MODEAUTO"), "MODE MODE=AUTO");
    EXPECT_EQ(parse("MODEMANUAL"), "MODE MODE=MANUAL");
    // An unknown name still splits at the first digit, giving the made-up name and value.
    EXPECT_EQ(parse("P1"), "null P=1");
    EXPECT_EQ(parse("ZZZ5"), "null ZZZ=5");
    // "XY" is not a text SW accepts here, so no record matches and the whole line stays the name.
    EXPECT_EQ(parse("SWXY"), "null SWXY=");
    EXPECT_EQ(parse("MODEA"), "null MODEA=") << "a text value needs two characters";
    EXPECT_EQ(parse(""), "null =");
    // A leading NUL makes the line read as empty even though "SPD1" follows it.
    EXPECT_EQ(parse(std::string("\0SPD1", 5)), "null =");
    // A 10000-character line is kept whole as the name, with no truncation.
    EXPECT_EQ(parse(std::string(10000, 'Q')), "null " + std::string(10000, 'Q') + "=");

    // A longer name wins over a shorter one; an item match wins over a "*" range.
    store.GetParameterList()->push_back(std::make_unique<CZRParamData>("WRT,SWO,0,,N,0,Other,N/FF,,,N,0"));
    store.GetParameterList()->push_back(std::make_unique<CZRParamData>("WRT,SWOF,0,,x,0,Any,*,,,x,0"));
    EXPECT_EQ(parse("SWON"), "SW SWON=ON") << "SWO would leave one character for the value";
    // "FF" is an item of SWO, so the longer name takes the line from SW.
    EXPECT_EQ(parse("SWOFF"), "SWO SWOFF=FF");
    // "XY" is no item of SWO, and SWOF's "*" range accepts any two characters.
    EXPECT_EQ(parse("SWOFXY"), "SWOF SWOF=XY");
}

TEST_F(DocumentReader, FreeTextLinesGoToTheLongestFreeTextName)
{
    // A free-text record whose name begins MODE's.
    store.GetParameterList()->push_back(std::make_unique<CZRParamData>("WRT,MO,0,,A,0,Short,*,,,A,0"));
    // Kept so the known-name cases can show that no record was made up.
    const std::size_t records = store.GetParameterList()->size();
    EXPECT_EQ(parse("MODEAUTO"), "MODE MODE=AUTO");
    struct Case {
        const char* line;
        const char* record; // the record that takes the line
        const char* text;   // its text afterwards; null for a made-up numeric parameter
    };
    const Case cases[] = {
        {"MODEAUTO", "MODE", "AUTO"},
        {"MOXY", "MO", "XY"},
        // Too short for a text value, or holding a digit: still the free-text parameter's.
        {"MODEA", "MODE", "A"},
        {"MODEAB12", "MODE", "AB12"},
        {"MOD5", "MO", "D5"},
        {"MODE", "MODE", ""},
        {"ZZZ5", "ZZZ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case loads into the same store, so values from earlier cases stay.
        store.LoadParameterValues(std::string(c.line) + "\r");
        ASSERT_NE(parameter(c.record), nullptr);
        EXPECT_TRUE(transferable(c.record));
        if (c.text) {
            EXPECT_EQ(parameter(c.record)->m_currentText, c.text);
            EXPECT_EQ(store.GetParameterList()->size(), records);
        } else {
            // The unknown name got a new numeric record holding 5.
            EXPECT_EQ(parameter(c.record)->m_currentValue, 5);
        }
    }
}

TEST_F(DocumentReader, LoadsTheSampleDocument)
{
    applySampleEdits();
    const std::string path = folder.file("sample.zrd");
    ASSERT_EQ(store.SaveDocument(path), 1);
    // Cleared after the save so the checks below show the load set these from the file.
    store.m_unitName.clear();
    store.m_documentModelInfo.clear();
    store.m_commentText.clear();
    ASSERT_EQ(open(path), 0);

    EXPECT_EQ(store.m_unitName, "KVX-100");
    EXPECT_EQ(store.m_documentModelInfo, "KVX100A1.00/SYS1.00");
    EXPECT_EQ(store.m_commentText, "Bench sample");
    EXPECT_EQ(parameter("SPD")->m_currentValue, 100);
    EXPECT_EQ(parameter("SPD")->m_referenceValue, 100);
    EXPECT_EQ(parameter("OFS")->GetValueText(), "-100");
    EXPECT_EQ(parameter("GAIN")->GetValueText(), "1.00");
    EXPECT_EQ(parameter("SW")->m_currentText, "OFF");
    EXPECT_EQ(parameter("MODE")->m_currentText, "AUTO");
    // MODE holds only text, so its number is the no-value marker.
    EXPECT_TRUE(IsNoValue(parameter("MODE")->m_currentValue));
    // The header line MM0 is read as MM's value but does not make MM transferable.
    EXPECT_FALSE(transferable("MM"));
    EXPECT_FALSE(transferable("VF"));
    for (const char* name : {"SPD", "ACC", "GAIN", "DIR", "SW", "MODE", "OFS"})
        EXPECT_TRUE(transferable(name)) << name;
    // Sequence numbers follow the order of the parameter part with MM0 as 1, so SPD is 2 and OFS
    // 8.
    EXPECT_EQ(parameter("SPD")->m_sequence, 2);
    EXPECT_EQ(parameter("OFS")->m_sequence, 8);

    EXPECT_EQ(channelText(0), "SPD\t500|MOV\t+1000|END\t|");
    // Channels 1..255 appear in the file only as empty "CHn" blocks, so they must load with no
    // lines.
    for (int ch = 1; ch < 256; ++ch)
        ASSERT_EQ(lineCount(ch), 0u) << ch;
    ASSERT_NE(store.GetPinRecord(3), nullptr);
    EXPECT_EQ(store.GetPinRecord(3)->Format(1), "3,0,A,1,0,0");
    EXPECT_EQ(store.GetPinRecord(3)->m_disabled, 6u) << "the unit's disabled fields are applied after a load";
    EXPECT_EQ(store.GetPinRecord(11)->Format(1), "11,7,A,5,1,0");
    EXPECT_EQ(store.GetPinRecord(29)->Format(1), "29,1,N,3,1,0");
    // Pin 5 is named nowhere in the sample, so no record is made for it.
    EXPECT_EQ(store.GetPinRecord(5), nullptr);
}

TEST_F(DocumentReader, ValuesOutOfTheirRangeAreMarkedAndKept)
{
    std::string text = SampleDocumentText();
    // Each replacement moves a value out of its record's range.
    for (const auto& [from, to] : {std::pair{"SPD100", "SPD4000"}, {"DIR0", "DIR2"}, {"OFS-100", "OFS-1001"}})
        text.replace(text.find(from), std::string(from).size(), to);
    ASSERT_EQ(loadText(text), 0);
    for (const auto& [name, value] : {std::pair{"SPD", "4000"}, {"DIR", "2"}, {"OFS", "-1001"}}) {
        EXPECT_EQ(parameter(name)->GetValueText(), value);
        // The three records get the same status while their value text stays as read.
        EXPECT_EQ(parameter(name)->m_status, 0x4000000f) << name;
    }
    for (const char* name : {"ACC", "GAIN", "SW", "MODE"})
        EXPECT_EQ(parameter(name)->m_status, 0) << name;
}

TEST_F(DocumentReader, LoadSaveLoadGivesTheSameBytesForEveryLineEnd)
{
    applySampleEdits();
    const std::string sample = SampleDocumentText();
    // LF, CR LF and bare CR in turn.
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        const std::string path = folder.write("in.zrd", withLineEnds(sample, eol));
        ASSERT_EQ(open(path), 0) << "line end " << int(eol[0]);
        // The save writes '\n' line ends whatever the input used.
        EXPECT_EQ(save("out.zrd"), sample);
        ASSERT_EQ(open(folder.file("out.zrd")), 0);
        // A second round shows the saved file reads back to the same bytes.
        EXPECT_EQ(save("out2.zrd"), sample);
    }
}

TEST_F(DocumentReader, TheReadAllReplyLoadsLikeTheDocumentAndKeepsTheHeader)
{
    // The connection code writes the reply to a temporary file, checks it, clears the store and
    // loads it; the document path, unit, model information and comment of the open document stay.
    applySampleEdits();
    store.m_documentModelInfo = "KVX100A1.00/SYS1.00";
    const std::string documentPath = folder.file("doc.zrd");
    store.m_documentPath = documentPath;
    store.FindParameter("OFS")->m_currentValue = 0;
    store.GetChannelProgram(0)->Clear();

    std::string reply = SampleReplyText();
    // The reply's CR line ends are turned into LF before it is written.
    std::replace(reply.begin(), reply.end(), '\r', '\n');
    const std::string temp = folder.write("ZR1234.tmp", reply);
    int code = -1;
    ASSERT_EQ(model::CheckDocumentSections(temp, code), 1);
    // Cleared before the load, as the connection code does.
    store.ClearAll(1);
    ASSERT_EQ(store.LoadDocument(temp, code), 1);
    // Set again so the SaveDocument() call without a path writes doc.zrd.
    store.m_documentPath = documentPath;

    EXPECT_EQ(store.m_unitName, "KVX-100");
    EXPECT_EQ(store.m_documentModelInfo, "KVX100A1.00/SYS1.00");
    EXPECT_EQ(store.SaveDocument(), 1);
    // The reply carries no comment, yet the bytes equal the sample, so the comment set before
    // ClearAll survived it, and OFS came back as -100 from the reply.
    EXPECT_EQ(ReadBytes(documentPath), SampleDocumentText());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DocumentReader, EndMarkersNeverBecomeDataAcrossSaves)
{
    // The unit writes a footer line; the driver's reply ends its channel part at "PI/CL" and its
    // parameter part runs straight into "CC/AL". None of those lines may end up as a program line
    // of channel 255 or as a parameter: the next save would then lose the channel programs.
    folder.write("unit/footer.ini", replaced(ReadBytes(unitFile), "Footer=", "Footer=XY0"));
    unitFile = folder.file("unit/footer.ini");
    ASSERT_EQ(store.LoadDefinition(unitFile), 1);
    store.m_unitName = "KVX-100";
    applySampleEdits();
    store.GetChannelProgram(255)->Parse(std::string_view("CH255\rJMP0\r"));
    const std::string first = save("a.zrd");
    // The footer follows the channels after two blank lines, before the alarm block.
    ASSERT_NE(first.find("\n\nXY0\n\n;Alarm:"), std::string::npos);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(open(folder.file("a.zrd")), 0);
        // Channel 255 keeps only its own line; the footer was not appended to it.
        EXPECT_EQ(channelText(255), "JMP\t0|");
        EXPECT_EQ(save("a.zrd"), first) << round;
    }

    // No blank line separates the parameter part from "CC/AL".
    std::string reply = "MM0\rSPD7\rCC/AL\rCH0\rSPD500\r\rCH255\rJMP0\r\rPI/CL\rPI0\rFN1\rAB0\rNW0\r\r";
    ASSERT_EQ(loadText(reply), 0);
    EXPECT_EQ(parameter("CC/AL"), nullptr);
    // 14 is the record count of the loaded unit.
    EXPECT_EQ(store.GetParameterList()->size(), 14u) << "no parameter was made up";
    EXPECT_EQ(channelText(255), "JMP\t0|");
    EXPECT_EQ(channelText(0), "SPD\t500|");
    const std::string saved = save("b.zrd");
    ASSERT_EQ(open(folder.file("b.zrd")), 0);
    EXPECT_EQ(channelText(0), "SPD\t500|");
    EXPECT_EQ(save("b.zrd"), saved);
}

TEST_F(DocumentReader, TransferBookkeepingFollowsTheDocument)
{
    std::string doc = SampleDocumentText();
    // ACC and DIR are removed, unknown names and a second SPD are added.
    doc = replaced(doc, "ACC50\n", "");
    doc = replaced(doc, "DIR0\n", "ZZZ5\nXX1.5\nNEG-2.25\nBARE\n");
    doc = replaced(doc, "MODEAUTO\n", "MODEAUTO\nSPD150\n");
    ASSERT_EQ(loadText(doc), 0);

    // What the document leaves out is no longer saved or downloaded.
    EXPECT_FALSE(transferable("ACC"));
    EXPECT_FALSE(transferable("DIR"));
    EXPECT_EQ(parameter("ACC")->m_sequence, 0);
    // Unknown names become transferable parameters that keep their decimals; a name given twice
    // keeps the later value and place.
    ASSERT_NE(parameter("ZZZ"), nullptr);
    EXPECT_EQ(parameter("ZZZ")->m_attributes, "T");
    EXPECT_EQ(parameter("XX")->GetValueText(), "1.5");
    EXPECT_EQ(parameter("NEG")->GetValueText(), "-2.25");
    EXPECT_TRUE(IsNoValue(parameter("BARE")->m_currentValue));
    EXPECT_EQ(parameter("SPD")->m_currentValue, 150);
    // Order follows the file, with the later SPD taking its place at the end.
    EXPECT_EQ(transferList(), "MM0\nGAIN1.00\nZZZ5\nXX1.5\nNEG-2.25\nBARE\nSWOFF\nMODEAUTO\nSPD150\nOFS-100\n");

    // The special parameters keep the first numbers.
    store.m_specialParameters = {"OFS", "GAIN"};
    ASSERT_EQ(loadText(doc), 0);
    EXPECT_EQ(parameter("GAIN")->m_sequence, 5) << "numbers 1 and 2 are kept for the two special ones";
    EXPECT_EQ(transferList(), "MM0\nOFS-100\nGAIN1.00\nZZZ5\nXX1.5\nNEG-2.25\nBARE\nSWOFF\nMODEAUTO\nSPD150\n");
}

TEST_F(DocumentReader, HeaderLinesAreNeverMadeIntoParameters)
{
    // A unit whose header names no parameter: the header line read back must not become one, or
    // every save would write it once more.
    folder.write("unit/hdr.ini", replaced(ReadBytes(unitFile), "Header=MM0", "Header=MM0,QQ0,KP1"));
    unitFile = folder.file("unit/hdr.ini");
    ASSERT_EQ(store.LoadDefinition(unitFile), 1);
    store.m_unitName = "KVX-100";
    const std::string first = save("h.zrd");
    ASSERT_NE(first.find("\nMM0\nQQ0\nSPD100\n"), std::string::npos);
    EXPECT_EQ(first.find("KP1"), std::string::npos);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(open(folder.file("h.zrd")), 0);
        EXPECT_EQ(parameter("QQ"), nullptr);
        EXPECT_EQ(save("h.zrd"), first);
    }
}

TEST_F(DocumentReader, AMissingPartIsReportedAndWhatWasReadStays)
{
    // SPD is changed so the test can see that the parameter part was read before the missing
    // "CC/AL" stopped the load.
    const std::string doc = replaced(replaced(SampleDocumentText(), "CC/AL\n", ""), "SPD100\n", "SPD777\n");
    int code = -1;
    EXPECT_EQ(store.LoadDocument(folder.write("nocc.zrd", doc), code), 0);
    EXPECT_EQ(code, 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "File format mismatch\nNot a talverin file, file damaged");
    EXPECT_EQ(boxes.shown[0].caption, "File error");
    EXPECT_EQ(boxes.shown[0].type & plat::MB_ICONMASK, plat::MB_ICONSTOP);
    EXPECT_EQ(parameter("SPD")->m_currentValue, 777) << "the parameter part was read before the failure";

    // Boxes shown from here on use the Japanese texts.
    plat::ScopedLanguage japanese(plat::LANG_JAPANESE);
    for (const std::string& broken :
         {std::string(), std::string("\x01\xff\x00\x80", 4), SampleDocumentText().substr(0, 200),
          replaced(SampleDocumentText(), "PI/CL\n", "")}) {
        // An empty file, binary bytes, a cut-off file and one missing "PI/CL" each give code 2.
        EXPECT_EQ(loadText(broken), 2);
    }
    EXPECT_EQ(store.LoadDocument(folder.file("missing.zrd"), code), 0);
    EXPECT_EQ(code, 2);
    // One box from the first load, four from the broken texts and one for the missing file.
    ASSERT_EQ(boxes.shown.size(), 6u);
    EXPECT_NE(boxes.shown.back().text, boxes.shown.front().text);
    EXPECT_FALSE(boxes.shown.back().text.empty());
}

TEST_F(DocumentReader, ReceivedSpecialParameters)
{
    store.m_specialParameters = {"MODE", "sw", "OFS", "NOPE"};
    store.FindParameter("SPD")->m_currentValue = 1;
    // Blank lines and mixed CR, CR LF ends are passed over; "sw" matches SW without case.
    ASSERT_EQ(store.ParseReceivedParameters("SPD50\rMODEMANUAL\r\r\nSWON\r\nOFS-12\rNOPE5\rMODE\r"), 1);
    EXPECT_EQ(parameter("SPD")->m_currentValue, 1) << "not a special parameter";
    EXPECT_EQ(parameter("SW")->m_currentText, "ON");
    // MODEMANUAL took 1, so the later specials count on from there.
    EXPECT_EQ(parameter("SW")->m_sequence, 2);
    EXPECT_EQ(parameter("OFS")->m_currentValue, -12);
    // The reference value follows the received value.
    EXPECT_EQ(parameter("OFS")->m_referenceValue, -12);
    EXPECT_EQ(parameter("OFS")->m_sequence, 3);
    // The last MODE line has no value: the number is gone, the sequence moves on.
    EXPECT_TRUE(IsNoValue(parameter("MODE")->m_currentValue));
    EXPECT_EQ(parameter("MODE")->m_currentText, "MANUAL");
    EXPECT_EQ(parameter("MODE")->m_sequence, 4);
    EXPECT_TRUE(transferable("MODE"));
    EXPECT_EQ(store.GetParameterList()->size(), 14u) << "a special name without a record adds nothing";
}

TEST_F(DocumentReader, ExtractedSpecialLines)
{
    store.m_specialParameters = {"MODE", "SW"};
    std::vector<model::SpecialParameterLine> list = {{"SW", "old"}};
    // The output follows the list: SW already held slot 0, MODE was appended after it.
    EXPECT_EQ(store.ExtractSpecialParameters("MODEAUTO\rSPD1\rSWON\r", list), "SWON\nMODEAUTO");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "MODE");
    // Names compare exactly.
    store.m_specialParameters = {"mode"};
    list.clear();
    EXPECT_EQ(store.ExtractSpecialParameters("MODEAUTO\r", list), "");
}

TEST_F(DocumentReader, ChannelBlocks)
{
    // Junk before the first header, out-of-range CH300 and CH-1 with their lines, and the "CH 4"
    // line are all dropped, so A1 lands in channel 3.
    ASSERT_EQ(store.ParseChannelData("junk\rEND\r\rCH2\rJMP5\rCHK1\r\rCH300\rX1\rCH-1\rY1\rCH3\rCH 4\rA1\r"), 1);
    EXPECT_EQ(channelText(2), "JMP\t5|CHK\t1|");
    EXPECT_EQ(channelText(3), "A\t1|");
    EXPECT_EQ(lineCount(0), 0u);
    // Each slot that holds a program carries that slot's own channel number.
    for (int ch = 0; ch < 256; ++ch) {
        if (const auto& program = store.GetChannelArray()->at(static_cast<std::size_t>(ch))) {
            EXPECT_EQ(program->m_channel, ch);
        }
    }
}

} // namespace
