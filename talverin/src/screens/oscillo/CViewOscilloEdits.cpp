// The oscilloscope screen's value edits (checked when they lose the focus), the trigger source,
// slope and mode buttons, the settings summary with the View record history, and the exports.
#include "screens/oscillo/CViewOscillo.h"

#include "common/AppMessageBox.h"
#include "screens/oscillo/OscilloCapture.h"
#include "screens/oscillo/OscilloDisplay.h"
#include "screens/oscillo/OscilloExport.h"
#include "screens/oscillo/OscilloGeometry.h"
#include "screens/oscillo/OscilloIds.h"
#include "screens/oscillo/OscilloText.h"
#include "screens/oscillo/OscilloValueChecks.h"
#include "screens/oscillo/SettingsSummary.h"

#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <model/NumberText.h>
#include <model/ZRParamData.h>

#include <platform/clock.h>
#include <platform/qt/keyboard_hook.h>
#include <platform/qt/virtual_keys.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace talverin {

using namespace OscilloId;

namespace {

QString trv(const char* text)
{
    return QCoreApplication::translate("CViewOscillo", text);
}

QString fixed1(double value)
{
    return QString::fromStdString(model::FormatFixed(value, 1));
}

} // namespace

// ---- Focus ------------------------------------------------------------------------------------

void CViewOscillo::onEditFocusIn(int id)
{
    // Remembers the text at focus-in so the checks can skip an unchanged value. Time, Resolution,
    // TriggerPosition and Level keep it in m_savedText. The four Scale edits keep a normalised
    // copy in their channel's scaleAtFocus, where Scale1+2 gives channel 3.
    if (id == Time || id == Resolution || id == TriggerPosition || id == Level)
        m_savedText[id] = m_display->controlText(id);
    else if (id >= Scale1 && id <= Scale1 + 3)
        channel(id - Scale1 + 1).scaleAtFocus = NormaliseScaleText(m_display->controlText(id));
}

// Runs for each QEvent::FocusOut passed on by eventFilter. m_checking covers the modal box in
// rangeError and m_refocusing covers its queued setFocus, so neither of them starts another check.
void CViewOscillo::onEditFocusOut(int id, Qt::FocusReason reason)
{
    // A capture disables the screen; a box already open takes no second check; the focus leaving
    // the window (another window, a menu, closing) is no move to another box.
    if (m_checking || m_refocusing || !isEnabled() || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason)
        return;
    checkEdit(id);
}

// Runs the same check as a focus loss but without the guards of onEditFocusOut, so it also runs
// while the screen is disabled.
void CViewOscillo::RunRangeCheck(int editId)
{
    checkEdit(editId);
}

void CViewOscillo::checkEdit(int id)
{
    // Maps an edit id to its check. The blocks ZeroPosition1..+3 and Scale1..+3 become channels 1
    // to 4, so ZeroPosition1+3 gives channel 4. Any other id is ignored.
    if (id == Time)
        checkTime();
    else if (id == Resolution)
        checkResolution();
    else if (id == HorizontalPosition)
        checkPosition();
    else if (id == CursorA || id == CursorB)
        checkCursor(id);
    else if (id == TriggerPosition)
        checkTriggerPosition();
    else if (id == Level)
        checkLevel();
    else if (id >= ZeroPosition1 && id <= ZeroPosition1 + 3)
        checkChannelPosition(id - ZeroPosition1 + 1);
    else if (id >= Scale1 && id <= Scale1 + 3)
        applyScaleText(id - Scale1 + 1, true);
}

