/*
 * Emulates a chain of keyboard hooks and Windows-style key-state queries on top of Qt. The first
 * install creates a single KeyFilter on the application. That filter turns each real key event
 * into a KeyInput and passes it to KeyboardHookChain::offer, which asks the hooks newest first
 * until one swallows the key. The chain's private state holds the hook list, down and toggle
 * tables indexed by the low byte of the virtual key, and the last seen modifiers; GetKeyState and
 * GetAsyncKeyState read that state. KeyboardHookHandle owns one hook id and removes it through the
 * singleton chain, and the helpers at the end build, post or send synthetic key events.
 */
#include "platform/qt/keyboard_hook.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QtDebug>

#include <array>
#include <exception>
#include <vector>

namespace plat::qt {

namespace {

// One installed hook. The id is never reused because nextId only grows. The callable is shared so
// that offer can finish calling a hook that removes itself. ownerGone is the connection that
// removes the entry when its owner is destroyed, and it is disconnected on removal.
struct HookEntry {
    std::uint64_t id;
    std::shared_ptr<KeyboardHook> hook;
    QMetaObject::Connection ownerGone;
};

} // namespace

// The application event filter: turns key events into KeyInput and runs the chain. A press goes
// through the chain once: at its shortcut override when Qt sends one (so a swallowed key cannot
// trigger a shortcut), else at the press itself.
class KeyFilter : public QObject {
public:
    explicit KeyFilter(KeyboardHookChain& chain) : m_chain(chain) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Records the last ShortcutOverride offered to the chain and its verdict, so the KeyPress that
    // follows for the same key reuses the verdict instead of being offered twice.
    struct Pending {
        bool valid = false;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat = false;
        quint64 timestamp = 0;
        bool swallowed = false;
    };
    bool matches(const QKeyEvent& k) const
    {
        // A press is taken as the recorded one only when key, modifiers, auto-repeat flag and
        // timestamp all match.
        return m_pending.valid && m_pending.key == k.key() && m_pending.modifiers == k.modifiers() &&
               m_pending.autoRepeat == k.isAutoRepeat() && m_pending.timestamp == k.timestamp();
    }

    KeyboardHookChain& m_chain;
    Pending m_pending;
};

struct KeyboardHookChain::Private {
    std::vector<HookEntry> hooks; // in install order
    std::uint64_t nextId = 1;
    QPointer<KeyFilter> filter;
    // down follows each offered press and release; toggled flips on each press that finds the key
    // up.
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
    // Modifiers of the last key event the filter saw; keyState answers Shift, Control and Alt from
    // these rather than from the down table.
    Qt::KeyboardModifiers modifiers;

