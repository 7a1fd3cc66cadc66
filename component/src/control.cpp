/*
 * Puts the checks between the host and a control's own code: invoke() looks the dispatch id up in
 * classInfo(), matches the call kind and argument kinds against the member, calls dispatch() and
 * checks the answer's kind, turning every failure or exception into a logged status. Persistence
 * runs one doPropExchange pass in Load, Save or Reset mode, and load and reset then call
 * propertiesChanged(). The window is made lazily through makeWidget() and held in a QPointer, so a
 * window destroyed elsewhere reads as none.
 */
#include "component/control.h"

#include "component/log.h"

#include <exception>

namespace comp {

// Deleting through the QPointer does nothing when the window is already gone, because the pointer
// then reads null.
Control::~Control()
{
    // The window may call back into the control: it never outlives it.
    delete m_widget.data();
}

void Control::logFailure(DISPID id, InvokeKind kind, HRESULT hr, const std::string& detail) const
{
    std::string line = std::string(classInfo().name) + ": " + invokeKindName(kind) + " of dispid " +
                       std::to_string(id) + " failed: " + statusText(hr);
    if (!detail.empty())
        line += ": " + detail;
    logLine(line);
}

Result Control::invoke(DISPID id, InvokeKind kind, std::span<const Variant> args) noexcept
{
    try {
        const MemberInfo* member = classInfo().findMember(id);
        if (!member) {
            logFailure(id, kind, DISP_E_MEMBERNOTFOUND, {});
            return Result::error(DISP_E_MEMBERNOTFOUND);
        }
        // A property get keeps this empty span, so it must come with no arguments; a put expects
        // exactly one argument of the property's type, and a method expects its declared parameter
        // list.
        std::span<const VarType> expected;
        VarType putType = member->type;
        if (member->kind == MemberKind::Property) {
            if (kind == InvokeKind::PropertyPut)
                expected = std::span<const VarType>(&putType, 1);
            else if (kind != InvokeKind::PropertyGet) {
                logFailure(id, kind, DISP_E_MEMBERNOTFOUND, std::string(member->name) + " is a property");
                return Result::error(DISP_E_MEMBERNOTFOUND);
            }
        } else {
            if (kind != InvokeKind::Method) {
                logFailure(id, kind, DISP_E_MEMBERNOTFOUND, std::string(member->name) + " is a method");
                return Result::error(DISP_E_MEMBERNOTFOUND);
            }
            expected = member->params.span();
        }
        // Counts must match exactly, with no optional parameters: a method declared with two I4
        // parameters rejects one or three arguments.
        if (args.size() != expected.size()) {
            logFailure(id, kind, DISP_E_BADPARAMCOUNT,
                       std::string(member->name) + " takes " + std::to_string(expected.size()) + " arguments, got " +
                           std::to_string(args.size()));
            return Result::error(DISP_E_BADPARAMCOUNT);
        }
        for (std::size_t i = 0; i < args.size(); ++i) {
            // Kinds must match exactly, without conversion: an I2 passed where I4 is declared is a
            // type mismatch.
            if (args[i].type() != expected[i]) {
                logFailure(id, kind, DISP_E_TYPEMISMATCH,
                           std::string(member->name) + " argument " + std::to_string(i + 1) + " must be " +
                               varTypeName(expected[i]) + ", got " + args[i].describe());
                return Result::error(DISP_E_TYPEMISMATCH);
            }
        }
        Result r = dispatch(*member, kind, args);
        // A failing status from the control is passed on, but its value is dropped, so the host
        // sees only the error.
        if (!r.ok()) {
            logFailure(id, kind, r.status, std::string(member->name));
            return Result::error(r.status);
        }
        // A put must answer Empty; a get or a method must answer the member's type, which is Empty
        // for a void method.
        const VarType resultType = kind == InvokeKind::PropertyPut ? VarType::Empty : member->type;
        if (r.value.type() != resultType) {
            logFailure(id, kind, E_UNEXPECTED,
                       std::string(member->name) + " answered " + r.value.describe() + " instead of " +
                           varTypeName(resultType));
            return Result::error(E_UNEXPECTED);
        }
        return r;
    } catch (const std::exception& e) {
        // Any exception thrown in the try block, the control's dispatch included, ends here as
        // DISP_E_EXCEPTION.
        logFailure(id, kind, DISP_E_EXCEPTION, e.what());
    } catch (...) {
        logFailure(id, kind, DISP_E_EXCEPTION, "unknown exception");
    }
    return Result::error(DISP_E_EXCEPTION);
}

void Control::doPropExchange(PropExchange& px)
{
    // Saving writes the version currently held, which is the one last loaded rather than
    // kPersistVersion; a reset sets it back to kPersistVersion.
    px.exchangeVersion(m_version, kPersistVersion);
    // The stock properties come next; none of our controls exposes one that persists.
    exchangeProperties(px);
}

HRESULT Control::loadProperties(const PropertyBag& bag) noexcept
{
    try {
        // PropExchange takes a mutable bag, and Load mode only reads it, so the caller's const bag
        // is copied.
        PropertyBag copy = bag;
        PropExchange px(PropExchange::Mode::Load, &copy);
        doPropExchange(px);
        // Runs even when some properties were rejected, since those were set to their defaults; an
        // exception during the pass skips it and leaves the properties read so far in place.
        propertiesChanged();
        if (!px.rejected().empty()) {
            std::string names;
            for (const std::string& n : px.rejected())
                names += (names.empty() ? "" : ", ") + n;
            logLine(std::string(classInfo().name) + ": properties of the wrong kind took their defaults: " + names);
            return E_INVALIDARG;
        }
        return S_OK;
    } catch (const std::exception& e) {
        logLine(std::string(classInfo().name) + ": loading properties failed: " + e.what());
    } catch (...) {
        logLine(std::string(classInfo().name) + ": loading properties failed");
    }
    return E_FAIL;
}

HRESULT Control::saveProperties(PropertyBag& bag) noexcept
{
    try {
        PropExchange px(PropExchange::Mode::Save, &bag);
        doPropExchange(px);
        return S_OK;
    } catch (...) {
        logLine(std::string(classInfo().name) + ": saving properties failed");
    }
    return E_FAIL;
}

void Control::resetState() noexcept
{
    try {
        PropExchange px(PropExchange::Mode::Reset, nullptr);
        doPropExchange(px);
        propertiesChanged();
        invalidateControl();
    } catch (...) {
        logLine(std::string(classInfo().name) + ": reset failed");
    }
}

QWidget* Control::createWidget(QWidget* parent) noexcept
{
    // The window is made once: later calls return the same window whatever parent they pass,
    // unless it was destroyed and the QPointer reads null, in which case a new one is made.
    if (m_widget)
        return m_widget;
    try {
        m_widget = makeWidget(parent);
    } catch (...) {
        m_widget = nullptr;
    }
    if (!m_widget)
        logLine(std::string(classInfo().name) + ": the control's window cannot be made");
    return m_widget;
}

QWidget* Control::makeWidget(QWidget* parent)
{
    return new QWidget(parent);
}

void Control::propertiesChanged() {}

QRect Control::filterGeometry(const QRect& requested, const QRect&)
{
    return requested;
}

void Control::fireEvent(DISPID eventId, std::span<const Variant> args)
{
    const EventInfo* event = classInfo().findEvent(eventId);
    if (!event) {
        logLine(std::string(classInfo().name) + ": event " + std::to_string(eventId) + " is not declared");
        return;
    }
    const auto expected = event->params.span();
    bool fits = expected.size() == args.size();
    // These checks run even without a sink, so a mismatched event is logged either way.
    for (std::size_t i = 0; fits && i < args.size(); ++i)
        fits = args[i].type() == expected[i];
    if (!fits) {
        logLine(std::string(classInfo().name) + ": event " + std::string(event->name) +
                " fired with arguments that do not match its declaration");
        return;
    }
    // With no sink set, a well-formed event is dropped without a log line.
    if (m_sink)
        m_sink->onEvent(*this, eventId, args);
}

void Control::invalidateControl()
{
    if (m_widget)
        m_widget->update();
}

} // namespace comp
