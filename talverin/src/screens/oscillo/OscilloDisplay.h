// The oscilloscope screen's form as a widget: dialog 130's controls by id in a scroll area, laid out
// around the scope as the view grows (timer 1000 re-ranges the POS. slider once the layout has
// settled), and the scope's horizontal geometry that its sliders drive: zoom, scroll, TIME and RES.,
// the time cursors A and B, the trigger position cursor 13 and the guide lines that follow the
// slider cursors. It serves the capture as its CaptureControls. The screen keeps the channels, the
// value checks, the menus and the events, and calls in here; like the controls' own wrappers this
// class is written in Qt's style.
#pragma once

#include "controlhost/CZROSCILLO.h"
#include "controlhost/CZRSLIDER.h"
#include "screens/oscillo/CaptureScreen.h"
#include "screens/oscillo/OscilloLayout.h"

#include <platform/types.h>

#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QSize>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace talverin {

class EventSinkMap;

// The scope's colours from the settings file.
struct ScopeColors {
    plat::LONG normalLine = 0;
    plat::LONG zoomLine = 0;
    plat::LONG back = 0;
};

class OscilloDisplay : public QScrollArea, public CaptureControls {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 130; // the form's control template

    // `timerWindow` gets the layout timer's WM_TIMER (kLayoutTimer), which comes back to
    // OnLayoutTimer.
    OscilloDisplay(plat::HWND timerWindow, QWidget* parent = nullptr);

    // ---- The form ----------------------------------------------------------------------------
    // Makes dialog 130's controls (their events go to `sinks`); the form is as large as its marker.
    void buildForm(EventSinkMap* sinks);
    QWidget* form() const { return m_form; }
    QSize formSize() const { return m_formSize; }
    const std::map<int, QPointer<QWidget>>& items() const { return m_items; }
    QWidget* item(int id) const;
    QLineEdit* edit(int id) const;
    QPushButton* button(int id) const;
    QComboBox* combo(int id) const;
    CZRSLIDER slider(int id) const { return CZRSLIDER(m_form, id); }
    CZROSCILLO scope() const { return CZROSCILLO(m_form, OscilloId::Scope); }
    // The text, and its value x 1000 beside it as the edit's extra word held it.
    void setEditValue(int id, const std::string& text, double value);
    // Checks `id` among first..last and unchecks the others.
    void checkOnly(int first, int last, int id);
    int checkedAmong(int first, int last) const; // the checked id, 0 for none

    // ---- Layout ------------------------------------------------------------------------------
    bool hasLayout() const { return !m_layout.empty(); }
    // The layout list from the form's children, the POS. slider and edit disabled (zoom 1). False,
    // and nothing done, for a form without its corner mark.
    bool buildLayoutList();
    // Lays the form out for the viewport as it is.
    void layOutAgain();
    // Timer 1000: the POS. slider's range for the scope's settled width.
    void OnLayoutTimer();

    // ---- Set-up ------------------------------------------------------------------------------
    void setUpScope(const ScopeColors& colors);
    // Every slider's looks and cursors, TIME 0.1 and RES. 50, POS. 0.0.
    void setUpSliders();
    // Zoom 1 without scroll, the trigger at 50 % of the record, no guide lines, A and B at a quarter
    // and three quarters of the record, the cursor and read-out edits cleared.
    void resetGeometry();
    // The sliders' background (the system's button face changed).
    void setSliderFace(plat::LONG color);

    // ---- What the sliders and their edits drive ----------------------------------------------
    void onZoom(int id);
    void onScroll(std::int64_t v);
    void onResolutionSlider(std::int64_t r);
    void onTimeSlider(std::int64_t t);
    void onTimeCursor(int cursor, std::int64_t value);
    void onTimeCursorDoubleClick(int cursor);
    // Cursor 13 moved: the trigger position it stands for.
    void onTriggerCursor();
    // A checked A (9) or B (10) time.
    void setTimeCursor(int cursor, double ms);
    // The trigger position the driver gets (percent of the whole record) and its edit.
    void setTriggerPosition(double percent);
    // Cursor 13 placed at the trigger position within what is on the screen.
    void showTriggerPosition();
    void syncGuideLines();
    void syncGuideLine(int slider, int cursor);
    void toggleGuideLine(int slider, int cursor);
    void setGuideLine(int slider, int cursor, bool shown);

    // The time base last applied (ms per division), not the edit's text: a refused TIME must not
    // make the other edits' checks fail too.
    double timePerDivision() const { return m_timeBase; }
    double positionMs() const;
    int scopeWidth() const;
    int zoom() const { return m_zoom; }

    // ---- CaptureControls ---------------------------------------------------------------------
    std::string controlText(int id) const override;
    void setControlText(int id, const std::string& text) override;
    int comboSelection(int id) const override;
    bool isChecked(int id) const override;
    void setChecked(int id, bool checked) override;
    bool isControlEnabled(int id) const override;
    void enableControl(int id, bool enabled) override;
    void setModified(int id, bool modified) override;
    void FocusScopeIfLost() override;
    plat::LONG sliderValue(int slider, plat::LONG cursor) override;
    void setSliderValue(int slider, plat::LONG cursor, plat::LONG value) override;
    void showSliderCursor(int slider, plat::LONG cursor, plat::LONG mode) override;
    void enableSlider(int slider, bool enabled) override;
    void scopeLockPaint(bool locked) override;
    void scopeSetZoom(int channel, float zoom) override;
    void scopeDrawMode(plat::LONG mode) override;
    void scopeUpdateData(plat::LONG count, plat::LONG recordLength, plat::LONG resolution) override;

signals:
    // The controls were placed; the scope's paint is still locked (the screen places its level
    // cursor).
    void laidOut();
    // A button's check or the scope's data changed: the menu items that follow them.
    void controlsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onViewportResized(QSize size);
    void layOut(QSize client);
    // Cursor 13 ranged over the visible part (a scroll of `scroll` pixels of a scope drawn
    // `bitmapWidth` wide) at the kept trigger position.
    void placeTriggerCursor(std::int64_t scroll, std::int64_t bitmapWidth);
    // TIME or zoom changed: the A/B ranges follow the visible time.
    void rerangeTimeCursors(double oldVisibleMs);
    void setTimeCursorRanges();
    void showTimeCursorEdits();
    // The POS. text rescaled to the time base once per change, whoever reports it first.
    void rescalePositionForTime(double newTime);

    plat::HWND m_timerWindow;
    QWidget* m_form = nullptr;
    std::map<int, QPointer<QWidget>> m_items;
    std::vector<LayoutItem> m_layout;
    std::vector<QPointer<QWidget>> m_layoutWidgets; // by LayoutItem::key
    QPoint m_formOrigin;
    QSize m_formSize;
    bool m_layoutInProgress = false;

    std::array<int, 16> m_guideShown{};
    int m_zoom = 1;
    int m_previousZoom = 1;
    std::int64_t m_scrollValue = 0;  // the POS. slider's value (pixels of the zoomed scope)
    double m_triggerPosition = 50.0; // percent of the whole record: what the driver gets
    bool m_triggerOnScreen = true;   // it lies in the visible part
    double m_timeA = 0.0;            // kept cursor times (ms)
    double m_timeB = 0.0;
    bool m_timesAbsolute = false;
    double m_positionTime = 0.1; // the time base the POS. text was last scaled for
    double m_timeBase = 0.1;     // the TIME (ms per division) last applied
};

} // namespace talverin
