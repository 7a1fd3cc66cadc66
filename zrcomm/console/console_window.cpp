/*
 * A Qt window that drives the communication library by hand. The user names a port, may edit its
 * settings, opens it, then queues commands or sends direct text. Library notifications arrive
 * through a WindowBridge whose callback passes every message to handle, which routes them to
 * monitor, commandEvent or textEvent. m_open records a successful ZRComm_InitFromDCB and gates
 * closing, mode changes and command reports. m_dcb with m_haveSettings keeps the settings across
 * opens. onConnected, onLineFailed and onCommandEnded, when set, let an embedding caller follow
 * connections, line failures and finished commands.
 */
#include "console_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace zrconsole {

// Any code not listed prints as "code N", so new monitor codes still show up in the log.
QString MonitorName(plat::WPARAM code)
{
    switch (code) {
    case COMM_MONITOR_CONNECTED: return QStringLiteral("connected");
    case COMM_MONITOR_WRITE_ACTIVITY: return QStringLiteral("writing");
    case COMM_MONITOR_READ_ACTIVITY: return QStringLiteral("reading");
    case COMM_MONITOR_LINE_EVENT: return QStringLiteral("line event");
    case COMM_MONITOR_CONNECTION_LOST: return QStringLiteral("connection lost");
    case COMM_MONITOR_NOT_CONNECTED: return QStringLiteral("not connected");
    case COMM_MONITOR_PORT_CLOSED: return QStringLiteral("port closed");
    case COMM_MONITOR_BAUD_STARTED: return QStringLiteral("baud change started");
    case COMM_MONITOR_BAUD_DONE: return QStringLiteral("baud change done");
    case COMM_MONITOR_BAUD_FAILED: return QStringLiteral("baud change failed");
    case COMM_MONITOR_RECORDS_REMOVED: return QStringLiteral("records removed");
    default: return QStringLiteral("code %1").arg(code);
    }
}

// The table is indexed by event number: entry 0 is "other" and entries 1 to 10 follow
// COMM_EVENT_SENDING through COMM_EVENT_TEXT_RECEIVED. Higher numbers print as "event N".
QString EventName(plat::WPARAM event)
{
    static const char* const names[] = {"other",     "sending",      "written",  "write failed",
                                        "no echo",   "reply begins", "time-out", "invalid data",
                                        "completed", "aborted",      "text"};
    return event < std::size(names) ? QString::fromLatin1(names[event]) : QStringLiteral("event %1").arg(event);
}

// Unlisted results, such as system errors, print as eight hex digits; for example, 5 becomes
// "0x00000005".
QString ResultName(CommandStatus status)
{
    switch (status) {
    case COMM_OK: return QStringLiteral("OK");
    case COMM_REPLY_UNKNOWN_COMMAND: return QStringLiteral("unknown command");
    case COMM_REPLY_UNKNOWN_OPTION: return QStringLiteral("unknown option");
    case COMM_REPLY_WRITE_INHIBIT: return QStringLiteral("write inhibited");
    case COMM_REPLY_READ_INHIBIT: return QStringLiteral("read inhibited");
    case COMM_REPLY_RANGE_OVER: return QStringLiteral("range over");
    case COMM_REPLY_CONDITION_MISMATCH: return QStringLiteral("condition mismatch");
    case COMM_REPLY_NOT_OMISSIBLE: return QStringLiteral("not omissible");
    case COMM_REPLY_PASSWORD_REQUIRED: return QStringLiteral("password required");
    case COMM_REPLY_DISABLE_COMMAND: return QStringLiteral("command disabled");
    case COMM_REPLY_READ_ONLY: return QStringLiteral("read only");
    case COMM_ERR_NOT_OPEN: return QStringLiteral("no port open");
    case COMM_ERR_NOT_CONNECTED: return QStringLiteral("no driver connected");
    case COMM_ERR_OPEN_FAILED: return QStringLiteral("the port cannot be opened");
    case COMM_ERR_SETUP_FAILED: return QStringLiteral("the port does not take the settings");
    case COMM_ERR_ALREADY_OPEN: return QStringLiteral("a port is open already");
    case COMM_ERR_INVALID_ARG: return QStringLiteral("invalid argument");
    case COMM_ERR_BUSY: return QStringLiteral("busy");
    case COMM_ERR_LINE_GONE: return QStringLiteral("the device is gone");
    case COMM_ERR_IDENTIFY_FAILED: return QStringLiteral("identification unreadable");
    default: return QStringLiteral("0x%1").arg(status, 8, 16, QLatin1Char('0'));
    }
}

