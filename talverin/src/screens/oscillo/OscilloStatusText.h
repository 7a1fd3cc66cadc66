// What the status pane says for the oscilloscope: what a capture is doing, and the scope's note
// that memory is low, which stands over it until the scope paints in full again.
#pragma once

#include "screens/oscillo/CaptureScreen.h"

#include <QString>

class QWidget;

namespace talverin {

class OscilloStatusText {
public:
    // `window` is the screen the texts are shown for.
    explicit OscilloStatusText(QWidget* window) : m_window(window) {}

    void ShowActivity(CaptureActivity activity, int percent);
    // The scope's report after every paint: 8 memory low, 0 painted in full.
    void OnScopeNotify(int code);

private:
    void showActivity();

    QWidget* m_window;
    QString m_activityText;        // the capture's text, empty for none
    bool m_memoryLowShown = false; // the scope's memory text is in the pane
};

} // namespace talverin