void CViewOscillo::rangeError(int id, const QString& text, const QString& caption)
{
    if (m_checking)
        return;
    // m_checking stays set while the modal box is open, so a focus-out during it opens no second
    // box.
    m_checking = true;
    AppMessageBox(model::GetMainWindow(), text, caption, plat::MB_OK | plat::MB_ICONWARNING);
    // The Enter that closed the box must not check the box's edit again.
    plat::qt::WaitUntilEnterReleased(1000);
    if (QLineEdit* e = m_display->edit(id)) {
        // Back once the focus change that ran the check is over.
        QPointer<QLineEdit> target(e);
        // m_refocusing blocks onEditFocusOut until the queued setFocus has run, so the focus
        // moving back starts no check.
        m_refocusing = true;
        QTimer::singleShot(0, this, [this, target] {
            if (target)
                target->setFocus();
            m_refocusing = false;
        });
    }
    // Cleared before the queued refocus runs; from here on only m_refocusing covers that refocus.
    m_checking = false;
}

// ---- The checks -------------------------------------------------------------------------------

void CViewOscillo::checkTime()
{
    const std::string text = m_display->controlText(Time);
    const ValueCheck c = CheckTimeText(text);
    // A refused text shows the box and stays in the edit; the slider, the time base and the
    // capture are left as they were.
    if (!c.accepted()) {
        rangeError(Time, trv("HORIZONAL/TIME setting is out of range.\nSetting range is 0.1 through 500.0"),
                   trv("Range error"));
        return;
    }
    // The range test comes first, so a failing text is reported even when it equals the saved one.
    if (text == m_savedText[Time])
        return;
    // The TIME slider counts tenths: 12.5 becomes 125 through TruncateSetting.
    const int tenths = TruncateSetting(c.value * 10.0);
    m_display->slider(TimeSlider).SetValue(1, tenths);
    m_display->onTimeSlider(tenths);
    // Read back after onTimeSlider, which rewrites the edit with one decimal, so later comparisons
    // match what the edit shows.
    m_savedText[Time] = m_display->controlText(Time);
    // Sent to the capture only when the text changed.
    m_capture->SendRecordTime(CaptureTag::TimeSet);
}

void CViewOscillo::checkResolution()
{
    const std::string text = m_display->controlText(Resolution);
    const ValueCheck c = CheckResolutionText(text);
    if (!c.accepted()) {
        rangeError(Resolution, trv("HORIZONAL/RES. setting is out of range.\nSetting range is 1 through 204"),
                   trv("Range error"));
        return;
    }
    if (text == m_savedText[Resolution])
        return;
    // RES. is an integer slider step, and the cast drops any fraction toward zero.
    const auto r = static_cast<plat::LONG>(c.value);
    m_display->slider(ResolutionSlider).SetValue(1, r);
    m_display->onResolutionSlider(r);
    m_savedText[Resolution] = m_display->controlText(Resolution);
    m_capture->SendRecordResolution(CaptureTag::ResolutionSet);
}

void CViewOscillo::checkPosition()
{
    const ValueCheck c = CheckPositionText(m_display->controlText(HorizontalPosition), m_display->timePerDivision(),
                                           m_display->zoom(), m_display->scopeWidth());
    // Unchecked means the text was not tested, so nothing changes and no box shows.
    if (c.error == ValueCheck::Unchecked)
        return;
    if (!c.accepted()) {
        rangeError(HorizontalPosition,
                   trv("HORIZONAL/POS setting is out of range.\nSetting range is from %1 through %2.")
                       .arg(fixed1(c.low), fixed1(c.high)),
                   trv("Range error"));
        return;
    }
    // c.pixel is clamped to 0..INT32_MAX before the cast to plat::LONG; for example, -5 gives 0.
    const auto pixel = static_cast<plat::LONG>(std::clamp<std::int64_t>(c.pixel, 0, INT32_MAX));
    m_display->slider(PositionScroll).SetValue(1, pixel);
    m_display->onScroll(pixel);
    // Written after onScroll, which may already have set the edit from the pixel, so the edit ends
    // with the typed value at one decimal.
    m_display->setEditValue(HorizontalPosition, OneDecimal(c.value), c.value);
}

