/*
 * Builds the upload/download dialog and switches it between three looks. The start look shows the
 * inputs, the running look shows a progress bar and a single Cancel button, and the end look shows
 * the outcome text and, after refusals, the table of refused commands. The constructor routes the
 * bridge window's WM_COMM_COMMAND and WM_COMM_STATE_CHANGED messages to the run's handlers and
 * answers every other message with 0. The inputs are checked before a run, and Browse and the port
 * button fill in the file and the port. Reject, the close box and the running button all consult
 * m_runState, so a run under way is cancelled instead of being closed.
 */
#include "transfer/CTransferDlg.h"

#include "common/AppMessageBox.h"
#include "common/AppMessages.h"
#include "common/DocumentAccess.h"
#include "common/ProgramState.h"
#include "connection/DriverQueue.h"
#include "connection/PortList.h"
#include "transfer/CPortSelectDlg.h"
#include "transfer/TransferRules.h"

#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <platform/file_dialog.h>
#include <platform/message_box.h>
#include <platform/qt/modal_dialog.h>
#include <platform/qt/window_bridge.h>
#include <zrcomm/zrcomm_api.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace talverin {

namespace {

constexpr plat::UINT kWarning = plat::MB_OK | plat::MB_ICONWARNING;
constexpr int kSpecialWidth = 300; // the check box's width on the form

// Trims the text and turns each remaining CR into a space, so "AB\r" shows as "AB" and "A\rB" as
// "A B" in one table cell.
QString ToDisplay(const std::string& command)
{
    QString text = QString::fromStdString(command).trimmed();
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

CTransferDlg::CTransferDlg(TransferHost host, ProgramState& app, int direction, QWidget* parent)
    : QDialog(parent), m_host(std::move(host)), m_app(app), m_direction(direction)
{
    setObjectName(QString::number(IDD));
    // The port starts as the data store's Connect name, and OnPortButton writes a newly chosen one
    // back there.
    m_portName = m_app.m_dataFile.m_connectPort;
    m_connectionBar = m_host.monitorWindow;
    // For WM_COMM_COMMAND, WPARAM is the event and LPARAM the command id; for a state change,
    // WPARAM is the connected flag and LPARAM the reason.
    m_bridge = std::make_unique<plat::qt::WindowBridge>(
        this, [this](plat::HWND, plat::UINT message, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
            if (message == WM_COMM_COMMAND)
                return OnCommCommand(w, static_cast<CommandId>(l));
            if (message == WM_COMM_STATE_CHANGED)
                return OnCommStateChanged(w, l);
            return 0;
        });
    buildControls();
    // false marks the first showing, where the port button is shown whatever the number of ports.
    showStartLook(false);
}

CTransferDlg::~CTransferDlg() = default;

plat::HWND CTransferDlg::GetSafeHwnd() const
{
    return m_bridge->hwnd();
}

void CTransferDlg::buildControls()
{
    auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    m_instruction = new QLabel(this);
    named(m_instruction, IDC_INSTRUCTION);
    m_instruction->setWordWrap(true);
    m_current = new QCheckBox(this);
    named(m_current, IDC_CURRENT);
    m_fileLabel = new QLabel(tr("&File:"), this);
    named(m_fileLabel, IDC_FILE_LABEL);
    m_file = new QLineEdit(this);
    named(m_file, IDC_FILE);
    m_fileLabel->setBuddy(m_file);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    named(m_browse, IDC_BROWSE);
    m_special = new QCheckBox(this);
    named(m_special, IDC_SPECIAL);
    // specialLabel fits its text to this fixed width.
    m_special->setFixedWidth(kSpecialWidth);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_list = new QTableWidget(this);
    named(m_list, IDC_ERRORS);
    m_port = new QPushButton(tr("Connection port"), this);
    named(m_port, IDC_PORT);
    m_run = new QPushButton(tr("Run"), this);
    named(m_run, IDC_RUN);
    m_run->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    named(m_cancel, IDC_CANCEL);
    m_running = new QPushButton(this);
    named(m_running, IDC_RUNNING);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileLabel);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_port);
    buttons->addStretch(1);
    buttons->addWidget(m_run);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_running);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_instruction, 0, 0);
    layout->addWidget(m_current, 1, 0);
    layout->addLayout(fileRow, 2, 0);
    layout->addWidget(m_special, 3, 0);
    layout->addWidget(m_progress, 4, 0);
    layout->addWidget(m_list, 5, 0);
    layout->addLayout(buttons, 6, 0);

    // Ticking Current turns the file field and Browse off; unticking turns them back on.
    connect(m_current, &QCheckBox::toggled, this, [this] { updateInputs(); });
    connect(m_browse, &QPushButton::clicked, this, &CTransferDlg::OnBrowse);
    connect(m_port, &QPushButton::clicked, this, &CTransferDlg::OnPortButton);
    connect(m_run, &QPushButton::clicked, this, &CTransferDlg::OnOK);
    // Cancel goes through reject, so while a run is under way it cancels the run instead of
    // closing the dialog.
    connect(m_cancel, &QPushButton::clicked, this, &CTransferDlg::reject);
    connect(m_running, &QPushButton::clicked, this, &CTransferDlg::OnRunningButton);
}

