/*
 * Paints the logic button from the control's colours and logic text. The row calls setBadgeSize so
 * that the button's font follows the badge height.
 */
#include "SettenButton.h"

#include "CZRCN2Ctrl.h"
#include "RowPainting.h"

#include <controls/ZRCN2Members.h>

#include <platform/qt/colors.h>
#include <platform/qt/fonts.h>

#include <QPainter>

namespace ctl::zrcn2 {

SettenButton::SettenButton(CZRCN2Ctrl& ctrl, QWidget* parent) : QAbstractButton(parent), m_ctrl(ctrl)
{
    setFocusPolicy(Qt::StrongFocus);
}

void SettenButton::setBadgeSize(int size)
{
    // The same size returns at once, so repeated layouts neither rebuild the font nor repaint.
    if (size == m_badgeSize)
        return;
    m_badgeSize = size;
    // A zero or negative badge size still gives a font height of 1.
    setFont(plat::qt::MakeFont(QStringLiteral("Century Gothic"), std::max(1, size)));
    update();
}

void SettenButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const plat::COLORREF back = plat::ResolveColorRef(m_ctrl.color(SettenBackColor));
    const QRect r = rect();
    p.fillRect(r, plat::ColorFromColorRef(back));
    DrawSunkenFrame(p, r, back);
    // While disabled, the text takes the system grey-text colour instead of SettenTextColor.
    const plat::COLORREF text =
        isEnabled() ? m_ctrl.color(SettenTextColor) : plat::SystemColorRef(plat::COLOR_GRAYTEXT);
    p.setPen(plat::ColorFromColorRef(text));
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, QString::fromStdString(m_ctrl.model().setten()));
    if (hasFocus())
        DrawFocusRect(p, r.adjusted(2, 2, -2, -2));
}

} // namespace ctl::zrcn2
