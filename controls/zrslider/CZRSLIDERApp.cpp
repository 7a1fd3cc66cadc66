/*
 * Creates the module's single instance, which registers the slider class with a factory that
 * builds each CZRSLIDERCtrl. At start-up it records the thread's language so that texts can pick
 * their font.
 */
#include "CZRSLIDERApp.h"

#include "CZRSLIDERCtrl.h"

#include <controls/ZRSLIDERMembers.h>
#include <skeleton/ModuleExports.h>

#include <platform/language.h>

namespace ctl::zrslider {

namespace {

CZRSLIDERApp theApp;

} // namespace

CZRSLIDERApp::CZRSLIDERApp()
    : ControlModule(ctl::zrslider::kClass, [](ControlModule& m) { return new CZRSLIDERCtrl(m); })
{
}

bool CZRSLIDERApp::initInstance()
{
    // Keeps only the low 16 bits of the locale, which is the language id. Both textFontName and
    // the painter's Japanese test compare against this value.
    m_languageId = static_cast<plat::LANGID>(plat::GetThreadLocale() & 0xFFFF);
    return true;
}

QString CZRSLIDERApp::textFontName() const
{
    return m_languageId == plat::LANG_JAPANESE ? QStringLiteral("MS Gothic") : QStringLiteral("Arial");
}

CZRSLIDERApp& sliderModule()
{
    return theApp;
}

} // namespace ctl::zrslider

TALVERIN_CONTROL_MODULE(ctl::zrslider::theApp)