void CTransferDlg::updateCaption()
{
    const QString base = m_direction == kUpload ? tr("Upload(Driver -> PC)-") : tr("Download(PC -> Driver)-");
    setWindowTitle(RebuildCaption(base, QString::fromStdString(m_portName)));
}

QString CTransferDlg::specialLabel() const
{
    return SpecialParametersLabel(tr("Download special parameters."), m_app.m_dataFile.m_specialParameters,
                                  QFontMetrics(m_special->font()), m_special->width());
}

void CTransferDlg::showStartLook(bool returning)
{
    updateCaption();
    // Read once per look: a connected download cannot use the current data, and its instruction
    // leaves that choice out.
    const bool connected = CurrentDriverQueue().isConnected();
    if (m_direction == kUpload) {
        m_instruction->setText(tr("Select new or select file to upload, and click OK"));
        m_current->setText(tr("New (will overwrite current data)"));
    } else {
        m_current->setText(tr("Current data"));
        m_instruction->setText(connected ? tr("Specify the file to download, and click OK")
                                         : tr("Select current data or select file to download, and click OK"));
    }
    // The special-parameters box appears only for a download when the data store has special
    // parameters.
    const bool specials = m_direction == kDownload && !m_app.m_dataFile.m_specialParameters.empty();
    m_special->setVisible(specials);
    if (specials)
        m_special->setText(specialLabel());
    for (QWidget* w : std::initializer_list<QWidget*>{m_current, m_fileLabel, m_file, m_browse, m_run, m_cancel})
        w->setVisible(true);
    // When returning from an end look, the port button stays hidden unless there is more than one
    // port record.
    m_port->setVisible(!returning || m_host.ports->Records().size() > 1);
    m_running->setVisible(false);
    m_list->setVisible(false);
    m_progress->setVisible(false);
    setStartControlsEnabled(true);
    // This must follow setStartControlsEnabled(true), which has just enabled m_current again.
    m_current->setEnabled(!(m_direction == kDownload && connected));
}

void CTransferDlg::setStartControlsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_run, m_cancel, m_port, m_current, m_special})
        w->setEnabled(on);
    // Enabling restores the file inputs according to the Current box; disabling turns them off
    // whatever the box says.
    if (on)
        updateInputs();
    else {
        m_file->setEnabled(false);
        m_browse->setEnabled(false);
    }
}

void CTransferDlg::updateInputs()
{
    const bool file = !m_current->isChecked();
    m_file->setEnabled(file);
    m_browse->setEnabled(file);
}

void CTransferDlg::showRunningLook()
{
    m_instruction->setText(m_direction == kUpload ? tr("Uploading.\r\n   Please wait.")
                                                  : tr("Downloading.\r\n   Please wait"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_run, m_cancel, m_port, m_special}) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    m_running->setText(tr("&Cancel"));
    m_running->setEnabled(true);
    m_running->setVisible(true);
    // Download: records sent of the list; upload: busy until the reply is in.
    if (m_direction == kDownload)
        m_progress->setRange(0, static_cast<int>(m_sendList.size()));
    else
        m_progress->setRange(0, 0);
    // With, say, 40 commands in m_sendList, the bar runs from 0 to 40; the 0 to 0 upload range
    // makes Qt draw a busy indicator.
    m_progress->setValue(0);
    m_progress->setVisible(true);
}

void CTransferDlg::showEndLook(int result)
{
    // Result 2 (cancelled) and -1 (error end) win over any recorded refusals; only another result
    // shows the table or the success text.
    if (result == 2) {
        m_instruction->setText(tr("Action cancelled"));
    } else if (result == -1) {
        m_instruction->setText(tr("Terminated with Error"));
    } else if (!m_errors.empty()) {
        // The columns are set up only once, while the rows are rebuilt from m_errors on each end.
        if (!m_columnsMade) {
            m_columnsMade = true;
            m_list->setColumnCount(2);
            m_list->setHorizontalHeaderLabels({tr("COMAND"), tr("The contents of the error")});
            m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
            m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            m_list->setShowGrid(true);
            m_list->verticalHeader()->setVisible(false);
            m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // The first column is sized to fit the text "_COMMAND_" in the table's font.
            m_list->setColumnWidth(0, QFontMetrics(m_list->font()).horizontalAdvance(QStringLiteral("_COMMAND_")));
            m_list->horizontalHeader()->setStretchLastSection(true);
        }
        // Setting the row count drops rows left from an earlier run with more errors.
        m_list->setRowCount(static_cast<int>(m_errors.size()));
        for (int row = 0; row < static_cast<int>(m_errors.size()); ++row) {
            const ErrorRecord& error = m_errors[static_cast<std::size_t>(row)];
            m_list->setItem(row, 0, new QTableWidgetItem(ToDisplay(error.command)));
            m_list->setItem(
                row, 1,
                new QTableWidgetItem(QString::fromStdString(model::GetCommErrorText(error.code, m_app.m_language))));
        }
        m_list->setVisible(true);
        m_instruction->setText(tr("Error on following commands."));
    } else {
        m_instruction->setText(tr("Completed without error"));
    }
    // Only the instruction, the error table (when filled) and the running button stay visible.
    for (QWidget* w : std::initializer_list<QWidget*>{m_fileLabel, m_file, m_browse, m_current, m_special, m_run,
                                                      m_cancel, m_port, m_progress})
        w->setVisible(false);
    // Its click reaches OnRunningButton, which either closes the dialog or returns to the start
    // look.
    m_running->setText(tr("&OK"));
    m_running->setEnabled(true);
    m_running->setVisible(true);
}

