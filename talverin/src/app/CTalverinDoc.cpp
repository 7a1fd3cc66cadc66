/*
 * Ties New, Open, Save, Save As and the save question to the data store in `m_app.m_dataFile`,
 * which holds the document's content. Opening runs in a fixed order: the file is checked, the unit
 * definition it will be read against is chosen and probed, the views let go of their data, the
 * store is cleared, and then the definition, settings and document are loaded. Saving probes the
 * target, has the main window collect view data, asks for a comment and writes through the store.
 * `SaveModified`, `DoSave` and `OnFileSave` pick the target path and report the result through
 * `m_app.m_saveOutcome`. The file-local helpers probe files and show a wait cursor.
 */
#include "app/CTalverinDoc.h"

#include "app/CCommentDlg.h"
#include "app/DocumentHost.h"
#include "common/AppMessageBox.h"
#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "common/StartupRules.h"
#include "connection/ConnectionRules.h"
#include "frame/CMainFrame.h"
#include "frame/RecentFileList.h"
#include "screens/channel/ChannelTable.h"

#include <model/DocumentFile.h>
#include <model/SharedData.h>
#include <platform/errors.h>
#include <platform/messages.h>
#include <platform/paths.h>
#include <platform/profile.h>
#include <platform/qt/modal_dialog.h>

#include <QApplication>
#include <QDialog>

#include <cerrno>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talverin {

namespace {

// Replaces from left to right, and each search restarts after the inserted text, so one pass can
// leave new matches. For example, replacing "\r\n\r\n" with "\r\n" in "a" plus four CRLFs plus "b"
// leaves two CRLFs, which is why `OnSaveDocument` loops until none remain.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

// False with the system's reason in the last error.
bool canOpen(const std::string& path, int flags)
{
    // The descriptor is opened only to test access and is closed at once; `O_CLOEXEC` keeps it
    // from being inherited by a child process started in the meantime.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        // `errno` is turned into the last error so that callers can read it through
        // `plat::LastErrorReason` or `WithLastReason`.
        plat::SetLastErrorFromErrno(errno);
        return false;
    }
    ::close(fd);
    return true;
}

// Nothing when the file can be read; else the system's reason ("" for no path or no plain file).
std::optional<std::string> whyUnreadable(const std::string& path)
{
    struct stat info {};
    if (path.empty())
        return std::string();
    // A `stat` failure, such as a missing file, gives the system's text for `errno` directly.
    if (::stat(path.c_str(), &info) != 0)
        return plat::SystemErrorText(errno);
    // A directory or other non-regular file gives an empty reason, so the message shows no system
    // cause.
    if (!S_ISREG(info.st_mode))
        return std::string();
    if (canOpen(path, O_RDONLY))
        return std::nullopt;
    return plat::LastErrorReason();
}

// Sets the wait cursor for the lifetime of a scope and restores it on every exit, including early
// returns. It cannot be copied, so each set is matched by exactly one restore.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Only references are kept, so the host and the template must outlive the document.
CTalverinDoc::CTalverinDoc(DocumentHost& app, DocumentFiles& files) : m_app(app), m_template(files) {}

plat::HWND CTalverinDoc::owner() const
{
    return m_app.GetMainWindowHandle();
}

void CTalverinDoc::SetPathName(const std::string& path, bool addToRecentFiles)
{
    std::error_code ec;
    // The `error_code` overload does not throw; if making the path absolute fails, the path is
    // kept as given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // `lexically_normal` removes "." and ".." parts, so "/data/../docs/a.zrd" is stored as
    // "/docs/a.zrd". The title and the recent-files entry are then taken from this normalized
    // form.
    m_pathName = ec ? path : absolute.lexically_normal().string();
    m_title = DocumentTitleFromPath(m_pathName);
    if (addToRecentFiles)
        m_template.RecentFiles().Add(m_pathName);
}

void CTalverinDoc::endProgram()
{
    // During start-up the FALSE that follows ends it; once running the frame is told to go.
    if (CMainFrame* frame = m_app.GetMainWnd())
        plat::PostMessage(frame->GetSafeHwnd(), WM_DESTROY, 0, 0);
}

