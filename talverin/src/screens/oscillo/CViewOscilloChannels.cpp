// The oscilloscope screen's channels: the parameter record behind each source, the source lists
// (chosen, reported by the driver, dropped), the zero lines and scales, the trigger position and
// level cursors, and the vertical read-outs of the selected channel.
#include "screens/oscillo/CViewOscillo.h"

#include "screens/oscillo/OscilloCapture.h"
#include "screens/oscillo/OscilloDisplay.h"
#include "screens/oscillo/OscilloGeometry.h"
#include "screens/oscillo/OscilloIds.h"
#include "screens/oscillo/OscilloSources.h"
#include "screens/oscillo/OscilloText.h"
#include "screens/oscillo/SettingsSummary.h"

#include <model/DataFile.h>
#include <model/NumberChecks.h>
#include <model/NumberText.h>
#include <model/SharedData.h>
#include <model/ZRParamData.h>

#include <platform/text.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

namespace talverin {

using namespace OscilloId;

namespace {

// A reply counts as zero when its leading number reads as 0, so "0" and "0.00" both do.
bool isZeroValue(const std::string& value)
{
    return model::ParseLeadingDouble(value) == 0.0;
}

} // namespace

// ---- Records ----------------------------------------------------------------------------------

void CViewOscillo::replaceRecord(int ch, const std::string& name)
{
    Channel& c = channel(ch);
    // The shared lock covers the whole function, so the lookup and the definition-line round trip
    // both run while the store is locked.
    model::SharedLock lock(store().GetDataMutex());
    model::CZRParamData* found = name.empty() ? nullptr : store().FindParameter(name);
    // With no parameter, the record and the scale are both reset. Scale code then falls back to
    // the unbounded range in applyScaleText and to a factor of at least 1 wherever it divides.
    if (!found) {
        c.record.reset();
        c.scale = {};
        return;
    }
    // A copy through the definition line: the store's record may go with the next document.
    auto copy = std::make_unique<model::CZRParamData>();
    copy->ParseDefinitionLine(found->FormatDefinitionLine());
    c.record = std::move(copy);
    c.scale = ChannelScaleFor(*c.record); // the factor and range go with the record
}

// Parses the running capture's summary back into per-channel entries and returns this channel's
// source, or an empty string when the channel was not part of that capture. EnableChannel uses it
// so a trace is shown only for the source it was captured with.
std::string CViewOscillo::sourceOfCaptureOnDisplay(int ch) const
{
    const ViewRecordRestore shown = ParseViewRecord(m_capture->RunningSummary());
    const auto& c = shown.channels[static_cast<std::size_t>(ch - 1)];
    return c.present ? c.source : std::string();
}

// ---- Zero lines and scales --------------------------------------------------------------------

void CViewOscillo::onZeroCursor(int ch, std::int64_t value)
{
    m_display->setModified(TriggerPosition, true);
    // The zero slider runs top-down in hundredths of a percent. A value of 2500 gives (10000 -
    // 2500) * 0.01 = 75.00 in the edit and 7500 as the scope's channel position.
    const double percent = static_cast<double>(10000 - value) * 0.01;
    m_display->setEditValue(ZeroPosition1 + ch - 1, model::FormatFixed(percent, 2), percent);
    m_display->scope().MoveChannelPos(static_cast<short>(ch), 0, static_cast<plat::LONG>(10000 - value));
    m_display->syncGuideLine(ZeroSlider, ch);
    refreshReadouts();
    // Only the trigger channel's level cursor is placed relative to its zero line, so only that
    // cursor is placed again after the move.
    if (ch == m_capture->TriggerChannel())
        placeLevelCursor(ch);
}

void CViewOscillo::onScaleSlider(int ch, std::int64_t value)
{
    // `exact` starts as the notified value and keeps it if the 64-bit read of cursor 1 leaves it
    // untouched.
    std::int64_t exact = value;
    m_display->slider(ScaleSlider1 + ch - 1).GetValueI64(1, &exact);
    // The slider holds scale times factor as an integer, so 1250 with factor 100 writes "12.50".
    // The edit's rules then run with unchangedCounts false, which forces a refit. The factor is
    // held at least 1 so an empty scale never divides by zero.
    const double factor = static_cast<double>(std::max<std::int64_t>(channel(ch).scale.factor, 1));
    m_display->setControlText(Scale1 + ch - 1, model::FormatFixed(static_cast<double>(exact) / factor, 2));
    applyScaleText(ch, false);
}

// Normalises the edit text. An empty text restores the text saved at focus, and non-numeric text
// becomes 0. The number is fitted into the record's range, or into plus or minus kUnboundedScale
// with two decimals when there is no record. The fitted text becomes the new baseline for the next
// unchanged check.
void CViewOscillo::applyScaleText(int ch, bool unchangedCounts)
{
    const int id = Scale1 + ch - 1;
    Channel& c = channel(ch);
    std::string text = NormaliseScaleText(m_display->controlText(id));
    if (unchangedCounts && text == c.scaleAtFocus)
        return;
    if (text.empty()) {
        m_display->setControlText(id, c.scaleAtFocus);
        return;
    }
    if (!model::IsNumberText(text))
        text = "0";
    // Without a parameter the scale is still kept within the widest range the scope is given.
    ChannelScale unbounded;
    unbounded.min = -kUnboundedScale;
    unbounded.max = kUnboundedScale;
    unbounded.decimals = 2;
    const ScaleValue fitted = FitScaleValue(model::ParseLeadingDouble(text), c.record ? c.scale : unbounded);
    text = fitted.text;
    const double value = fitted.value;
    m_display->setEditValue(id, text, value);
    c.scaleAtFocus = text;
    // The zoom is set even without a record. Only the slider update is skipped, because it needs
    // the record's integer range and factor.
    m_display->scope().SetZoom(ch, static_cast<float>(value));
    if (!c.record)
        return;
    std::int64_t low = c.scale.min;
    std::int64_t high = c.scale.max;
    // The fitted value times the factor is clamped into int64 and sent together with the record's
    // min and max, so range and position change in one call.
    std::int64_t scaled = ClampToInt64(value * static_cast<double>(c.scale.factor));
    m_display->slider(ScaleSlider1 + ch - 1).ChangeRangeI64(1, &low, &high, &scaled);
    // The level cursor is placed again only in these four phases; in any other phase it keeps its
    // place.
    const CapturePhase state = CaptureState();
    if (ch == m_capture->TriggerChannel() && (state == CapturePhase::Initial || state == CapturePhase::Idle ||
                                              state == CapturePhase::Capturing || state == CapturePhase::NotConnected))
        placeLevelCursor(ch);
    // The read-outs depend on this scale only when this channel's vertical cursor is the selected
    // one.
    if (m_display->checkedAmong(Select1, Select1 + 3) == Select1 + ch - 1)
        refreshReadouts();
}

void CViewOscillo::ReapplyChannelScale(int ch)
{
    if (ch >= 1 && ch <= 4)
        applyScaleText(ch, false);
}

// Replays the zero slider's current position for the channel through onZeroCursor, which syncs the
// edit, the scope, the guide line, the read-outs and the level cursor again.
void CViewOscillo::ReapplyZeroPosition(int ch)
{
    if (ch >= 1 && ch <= 4)
        onZeroCursor(ch, m_display->slider(ZeroSlider).GetValue(ch));
}

// ---- Sources ----------------------------------------------------------------------------------

void CViewOscillo::onSourceChosen(int ch)
{
    const std::string source = m_display->controlText(Source1 + ch - 1);
    Channel& c = channel(ch);
    // Another parameter: its scale, label and level cursor at once; a driver need not answer the
    // source with a level line.
    if (source != c.laidOutFor)
        RefreshChannel(ch, false, false);
    else if (!c.record || c.record->m_name != source)
        replaceRecord(ch, source);
    // The capture is marked as changed for this channel before the source is sent or its timer is
    // set.
    m_capture->MarkSourceChanged(ch);
    EnableChannel(ch);
    // While an arrow key is held on a connected port, a 100 ms timer for the channel is set
    // instead of sending. Stepping through the list therefore does not send each item it passes.
    // Otherwise the source goes out at once.
    if (m_port.isConnected() && m_arrowHeld && m_arrowHeld())
        m_timers->set(CaptureTimer::Source1 + static_cast<unsigned>(ch) - 1, 100);
    else
        m_capture->SendChannelSource(ch, CaptureTag::Source1 + ch - 1);
}

// Signals are blocked while selecting, so onSourceChosen does not run and send the reply back. No
// match selects entry 0, a match selects its index, and an unknown text is appended and kept in
// the source lists. Returns whether the selected index moved.
bool CViewOscillo::ApplyChannelSource(int ch, const std::string& source)
{
    if (ch < 1 || ch > 4)
        return false;
    QComboBox* c = m_display->combo(Source1 + ch - 1);
    if (!c)
        return false;
    // The lists are brought in line with the unit's [WV] lines first, so the match runs against
    // current items.
    followWaveSources();
    const int before = c->currentIndex();
    const SourceMatch match = MatchSourceReply(m_sources->Items(ch), source);
    {
        const QSignalBlocker quiet(c);
        if (match.kind == SourceMatch::None) {
            c->setCurrentIndex(0);
        } else if (match.kind == SourceMatch::Select) {
            c->setCurrentIndex(match.index);
        } else {
            c->addItem(QString::fromStdString(match.text));
            c->setCurrentIndex(c->count() - 1);
            m_sources->AddReported(ch, match.text);
        }
    }
    const std::string chosen = m_display->controlText(Source1 + ch - 1);
    // Clearing laidOutFor makes the next real source get a full RefreshChannel, even if it has the
    // same text as before.
    if (match.kind == SourceMatch::None) {
        channel(ch).record.reset();
        channel(ch).laidOutFor.clear();
        disableChannel(ch);
    } else if (chosen != channel(ch).laidOutFor) {
        // The driver holds another parameter than the one the channel was laid out for.
        RefreshChannel(ch, true, false);
    } else {
        EnableChannel(ch);
        replaceRecord(ch, chosen);
    }
    return c->currentIndex() != before;
}

// Does what ApplyChannelSource does on a failed match, without matching anything.
void CViewOscillo::ShowChannelWithoutSource(int ch)
{
    if (ch < 1 || ch > 4)
        return;
    if (QComboBox* c = m_display->combo(Source1 + ch - 1)) {
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(0);
    }
    channel(ch).record.reset();
    channel(ch).laidOutFor.clear();
    disableChannel(ch);
}

// An empty reply disables the scale slider (with its value reset to 0), the scale edit and the
// trigger button. It also disables the level edit when this channel's trigger button is checked. A
// non-empty reply enables them all again.
void CViewOscillo::ApplySourceLevelReply(int ch, const std::string& value)
{
    if (ch < 1 || ch > 4)
        return;
    const bool triggerChecked = m_display->isChecked(Trigger1 + ch - 1);
    if (value.empty()) {
        CZRSLIDER scale = m_display->slider(ScaleSlider1 + ch - 1);
        scale.Enabled(plat::FALSE);
        scale.SetValue(1, 0);
        m_display->enableControl(Scale1 + ch - 1, false);
        m_display->enableControl(Trigger1 + ch - 1, false);
        if (triggerChecked)
            m_display->enableControl(Level, false);
        return;
    }
    m_display->slider(ScaleSlider1 + ch - 1).Enabled(plat::TRUE);
    m_display->enableControl(Scale1 + ch - 1, true);
    m_display->enableControl(Trigger1 + ch - 1, true);
    if (triggerChecked)
        m_display->enableControl(Level, true);
    // A zero reply refreshes the record and writes the record's step-based scale. It also makes
    // RefreshChannel run with keepScale false; any other reply keeps the edit's scale text.
    const bool zero = isZeroValue(value);
    if (zero) {
        replaceRecord(ch, m_display->controlText(Source1 + ch - 1));
        if (const auto& record = channel(ch).record) {
            EnableChannel(ch);
            m_display->setControlText(Scale1 + ch - 1, DefaultScaleFromStep(*record));
        }
    }
    // The level the driver holds, as the level edit fits a level; the scale's stand-in is no level.
    if (ch == m_capture->TriggerChannel() && m_port.findCommand(std::string("?WL") + ChannelLetter(ch)) == 0)
        takeDriverLevel(ch, value);
    RefreshChannel(ch, true, !zero);
}

void CViewOscillo::takeDriverLevel(int ch, const std::string& value)
{
    // With no record, the normalised text is used as is; with one, it is fitted to the record's
    // boolean flag and decimals.
    std::string text = NormaliseLevelText(value);
    if (const auto& record = channel(ch).record)
        text = FitLevelText(text, {record->IsBoolean() != 0, record->GetDecimals()});
    m_display->setEditValue(Level, text, model::ParseLeadingDouble(text));
    m_savedText[Level] = text; // what the driver holds: nothing to send back
}

// ---- Channel controls -------------------------------------------------------------------------

void CViewOscillo::disableChannel(int ch)
{
    // Select, zero, scale and show are disabled, and their buttons unchecked. The slider is
    // disabled and the trace hidden. The trigger button stays enabled only while an enabled list
    // still has a source chosen.
    for (int id : {Select1 + ch - 1, ZeroPosition1 + ch - 1, Scale1 + ch - 1, Show1 + ch - 1})
        m_display->enableControl(id, false);
    if (QPushButton* b = m_display->button(Show1 + ch - 1))
        b->setChecked(false);
    if (QPushButton* b = m_display->button(Select1 + ch - 1))
        b->setChecked(false);
    m_display->slider(ScaleSlider1 + ch - 1).Enabled(plat::FALSE);
    m_display->scope().ShowChannel(static_cast<short>(ch), plat::FALSE);
    const bool hasSource = m_display->comboSelection(Source1 + ch - 1) > 0;
    m_display->enableControl(Trigger1 + ch - 1, hasSource && m_display->isControlEnabled(Source1 + ch - 1));
}

void CViewOscillo::EnableChannel(int ch)
{
    if (ch < 1 || ch > 4)
        return;
    // The source list follows editability, which is true in phases 0, 1 and 9. The other controls
    // follow whether an entry past 0 is chosen.
    const bool editable = isEditable();
    m_display->enableControl(Source1 + ch - 1, editable);
    const bool hasSource = m_display->comboSelection(Source1 + ch - 1) > 0;
    QPushButton* show = m_display->button(Show1 + ch - 1);
    // A channel that just got its source is shown; a channel the user hid stays hidden.
    if (hasSource && show && !show->isEnabled())
        show->setChecked(true);
    for (int id : {Select1 + ch - 1, ZeroPosition1 + ch - 1, Scale1 + ch - 1, Show1 + ch - 1})
        m_display->enableControl(id, hasSource);
    m_display->slider(ScaleSlider1 + ch - 1).Enabled(hasSource ? plat::TRUE : plat::FALSE);
    const std::string source = m_display->controlText(Source1 + ch - 1);
    // The text before any "(" must equal the displayed capture's source, so a list text "P1(x)"
    // matches a capture of "P1". A newly chosen source stays hidden until it is captured.
    const bool onDisplay = hasSource && source.substr(0, source.find('(')) == sourceOfCaptureOnDisplay(ch);
    m_display->scope().ShowChannel(static_cast<short>(ch),
                                   onDisplay && show && show->isChecked() ? plat::TRUE : plat::FALSE);
    // The trigger button, and the level edit when this trigger is checked, need both a source and
    // an editable phase.
    const bool trigger = hasSource && editable;
    m_display->enableControl(Trigger1 + ch - 1, trigger);
    if (m_display->isChecked(Trigger1 + ch - 1))
        m_display->enableControl(Level, trigger);
}

void CViewOscillo::RefreshChannels()
{
    for (int ch = 1; ch <= 4; ++ch)
        EnableChannel(ch);
}

// laidOutFor is set first, even when the channel ends up disabled, because onSourceChosen and
// ApplyChannelSource compare against it. The middle argument is not used. The trigger button shows
// the record's name, or "CHn" without a source.
void CViewOscillo::RefreshChannel(int ch, bool, bool keepScale)
{
    if (ch < 1 || ch > 4)
        return;
    Channel& c = channel(ch);
    const bool trigger = ch == m_capture->TriggerChannel();
    const std::string source = m_display->controlText(Source1 + ch - 1);
    c.laidOutFor = source;
    if (source.empty()) {
        if (QPushButton* b = m_display->button(Trigger1 + ch - 1))
            b->setText(QStringLiteral("CH%1").arg(ch));
        m_display->setControlText(Scale1 + ch - 1, "");
        disableChannel(ch);
        if (trigger)
            m_display->setControlText(UnitLabel, "");
        c.scale = {};
        return;
    }
    replaceRecord(ch, source);
    if (!c.record) {
        disableChannel(ch);
        c.scale = {};
        return;
    }
    EnableChannel(ch);
    c.scale = ChannelScaleFor(*c.record);
    if (!keepScale)
        m_display->setControlText(Scale1 + ch - 1, c.scale.defaultText);
    const double shown = model::ParseLeadingDouble(m_display->controlText(Scale1 + ch - 1));
    std::int64_t low = c.scale.min;
    std::int64_t high = c.scale.max;
    // For example, scale text "2.5" with factor 100 puts the slider at 250 within the record's min
    // and max.
    std::int64_t value = ClampToInt64(shown * static_cast<double>(c.scale.factor));
    m_display->slider(ScaleSlider1 + ch - 1).ChangeRangeI64(1, &low, &high, &value);
    // The edit's own text is stored back with its parsed value, so the number matches the text.
    m_display->setEditValue(Scale1 + ch - 1, m_display->controlText(Scale1 + ch - 1), shown);
    m_display->scope().SetZoom(ch, static_cast<float>(shown));
    if (trigger)
        placeLevelCursor(ch);
    if (QPushButton* b = m_display->button(Trigger1 + ch - 1))
        b->setText(QString::fromStdString(c.record->m_name));
    if (trigger)
        m_display->setControlText(UnitLabel, c.record->m_unit);
    m_display->enableControl(Select1 + ch - 1, true);
}

void CViewOscillo::onShowChannel(int ch, bool fromMenu)
{
    QPushButton* b = m_display->button(Show1 + ch - 1);
    if (!b)
        return;
    // A button click has already toggled the check; a menu command flips it here. The trace and
    // the menu checks then follow the button.
    if (fromMenu)
        b->setChecked(!b->isChecked());
    m_display->scope().ShowChannel(static_cast<short>(ch), b->isChecked() ? plat::TRUE : plat::FALSE);
    m_commands.refresh();
}

// ---- Trigger cursors --------------------------------------------------------------------------

void CViewOscillo::onLevelCursor(std::int64_t)
{
    const int ch = m_capture->TriggerChannel();
    // Channel 0 means no trigger channel, so there is no level to follow.
    if (ch == 0)
        return;
    const Channel& c = channel(ch);
    std::int64_t value = 0;
    // Cursor 14 of the level slider carries the trigger level. Its integer over the factor is the
    // level: 325 with factor 100 gives 3.25. The level is written with the record's decimals, or
    // truncated when there are none.
    m_display->slider(LevelSlider).GetValueI64(14, &value);
    const double level = static_cast<double>(value) / static_cast<double>(std::max<std::int64_t>(c.scale.factor, 1));
    const int decimals = c.record ? c.record->GetDecimals() : 0;
    m_display->setEditValue(Level, decimals > 0 ? model::FormatFixed(level, decimals) : model::FormatTruncated(level),
                            level);
    m_display->syncGuideLine(LevelSlider, 14);
}

void CViewOscillo::onLevelCursorEnded()
{
    const int ch = m_capture->TriggerChannel();
    if (ch == 0)
        return;
    m_display->setControlText(Level, plat::Trim(m_display->controlText(Level)));
    // When SendTriggerLevel returns false and the channel has a record, the cursor is placed again
    // from the level edit's text.
    if (!m_capture->SendTriggerLevel(CaptureTag::Level1 + ch - 1) && channel(ch).record)
        placeLevelCursor(ch);
}

void CViewOscillo::placeLevelCursor(int ch)
{
    if (ch < 1 || ch > 4)
        return;
    const Channel& c = channel(ch);
    CZRSLIDER level = m_display->slider(LevelSlider);
    const ControlSite* site = level.site();
    LevelCursorInput in;
    in.zeroPercent = model::ParseLeadingDouble(m_display->controlText(ZeroPosition1 + ch - 1));
    in.scale = model::ParseLeadingDouble(m_display->controlText(Scale1 + ch - 1));
    in.factor = std::max<std::int64_t>(c.scale.factor, 1);
    in.boolean = c.record && c.record->IsBoolean();
    in.decimals = c.record ? c.record->GetDecimals() : 0;
    in.level = model::ParseLeadingDouble(m_display->controlText(Level));
    in.zeroPixel = m_display->slider(ZeroSlider).GetGraphPos(ch);
    // The usable height is the slider's height less one cursor size at each end. Without a site
    // the height counts as 0.
    in.usableHeight = (site ? site->height() : 0) - 2 * static_cast<std::int64_t>(level.GetCursorSize());
    LevelCursorSetting s = PlaceLevelCursor(in);
    // The pixel is clamped into 32-bit range for plat::LONG. Range, value and pixel of cursor 14
    // are then set in one call.
    const auto pixel = static_cast<plat::LONG>(std::clamp<std::int64_t>(s.pixel, INT32_MIN, INT32_MAX));
    level.ChangeRange2I64(14, &s.top, &s.bottom, &s.value, pixel);
    m_display->syncGuideLine(LevelSlider, 14);
}

// ---- Read-outs ----------------------------------------------------------------------------------

void CViewOscillo::onSelectChannel(int ch)
{
    m_display->checkOnly(Select1, Select1 + 3, Select1 + ch - 1);
    CZRSLIDER marks = m_display->slider(LevelSlider);
    // Level slider cursors 5 to 8 are the channels' vertical marks. All are hidden with their
    // guide lines, then only cursor 4 + ch is shown.
    for (int c = 5; c <= 8; ++c) {
        marks.ShowCursor(c, 0);
        m_display->setGuideLine(LevelSlider, c, false);
    }
    marks.ShowCursor(4 + ch, 5);
    m_display->setGuideLine(LevelSlider, 4 + ch, true);
    m_display->slider(ZeroSlider).ShowCursor(ch, 5);
    refreshReadouts();
    m_commands.refresh();
}

void CViewOscillo::refreshReadouts()
{
    const int selected = m_display->checkedAmong(Select1, Select1 + 3);
    // With no channel selected, the three read-outs are blanked and the label returns to "A".
    if (selected == 0) {
        m_display->setControlText(ReadoutLabel, "A");
        for (int id = ReadoutA; id <= ReadoutA + 2; ++id)
            m_display->setControlText(id, "");
        return;
    }
    const int ch = selected - Select1 + 1;
    const double scale = model::ParseLeadingDouble(m_display->controlText(Scale1 + ch - 1));
    const std::int64_t factor = std::max<std::int64_t>(channel(ch).scale.factor, 1);
    // A comes from the zero line and B from the channel's mark, each as (10000 - slider value) *
    // scale * 0.001. Zero at 5000, mark at 3000 and scale 2 give A = 10, B = 14 and B - A = 4.
    const double a = static_cast<double>(10000 - m_display->slider(ZeroSlider).GetValue(ch)) * scale * 0.001;
    const double b = static_cast<double>(10000 - m_display->slider(LevelSlider).GetValue(4 + ch)) * scale * 0.001;
    m_display->setControlText(ReadoutLabel, "A(" + std::to_string(ch) + ")");
    m_display->setEditValue(ReadoutA, ReadoutText(a, factor), a);
    m_display->setEditValue(ReadoutA + 1, ReadoutText(b, factor), b);
    m_display->setEditValue(ReadoutA + 2, ReadoutText(b - a, factor), b - a);
}

// ---- Drops ------------------------------------------------------------------------------------

bool CViewOscillo::dropAllowed(QComboBox* c, const QMimeData* data) const
{
    if (!c || !data || !data->hasText() || !isEditable())
        return false;
    // The list's objectName is read as its control id. Anything that does not map to channels 1 to
    // 4 refuses the drop.
    const int ch = c->objectName().toInt() - Source1 + 1;
    return ch >= 1 && ch <= 4 && MatchDroppedSource(m_sources->Items(ch), data->text().toStdString()).has_value();
}

void CViewOscillo::drop(int ch, const QMimeData* data)
{
    // The match is run again at drop time. The index is set with signals blocked, so
    // onSourceChosen runs once, as for a hand choice.
    const std::optional<int> index = MatchDroppedSource(m_sources->Items(ch), data->text().toStdString());
    QComboBox* c = m_display->combo(Source1 + ch - 1);
    if (!index || !c)
        return;
    {
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(*index);
    }
    onSourceChosen(ch);
}

} // namespace talverin
