/*
 * Maps command ids to handlers and update rules and keeps QActions in step with those rules. bind
 * tags an action with its id in a dynamic property; triggering the action runs execute, which asks
 * the rule before the handler, and every run refreshes all bound actions. Menus refresh on
 * aboutToShow and attached tool bars on their show event. All connections and radio groups are
 * owned by a private QObject, so they end with the table. Single ids win over ranges, and later
 * ranges win over earlier ones.
 */
#include "platform/qt/command_table.h"

#include "platform/qt/popup_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

namespace plat::qt {

namespace {

// Property holding an action's id; 0 means no command, so a triggered action with id 0 runs
// nothing.
const char* const kCommandId = "commandId";

// Owns every connection and the radio groups, so that destroying the table cuts them all; also
// watches attached tool bars for their show events.
class TableContext : public QObject {
public:
    std::function<void(QWidget*)> onShown;

protected:
    // Returns false so the tool bar still gets its own show event.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && onShown)
            onShown(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

struct CommandTable::Private {
    // A rule owner: one command, or one range of them.
    struct Entry {
        UINT first = 0;
        UINT last = 0;
        RangeHandler handler;
        UpdateRule update;
        // Made by apply the first time this entry's rule asks for a radio check; QPointer becomes
        // null if the group is deleted.
        QPointer<QActionGroup> radioGroup;
    };

    TableContext context;
    std::map<UINT, std::shared_ptr<Entry>> singles;
    std::vector<std::shared_ptr<Entry>> ranges;
    std::vector<QPointer<QAction>> bound;
    // run keeps a copy, so a handler that destroys the table can be detected after it returns.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    std::shared_ptr<Entry> find(UINT id) const
    {
        if (const auto it = singles.find(id); it != singles.end())
            return it->second;
        // The range added last wins where ranges overlap.
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
            if (id >= (*it)->first && id <= (*it)->last)
                return *it;
        }
        return nullptr;
    }

    // An action with no entry is disabled; an entry with no rule leaves CommandUpdate's defaults.
    void apply(QAction* action)
    {
        const UINT id = commandOf(action);
        const std::shared_ptr<Entry> entry = find(id);
        CommandUpdate u(id);
        if (!entry)
            u.Enable(false);
        else if (entry->update)
            entry->update(u);
        action->setEnabled(u.enabled());
        if (u.checkSet()) {
            action->setCheckable(true);
            // An action already in any group keeps it; radio actions of one entry share one
            // ExclusiveOptional group, which lets all of them be unchecked.
            if (u.radio() && entry && !action->actionGroup()) {
                if (!entry->radioGroup) {
                    entry->radioGroup = new QActionGroup(&context);
                    entry->radioGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
                }
                entry->radioGroup->addAction(action);
            }
            // Checkable and checked are touched only when the rule set a check, so rules that say
            // nothing leave them as they are.
            action->setChecked(u.checked());
        }
        if (u.text())
            action->setText(*u.text());
    }

    // Actions without an id are not applied, but their submenus are still visited.
    void refreshActions(const QList<QAction*>& actions)
    {
        for (QAction* a : actions) {
            if (!a)
                continue;
            if (commandOf(a))
                apply(a);
            if (QMenu* sub = a->menu())
                refreshActions(sub->actions());
        }
    }
};

CommandTable::CommandTable() : d(std::make_unique<Private>())
{
    // The filter lives in d->context, so this callback cannot outlive the table it captures.
    d->context.onShown = [this](QWidget* w) { d->refreshActions(w->actions()); };
}

CommandTable::~CommandTable()
{
    *d->alive = false;
    for (const auto& a : d->bound) {
        // Untags the actions that still exist, so commandOf gives 0 for them once the table is
        // gone.
        if (a)
            a->setProperty(kCommandId, QVariant());
    }
}

void CommandTable::add(UINT id, Handler handler, UpdateRule update)
{
    auto e = std::make_shared<Private::Entry>();
    e->first = e->last = id;
    if (handler)
        e->handler = [h = std::move(handler)](UINT) { h(); };
    e->update = std::move(update);
    // Replaces any earlier entry for the same id.
    d->singles[id] = std::move(e);
}

void CommandTable::addRange(UINT first, UINT last, RangeHandler handler, UpdateRule update)
{
    // An inverted range is ignored without any error.
    if (last < first)
        return;
    auto e = std::make_shared<Private::Entry>();
    e->first = first;
    e->last = last;
    e->handler = std::move(handler);
    e->update = std::move(update);
    d->ranges.push_back(std::move(e));
}

void CommandTable::remove(UINT id)
{
    d->singles.erase(id);
    // Only ranges of exactly this one id are dropped; a wider range that covers id still answers
    // for it.
    std::erase_if(d->ranges, [id](const auto& r) { return r->first == id && r->last == id; });
}

bool CommandTable::contains(UINT id) const
{
    return d->find(id) != nullptr;
}

CommandUpdate CommandTable::state(UINT id) const
{
    CommandUpdate u(id);
    const auto entry = d->find(id);
    if (!entry)
        u.Enable(false);
    else if (entry->update)
        entry->update(u);
    return u;
}

bool CommandTable::execute(UINT id)
{
    // An unknown id counts as disabled, so it returns false here.
    if (!state(id).enabled())
        return false;
    return run(id);
}

bool CommandTable::handleCommandMessage(WPARAM wParam, LPARAM)
{
    // E.g. wParam 0x00010065 gives id 0x65 with code 1, an accelerator.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Menus (0) and accelerators (1) obey the rule; a control's notification always runs.
    return code == 0 || code == 1 ? execute(id) : run(id);
}

bool CommandTable::run(UINT id)
{
    const std::shared_ptr<Private::Entry> entry = d->find(id);
    if (!entry)
        return false;
    // Copies: the handler may replace or remove its own command, or destroy the table.
    const RangeHandler handler = entry->handler;
    const std::shared_ptr<bool> alive = d->alive;
    if (handler)
        handler(id);
    // Refreshes only if the handler left the table alive.
    if (*alive)
        refresh();
    return true;
}

void CommandTable::bind(UINT id, QAction* action)
{
    if (!action)
        return;
    action->setProperty(kCommandId, QVariant::fromValue(id));
    // Deleted actions are pruned on each bind, so the list does not grow with them.
    std::erase_if(d->bound, [](const QPointer<QAction>& a) { return a.isNull(); });
    // Binding again only changes the id; triggered is connected once, and the lambda reads the id
    // when it fires.
    if (std::find(d->bound.begin(), d->bound.end(), action) == d->bound.end()) {
        d->bound.emplace_back(action);
        QObject::connect(action, &QAction::triggered, &d->context, [this, action] {
            if (const UINT cmd = commandOf(action))
                execute(cmd);
        });
    }
    d->apply(action);
}

void CommandTable::attach(QMenu* menu)
{
    if (!menu)
        return;
    QPointer<QMenu> guard(menu);
    QObject::connect(menu, &QMenu::aboutToShow, &d->context, [this, guard] {
        if (guard)
            refresh(guard);
    });
}

void CommandTable::attach(QWidget* toolBar)
{
    if (toolBar)
        toolBar->installEventFilter(&d->context);
}

UINT CommandTable::commandOf(const QAction* action)
{
    return action ? action->property(kCommandId).toUInt() : 0;
}

void CommandTable::refresh()
{
    std::erase_if(d->bound, [](const QPointer<QAction>& a) { return a.isNull(); });
    const auto actions = d->bound; // apply() may run rules that bind more
    for (const auto& a : actions) {
        if (a && commandOf(a))
            d->apply(a);
    }
}

void CommandTable::refresh(QMenu* menu)
{
    if (menu)
        d->refreshActions(menu->actions());
}

UINT CommandTable::trackPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    refresh(&menu);
    // The ids are read first: the chosen command may delete the menu and its actions.
    std::map<const QAction*, UINT> ids;
    const std::function<void(const QMenu&)> collect = [&](const QMenu& m) {
        for (const QAction* a : m.actions()) {
            // Actions without an id are recorded too, so choosing one of them gives 0.
            ids[a] = commandOf(a);
            if (a->menu())
                collect(*a->menu());
        }
    };
    collect(menu);
    const QAction* chosen = RunPopupMenu(menu, globalPos);
    const auto it = ids.find(chosen);
    // Gives 0 when nothing was chosen or the choice was not in the tree before the menu ran; the
    // command itself is not run here.
    return it == ids.end() ? 0 : it->second;
}

} // namespace plat::qt
