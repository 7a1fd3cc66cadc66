/*
 * Shows message boxes and file dialogs through Qt while taking Win32-style flags, ids and results.
 * Each request runs on the GUI thread: directly when called there, and otherwise by a cancellable
 * send to a hidden window whose procedure calls the function passed in lParam. ensureGuiCallWindow
 * makes that window on the GUI thread; it is torn down when the application quits or is destroyed,
 * and from then on askers on other threads get a fallback answer. Owner handles become parent
 * widgets through a resolver that can be replaced.
 */
#include "platform/qt/dialog_services.h"

#include "platform/paths.h"
#include "platform/qt/modal_dialog.h"
#include "platform/qt/window_bridge.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace plat::qt {

namespace {

// Guards g_resolver, which SetOwnerResolver may replace while ResolveOwner copies it on another
// thread.
std::mutex g_resolverMutex;
OwnerResolver g_resolver;

// Any other id, 0 included, maps to NoButton.
QMessageBox::StandardButton standardButton(int id)
{
    switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// Buttons other than these seven map to 0, which showBox takes as no answer.
int buttonId(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return 0;
    }
}

QMessageBox::Icon iconOf(UINT type)
{
    // Only the icon bits count, e.g. MB_YESNO | MB_ICONQUESTION gives Question.
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// What closing the box (Escape, the title bar) answers.
int escapeAnswer(UINT type)
{
    // Cancel is preferred over No: Yes/No/Cancel closes as Cancel and Yes/No as No; with neither,
    // the first button answers, so an OK-only box closes as OK.
    if (MessageBoxOffers(type, IDCANCEL))
        return IDCANCEL;
    if (MessageBoxOffers(type, IDNO))
        return IDNO;
    return MessageBoxButtons(type).front();
}

int showBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    QMessageBox box(iconOf(type), QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::NoButton,
                    ResolveOwner(owner));
    for (int id : MessageBoxButtons(type))
        box.addButton(standardButton(id));
    box.setDefaultButton(standardButton(MessageBoxDefaultButton(type)));
    box.setEscapeButton(box.button(standardButton(escapeAnswer(type))));
    // With no owner the box blocks every window of the application.
    if (!owner)
        box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    const int id = buttonId(box.standardButton(box.clickedButton()));
    // A box closed without a recognised button gives the escape answer.
    return id != 0 ? id : escapeAnswer(type);
}

// A message window of the GUI thread that runs dialogs asked from other threads. The asking
// thread sends (cancellably) to it: the GUI thread runs sent messages in its event loop and also
// inside its message-aware waits (Thread::join), so a GUI thread that is joining the asker still
// shows the box. Once the application leaves its loop or goes, waiting askers are released and
// get the default answer; later ones get it at once.
constexpr UINT WM_RUN_IN_GUI = WM_USER + 0x7F00;

struct GuiCalls {
    std::mutex mutex;
    QObject* anchor = nullptr;
    WindowBridge* bridge = nullptr; // a bridge, so that the GUI thread's Qt loop runs its sends
    // Set on teardown and passed to every send, so askers that are waiting give up; it is reset
    // when a window is made again.
    Event dropped{true, false};

    // Read under the lock because dropGuiCalls swaps the bridge out on the GUI thread while askers
    // read it on theirs.
    HWND window()
    {
        std::lock_guard lock(mutex);
        return bridge ? bridge->hwnd() : nullptr;
    }
};

GuiCalls& guiCalls()
{
    static auto* calls = new GuiCalls; // outlives static destructors that may still ask
    return *calls;
}

// Releases waiting askers and removes the window (GUI thread).
void dropGuiCalls()
{
    GuiCalls& c = guiCalls();
    // Set before the window is deleted, so senders stop waiting rather than wait on a window that
    // is going.
    c.dropped.set();
    WindowBridge* bridge = nullptr;
    QObject* anchor = nullptr;
    {
        // The pointers are taken out under the lock and deleted after it is released.
        std::lock_guard lock(c.mutex);
        std::swap(bridge, c.bridge);
        std::swap(anchor, c.anchor);
    }
    delete bridge; // senders still queued fail at once
    delete anchor;
}

// Makes the window; only on the GUI thread.
void ensureGuiCallWindow()
{
    QCoreApplication* app = QCoreApplication::instance();
    // The window must belong to the GUI thread; calls from other threads, or with no application,
    // do nothing.
    if (!app || QThread::currentThread() != app->thread())
        return;
    GuiCalls& calls = guiCalls();
    {
        std::lock_guard lock(calls.mutex);
        if (calls.bridge)
            return;
        calls.anchor = new QObject;
        // Runs the std::function whose address came in lParam; it stays alive because the sender
        // is blocked in the send.
        calls.bridge = new WindowBridge(calls.anchor, [](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
            if (m == WM_RUN_IN_GUI)
                (*reinterpret_cast<const std::function<void()>*>(l))();
            return 0;
        });
        // Re-armed so that a window made after an earlier teardown takes calls again.
        calls.dropped.reset();
    }
    QObject::connect(app, &QCoreApplication::aboutToQuit, calls.anchor, dropGuiCalls);
    // When aboutToQuit has already dropped the calls, this second run finds both pointers null and
    // only sets the event again.
    QObject::connect(app, &QObject::destroyed, dropGuiCalls);
}

// Runs f in the GUI thread and returns its result; from another thread it is handed over and
// waited for. fallback is the answer when the GUI thread can no longer take it.
template <typename F, typename R>
R inGuiThread(F f, R fallback, const char* what)
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application, f simply runs on the calling thread.
    if (!app || QThread::currentThread() == app->thread()) {
        ensureGuiCallWindow();
        return f();
    }
    GuiCalls& calls = guiCalls();
    // Read once; a window never made, or already torn down, gives the fallback at once.
    const HWND window = calls.window();
    std::optional<R> result;
    // result stays empty when the send fails before f runs, and that also gives the fallback.
    const std::function<void()> call = [&] { result = f(); };
    if (!window || !SendMessageCancellable(window, WM_RUN_IN_GUI, 0, reinterpret_cast<LPARAM>(&call), calls.dropped) ||
        !result) {
        std::fprintf(stderr,
                     "plat::qt: %s asked from another thread after the user interface "
                     "stopped taking it; the default answer is given\n",
                     what);
        return fallback;
    }
    return std::move(*result);
}