void CViewOscillo::checkCursor(int id)
{
    const ValueCheck c = CheckCursorText(m_display->controlText(id), m_display->timePerDivision());
    if (!c.accepted()) {
        rangeError(id,
                   trv("AB cursor setting is out of range.\nSetting range is from 0.0 through %1").arg(fixed1(c.high)),
                   trv("Range Error"));
        return;
    }
    // Cursor A is slider cursor 9 and B is 10, the same numbering onTimeCursor uses.
    m_display->setTimeCursor(id == CursorA ? 9 : 10, c.value);
}

void CViewOscillo::checkTriggerPosition()
{
    const std::string text = m_display->controlText(TriggerPosition);
    // Only an unchanged text returns here; any other text is converted, applied and sent.
    if (text == m_savedText[TriggerPosition])
        return;
    const double v = TriggerPositionFromText(text);
    m_display->setTriggerPosition(v);
    // Read back after setTriggerPosition rather than taken from text, so the next comparison
    // matches the edit.
    m_savedText[TriggerPosition] = m_display->controlText(TriggerPosition);
    m_display->showTriggerPosition();
    m_capture->SendTriggerPosition(CaptureTag::PositionSet);
}

void CViewOscillo::checkLevel()
{
    // The normalised text is written back before the comparison, so the edit and m_savedText hold
    // the same form.
    std::string text = NormaliseLevelText(m_display->controlText(Level));
    m_display->setControlText(Level, text);
    if (text == m_savedText[Level])
        return;
    m_savedText[Level] = text;
    const int ch = m_capture->TriggerChannel();
    // With trigger channel 0 only the text is kept: no cursor is placed and nothing is sent.
    if (ch == 0)
        return;
    if (const auto& record = channel(ch).record) {
        // With a record for the channel, the level is fitted to its boolean flag and its decimals.
        // The fitted text then replaces both the edit and the saved copy.
        text = FitLevelText(text, {record->IsBoolean() != 0, record->GetDecimals()});
        m_display->setEditValue(Level, text, model::ParseLeadingDouble(text));
        m_savedText[Level] = text;
    }
    placeLevelCursor(ch);
    // Sent only when the focus is no longer on the Level edit. The tag depends on the channel:
    // channel 1 uses Level1 and channel 4 uses Level1+3.
    if (QApplication::focusWidget() != m_display->edit(Level))
        m_capture->SendTriggerLevel(CaptureTag::Level1 + ch - 1);
}

void CViewOscillo::checkChannelPosition(int ch)
{
    // The text goes through ChannelPositionFromText and ZeroCursorValue to a slider value. That
    // value moves cursor ch of the zero slider, and onZeroCursor applies it.
    const double v = ChannelPositionFromText(m_display->controlText(ZeroPosition1 + ch - 1));
    const std::int64_t value = ZeroCursorValue(v);
    m_display->slider(ZeroSlider).SetValue(ch, static_cast<plat::LONG>(value));
    onZeroCursor(ch, value);
}

// ---- Trigger, slope and mode buttons ----------------------------------------------------------

void CViewOscillo::onTriggerSource(int ch)
{
    // Trigger1..Trigger1+3 act as one group: only channel ch's button stays checked.
    m_display->checkOnly(Trigger1, Trigger1 + 3, Trigger1 + ch - 1);
    m_capture->SendTriggerChannel(CaptureTag::TriggerSet);
    const auto& record = channel(ch).record;
    // Shows the channel record's unit, or an empty label when the channel has no record.
    m_display->setControlText(UnitLabel, record ? record->m_unit : std::string());
    placeLevelCursor(ch);
    m_capture->UpdateCaptureControls();
    m_commands.refresh();
}

void CViewOscillo::onSlope(int id)
{
    m_display->setChecked(EdgeDown, false);
    m_display->setChecked(EdgeUp, false);
    // The pending mark is set in every capture phase. The edge itself is sent only when the
    // capture is idle; otherwise only the mark is left.
    m_capture->MarkPending(CaptureTag::Edge);
    // The value comes from the pressed button: both are unchecked while the command is built.
    if (CaptureState() == CapturePhase::Idle)
        m_capture->SendTriggerEdge(CaptureTag::Edge, id == EdgeDown);
    // The pressed button is checked last, after any command has been built.
    m_display->setChecked(id, true);
    m_commands.refresh();
}

