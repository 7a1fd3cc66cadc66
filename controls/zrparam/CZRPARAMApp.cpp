/*
 * Holds the module's single instance and its named objects. initInstance opens the data mutex and
 * the paint semaphore. AttachSharedBlock finds the host's block or makes the module's own,
 * nodeList picks the matching list, and exitInstance closes everything. PaintGuard holds the
 * semaphore only if a zero-timeout wait succeeds.
 */
#include "CZRPARAMApp.h"

#include "CZRPARAMCtrl.h"

#include <controls/ZRPARAMMembers.h>
#include <skeleton/ModuleExports.h>

namespace ctl::zrparam {

namespace {

// paramModule returns this instance.
CZRPARAMApp theApp;

} // namespace

CZRPARAMApp::CZRPARAMApp() : ControlModule(ctl::zrparam::kClass, [](ControlModule& m) { return new CZRPARAMCtrl(m); })
{
    setRegisteringFlags(true, true);
}

bool CZRPARAMApp::initInstance()
{
    std::string name;
    model::FormatSharedMutexName(name);
    m_dataMutex = plat::NamedMutex::create(name);
    m_paintSemaphore = plat::NamedSemaphore::create("", 1, 1);
    m_owner = false;
    m_ownList.reset();
    // The module fails to start if either object could not be made.
    return m_dataMutex.valid() && m_paintSemaphore.valid();
}

void CZRPARAMApp::exitInstance()
{
    // As owner, the module's list is dropped under the data mutex after its block is closed.
    if (m_owner) {
        m_block.close();
        model::SharedLock lock(&m_dataMutex);
        m_ownList.reset();
    }
    m_block.close();
    m_owner = false;
    m_dataMutex.close();
    m_paintSemaphore.close();
}

void CZRPARAMApp::AttachSharedBlock()
{
    std::string name;
    model::FormatSharedMemoryName(name);
    // The module's own block goes first, so that a block a data store has taken over since is
    // found as the store's.
    if (m_owner)
        m_block.close();
    plat::NamedMemory block = plat::NamedMemory::open(name);
    // An existing block at least one header long is the host's. It is adopted, and the low 16 bits
    // of its language field are read under the mutex.
    if (block.valid() && block.size() >= sizeof(model::SharedDataHeader)) {
        m_block = block;
        model::SharedLock lock(&m_dataMutex);
        m_language = static_cast<plat::LANGID>(header()->m_language & 0xFFFF);
        m_owner = false;
        return;
    }
    // A block that exists but is too small is neither used nor replaced; a header-sized block is
    // created only when none exists.
    m_block = block.valid() ? plat::NamedMemory() : plat::NamedMemory::create(name, sizeof(model::SharedDataHeader));
    model::SharedLock lock(&m_dataMutex);
    // The own list is made once and kept across later attaches.
    if (!m_ownList)
        m_ownList = std::make_unique<zrparam::NodeList>();
    // With no block at all, the language is 0.
    m_language = header() ? static_cast<plat::LANGID>(header()->m_language & 0xFFFF) : 0;
    m_owner = true;
}

const model::SharedDataHeader* CZRPARAMApp::header() const
{
    return m_block.valid() ? static_cast<const model::SharedDataHeader*>(m_block.data()) : nullptr;
}

const zrparam::NodeList* CZRPARAMApp::nodeList() const
{
    if (m_owner)
        return m_ownList.get();
    const model::SharedDataHeader* h = header();
    // In the host's block, the list is read from the header's m_treeList.
    return h ? reinterpret_cast<const zrparam::NodeList*>(h->m_treeList) : nullptr;
}

CZRPARAMApp& paramModule()
{
    return theApp;
}

PaintGuard::PaintGuard(CZRPARAMApp& module) : m_semaphore(module.m_paintSemaphore)
{
    // The zero timeout means the caller never waits; the semaphore is held only on WAIT_OBJECT_0.
    m_held = m_semaphore.valid() && m_semaphore.wait(0) == plat::WAIT_OBJECT_0;
}

PaintGuard::~PaintGuard()
{
    // Releases only what this guard took.
    if (m_held)
        m_semaphore.release();
}

} // namespace ctl::zrparam

TALVERIN_CONTROL_MODULE(ctl::zrparam::theApp)
