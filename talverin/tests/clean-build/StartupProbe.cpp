// Loaded into the real program by QT_QPA_GENERIC_PLUGINS=talverinprobe: answers every message box
// (printing its text), triggers the commands $TALVERIN_PROBE_STEPS lists (by default the five
// screens' View commands, ids 32775-32779), prints the type of every widget (as the compiler names
// it) and ends the process. A step "text:<id>" prints a command's text instead, "wait" waits for
// the file $TALVERIN_PROBE_MARK, and Exit (57665) lets the program end its own way. Loaded into the
// report viewer, it prints the preview's title and the viewer's arguments once the preview shows,
// and makes that file.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace {

class Probe : public QObject {
public:
    // Polled, so that it also runs inside the nested loops of the program's boxes.
    Probe()
    {
        m_steps = qEnvironmentVariable("TALVERIN_PROBE_STEPS", QStringLiteral("32775,32776,32777,32778,32779"))
                      .split(u',', Qt::SkipEmptyParts);
        m_timer.callOnTimeout(this, &Probe::step);
        m_timer.start(20);
    }

private:
    static QAction* command(const QString& id)
    {
        QAction* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            found = found ? found : w->findChild<QAction*>(id);
        return found;
    }

    void step()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("probe: box: %s\n", qPrintable(box->text().replace('\n', ' ')));
            return box->reject();
        }
        if (QFileInfo(QCoreApplication::applicationFilePath()).fileName() == QLatin1String("zrreport"))
            return viewerStep();
        if (m_busy || m_done)
            return;
        if (m_next == m_steps.size()) {
            for (QWidget* w : QApplication::allWidgets())
                std::printf("probe: widget %s\n", typeid(*w).name());
            std::fflush(stdout);
            std::_Exit(0);
        }
        const QString step = m_steps.at(m_next);
        if (step == QLatin1String("wait")) {
            m_next += QFile::exists(qEnvironmentVariable("TALVERIN_PROBE_MARK")) ? 1 : 0;
            return;
        }
        const bool text = step.startsWith(QLatin1String("text:"));
        QAction* action = command(text ? step.mid(5) : step);
        if (!action)
            return;
        ++m_next;
        if (text) {
            std::printf("probe: text %s %s\n", qPrintable(step.mid(5)), qPrintable(action->text()));
            return;
        }
        m_busy = true;
        action->trigger();
        m_busy = false;
        m_done = step == QLatin1String("57665"); // the program ends by itself
    }

    void viewerStep()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (m_done || w->objectName() != QLatin1String("ReportPreview") || !w->isVisible())
                continue;
            std::printf("probe: viewer %s | %s\n", qPrintable(w->windowTitle()),
                        qPrintable(QCoreApplication::arguments().join(u' ')));
            std::fflush(stdout);
            QFile mark(qEnvironmentVariable("TALVERIN_PROBE_MARK"));
            m_done = true;
            if (!mark.open(QIODevice::WriteOnly))
                std::printf("probe: cannot make %s\n", qPrintable(mark.fileName()));
        }
    }

    QTimer m_timer;
    QStringList m_steps;
    qsizetype m_next = 0;
    bool m_busy = false;
    bool m_done = false;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startup_probe.json")

public:
    QObject* create(const QString&, const QString&) override { return new Probe; }
};

#include "StartupProbe.moc"
