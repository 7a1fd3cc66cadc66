// The oscilloscope screen's menus (160, 140, 190) with their commands and update rules.
#include "screens/oscillo/CViewOscillo.h"

#include "screens/oscillo/OscilloCapture.h"
#include "screens/oscillo/OscilloDisplay.h"
#include "screens/oscillo/OscilloExport.h"
#include "screens/oscillo/OscilloIds.h"
#include "screens/oscillo/SettingsSummary.h"

#include <model/CommandSupport.h>
#include <model/DataFile.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace talverin {

using namespace OscilloId;

namespace {

QString trv(const char* text)
{
    // Every menu text here is translated in the "CViewOscillo" context.
    return QCoreApplication::translate("CViewOscillo", text);
}

// The capture's line speeds, by command from OscilloCommand::Baud9600 on.
constexpr int kCaptureRates[] = {9600, 19200, 38400, 57600};

} // namespace

// ---- Menus and commands -----------------------------------------------------------------------

void CViewOscillo::buildMenus()
{
    // Each item is bound by id into m_commands, whose handlers from addCommands run and update it.
    const auto add = [this](QMenu* menu, unsigned id, const QString& text) {
        QAction* action = menu->addAction(text);
        m_commands.bind(id, action);
    };
    m_functionMenu = new QMenu(trv("Function(&W)"), this);
    for (int ch = 1; ch <= 4; ++ch)
        add(m_functionMenu, static_cast<unsigned>(Trigger1 + ch - 1), trv("Trigger source CH%1").arg(ch));
    m_functionMenu->addSeparator();
    add(m_functionMenu, EdgeDown, trv("Slope &DOWN"));
    add(m_functionMenu, EdgeUp, trv("Slope &UP"));
    m_functionMenu->addSeparator();
    add(m_functionMenu, Cont, trv("&CONT"));
    add(m_functionMenu, Sing, trv("&SING"));
    add(m_functionMenu, Auto, trv("&AUTO"));
    m_functionMenu->addSeparator();
    for (int ch = 1; ch <= 4; ++ch)
        add(m_functionMenu, static_cast<unsigned>(Show1 + ch - 1), trv("Show CH%1").arg(ch));
    m_functionMenu->addSeparator();
    for (int ch = 1; ch <= 4; ++ch)
        add(m_functionMenu, static_cast<unsigned>(Select1 + ch - 1), trv("Vertical cursor CH%1").arg(ch));

    m_executeMenu = new QMenu(trv("Execute(&S)"), this);
    add(m_executeMenu, Run, trv("&Start"));
    add(m_executeMenu, Stop, trv("S&top"));
    m_executeMenu->addSeparator();
    QMenu* record = m_executeMenu->addMenu(trv("View record"));
    // Eight View record slots start as "not recorded."; their update handler replaces the text.
    for (unsigned i = 0; i < 8; ++i)
        add(record, OscilloCommand::ViewRecord1 + i, trv("not recorded."));
    // The separator and the four speed items are gathered so the menu can hide them together.
    QList<QAction*> lineSpeed{m_executeMenu->addSeparator()};
    for (unsigned i = 0; i < 4; ++i) {
        add(m_executeMenu, OscilloCommand::Baud9600 + i, trv("%1 bps").arg(kCaptureRates[i]));
        // actions().back() is the item that addAction has just appended.
        lineSpeed << m_executeMenu->actions().back();
    }
    // Without a capture rate in the settings (read again on every Open) there is no speed to choose.
    connect(m_executeMenu, &QMenu::aboutToShow, this, [this, lineSpeed] {
        for (QAction* item : lineSpeed)
            item->setVisible(store().m_baudRateSet != 0);
    });

    m_exportMenu = new QMenu(trv("Oscilloscope"), this);
    add(m_exportMenu, OscilloCommand::SaveBitmap, trv("Save &Bitmap"));
    add(m_exportMenu, OscilloCommand::SaveCsv, trv("Save &CSV"));
    for (QMenu* menu : {m_functionMenu, m_executeMenu, m_exportMenu})
        m_commands.attach(menu);
}