QString CTransferDlg::filePath() const
{
    // Trimmed, so that surrounding spaces neither fail the existence check nor reach the file
    // dialog.
    return m_file->text().trimmed();
}

int CTransferDlg::box(const QString& text, const QString& title)
{
    return AppMessageBox(GetSafeHwnd(), text, title, kWarning);
}

bool CTransferDlg::checkInputs()
{
    // Sending or filling the current data needs no file, so nothing is checked.
    if (m_current->isChecked())
        return true;
    // The checks run in order: empty, invalid name, then, for a download only, existence, since an
    // upload's file may not exist yet.
    const FileNameCheck check = CheckTransferFileName(m_file->text());
    bool ok = true;
    if (check == FileNameCheck::Empty) {
        box(tr("Specify the correct file."), tr("File select error"));
        ok = false;
    } else if (check == FileNameCheck::Invalid) {
        box(tr("The above file name is invalid."), tr("File name error"));
        ok = false;
    } else if (m_direction == kDownload && !QFileInfo(filePath()).isFile()) {
        box(tr("Specified file does not exist\nSpecify the correct file."), tr("File select error"));
        ok = false;
    }
    // On any failure the file field takes the focus.
    if (!ok)
        m_file->setFocus();
    return ok;
}

void CTransferDlg::OnBrowse()
{
    plat::FileDialogRequest request;
    request.owner = GetSafeHwnd();
    // An upload writes a file, so it gets a save dialog with an overwrite prompt; a download must
    // pick a file that exists.
    request.save = m_direction == kUpload;
    request.initialPath = filePath().toStdString();
    if (request.save) {
        request.filter = tr("Text Documents(*.txt)|*.txt|All Files(*.*)|*.*|").toStdString();
        request.defaultExtension = "txt";
        request.flags = plat::OFN_HIDEREADONLY | plat::OFN_OVERWRITEPROMPT;
    } else {
        request.filter = tr("Talverin data(*.zrd)|*.zrd|Text Documents(*.txt)|*.txt|All Files(*.*)|*.*|").toStdString();
        request.flags = plat::OFN_HIDEREADONLY | plat::OFN_FILEMUSTEXIST;
    }
    const plat::FileDialogResult chosen = plat::PromptFileName(request);
    // A cancelled dialog leaves the field as it was.
    if (chosen.accepted)
        m_file->setText(QString::fromStdString(chosen.path));
}

void CTransferDlg::OnPortButton()
{
    // The current port name preselects the row; Set runs the host's configurePort callback.
    CPortSelectDlg dialog(*m_host.ports, m_portName, m_host.configurePort, this);
    // A cancelled dialog or an empty name leaves the port unchanged.
    if (plat::qt::RunModal(dialog) != QDialog::Accepted || dialog.m_portName.empty())
        return;
    m_portName = dialog.m_portName;
    // The menu's radio check, the store's Connect name and the Connect item's text follow.
    m_host.checkPort(m_portName);
    m_app.m_dataFile.m_connectPort = m_portName;
    updateCaption();
}

void CTransferDlg::reject()
{
    // Every state other than idle or finished, including connecting, retrying and failed, cancels
    // the run and keeps the dialog open.
    switch (m_runState) {
    case kIdle:
    case kFinished: QDialog::reject(); break;
    default:
        // A run under way is cancelled, never left behind.
        cancelRun();
        break;
    }
}

void CTransferDlg::closeEvent(QCloseEvent* event)
{
    if (m_runState == kIdle || m_runState == kFinished) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open while the cancellation proceeds.
    event->ignore();
    cancelRun();
}

void CTransferDlg::OnRunningButton()
{
    if (m_runState != kIdle && m_runState != kFinished) {
        cancelRun();
        return;
    }
    // Only current data that finished with result 1 closes the dialog; an upload then clears the
    // new-document flag and marks the document modified.
    if (m_current->isChecked() && m_finishedResult == 1) {
        if (m_direction == kUpload) {
            m_app.m_dataFile.m_newDocument = 0;
            if (DocumentAccess* doc = m_app.GetDocument())
                doc->SetModifiedFlag(true);
        }
        accept();
        return;
    }
    // Any other end goes back to the start look for another run, with the port button shown only
    // when there is a choice of ports.
    m_runState = kIdle;
    showStartLook(true);
}

} // namespace talverin