void CViewOscillo::onMode(int id)
{
    // Cont through Auto form one group, and only id stays checked; nothing is sent to the capture
    // here.
    m_display->checkOnly(Cont, Auto, id);
    m_commands.refresh();
}

// ---- Settings summary and View record ---------------------------------------------------------

std::string CViewOscillo::SettingsSummary()
{
    SettingsSummaryFields f;
    f.time = m_display->controlText(Time);
    f.resolution = m_display->controlText(Resolution);
    f.triggerPosition = m_display->controlText(TriggerPosition);
    f.triggerLevel = m_display->controlText(Level);
    for (int ch = 1; ch <= 4; ++ch)
        f.sources[static_cast<std::size_t>(ch - 1)] = m_display->controlText(Source1 + ch - 1);
    f.triggerChannel = m_capture->TriggerChannel();
    f.slopeDown = m_display->isChecked(EdgeDown);
    const int mode = m_display->checkedAmong(Cont, Auto);
    // Any value other than Cont, Sing or Auto, including none checked, maps to CaptureMode::None.
    f.mode = mode == Cont   ? CaptureMode::Cont
             : mode == Sing ? CaptureMode::Sing
             : mode == Auto ? CaptureMode::Auto
                            : CaptureMode::None;
    return FormatSettingsSummary(f);
}

void CViewOscillo::AddViewRecord(const std::string& summary)
{
    // The returned value is kept as the checked record, and the command states are refreshed to
    // show it.
    m_checkedRecord = AddToViewHistory(store().m_viewHistory, summary, model::CDataFile::kViewHistoryCount);
    m_commands.refresh();
}

QString CViewOscillo::recordText(int index) const
{
    const std::vector<std::string>& history = store().m_viewHistory;
    // Both an index outside the history and an empty entry read as the translated "not recorded."
    // text.
    if (index >= 0 && static_cast<std::size_t>(index) < history.size() &&
        !history[static_cast<std::size_t>(index)].empty())
        return QString::fromStdString(history[static_cast<std::size_t>(index)]);
    return trv("not recorded.");
}

void CViewOscillo::onRestoreRecord(unsigned id)
{
    // Record commands are consecutive from ViewRecord1, so ViewRecord1+2 gives index 2.
    const int index = static_cast<int>(id - OscilloCommand::ViewRecord1);
    m_checkedRecord = index;
    const ViewRecordRestore r = ParseViewRecord(recordText(index).toStdString());
    // Each part is applied only when present, through the same check as a typed value. Time and
    // resolution therefore reach the capture only if they differ.
    if (r.time) {
        m_display->setControlText(Time, *r.time);
        checkTime();
    }
    if (r.resolution) {
        m_display->setControlText(Resolution, *r.resolution);
        checkResolution();
    }
    for (int ch = 1; ch <= 4; ++ch) {
        // Every trigger button is cleared first and set again only for a present channel marked as
        // trigger.
        m_display->setChecked(Trigger1 + ch - 1, false);
        const ViewRecordRestore::Channel& c = r.channels[static_cast<std::size_t>(ch - 1)];
        if (c.present) {
            if (c.trigger)
                m_display->setChecked(Trigger1 + ch - 1, true);
            QComboBox* box = m_display->combo(Source1 + ch - 1);
            const int found = box ? box->findText(QString::fromStdString(c.source), Qt::MatchFixedString) : -1;
            // A source missing from the combo skips onSourceChosen for that channel. Channels
            // absent from the record still run it.
            if (found < 0)
                continue;
            // Signals are blocked so the index change does not act on its own; onSourceChosen
            // below is the one explicit call.
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(found);
        }
        onSourceChosen(ch);
    }
    // Refreshed only after all four sources are set.
    for (int ch = 1; ch <= 4; ++ch)
        RefreshChannel(ch, false, true);
    if (r.triggerPosition) {
        const double v = model::ParseLeadingDouble(*r.triggerPosition);
        m_display->setTriggerPosition(v);
        // Clearing the saved text stops checkTriggerPosition from skipping a restored value that
        // equals the current one.
        m_savedText[TriggerPosition].clear();
        checkTriggerPosition();
    }
    if (r.triggerLevel) {
        m_display->setControlText(Level, *r.triggerLevel);
        // Same as for the trigger position: the cleared saved text lets checkLevel apply and send
        // the level.
        m_savedText[Level].clear();
        checkLevel();
    }
    // Every button in the EdgeDown..Auto id range is cleared, and then only the stored slope and
    // mode are checked. The slope is not sent to the capture here.
    for (int b = EdgeDown; b <= Auto; ++b)
        m_display->setChecked(b, false);
    if (r.slopeDown)
        m_display->setChecked(*r.slopeDown ? EdgeDown : EdgeUp, true);
    if (r.mode != CaptureMode::None)
        m_display->setChecked(r.mode == CaptureMode::Cont ? Cont : r.mode == CaptureMode::Sing ? Sing : Auto, true);
    m_capture->UpdateCaptureControls();
    m_commands.refresh();
}

