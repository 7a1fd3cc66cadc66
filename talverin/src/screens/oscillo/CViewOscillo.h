// The oscilloscope screen (view 130, dialog 130), the frame's first screen: the driver records up
// to four channels (OscilloCapture, which this screen owns and serves as its CaptureScreen), and
// the screen shows them on the scope 1003 of its form (OscilloDisplay: the controls, their layout,
// zoom, scroll, TIME/RES., the time cursors and the trigger position cursor) with the channel zero
// lines, scales and level cursor, value edits, the View record history and the two exports.
//
// CViewOscillo.cpp        form, first activation, frame messages, screen switch, events, keys, help
// CViewOscilloCommands.cpp menus 160, 140 and 190 with their commands
// CViewOscilloChannels.cpp channel records, sources, scales, zero lines, level cursor, read-outs
// CViewOscilloEdits.cpp   kill-focus checks, trigger/slope/mode buttons, settings summary, View
//                         record, exports
#pragma once

#include "connection/DriverQueue.h"
#include "controlhost/EventSinkMap.h"
#include "screens/CViewBase.h"
#include "screens/oscillo/CaptureScreen.h"
#include "screens/oscillo/CaptureTimers.h"
#include "screens/oscillo/OscilloChannelRules.h"
#include "screens/oscillo/OscilloStatusText.h"

#include <platform/qt/command_table.h>
#include <platform/qt/keyboard_hook.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;

namespace model {
class CDataFile;
class CZRParamData;
} // namespace model

namespace talverin {

class OscilloCapture;
class OscilloDisplay;
class OscilloSources;
class ScreenHost;

class CViewOscillo : public CViewBase, public CaptureScreen {
    Q_OBJECT

public:
    explicit CViewOscillo(ScreenHost& host, QWidget* parent = nullptr);
    ~CViewOscillo() override;

    // ---- The frame's calls -------------------------------------------------------------------
    bool OnViewSwitch(bool entered, int target) override;
    QSize MinimumClientSize() const override;
    void OnNewDocumentDone() override;
    // A document opened or the driver's data read: the source lists follow the unit's [WV].
    void OnDataReloaded(bool keepSamples) override;
    // Set-up again: at once when the screen is current, else on entering it.
    void ResetView();
    // The frame's keyboard hook: Enter in a value edit moves on like Tab (its check runs); the
    // release is swallowed too. True when the key was taken.
    bool HandleHookKey(const plat::qt::KeyInput& key) override;
    CapturePhase CaptureState() const override;
    // After a read-all: the four channel records cleared; `full` (leaving the terminal screen)
    // also the sources kept at Run, the sample rows and the scope's picture.
    void ClearChannelRecords(bool full);
    // Menus 160 "Function(&W)", 140 "Execute(&S)" and 190 (the exports) for the frame to merge;
    // their commands run through Commands().
    QMenu* FunctionMenu() const override { return m_functionMenu; }
    QMenu* ExecuteMenu() const override { return m_executeMenu; }
    QMenu* ExportMenu() const override { return m_exportMenu; }
    plat::qt::CommandTable& Commands() override { return m_commands; }

    OscilloDisplay& Display() const { return *m_display; }
    OscilloCapture& Capture() { return *m_capture; }
    // Whether an arrow key is held (the source lists' delayed choice); the kit's key state unless
    // a test says otherwise.
    void SetArrowKeyState(std::function<bool()> held) { m_arrowHeld = std::move(held); }

    // The channel's controls for its source and record (CViewOscillo::RefreshChannel).
    void RefreshChannel(int channel, bool fromReply, bool keepScale);
    void EnableChannel(int channel);