BOOL CTalverinDoc::OnNewDocument()
{
    m_pathName.clear();
    m_modified = false;

    model::CDataFile& store = m_app.m_dataFile;
    // The model texts are cleared before the definition is read, so a failed read leaves no text
    // from the previous document.
    store.m_driverModelInfo.clear();
    store.m_documentModelInfo.clear();
    store.m_commentText.clear();
    store.m_alarmText.clear();

    if (!store.LoadDefinition()) {
        const plat::DWORD error = plat::GetLastError();
        const QString text =
            error == plat::ERROR_FILE_NOT_FOUND || error == plat::ERROR_PATH_NOT_FOUND
                ? tr("Setting file does not exist.\nFile required for application does not exist.\n"
                     "Need to re-install.")
                : tr("Cannot read setting file.\nMake sure file is not being used by another application.");
        AppMessageBox(owner(), WithLastReason(text), tr("File reading error"), plat::MB_ICONWARNING);
        endProgram();
        return FALSE;
    }

    const QString name = tr("NewDocument");
    store.m_documentPath.clear();
    store.m_oscillo.ClearSamples();
    // Without a path: the empty document path is what tells the connect command that the data
    // must be read from the driver.
    store.ResetToDefaults();
    m_title = name.toStdString();
    m_app.UpdateTitle(std::nullopt, name);
    store.m_dataReceivedFlag = 0;
    // Cleared again after the store has been reset, so the new document starts unmodified.
    // `m_newDocument` is 1 only here; opening a file sets it to 0.
    m_modified = false;
    store.m_newDocument = 1;
    return TRUE;
}

void CTalverinDoc::reportUnitMissing(const std::string& unit, const std::string& reason)
{
    QString text = tr("Cannot find driver definition file.\n");
    // The sentence naming the unit is added only when the unit is known.
    if (!unit.empty())
        text +=
            tr("Cannot continue because definition file for unit %1is not found.").arg(QString::fromStdString(unit));
    AppMessageBox(owner(), WithReason(text, reason), tr("File error"), plat::MB_ICONERROR);
}

void CTalverinDoc::reportOpenFailure(const std::string& path, int code, const std::string& reason)
{
    // A document with no section may simply belong to a unit that has no definition here. In that
    // case the missing definition is reported instead of a damaged file.
    if (code == model::kDocumentNoSection) {
        std::string unit;
        std::string modelInfo;
        if (m_app.m_dataFile.ReadDocumentUnit(path, unit, modelInfo) == model::kDocumentUnitUnknown) {
            reportUnitMissing(unit);
            return;
        }
    }
    // These three content codes mean the file is not a valid document. Every other code is
    // reported as a read failure, with the system's reason.
    if (code == model::kDocumentNoSection || code == model::kDocumentBadChannel || code == model::kDocumentBadPin) {
        AppMessageBox(owner(), tr("File type mismatch, or file is damaged.\nCheck file."), tr("File error"),
                      plat::MB_ICONERROR);
        return;
    }
    AppMessageBox(owner(),
                  WithReason(tr("Cannot read data file.\nFile may be deleted or set read-only by another application.\n"
                                "Check the file."),
                             reason),
                  tr("File read error"), plat::MB_ICONWARNING);
}

BOOL CTalverinDoc::OnOpenDocument(const std::string& path)
{
    model::CDataFile& store = m_app.m_dataFile;
    // Copied on entry so that a refusal over the unit definition can put the texts back as they
    // were.
    const std::string savedComment = store.m_commentText;
    const std::string savedAlarm = store.m_alarmText;

    int code = model::kDocumentOk;
    if (!store.CheckDocument(path, code)) {
        reportOpenFailure(path, code, plat::LastErrorReason());
        return FALSE;
    }

    // The definition the document is read against is checked before anything is cleared: a
    // document loaded against another unit's parameter list would silently lose its values.
    std::string unit = store.m_unitName;
    std::string definition = store.m_unitFilePath;
    std::string followed; // empty: the current unit's definition
    // With "UnitfileFollow" set, the unit named in the document is looked up in the "Unit" profile
    // section. The switch happens only when that lookup returns a path; otherwise `followed` stays
    // empty and the current unit's definition is used.
    if (plat::profile::getInt(m_app.m_settingsPath, "Setting", "UnitfileFollow", 0) != 0) {
        std::string documentUnit;
        std::string modelInfo;
        store.ReadDocumentUnit(path, documentUnit, modelInfo);
        const std::string value =
            documentUnit.empty() ? std::string() : store.GetProfilePath("Unit", documentUnit, "", m_app.m_settingsPath);
        if (!value.empty()) {
            unit = documentUnit;
            definition = followed = value;
        }
    }
    // A value means the definition cannot be read, even when the reason is an empty string.
    if (const std::optional<std::string> reason = whyUnreadable(definition)) {
        store.m_commentText = savedComment;
        store.m_alarmText = savedAlarm;
        reportUnitMissing(unit, *reason);
        return FALSE;
    }

    // The screens that show the store's parameter nodes let them go before the lists are replaced.
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->PrepareDataLoad();
    store.ClearAll(1);
    store.m_oscillo.ClearSamples();
    int loadCode = model::kDocumentOk;
    // The loads stop at the first failure. Because the store was already cleared by then, any
    // failure leaves no usable document, so the program ends.
    const bool loaded = store.LoadDefinition(followed) && store.LoadSettings() && store.LoadDocument(path, loadCode);
    if (!loaded) {
        AppMessageBox(owner(),
                      WithLastReason(tr("Failed to read data file.\nFile may be deleted or set read-only by another "
                                        "application.\nApplication will close.")),
                      tr("File read error"), plat::MB_ICONWARNING);
        endProgram();
        return FALSE;
    }

    store.m_dataReceivedFlag = 0;
    m_app.UpdateTitle(std::nullopt, QString::fromStdString(plat::FileNameOf(path)));
    if (const plat::HWND main = owner())
        plat::SendMessage(main, WM_DATA_RELOADED, Samples::Cleared, 0);
    m_modified = false;
    store.m_newDocument = 0;
    return TRUE;
}