namespace {

// Text from the driver for a plain-text view: CR LF and lone CR as line ends.
QString Readable(const QByteArray& bytes)
{
    QString s = QString::fromLatin1(bytes);
    // CR LF must be replaced before lone CRs; in the other order "a\r\nb" would become "a\n\nb".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

// The constructor builds the port row, the status line and three group boxes. The monitor, command
// and direct-text boxes get stretch factors 1, 2 and 2.
ConsoleWindow::ConsoleWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZrcommConsole"));
    setWindowTitle(QStringLiteral("zrcomm-console"));

    m_port = new QLineEdit(this);
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setPlaceholderText(QStringLiteral("COM1 or /dev/pts/N"));
    auto* settings = new QPushButton(QStringLiteral("Settings..."), this);
    m_openButton = new QPushButton(QStringLiteral("Open"), this);
    m_openButton->setObjectName(QStringLiteral("open"));
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(new QLabel(QStringLiteral("Port:"), this));
    portRow->addWidget(m_port, 1);
    portRow->addWidget(settings);
    portRow->addWidget(m_openButton);

    m_status = new QLabel(QStringLiteral("No port open"), this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_monitor = new QPlainTextEdit(this);
    m_monitor->setObjectName(QStringLiteral("monitor"));
    m_monitor->setReadOnly(true);
    // The monitor keeps only its last 500 lines and drops older ones.
    m_monitor->setMaximumBlockCount(500);

    m_command = new QLineEdit(this);
    m_command->setObjectName(QStringLiteral("command"));
    auto* sendCommandButton = new QPushButton(QStringLiteral("Send command"), this);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(m_command, 1);
    commandRow->addWidget(sendCommandButton);
    m_replies = new QPlainTextEdit(this);
    m_replies->setObjectName(QStringLiteral("replies"));
    m_replies->setReadOnly(true);

    m_terminalMode = new QCheckBox(QStringLiteral("Terminal mode (driver output between commands)"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    auto* sendTextButton = new QPushButton(QStringLiteral("Send text"), this);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(m_text, 1);
    textRow->addWidget(sendTextButton);
    m_terminal = new QPlainTextEdit(this);
    m_terminal->setObjectName(QStringLiteral("terminal"));
    m_terminal->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(portRow);
    layout->addWidget(m_status);
    auto* monitorBox = new QGroupBox(QStringLiteral("Monitor"), this);
    (new QVBoxLayout(monitorBox))->addWidget(m_monitor);
    layout->addWidget(monitorBox, 1);
    auto* commandBox = new QGroupBox(QStringLiteral("Commands"), this);
    auto* commandLayout = new QVBoxLayout(commandBox);
    commandLayout->addLayout(commandRow);
    commandLayout->addWidget(m_replies);
    layout->addWidget(commandBox, 2);
    auto* textBox = new QGroupBox(QStringLiteral("Direct text"), this);
    auto* textLayout = new QVBoxLayout(textBox);
    textLayout->addWidget(m_terminalMode);
    textLayout->addLayout(textRow);
    textLayout->addWidget(m_terminal);
    layout->addWidget(textBox, 2);
    resize(640, 720);

    // The bridge gives the library a window handle. Every message the library sends to that handle
    // is passed to handle.
    m_bridge = std::make_unique<plat::qt::WindowBridge>(
        this, [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return handle(m, w, l); });

    connect(settings, &QPushButton::clicked, this, [this] { editSettings(); });
    connect(m_openButton, &QPushButton::clicked, this, [this] {
        if (m_open)
            closePort();
        else
            openPort();
    });
    // The field is cleared only when the command was queued (nonzero id), so text that failed
    // stays for another try.
    auto doSendCommand = [this] {
        if (sendCommand(m_command->text()))
            m_command->clear();
    };
    connect(sendCommandButton, &QPushButton::clicked, this, doSendCommand);
    connect(m_command, &QLineEdit::returnPressed, this, doSendCommand);
    auto doSendText = [this] {
        if (sendText(m_text->text()))
            m_text->clear();
    };
    connect(sendTextButton, &QPushButton::clicked, this, doSendText);
    connect(m_text, &QLineEdit::returnPressed, this, doSendText);
    // While no port is open, the toggle only records the choice, and openPort applies it. If the
    // library refuses, the box is set back with its signals blocked, so the revert does not run
    // this handler again.
    connect(m_terminalMode, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_open)
            return;
        const CommResult r = ZRComm_SetCommandMode(on ? LineMode::Terminal : LineMode::Command);
        if (r != COMM_OK) {
            log(QStringLiteral("terminal mode: %1").arg(ResultName(r)));
            const QSignalBlocker block(m_terminalMode);
            m_terminalMode->setChecked(!on);
        }
    });
}

// The port is ended if open, then the monitor window is cleared, so later ports are not given this
// window.
ConsoleWindow::~ConsoleWindow()
{
    if (m_open)
        ZRComm_Term();
    ZRComm_SetMonitorWnd(nullptr);
}

void ConsoleWindow::setPortName(const QString& name)
{
    m_port->setText(name);
}

QString ConsoleWindow::statusText() const
{
    return m_status->text();
}

void ConsoleWindow::showStatus(const QString& text)
{
    m_status->setText(text);
}

void ConsoleWindow::log(const QString& line)
{
    m_monitor->appendPlainText(line);
}

// The first call loads the named port's defaults into m_dcb. Later calls reuse m_dcb even if the
// port name has changed. The dialog edits m_dcb in place, and its result is not checked.
void ConsoleWindow::editSettings()
{
    const QByteArray name = m_port->text().trimmed().toLocal8Bit();
    if (name.isEmpty()) {
        showStatus(QStringLiteral("Name a port first"));
        return;
    }
    if (!m_haveSettings)
        m_haveSettings = ZRComm_GetDefaultCommConfig(name.constData(), &m_dcb) != 0;
    if (!m_haveSettings) {
        showStatus(QStringLiteral("%1: %2").arg(m_port->text(), ResultName(ZRComm_GetLastError())));
        return;
    }
    ZRComm_CommConfigDialog(name.constData(), m_bridge->hwnd(), &m_dcb);
}

// Settings come from the dialog if it was used, otherwise from the port's defaults. The monitor
// window is registered before the open, so notices from the very start reach this window.
bool ConsoleWindow::openPort()
{
    const QByteArray name = m_port->text().trimmed().toLocal8Bit();
    if (name.isEmpty()) {
        showStatus(QStringLiteral("Name a port first"));
        return false;
    }
    if (!m_haveSettings && !ZRComm_GetDefaultCommConfig(name.constData(), &m_dcb)) {
        showStatus(QStringLiteral("%1: %2").arg(m_port->text(), ResultName(ZRComm_GetLastError())));
        return false;
    }
    m_haveSettings = true;
    // A zero m_baud leaves the baud rate from the settings as it is.
    if (m_baud)
        m_dcb.BaudRate = m_baud;
    ZRComm_SetMonitorWnd(m_bridge->hwnd());
    const CommResult r = ZRComm_InitFromDCB(m_bridge->hwnd(), name.constData(), &m_dcb);
    if (r != COMM_OK) {
        QString status = QStringLiteral("%1: %2").arg(m_port->text(), ResultName(r));
        char why[512];
        // The library's explanatory sentence is added only for a failed open, and only when it is
        // not empty.
        if (r == COMM_ERR_OPEN_FAILED && ZRComm_GetOpenErrorText(why, sizeof why) > 0)
            status += QStringLiteral(" (%1)").arg(QString::fromUtf8(why));
        showStatus(status);
        return false;
    }
    m_open = true;
    m_openButton->setText(QStringLiteral("Close"));
    m_port->setEnabled(false);
    // Terminal mode needs an open port, so a box ticked beforehand is applied here. The result is
    // ignored.
    if (m_terminalMode->isChecked())
        ZRComm_SetCommandMode(LineMode::Terminal);
    // "looking for the driver" stays shown until a connection monitor notice makes
    // refreshConnection replace it.
    showStatus(QStringLiteral("%1 open at %2 baud, looking for the driver").arg(m_port->text()).arg(m_dcb.BaudRate));
    return true;
}

// Does nothing when no port is open, so calling it twice is harmless.
void ConsoleWindow::closePort()
{
    if (!m_open)
        return;
    ZRComm_Term();
    m_open = false;
    m_openButton->setText(QStringLiteral("Open"));
    m_port->setEnabled(true);
    showStatus(QStringLiteral("No port open"));
}

// Converts the text to Latin-1 and adds a CR only when it is missing: "MI" becomes "MI\r", while
// "MI\r" is sent as it is. The command is queued with tag 0. Returns the id, or 0 for empty text
// or a refusal, which is logged with the reason.
CommandId ConsoleWindow::sendCommand(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty())
        return 0;
    if (!bytes.endsWith('\r'))
        bytes.append('\r');
    const CommandId id = ZRComm_SendCommandText(m_bridge->hwnd(), bytes.constData(), 0);
    if (!id)
        m_replies->appendPlainText(QStringLiteral("> %1: %2").arg(text, ResultName(ZRComm_GetLastError())));
    else
        m_replies->appendPlainText(QStringLiteral("> [%1] %2").arg(id).arg(text.trimmed()));
    return id;
}

// A CR is always added, so even an empty field sends a lone CR.
bool ConsoleWindow::sendText(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    bytes.append('\r');
    const CommResult r = ZRComm_SendText(m_bridge->hwnd(), bytes.constData());
    if (r != COMM_OK)
        m_terminal->appendPlainText(QStringLiteral("[%1]").arg(ResultName(r)));
    return r == COMM_OK;
}

// Returns 0 for every message, and any other message is ignored.
plat::LRESULT ConsoleWindow::handle(plat::UINT msg, plat::WPARAM w, plat::LPARAM l)
{
    if (msg == WM_COMM_MONITOR)
        monitor(w, l);
    else if (msg == WM_COMM_COMMAND)
        commandEvent(w, static_cast<CommandId>(l));
    else if (msg == WM_COMM_TEXT)
        textEvent();
    return 0;
}

// The buffers are sized to the library's maxima. A multi-line identification is joined with " / "
// for the status line, but the callback receives it with its line breaks.
void ConsoleWindow::refreshConnection()
{
    char name[ZRCOMM_PORT_NAME_MAX];
    char id[ZRCOMM_DRIVER_ID_MAX];
    if (ZRComm_IsConnectedEx(name, sizeof name, id, sizeof id)) {
        const QString identification = Readable(QByteArray(id)).trimmed();
        showStatus(QStringLiteral("Connected on %1: %2")
                       .arg(QString::fromLocal8Bit(name),
                            QString(identification).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
        if (onConnected)
            onConnected(identification);
    } else if (m_open) {
        showStatus(QStringLiteral("%1 open, no driver connected").arg(m_port->text()));
    }
}

// Read and write activity notices are skipped. For records removed, the value packs the counts:
// LOWORD is before and HIWORD is after, so 0x00010003 reads "(3 before, 1 after)". A value equal
// to a line failure code closes the port. Connection changes refresh the status.
void ConsoleWindow::monitor(plat::WPARAM code, plat::LPARAM value)
{
    if (code == COMM_MONITOR_WRITE_ACTIVITY || code == COMM_MONITOR_READ_ACTIVITY)
        return; // too many to list
    QString line = QStringLiteral("%1 %2").arg(code).arg(MonitorName(code));
    if (code == COMM_MONITOR_RECORDS_REMOVED)
        line += QStringLiteral(" (%1 before, %2 after)").arg(plat::LOWORD(value)).arg(plat::HIWORD(value));
    else if (value)
        line += QStringLiteral(" (0x%1)").arg(static_cast<qulonglong>(value), 0, 16);
    log(line);
    if (value == static_cast<plat::LPARAM>(COMM_ERR_LINE_GONE) ||
        value == static_cast<plat::LPARAM>(COMM_ERR_IDENTIFY_FAILED))
        lineFailed();
    else if (code == COMM_MONITOR_CONNECTED || code == COMM_MONITOR_CONNECTION_LOST ||
             code == COMM_MONITOR_NOT_CONNECTED)
        refreshConnection();
}

void ConsoleWindow::lineFailed()
{
    // The buffer starts zeroed, so the text is empty if the library copies nothing.
    char text[512] = {};
    const CommResult why = ZRComm_GetLineError(text, sizeof text);
    // The identification text is decoded as Latin-1 and the line-gone sentence as UTF-8.
    const QString reason = why == COMM_ERR_IDENTIFY_FAILED
                               ? QStringLiteral("no driver identified: its identification reply could not be read "
                                                "(received: %1)")
                                     .arg(QString::fromLatin1(text))
                               : QStringLiteral("connection lost: %1").arg(QString::fromUtf8(text));
    // Nothing more will come on this port: it is closed, and a new Open starts afresh.
    const QString port = m_port->text();
    closePort();
    // Set after closePort so that it replaces the "No port open" status that closePort sets.
    showStatus(QStringLiteral("%1: %2").arg(port, reason));
    log(reason);
    if (onLineFailed)
        onLineFailed(statusText());
}

void ConsoleWindow::commandEvent(plat::WPARAM event, CommandId id)
{
    // Only these six events end a command. Intermediate events are not reported.
    const bool final = event == COMM_EVENT_WRITE_FAILED || event == COMM_EVENT_NO_ECHO || event == COMM_EVENT_TIMEOUT ||
                       event == COMM_EVENT_INVALID_DATA || event == COMM_EVENT_COMPLETED || event == COMM_EVENT_ABORTED;
    if (!final || !m_open)
        return; // a port closed since has nothing more to tell
    const CommandStatus status = ZRComm_GetCommandState(id);
    // The reply copy leaves out its last byte (the final CR of a whole reply): grow until it fits.
    std::vector<char> buffer(256);
    // For example, a 300-byte reply with the 256-byte buffer returns 255, so the buffer grows to
    // 1024, the call returns 300, and the loop ends.
    int n = ZRComm_GetReceiveCommandText(id, buffer.data(), static_cast<unsigned>(buffer.size()));
    while (n == static_cast<int>(buffer.size()) - 1) {
        buffer.resize(buffer.size() * 4);
        n = ZRComm_GetReceiveCommandText(id, buffer.data(), static_cast<unsigned>(buffer.size()));
    }
    // The byte array ends at the first NUL, which the library writes after the copied text.
    const QString reply = Readable(QByteArray(buffer.data()));
    m_replies->appendPlainText(
        QStringLiteral("< [%1] %2, %3\n%4")
            .arg(id)
            .arg(EventName(event), event == COMM_EVENT_COMPLETED ? ResultName(status) : QString())
            .arg(reply.trimmed()));
    // Ended commands hold back the queue until they are removed.
    ZRComm_RemoveCommand(id);
    // The reply was copied before the removal, so the callback still gets it.
    if (onCommandEnded)
        onCommandEnded(id, status, reply);
}

void ConsoleWindow::textEvent()
{
    char buffer[512];
    QByteArray all;
    int n;
    // Drains everything received, in chunks of up to 511 bytes, until the library returns 0.
    while ((n = ZRComm_GetReceiveText(buffer, sizeof buffer)) > 0)
        all.append(buffer, n);
    if (all.isEmpty())
        return;
    // The cursor moves to the end before inserting, so the text is appended even if the user
    // clicked elsewhere. Moving it again afterwards keeps the view at the newest output.
    m_terminal->moveCursor(QTextCursor::End);
    m_terminal->insertPlainText(Readable(all));
    m_terminal->moveCursor(QTextCursor::End);
}

} // namespace zrconsole