    void ensureFilter(KeyboardHookChain& chain)
    {
        // Does nothing while a filter exists or before a QCoreApplication exists, so hooks
        // installed earlier get no events until a later install creates the filter.
        if (filter || !QCoreApplication::instance())
            return;
        filter = new KeyFilter(chain);
        // Deleted with the application, so a later application gets a fresh filter.
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
};

namespace {

// Builds the KeyInput plus Windows-style key data: the repeat count (at least 1) in the low 16
// bits, then the extended, Alt, previous-down and released flags. For example, a first press of
// Right with no modifiers gives 1 | KEYDATA_EXTENDED, while its release also sets
// KEYDATA_PREVIOUS_DOWN and KEYDATA_RELEASED.
KeyInput keyInputOf(const QKeyEvent& k, QObject* target, bool down, bool wasDown)
{
    KeyInput in;
    in.vk = VirtualKeyFromQt(k.key(), k.modifiers());
    in.down = down;
    in.autoRepeat = k.isAutoRepeat();
    in.repeatCount = k.count() > 0 ? k.count() : 1;
    in.modifiers = k.modifiers();
    in.target = target;
    LPARAM data = static_cast<LPARAM>(in.repeatCount & 0xFFFF);
    if (IsExtendedKey(k.key(), k.modifiers()))
        data |= KEYDATA_EXTENDED;
    if (k.modifiers() & Qt::AltModifier)
        data |= KEYDATA_ALT;
    // Previous-down is set on every release, on a press of a key already held, and on auto-repeats
    // even if the first press was never recorded.
    if (!down || wasDown || in.autoRepeat)
        data |= KEYDATA_PREVIOUS_DOWN;
    if (!down)
        data |= KEYDATA_RELEASED;
    in.keyData = data;
    return in;
}

} // namespace

bool KeyFilter::eventFilter(QObject* watched, QEvent* e)
{
    auto& d = *m_chain.d;
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: break;
    // Losing activation can mean releases never arrive, so held keys and modifiers are forgotten;
    // toggle state is kept.
    case QEvent::ApplicationDeactivate: m_chain.clearKeyState(); return false;
    default: return false;
    }
    // Any program may post a plain event of a key type; only a real key event is a key.
    auto* k = dynamic_cast<QKeyEvent*>(e);
    if (!k)
        return false;
    // ShortcutOverride counts as a press, since Qt sends it only ahead of a key press.
    const bool press = e->type() != QEvent::KeyRelease;
    // The press matching the recorded override returns that verdict without a second offer;
    // clearing valid lets the next press be offered anew.
    if (e->type() == QEvent::KeyPress && matches(*k)) {
        m_pending.valid = false; // already offered at its shortcut override
        return m_pending.swallowed;
    }
    const UINT vk = VirtualKeyFromQt(k->key(), k->modifiers());
    // A key with no mapping (vk 0) reads as not previously down.
    const bool wasDown = vk ? d.down[vk & 0xFF] : false;
    const KeyInput in = keyInputOf(*k, watched, press, wasDown);
    // Stored before offer so hooks querying GetKeyState see this event's modifiers, while the
    // key's own down bit changes only after the hooks.
    d.modifiers = k->modifiers();
    const bool swallowed = m_chain.offer(in);
    if (e->type() == QEvent::ShortcutOverride) {
        // Recorded whether or not it was swallowed, so the following press repeats a pass-through
        // as well as a swallow.
        m_pending = Pending{true, k->key(), k->modifiers(), k->isAutoRepeat(), k->timestamp(), swallowed};
        if (swallowed)
            e->accept(); // the focus object "takes" the key: no shortcut; the press follows
        return swallowed;
    }
    m_pending.valid = false;
    return swallowed;
}

KeyboardHookChain& KeyboardHookChain::instance()
{
    // Never destroyed: handles may be reset from static destructors after the application is gone.
    static auto* chain = new KeyboardHookChain;
    return *chain;
}

KeyboardHookChain::KeyboardHookChain() : d(std::make_unique<Private>()) {}
KeyboardHookChain::~KeyboardHookChain() = default;

KeyboardHookHandle KeyboardHookChain::install(QObject* owner, KeyboardHook hook)
{
    // An empty hook installs nothing and yields a default handle with id 0, which never names a
    // hook since ids start at 1.
    if (!hook)
        return {};
    d->ensureFilter(*this);
    HookEntry entry{d->nextId++, std::make_shared<KeyboardHook>(std::move(hook)), {}};
    if (owner) {
        const std::uint64_t id = entry.id;
        // The owner's destruction removes the hook by its captured id; if the hook was already
        // removed, remove finds nothing and returns.
        entry.ownerGone = QObject::connect(owner, &QObject::destroyed, [this, id] { remove(id); });
    }
    d->hooks.push_back(std::move(entry));
    return KeyboardHookHandle(d->hooks.back().id);
}

int KeyboardHookChain::hookCount() const
{
    return static_cast<int>(d->hooks.size());
}

void KeyboardHookChain::remove(std::uint64_t id)
{
    // Unknown ids, including 0 and ids already removed, are ignored. Erasing during offer is
    // allowed because offer iterates its own snapshot.
    for (auto it = d->hooks.begin(); it != d->hooks.end(); ++it) {
        if (it->id == id) {
            QObject::disconnect(it->ownerGone);
            d->hooks.erase(it);
            return;
        }
    }
}

bool KeyboardHookChain::contains(std::uint64_t id) const
{
    for (const HookEntry& h : d->hooks) {
        if (h.id == id)
            return true;
    }
    return false;
}

bool KeyboardHookChain::offer(const KeyInput& key)
{
    // The hooks as they are now, last installed first; each is asked only if still installed.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<KeyboardHook>>> order;
    order.reserve(d->hooks.size());
    for (auto it = d->hooks.rbegin(); it != d->hooks.rend(); ++it)
        order.emplace_back(it->id, it->hook);
    bool swallowed = false;
    for (const auto& [id, hook] : order) {
        // A hook removed by an earlier hook during this same offer is skipped.
        if (!contains(id))
            continue;
        // A hook that throws counts as not swallowing, and the remaining hooks are still asked.
        try {
            if ((*hook)(key)) {
                swallowed = true;
                // The first hook to return true ends the chain; older hooks never see the key.
                break;
            }
        } catch (const std::exception& ex) {
            qWarning("plat::qt: a keyboard hook threw (%s); the key is passed on", ex.what());
        } catch (...) {
            qWarning("plat::qt: a keyboard hook threw; the key is passed on");
        }
    }
    // The key's own state changes after the hooks, which see the state from before it.
    if (key.vk) {
        const std::size_t i = key.vk & 0xFF;
        // The toggle flips only on the transition from up to down, so auto-repeated presses of a
        // held key leave it alone.
        if (key.down && !d->down[i])
            d->toggled[i] = !d->toggled[i];
        d->down[i] = key.down;
    }
    return swallowed;
}

void KeyboardHookChain::clearKeyState()
{
    d->down.fill(false);
    d->modifiers = {};
}

KeyboardHookHandle& KeyboardHookHandle::operator=(KeyboardHookHandle&& other) noexcept
{
    // Removes this handle's own hook before taking the other's id, and empties the other so its
    // reset cannot remove the moved hook; self-assignment changes nothing.
    if (this != &other) {
        reset();
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void KeyboardHookHandle::reset()
{
    // Removes through the singleton chain, then clears the id so a second reset does nothing.
    if (m_id)
        KeyboardHookChain::instance().remove(m_id);
    m_id = 0;
}

bool KeyboardHookHandle::installed() const
{
    // False for an empty handle and also for a handle whose hook was removed elsewhere, such as by
    // its owner's destruction.
    return m_id && KeyboardHookChain::instance().contains(m_id);
}

namespace {

bool modifierDown(UINT vk, Qt::KeyboardModifiers mods, bool* known)
{
    *known = true;
    // Only VK_SHIFT, VK_CONTROL and VK_MENU are answered from modifier flags; for any other key
    // known becomes false and the caller falls back to the down table.
    switch (vk) {
    case VK_SHIFT: return mods & Qt::ShiftModifier;
    case VK_CONTROL: return mods & Qt::ControlModifier;
    case VK_MENU: return mods & Qt::AltModifier;
    default: *known = false; return false;
    }
}

SHORT stateValue(bool down, bool toggled)
{
    // Packs the value in the GetKeyState layout: bit 15 for down, which makes the SHORT negative,
    // and bit 0 for toggled, so down and toggled gives 0x8001.
    return static_cast<SHORT>((down ? 0x8000 : 0) | (toggled ? 1 : 0));
}

} // namespace

SHORT GetKeyState(UINT vk)
{
    return KeyboardHookChain::instance().keyState(vk);
}
SHORT GetAsyncKeyState(UINT vk)
{
    return KeyboardHookChain::instance().asyncKeyState(vk);
}

SHORT KeyboardHookChain::keyState(UINT vk) const
{
    const Private& d = *this->d;
    // Reports the state as of the last key event processed, not the live keyboard.
    const std::size_t i = vk & 0xFF;
    bool known = false;
    const bool mod = modifierDown(vk, d.modifiers, &known);
    return stateValue(known ? mod : d.down[i], d.toggled[i]);
}

SHORT KeyboardHookChain::asyncKeyState(UINT vk) const
{
    const Private& d = *this->d;
    bool known = false;
    // With a QGuiApplication the modifiers are queried live from the platform, otherwise the last
    // seen ones are used; other keys still come from the down table, and the toggle bit is always
    // clear.
    const Qt::KeyboardModifiers now = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                          ? QGuiApplication::queryKeyboardModifiers()
                                          : d.modifiers;
    const bool mod = modifierDown(vk, now, &known);
    return stateValue(known ? mod : d.down[vk & 0xFF], false);
}

void FlushPendingKeyInput(QObject* target)
{
    // Drops posted but undelivered presses and releases; a null target drops them for every
    // receiver.
    QCoreApplication::removePostedEvents(target, QEvent::KeyPress);
    QCoreApplication::removePostedEvents(target, QEvent::KeyRelease);
}

namespace {

QKeyEvent* makeKeyEvent(UINT vk, bool down, Qt::KeyboardModifiers modifiers)
{
    // Text is set only for letters, digits, space and Enter. For example, vk 'A' with Shift gives
    // "A", without Shift "a", and with Control no text at all. Numeric-pad keys come back as the
    // digit or operator with KeypadModifier added.
    bool keypad = false;
    const int key = QtKeyFromVirtualKey(vk, &keypad);
    if (keypad)
        modifiers |= Qt::KeypadModifier;
    QString text;
    if (key >= Qt::Key_A && key <= Qt::Key_Z && !(modifiers & Qt::ControlModifier))
        text = QChar((modifiers & Qt::ShiftModifier) ? key : key - 'A' + 'a');
    else if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        text = QChar(key);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        text = QStringLiteral("\r");
    return new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, text);
}

} // namespace

void PostKeyEvent(QObject* target, UINT vk, bool down, Qt::KeyboardModifiers modifiers)
{
    if (target)
        QCoreApplication::postEvent(target, makeKeyEvent(vk, down, modifiers));
}

bool SendKeyEvent(QObject* target, UINT vk, bool down, Qt::KeyboardModifiers modifiers)
{
    if (!target)
        return false;
    std::unique_ptr<QKeyEvent> e(makeKeyEvent(vk, down, modifiers));
    // sendEvent does not take ownership, so the event is freed here after delivery.
    return QCoreApplication::sendEvent(target, e.get());
}

bool EnterAsTab(const KeyInput& key)
{
    // A hook that turns Enter into Tab. Both the press and the release of Enter are swallowed, and
    // the Tab press and release are sent only on the press, so the target never sees Enter.
    if (key.vk != VK_RETURN)
        return false;
    if (key.down) {
        SendKeyEvent(key.target, VK_TAB, true);
        SendKeyEvent(key.target, VK_TAB, false);
    }
    return true;
}

void WaitUntilEnterReleased(int limitMs)
{
    constexpr int kStepMs = 10;
    // Polls every 10 ms while Enter reads as down. For example, a limit of 25 allows sleeps at 0,
    // 10 and 20 ms. It then drops every posted press and release, even when limitMs is zero or
    // negative and no wait happened.
    for (int waited = 0; waited < limitMs && GetAsyncKeyState(VK_RETURN) < 0; waited += kStepMs)
        Sleep(kStepMs);
    FlushPendingKeyInput(nullptr);
}

} // namespace plat::qt