    // ---- CaptureScreen -------------------------------------------------------------------------
    std::string SettingsSummary() override;
    void AddViewRecord(const std::string& summary) override;
    void RunRangeCheck(int editId) override;
    bool ApplyChannelSource(int channel, const std::string& source) override;
    void ShowChannelWithoutSource(int channel) override;
    void ApplySourceLevelReply(int channel, const std::string& value) override;
    void ReapplyZeroPosition(int channel) override;
    void ReapplyChannelScale(int channel) override;
    void RefreshChannels() override;
    void ShowCaptureActivity(CaptureActivity activity, int percent) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Channel {
        std::unique_ptr<model::CZRParamData> record; // a copy of the source's parameter, or none
        ChannelScale scale;
        std::string scaleAtFocus;
        std::string laidOutFor; // the source the scale, label and level cursor were last set for
    };

    // ---- CViewOscillo.cpp -------------------------------------------------------------------
    void buildMenus();
    void addCommands();
    void connectWidgets();
    void firstActivation();
    // The source lists refilled, choices kept, when the unit's [WV] lines are not the ones they hold.
    void followWaveSources();
    void onEvent(int controlId, comp::DISPID eventId, std::span<const comp::Variant> args);
    bool isEditable() const; // CaptureState 0, 1 or 9
    model::CDataFile& store() const;
    // A change of the trigger position not sent yet goes now.
    void onScrollEnded();

    // ---- CViewOscilloChannels.cpp -----------------------------------------------------------
    void onZeroCursor(int channel, std::int64_t value);
    void onScaleSlider(int channel, std::int64_t value);
    // The SCALE edit's rules; `unchangedCounts`: an unchanged text does nothing (kill-focus).
    void applyScaleText(int channel, bool unchangedCounts);
    void onSourceChosen(int channel);
    // The level a source reply carried, fitted to the channel's parameter as a typed level is.
    void takeDriverLevel(int channel, const std::string& value);
    void replaceRecord(int channel, const std::string& name);
    void disableChannel(int channel);
    std::string sourceOfCaptureOnDisplay(int channel) const;
    void onLevelCursor(std::int64_t value);
    void onLevelCursorEnded();
    void placeLevelCursor(int channel);
    void onSelectChannel(int channel);
    void refreshReadouts();
    void onShowChannel(int channel, bool fromMenu);
    bool dropAllowed(QComboBox* combo, const QMimeData* data) const;
    void drop(int channel, const QMimeData* data);

    // ---- CViewOscilloEdits.cpp --------------------------------------------------------------
    void onEditFocusIn(int id);
    void onEditFocusOut(int id, Qt::FocusReason reason);
    void checkEdit(int id);
    void rangeError(int id, const QString& text, const QString& caption);
    void checkTime();
    void checkResolution();
    void checkPosition();
    void checkCursor(int id);
    void checkTriggerPosition();
    void checkLevel();
    void checkChannelPosition(int channel);
    void onTriggerSource(int channel);
    void onSlope(int id);
    void onMode(int id);
    void onRestoreRecord(unsigned id);
    QString recordText(int index) const;
    void onSaveBitmap();

    Channel& channel(int n) { return m_channels[static_cast<std::size_t>(n - 1)]; }

    OscilloDisplay* m_display = nullptr;
    EventSinkMap m_sinks;
    plat::qt::CommandTable m_commands;
    QMenu* m_functionMenu = nullptr;
    QMenu* m_executeMenu = nullptr;
    QMenu* m_exportMenu = nullptr;

    DriverQueue& m_port = CurrentDriverQueue();
    std::unique_ptr<WindowCaptureTimers> m_timers;
    ScreenHost& m_host;
    std::unique_ptr<OscilloCapture> m_capture;

    std::array<Channel, 4> m_channels;
    std::unique_ptr<OscilloSources> m_sources;
    OscilloStatusText m_statusText{this};
    std::map<int, std::string> m_savedText; // edits' texts when they got the focus
    bool m_setupDone = false;
    bool m_checking = false;   // a range error box is open
    bool m_refocusing = false; // the focus is on its way back to a refused value
    int m_checkedRecord = -1;  // the View record entry marked in the menu
    std::function<bool()> m_arrowHeld;
};

// Registers view 130 with the frame (its CaptureState is the frame's through CViewBase) and lends
// the frame's connection the clearing of its channel records after a read-all.
void RegisterOscilloScreen(ScreenHost& host);

} // namespace talverin
