/*
 * Runs popup menus either for real or through a scoped runner that picks an item instead. Runners
 * nest as a stack through g_runner, and each restores the previous one when destroyed.
 * RunPopupMenu records each menu's name in the innermost runner, emits the show and hide signals
 * around the runner's choice, and triggers a valid choice as QMenu::exec would. PickMenuItem
 * builds a runner that chooses by item text.
 */
#include "platform/qt/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>

namespace plat::qt {

namespace {
// Popup menus run in the GUI thread only, so the runner needs no lock.
ScopedPopupMenuRunner* g_runner = nullptr;

QString plainText(const QAction& a)
{
    // Cuts any shortcut text after a tab and removes every ampersand, so "&Open\tCtrl+O" becomes
    // "Open".
    QString t = a.text();
    const int tab = t.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        t.truncate(tab);
    return t.remove(QLatin1Char('&'));
}

bool inMenu(const QMenu& menu, const QAction* action)
{
    for (const QAction* a : menu.actions()) {
        if (a == action || (a->menu() && inMenu(*a->menu(), action)))
            return true;
    }
    return false;
}

} // namespace

ScopedPopupMenuRunner::ScopedPopupMenuRunner(PopupMenuRunner runner) : m_runner(std::move(runner)), m_previous(g_runner)
{
    g_runner = this;
}

ScopedPopupMenuRunner::~ScopedPopupMenuRunner()
{
    g_runner = m_previous;
}

QAction* RunPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    ScopedPopupMenuRunner* runner = g_runner;
    if (!runner || !runner->m_runner)
        return menu.exec(globalPos);
    QString name = menu.objectName();
    // An unnamed menu is named by its item texts joined with '|', for example "Cut|Copy|Paste";
    // separators add empty texts.
    if (name.isEmpty()) {
        QStringList texts;
        for (const QAction* a : menu.actions())
            texts << plainText(*a);
        name = texts.join(QLatin1Char('|'));
    }
    runner->m_menus.push_back(name);
    // Give the menu the chance to update itself, as it would before showing.
    emit menu.aboutToShow();
    QPointer<QAction> chosen = runner->m_runner(menu, globalPos);
    emit menu.aboutToHide();
    // A choice that is gone, disabled, hidden, a separator, a submenu entry, or outside this menu
    // and its submenus gives nullptr and triggers nothing.
    if (!chosen || !chosen->isEnabled() || !chosen->isVisible() || chosen->isSeparator() || chosen->menu() ||
        !inMenu(menu, chosen))
        return nullptr;
    // QMenu::exec triggers the chosen item before it returns it.
    chosen->activate(QAction::Trigger);
    return chosen;
}

PopupMenuRunner PickMenuItem(const QString& text)
{
    // Searches depth first and returns the first enabled item whose plain text matches; a disabled
    // submenu entry is still searched inside.
    return [text](QMenu& menu, const QPoint&) -> QAction* {
        const std::function<QAction*(QMenu&)> find = [&](QMenu& m) -> QAction* {
            for (QAction* a : m.actions()) {
                if (a->isEnabled() && plainText(*a) == text)
                    return a;
                if (a->menu())
                    if (QAction* sub = find(*a->menu()))
                        return sub;
            }
            return nullptr;
        };
        return find(menu);
    };
}

} // namespace plat::qt
