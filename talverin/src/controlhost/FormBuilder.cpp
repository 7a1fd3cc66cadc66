/*
 * Builds a form's hosted controls from a FormTemplate. For each item it maps the dialog-unit
 * rectangle through the form's font, asks the loader for the class, and loads the item's initial
 * properties. It then wraps the control in a shown ControlSite wired to the sink map. Failures are
 * cached per class, reported once through ControlFailures, and replaced by a note label. The
 * result lists every site made and describes only the first failure.
 */
#include "controlhost/FormBuilder.h"

#include "controlhost/ControlFailures.h"
#include "controlhost/ControlSite.h"

#include <component/loader.h>
#include <component/log.h>
#include <controls/ids.h>
#include <platform/qt/dialog_units.h>

#include <QCoreApplication>
#include <QWidget>

#include <map>
#include <memory>

namespace talverin {

namespace {

QString className(std::string_view clsid)
{
    for (const ctl::Identity* id : ctl::kAllIdentities)
        if (id->clsid == clsid)
            return QString::fromUtf8(id->name.data(), static_cast<int>(id->name.size()));
    // A class id outside kAllIdentities is named with a translated placeholder.
    return QCoreApplication::translate("FormBuilder", "unknown control");
}

} // namespace

FormBuildResult BuildForm(QWidget* form, int dialogId, const EventSinkMap* sinks)
{
    // An unknown dialog id yields a result with only an error, logged, and no sites.
    if (const FormTemplate* tpl = FindFormTemplate(dialogId))
        return BuildForm(form, *tpl, sinks);
    FormBuildResult r;
    r.error = QCoreApplication::translate("FormBuilder", "Dialog %1 has no control template.").arg(dialogId);
    comp::logLine(r.error.toStdString());
    return r;
}

FormBuildResult BuildForm(QWidget* form, const FormTemplate& tpl, const EventSinkMap* sinks)
{
    FormBuildResult r;
    if (!form) {
        r.error = QCoreApplication::translate("FormBuilder", "Dialog %1 has no window to hold its controls.")
                      .arg(tpl.dialogId);
        comp::logLine(r.error.toStdString());
        return r;
    }
    // One attempt per class: the items of a class that failed share its failure.
    std::map<std::string_view, std::string> failed;
    for (const ControlItem& item : tpl.items) {
        // The same dialog rectangle gives larger pixels with a larger form font.
        const QRect rect = plat::qt::MapDialogRect(item.dialogRect, form->font());
        std::unique_ptr<comp::Control> control;
        // A later item of a class already in failed skips the loader and reuses the stored error.
        auto earlier = failed.find(item.clsid);
        if (earlier == failed.end()) {
            comp::CreateResult made = comp::Loader::instance().create(item.clsid);
            // A control that loads but rejects its initial properties is dropped as a bad plug-in,
            // so it gets a note like any other failure.
            if (made.ok() && !item.initial.empty() && comp::FAILED(made.control->loadProperties(item.initial))) {
                made.control.reset();
                made.problem = comp::CreateProblem::BadPlugin;
                made.error = "its initial properties do not fit it";
            }
            if (made.ok()) {
                control = std::move(made.control);
            } else {
                ReportControlFailure(item.clsid, made);
                // The key is a view of item.clsid, valid while tpl lives, which spans this call.
                earlier = failed.emplace(item.clsid, made.error).first;
            }
        }
        if (!control) {
            // The screen keeps every control that could be made; a note stands in for the others.
            PlaceMissingControlNote(form, rect, item.clsid);
            // Only the first failure fills the error. r.ok() is false after that, so later
            // failures keep failedControlId at the first id.
            if (r.ok()) {
                r.failedControlId = item.id;
                r.error =
                    QCoreApplication::translate("FormBuilder", "Control %1 (%2 %3) of dialog %4 cannot be created: %5")
                        .arg(item.id)
                        .arg(className(item.clsid),
                             QString::fromUtf8(item.clsid.data(), static_cast<int>(item.clsid.size())))
                        .arg(tpl.dialogId)
                        .arg(QString::fromStdString(earlier->second));
            }
            continue;
        }
        // The form owns the site as its child; the result holds plain pointers.
        auto* site = new ControlSite(form, item.id, std::move(control));
        site->place(rect);
        site->setEventSinkMap(sinks);
        site->show();
        r.sites.push_back(site);
    }
    return r;
}

} // namespace talverin
