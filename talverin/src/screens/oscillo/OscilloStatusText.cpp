#include "screens/oscillo/OscilloStatusText.h"

#include "common/WidgetHelpers.h"

#include <QCoreApplication>

namespace talverin {

namespace {

QString trv(const char* text)
{
    return QCoreApplication::translate("CViewOscillo", text);
}

} // namespace

void OscilloStatusText::OnScopeNotify(int code)
{
    // Every paint reports; 0 takes back only the memory text, not what a capture is saying.
    if (code == 8) {
        SetStatusText(m_window, trv("Memory low.  Some channels cannot be displayed."));
        m_memoryLowShown = true;
    } else if (code == 0 && m_memoryLowShown) {
        m_memoryLowShown = false;
        showActivity();
    }
}

void OscilloStatusText::showActivity()
{
    // Nothing to say: the pane's idle text.
    if (m_activityText.isEmpty())
        SetStatusText(m_window, static_cast<const char*>(nullptr));
    else
        SetStatusText(m_window, m_activityText);
}

void OscilloStatusText::ShowActivity(CaptureActivity activity, int percent)
{
    QString text;
    if (activity == CaptureActivity::WaitingForTrigger)
        text = trv("Waiting for trigger");
    else if (activity == CaptureActivity::ReadingData)
        text = trv("Reading data %1 %").arg(percent);
    if (text == m_activityText)
        return;
    m_activityText = text;
    if (!m_memoryLowShown)
        showActivity();
}

} // namespace talverin
