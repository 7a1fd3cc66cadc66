/*
 * Collects every child widget whose object name is a nonzero number, with its global rectangle,
 * walking nested children depth first. A second pass shifts the collected rectangles so that they
 * are relative to a given window.
 */
#include "screens/oscillo/ChildWindows.h"

#include <QWidget>

namespace talverin {

bool EnumChildProc(QWidget* window, std::vector<ChildWindowRecord>& list)
{
    if (!window)
        return true;
    bool numeric = false;
    // The object name read as an integer is the id; a non-numeric or zero name is skipped, but the
    // walk goes on.
    const int id = window->objectName().toInt(&numeric);
    if (!numeric || id == 0)
        return true;
    const QPoint topLeft = window->mapToGlobal(QPoint(0, 0));
    list.push_back(
        {window, id, topLeft.x(), topLeft.y(), topLeft.x() + window->width(), topLeft.y() + window->height()});
    return true;
}

void EnumChildWindows(QWidget* parent, std::vector<ChildWindowRecord>& list)
{
    if (!parent)
        return;
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A child that is its own window is skipped together with everything below it.
        if (child->isWindow())
            continue;
        if (!EnumChildProc(child, list))
            return;
        EnumChildWindows(child, list);
    }
}

int OffsetRectsToWindow(QWidget* window, std::vector<ChildWindowRecord>& list)
{
    // A null window leaves the origin at (0,0), so the rectangles stay global.
    const QPoint origin = window ? window->mapToGlobal(QPoint(0, 0)) : QPoint();
    for (ChildWindowRecord& record : list) {
        record.left -= origin.x();
        record.right -= origin.x();
        record.top -= origin.y();
        record.bottom -= origin.y();
    }
    return 1;
}

} // namespace talverin
