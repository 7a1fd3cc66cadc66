/*
 * Module object of the terminal edit control. It registers the class with a factory that makes
 * CZRTERMEDCtrl instances, and it arbitrates AddString between them with a count-one semaphore,
 * the m_held flag and a queue of deferred texts.
 */
#include "CZRTERMEDApp.h"

#include "CZRTERMEDCtrl.h"

#include <controls/ZRTERMEDMembers.h>
#include <skeleton/ModuleExports.h>

#include <algorithm>

namespace ctl::zrtermed {

CZRTERMEDApp::CZRTERMEDApp()
    : ControlModule(ctl::zrtermed::kClass, [](ControlModule& m) { return new CZRTERMEDCtrl(m); })
{
    setRegisteringFlags(true, false);
}

bool CZRTERMEDApp::initInstance()
{
    // If the semaphore cannot be created, initInstance fails.
    m_addStringSemaphore = plat::NamedSemaphore::create("", 1, 1);
    return m_addStringSemaphore.valid();
}

void CZRTERMEDApp::exitInstance()
{
    m_addStringSemaphore.close();
}

bool CZRTERMEDApp::beginAddString()
{
    if (m_held)
        return false;
    // wait(0) only polls; it fails at once when the semaphore is taken.
    if (m_addStringSemaphore.valid() && m_addStringSemaphore.wait(0) != plat::WAIT_OBJECT_0)
        return false;
    m_held = true;
    return true;
}

bool CZRTERMEDApp::nextPending(PendingText& out)
{
    if (!m_pending.empty()) {
        out = std::move(m_pending.front());
        m_pending.pop_front();
        return true;
    }
    // The queue is emptied before the release, so texts queued while earlier ones were being
    // applied are still applied by the same holder.
    m_held = false;
    if (m_addStringSemaphore.valid())
        m_addStringSemaphore.release();
    return false;
}

void CZRTERMEDApp::forget(const CZRTERMEDCtrl* control)
{
    // Drops the control's queued texts so that none is applied after the control is destroyed.
    std::erase_if(m_pending, [control](const PendingText& p) { return p.control == control; });
}

namespace {
CZRTERMEDApp theApp;
} // namespace

} // namespace ctl::zrtermed

TALVERIN_CONTROL_MODULE(ctl::zrtermed::theApp)