void CViewOscillo::addCommands()
{
    using plat::qt::CommandUpdate;
    plat::qt::CommandTable& t = m_commands;
    // Items that follow their button: its enabled state and its check.
    const auto follow = [this](bool radio) {
        return [this, radio](CommandUpdate& u) {
            QPushButton* b = m_display->button(static_cast<int>(u.id()));
            u.Enable(b && b->isEnabled());
            if (radio)
                u.SetRadio(b && b->isChecked());
            else
                u.SetCheck(b && b->isChecked() ? 1 : 0);
        };
    };
    t.addRange(
        Trigger1, Trigger1 + 3, [this](plat::UINT id) { onTriggerSource(static_cast<int>(id) - Trigger1 + 1); },
        follow(true));
    t.addRange(
        EdgeDown, EdgeUp, [this](plat::UINT id) { onSlope(static_cast<int>(id)); }, follow(true));
    t.addRange(
        Cont, Auto, [this](plat::UINT id) { onMode(static_cast<int>(id)); }, follow(true));
    t.addRange(
        Select1, Select1 + 3, [this](plat::UINT id) { onSelectChannel(static_cast<int>(id) - Select1 + 1); },
        follow(true));
    t.addRange(
        Show1, Show1 + 3, [this](plat::UINT id) { onShowChannel(static_cast<int>(id) - Show1 + 1, true); },
        [this, follow](CommandUpdate& u) {
            follow(false)(u);
            QPushButton* b = m_display->button(static_cast<int>(u.id()));
            if (b && b->hasFocus() && m_display->scope().site())
                m_display->scope().site()->setFocus();
        });
    t.add(
        Run, [this] { m_capture->OnRun(); }, follow(false));
    t.add(
        Stop, [this] { m_capture->OnStop(); }, follow(false));
    t.addRange(
        OscilloCommand::ViewRecord1, OscilloCommand::ViewRecord1 + 7, [this](plat::UINT id) { onRestoreRecord(id); },
        [this](CommandUpdate& u) {
            const int index = static_cast<int>(u.id() - OscilloCommand::ViewRecord1);
            const QString text = recordText(index);
            u.SetText(text);
            // An entry is enabled when IsViewRecordAvailable accepts its text, given whether the
            // phase is Idle. The radio mark sits on m_checkedRecord.
            u.Enable(IsViewRecordAvailable(text.toStdString(), CaptureState() == CapturePhase::Idle));
            u.SetRadio(index == m_checkedRecord);
        });
    t.addRange(
        OscilloCommand::Baud9600, OscilloCommand::Baud9600 + 3,
        [this](plat::UINT id) {
            store().m_captureBaudRate = kCaptureRates[id - OscilloCommand::Baud9600];
            // Setting m_baudRateSet makes the speed items visible the next time the menu opens.
            store().m_baudRateSet = 1;
        },
        [this](CommandUpdate& u) {
            // The mark goes on the highest listed rate not above the stored one: 50000 marks
            // 38400, and anything below 9600 marks 9600.
            const int rate = store().m_captureBaudRate;
            unsigned shown = 0;
            for (unsigned i = 0; i < 4; ++i)
                if (rate >= kCaptureRates[i])
                    shown = i;
            u.SetRadio(u.id() == OscilloCommand::Baud9600 + shown);
            u.Enable(isEditable());
        });
    t.add(OscilloCommand::SaveBitmap, [this] { onSaveBitmap(); });
    // Save CSV writes the store's last capture reply and is enabled only while sample rows exist.
    // Save Bitmap has no update rule.
    t.add(
        OscilloCommand::SaveCsv, [this] { RunSaveCsv(model::GetMainWindow(), store().m_lastCaptureReply); },
        [this](CommandUpdate& u) { u.Enable(!store().m_oscillo.m_samples.empty()); });
}

} // namespace talverin