BOOL CTalverinDoc::OnSaveDocument(const std::string& path)
{
    const QString cannotOpen =
        tr("Cannot open file.\nSpecified file does not exist, or the file is used by another application.");
    // An existing file is probed with append-mode write access, which does not truncate it, so a
    // read-only or locked file is reported before any view data is collected. A new file skips the
    // probe.
    if (plat::FileExists(path) && !canOpen(path, O_WRONLY | O_APPEND)) {
        AppMessageBox(owner(), WithLastReason(cannotOpen), tr("Cannot open file"), plat::MB_ICONWARNING);
        return FALSE;
    }
    if (const plat::HWND main = owner()) {
        // A view that returns 0 here stops the save.
        if (plat::SendMessage(main, WM_COLLECT_VIEW_DATA, 0, 0) == 0)
            return FALSE;
    }

    model::CDataFile& store = m_app.m_dataFile;
    std::string comment;
    // A comment block already in the target file takes precedence; otherwise the store's comment
    // is used.
    model::ReadDocumentCommentBlock(path, "Comment:", comment);
    if (comment.empty()) {
        comment = store.m_commentText;
        // The stored form joins lines with "\n;", and the dialog edits CRLF lines. For example,
        // "a\r\n;b" becomes "a\n;b" and then "a\r\nb"; a bare "\r;" is normalized first as well.
        replaceAll(comment, "\r\n;", "\n;");
        replaceAll(comment, "\r;", "\n;");
        replaceAll(comment, "\n;", "\r\n");
    }

    CCommentDlg dialog(store, QString::fromStdString(comment), m_app.GetMainFrame());
    const int result = plat::qt::RunModal(dialog);
    // Only Rejected cancels the save; any other result that is not Accepted saves with the comment
    // unchanged.
    if (result == QDialog::Rejected)
        return FALSE;
    if (result == QDialog::Accepted) {
        comment = dialog.m_comment.toStdString();
        while (comment.find("\r\n\r\n") != std::string::npos)
            replaceAll(comment, "\r\n\r\n", "\r\n");
        // Blank lines have been collapsed, and each CRLF now goes back to "\n;", so "x\r\n\r\ny"
        // becomes "x\n;y".
        replaceAll(comment, "\r\n", "\n;");
        store.m_commentText = comment;
    }

    if (!store.SaveDocument(path)) {
        // A failure while writing gets its own message, since the file had already opened; every
        // other failure is reported as "cannot open".
        if (store.m_documentWriteFailure == plat::WriteFailure::Write)
            reportUnwritten(plat::LastErrorReason());
        else
            AppMessageBox(owner(), WithLastReason(cannotOpen), tr("Cannot open file"), plat::MB_ICONWARNING);
        return FALSE;
    }
    m_app.UpdateTitle(std::nullopt, QString::fromStdString(plat::FileNameOf(path)));
    m_modified = false;
    return TRUE;
}

void CTalverinDoc::reportUnwritten(const std::string& reason)
{
    // The file was there to write, so "cannot open" would mislead: the cause comes first.
    const QString first = reason.empty() ? tr("The file could not be written.")
                                         : tr("The file could not be written: %1.").arg(QString::fromLocal8Bit(reason));
    AppMessageBox(owner(),
                  first + QStringLiteral("\n") +
                      tr("The document was not saved; a file of that name was left as it was."),
                  tr("Cannot write file"), plat::MB_ICONWARNING);
}

