/*
 * Turns a hosted control that could not be made into words for the log and the user, telling each
 * class once. ReportControlFailure logs the sentence and queues it in shared GUI-thread state.
 * Only the first queued sentence posts showPending, so every sentence queued before the event loop
 * runs it ends up in one warning box. PlaceMissingControlNote puts a boxed label where the control
 * would have been, and LogMissingControlCall logs only the first dropped call of each control id.
 * ForgetControlFailures empties that state, so classes and ids can be reported again.
 */
#include "controlhost/ControlFailures.h"

#include "common/AppMessageBox.h"

#include <component/log.h>
#include <component/registry.h>
#include <controls/ids.h>
#include <model/CommandSupport.h>
#include <platform/paths.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace talverin {

namespace {

QString translate(const char* text)
{
    return QCoreApplication::translate("ControlFailures", text);
}

struct Named {
    const ctl::Identity* identity;
    const char* name;
};
// Only these five classes get a translated display name and a usual plug-in file; any other class
// id is shown as itself.
constexpr Named kNames[] = {
    {&ctl::kZRPARAMIdentity, QT_TRANSLATE_NOOP("ControlFailures", "parameter editor")},
    {&ctl::kZRCN2Identity, QT_TRANSLATE_NOOP("ControlFailures", "CN2 pin row")},
    {&ctl::kZRSLIDERIdentity, QT_TRANSLATE_NOOP("ControlFailures", "slider")},
    {&ctl::kZROSCILLOIdentity, QT_TRANSLATE_NOOP("ControlFailures", "oscilloscope")},
    {&ctl::kZRTERMEDIdentity, QT_TRANSLATE_NOOP("ControlFailures", "terminal editor")},
};

const ctl::Identity* identityOf(std::string_view clsid)
{
    for (const Named& n : kNames)
        if (n.identity->clsid == clsid)
            return n.identity;
    return nullptr;
}

// Where the control's plug-in is put: in the plug-in folder, named after the control.
std::string usualPluginFile(std::string_view clsid)
{
    const ctl::Identity* id = identityOf(clsid);
    if (!id)
        return {};
    // The file name is the identity's name in lower case plus .so, so a name of Abc gives abc.so
    // in the plug-in folder. A class outside kNames gives an empty path.
    std::string file(id->name);
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    return plat::JoinPath(plat::GetPluginFolder(), file + ".so");
}

// GUI thread only, as are the forms that report.
struct State {
    std::set<std::string> reported; // class ids told of
    QStringList pending;            // sentences for the next box
    std::set<int> calledMissing;    // control ids whose dropped calls were logged
};

State& state()
{
    static State s;
    return s;
}

void showPending()
{
    State& s = state();
    if (s.pending.isEmpty())
        return;
    // The advice switches to the plural once two or more sentences are waiting.
    const QString advice = s.pending.size() == 1
                               ? translate("Rebuild the program or register the control with talverin-regcontrols.")
                               : translate("Rebuild the program or register the controls with talverin-regcontrols.");
    const QString text = s.pending.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + advice;
    // Cleared before the box is shown, so a report that comes in while the box is up finds pending
    // empty again and posts a new box, instead of joining text already shown.
    s.pending.clear();
    AppMessageBox(model::GetMainWindow(), text, translate("Controls"), plat::MB_OK | plat::MB_ICONWARNING);
}

} // namespace

QString ControlDisplayName(std::string_view clsid)
{
    for (const Named& n : kNames)
        if (n.identity->clsid == clsid)
            return translate(n.name);
    // An unknown class is named by its id string.
    return QString::fromUtf8(clsid.data(), static_cast<int>(clsid.size()));
}

QString ControlFailureText(std::string_view clsid, const comp::CreateResult& failure)
{
    const QString name = ControlDisplayName(clsid);
    const QString file = QString::fromStdString(failure.file);
    const char* missing = QT_TRANSLATE_NOOP("ControlFailures", "The %1 control could not be loaded: %2 is missing.");
    switch (failure.problem) {
    case comp::CreateProblem::NotRegistered: {
        // With neither the file nor its entry, the file is what to bring back first.
        const std::string usual = usualPluginFile(clsid);
        // An empty path, for a class outside kNames, skips the file check and falls through to the
        // registry message.
        if (!usual.empty() && !plat::FileExists(usual))
            return translate(missing).arg(name, QString::fromStdString(usual));
        return translate("The %1 control could not be loaded: it is not registered in %2.")
            .arg(name, QString::fromStdString(comp::Registry::defaultPath()));
    }
    case comp::CreateProblem::FileMissing: return translate(missing).arg(name, file);
    case comp::CreateProblem::CannotLoad:
        return translate("The %1 control could not be loaded: %2 cannot be loaded (%3).")
            .arg(name, file, QString::fromStdString(failure.detail));
    // Any other problem uses the loader's own error text.
    default:
        return translate("The %1 control could not be loaded: %2.").arg(name, QString::fromStdString(failure.error));
    }
}

void ReportControlFailure(std::string_view clsid, const comp::CreateResult& failure)
{
    State& s = state();
    // insert answers false for a class already reported, so a class used by many items or screens
    // is told once per state.
    if (!s.reported.insert(std::string(clsid)).second)
        return;
    const QString text = ControlFailureText(clsid, failure);
    comp::logLine(text.toStdString());
    s.pending.append(text);
    // Later sentences that arrive before showPending runs join the same box. With no application
    // object nothing is posted, and the sentence waits in pending.
    if (s.pending.size() == 1 && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &showPending, Qt::QueuedConnection);
}

QWidget* PlaceMissingControlNote(QWidget* form, const QRect& rect, std::string_view clsid)
{
    const QString name = ControlDisplayName(clsid);
    const QString sentence = translate("The %1 control could not be loaded.").arg(name);
    auto* note = new QLabel(form);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setFrameShape(QFrame::Box);
    // The tooltip keeps the full sentence even when the label shows the short form.
    note->setToolTip(sentence);
    // A place too small for the sentence (a slider's) gets the short form, cut to its width.
    const QFontMetrics metrics(note->font());
    // The text area is the place less 2 pixels on each side: a 100 by 14 place gives 96 by 10.
    const QRect inside = QRect(QPoint(), rect.size()).adjusted(2, 2, -2, -2);
    const QRect needed = metrics.boundingRect(inside, Qt::AlignCenter | Qt::TextWordWrap, sentence);
    // The full sentence is used only if its wrapped bounds fit in both width and height.
    if (needed.width() <= inside.width() && needed.height() <= inside.height())
        note->setText(sentence);
    else
        note->setText(metrics.elidedText(translate("%1 missing").arg(name), Qt::ElideRight, inside.width()));
    note->setGeometry(rect);
    note->show();
    return note;
}

void LogMissingControlCall(int controlId, int dispid)
{
    if (!state().calledMissing.insert(controlId).second)
        return;
    // Id 0 is what a wrapper holds when it knew no id, so all such calls share one log line,
    // logged as a control never made.
    const std::string which = controlId ? "control " + std::to_string(controlId) : std::string("a control never made");
    comp::logLine(which + " is missing: its calls are dropped (the first was dispid " + std::to_string(dispid) + ")");
}

void ForgetControlFailures()
{
    // Replacing the whole State clears classes, sentences and ids together. A showPending already
    // posted then finds pending empty and shows nothing.
    state() = State{};
}

} // namespace talverin