// ---- Exports ----------------------------------------------------------------------------------

void CViewOscillo::onSaveBitmap()
{
    PanelValues v;
    v.date = PanelDateNow();
    v.cursorA = m_display->controlText(CursorA);
    v.cursorB = m_display->controlText(CursorB);
    v.cursorAB = m_display->controlText(CursorAB);
    v.readoutA = m_display->controlText(ReadoutA);
    // The three readouts are consecutive ids from ReadoutA.
    v.readoutB = m_display->controlText(ReadoutA + 1);
    v.readoutAB = m_display->controlText(ReadoutA + 2);
    const int selected = m_display->checkedAmong(Select1, Select1 + 3);
    // checkedAmong gives 0 when none of Select1..Select1+3 is checked, which becomes channel 0.
    // Otherwise Select1+1 gives channel 2.
    v.activeChannel = selected ? selected - Select1 + 1 : 0;
    v.triggerPosition = m_display->controlText(TriggerPosition);
    v.triggerLevel = m_display->controlText(Level);
    v.unit = m_display->controlText(UnitLabel);
    // The sources of the capture on display, kept when it was started.
    v.sources = m_capture->SourcesAtRun();
    v.triggerChannel = m_capture->TriggerChannel();
    // slopeDown keeps its default when neither slope button is checked.
    if (m_display->isChecked(EdgeDown))
        v.slopeDown = true;
    else if (m_display->isChecked(EdgeUp))
        v.slopeDown = false;
    const int mode = m_display->checkedAmong(Cont, Auto);
    v.mode = mode == Cont   ? CaptureMode::Cont
             : mode == Sing ? CaptureMode::Sing
             : mode == Auto ? CaptureMode::Auto
                            : CaptureMode::None;
    for (int ch = 1; ch <= 4; ++ch) {
        v.positions[static_cast<std::size_t>(ch - 1)] = m_display->controlText(ZeroPosition1 + ch - 1);
        v.scales[static_cast<std::size_t>(ch - 1)] = m_display->controlText(Scale1 + ch - 1);
    }
    v.time = m_display->controlText(Time);
    v.resolution = m_display->controlText(Resolution);
    // The callback writes the scope image to the chosen path with the panel value it is given, and
    // returns SaveBitmapFile's result as long.
    RunSaveBitmap(model::GetMainWindow(), v, [this](const std::string& path, std::intptr_t panel) {
        return static_cast<long>(m_display->scope().SaveBitmapFile(path.c_str(), 641, 641, panel));
    });
}

} // namespace talverin