BOOL CTalverinDoc::SaveModified()
{
    // The outcome is reset on every call, so callers never read the result of an earlier call.
    m_app.m_saveOutcome = kSaveNothingToDo;
    if (!m_modified)
        return TRUE;

    if (m_app.m_askBeforeSave) {
        const int answer =
            AppMessageBox(owner(), SaveQuestion(), tr("Verify Save"), plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
        if (answer == plat::IDCANCEL) {
            m_app.m_saveOutcome = kSaveCancelled;
            return FALSE;
        }
        if (answer == plat::IDNO) {
            m_app.m_saveOutcome = kSaveDone;
            m_modified = false;
            return TRUE;
        }
    } else {
        // With asking disabled, this one save goes ahead without a question, and asking is turned
        // back on for later calls.
        m_app.m_askBeforeSave = true;
    }

    if (m_pathName.empty()) {
        // Set to true so that only a save that actually clears the flag, as `OnSaveDocument` does,
        // counts as done.
        m_modified = true;
        const plat::HWND main = owner();
        const plat::LRESULT handled =
            main ? plat::SendMessage(main, plat::WM_COMMAND, ID_FILE_SAVE_AS, 0) : OnFileSaveAs();
        if (!m_modified) {
            m_app.m_saveOutcome = kSaveDone;
            return handled != 0 ? TRUE : FALSE;
        }
        m_app.m_saveOutcome = kSaveFailed;
        return FALSE;
    }
    if (OnSaveDocument(m_pathName)) {
        m_app.m_saveOutcome = kSaveDone;
        m_modified = false;
        return TRUE;
    }
    m_app.m_saveOutcome = kSaveFailed;
    return FALSE;
}

QString CTalverinDoc::SaveQuestion() const
{
    const QString title = QString::fromStdString(m_title);
    // Channel programs that are only in this document are named: discarded, they are gone.
    std::string unwritten;
    {
        // The channel list is read under the shared lock, and the lock is released before any text
        // is built.
        model::SharedLock lock(m_app.m_dataFile.GetDataMutex());
        unwritten = UnwrittenChannelList(m_app.m_dataFile.GetChannelArray());
    }
    const QString channels = QString::fromStdString(unwritten);
    if (m_app.m_connectSaveWording == 1) {
        const CMainFrame* frame = m_app.GetMainFrame();
        // Channels are named in the connect wording only when connecting will read all data for
        // the current view.
        if (!unwritten.empty() && frame && ConnectReadsAllData(frame->GetCurrentViewId()))
            return tr("Connecting will clear current changes.\nChannel(s) %1 are cleared or only partly "
                      "written on the driver unit; their programs are only in this document.\n"
                      "save changes to '%2'?")
                .arg(channels, title);
        return tr("Connecting will clear current changes.\nsave changes to '%1'?").arg(title);
    }
    return unwritten.empty() ? tr("save changes to '%1'?").arg(title)
                             : tr("Channel(s) %1 are cleared or only partly written on the driver "
                                  "unit; their programs are only in this document.\n"
                                  "save changes to '%2'?")
                                   .arg(channels, title);
}

QString CTalverinDoc::CloseSaveQuestion() const
{
    std::string unwritten;
    {
        model::SharedLock lock(m_app.m_dataFile.GetDataMutex());
        unwritten = UnwrittenChannelList(m_app.m_dataFile.GetChannelArray());
    }
    if (unwritten.empty())
        return tr("save changes to '%1'").arg(QString::fromStdString(m_title));
    return tr("Channel(s) %1 are cleared or only partly written on the driver unit; their programs are only in "
              "this document.\nsave changes to '%2'")
        .arg(QString::fromStdString(unwritten), QString::fromStdString(m_title));
}

BOOL CTalverinDoc::DoSave(const std::string& path, bool replace)
{
    std::string target = path;
    if (target.empty()) {
        target = m_pathName;
        // For Save As with no path yet, the suggested file name is made from the title and the
        // template's extension.
        if (replace && target.empty())
            target = FileNameFromTitle(m_title, m_template.FileExtension());
        // A cancelled file box ends the save with FALSE and changes nothing.
        if (!m_template.PromptFileName(true, target))
            return FALSE;
    }
    BOOL saved = FALSE;
    {
        // The wait cursor covers only the write and is restored before the path is updated.
        const WaitCursor wait;
        saved = OnSaveDocument(target);
    }
    // A failed save leaves whatever was there: the store writes atomically, and nothing here
    // deletes the file.
    if (!saved)
        return FALSE;
    // With `replace` false the file is saved as a copy, and the document keeps its current path.
    if (replace)
        SetPathName(target);
    return TRUE;
}

BOOL CTalverinDoc::OnFileSave()
{
    const bool writable =
        !m_pathName.empty() && plat::FileExists(m_pathName) && canOpen(m_pathName, O_WRONLY | O_APPEND);
    return DoSave(writable ? m_pathName : std::string());
}

} // namespace talverin