FileDialogResult showFileDialog(const FileDialogRequest& request)
{
    // An empty title falls back to a translated "Save As" or "Open".
    const QString title = !request.title.empty() ? QString::fromStdString(request.title)
                          : request.save         ? QObject::tr("Save As")
                                                 : QObject::tr("Open");
    QFileDialog dialog(ResolveOwner(request.owner), title);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts only an existing file; Save accepts any name.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.save && !(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));

    QStringList filters;
    for (const FileFilter& f : ParseMfcFilter(request.filter))
        filters << QString::fromStdString(QtFilterText(f));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex is 1-based; 0 or an index out of range picks the first filter, e.g. 3 with
        // two filters picks the first.
        const int index =
            request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
        dialog.selectNameFilter(filters[index]);
    }

    if (!request.initialPath.empty()) {
        const QString initial = QString::fromStdString(request.initialPath);
        const QFileInfo info(initial);
        if (info.isDir()) {
            dialog.setDirectory(initial);
        } else {
            // A bare name keeps the dialog's folder; a path with a slash also moves to its folder.
            if (initial.contains(QLatin1Char('/')))
                dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }

    // A rejected dialog, or one with no selection, gives a default-constructed result.
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    FileDialogResult result;
    result.accepted = true;
    // Made absolute and cleaned, e.g. /a/b/../c.txt becomes /a/c.txt.
    result.path = QDir::cleanPath(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath()).toStdString();
    const int index = filters.indexOf(dialog.selectedNameFilter());
    // Back to 1-based; a chosen filter not found in the list keeps the request's index.
    result.filterIndex = index >= 0 ? index + 1 : request.filterIndex;
    return result;
}

} // namespace

QtMessageBoxService::QtMessageBoxService()
{
    // Built on the GUI thread, this makes the window before any other thread asks.
    ensureGuiCallWindow();
}
QtFileDialogService::QtFileDialogService()
{
    ensureGuiCallWindow();
}

int QtMessageBoxService::show(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    // With no application the box is printed to stderr and the default button answers.
    if (!QCoreApplication::instance()) {
        std::fprintf(stderr, "message box without an application: [%s] %s\n", caption.c_str(), text.c_str());
        return MessageBoxDefaultButton(type);
    }
    return inGuiThread([&] { return showBox(owner, text, caption, type); }, MessageBoxDefaultButton(type),
                       "a message box");
}

FileDialogResult QtFileDialogService::show(const FileDialogRequest& request)
{
    if (!QCoreApplication::instance())
        return {};
    return inGuiThread([&] { return showFileDialog(request); }, FileDialogResult{}, "a file dialog");
}

bool RunInGuiThread(const std::function<void()>& f, const char* what)
{
    return inGuiThread(
        [&] {
            f();
            return true;
        },
        false, what);
}

void InstallDialogServices()
{
    ensureGuiCallWindow();
    // Function-local statics, so the pointers handed over below stay valid until static
    // destruction.
    static QtMessageBoxService boxes;
    static QtFileDialogService files;
    SetMessageBoxService(&boxes);
    SetFileDialogService(&files);
    SetBeepHandler([](UINT) { QApplication::beep(); });
}

void SetOwnerResolver(OwnerResolver resolver)
{
    std::lock_guard lock(g_resolverMutex);
    g_resolver = std::move(resolver);
}

QWidget* ResolveOwner(HWND owner)
{
    if (!owner)
        return nullptr;
    OwnerResolver resolver;
    {
        std::lock_guard lock(g_resolverMutex);
        resolver = g_resolver;
    }
    // With no resolver set, WidgetFromHandle maps the handle.
    return resolver ? resolver(owner) : WidgetFromHandle(owner);
}

} // namespace plat::qt
