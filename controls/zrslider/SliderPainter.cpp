/*
 * Draws the whole client area in one pass. It fills the back colour, draws the groove from
 * GrooveOf in dark and light shades, and lays out every thumb. It then finds the two cursors named
 * by the ShowRange ids, fills between them and draws the visible thumbs and the border. The
 * distance text comes last, so it sits above everything else. Hidden thumbs are laid out too,
 * which keeps the shapes vector index-aligned with model.cursors().
 */
#include "SliderPainter.h"

#include <zrslider/SliderLayout.h>

#include <platform/qt/colors.h>
#include <platform/qt/fonts.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace ctl::zrslider {

namespace {

QColor color(std::uint32_t colorRef)
{
    return plat::ColorFromColorRef(colorRef);
}

QPen pen(std::uint32_t colorRef)
{
    QPen p(color(colorRef));
    p.setWidth(0); // one pixel, whatever the transformation
    return p;
}

// The two arrows beside the English distance text.
void drawArrow(QPainter& p, const QRect& box, bool left, const QColor& c)
{
    p.save();
    p.setPen(QPen(c, 0));
    p.setBrush(c);
    const int y = box.center().y();
    // The head is a third of the box height: a 16-pixel box gives 5, so the arrowhead spans 10
    // pixels vertically.
    const int head = box.height() / 3;
    p.drawLine(box.left() + 1, y, box.right() - 1, y);
    const int tip = left ? box.left() + 1 : box.right() - 1;
    const int back = left ? tip + head : tip - head;
    p.drawPolygon(QPolygon() << QPoint(tip, y) << QPoint(back, y - head) << QPoint(back, y + head));
    p.restore();
}

void drawRangeText(QPainter& p, const zrslider::SliderModel& model, const SliderLook& look, const ThumbShape& first,
                   const ThumbShape& second, std::int64_t v1, std::int64_t v2)
{
    const int h = model.height();
    const QRect box = zrslider::RangeTextRect(first, second, h, model.halfSize());
    const QString number = QString::fromStdString(zrslider::RangeDistanceText(v1, v2));
    // Japanese text is two pixels shorter than the height. std::max keeps the size at least 1 on
    // very short windows.
    const QFont font = plat::qt::MakeFont(look.fontName, std::max(1, look.japanese ? h - 2 : h), 400, true, false,
                                          look.japanese ? plat::LANG_JAPANESE : plat::LANG_ENGLISH_US);
    p.setFont(font);
    p.setPen(Qt::black);
    if (look.japanese) {
        // Japanese puts arrow characters into the string itself. English draws the bare number and
        // then two drawn arrows beside it.
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("\u2190 %1 \u2192").arg(number));
        return;
    }
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, number);
    const int textWidth = QFontMetrics(font).horizontalAdvance(number);
    // The icons are at most 16 pixels square and centred vertically: with h of 20, icon is 16 and
    // top is 2.
    const int icon = std::min(16, h);
    const int top = (h - icon) / 2;
    const int centre = box.center().x();
    drawArrow(p, QRect(centre - 2 * textWidth, top, icon, icon), true, Qt::black);
    drawArrow(p, QRect(centre + textWidth, top, icon, icon), false, Qt::black);
}

} // namespace

void PaintSlider(QPainter& p, zrslider::SliderModel& model, const SliderLook& look)
{
    const int w = model.width();
    const int h = model.height();
    const int half = model.halfSize();
    const bool vertical = model.vertical();
    const zrslider::Shades shades = zrslider::ShadesOf(look.backColor);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, w, h), color(look.backColor));

    if (look.rangeBar) {
        const zrslider::Groove g = zrslider::GrooveOf(w, h, vertical, half);
        p.setPen(pen(shades.dark));
        p.drawLine(g.a, g.b);
        p.drawLine(g.b, g.c);
        p.setPen(pen(shades.light));
        p.drawLine(g.c, g.d);
        p.drawLine(g.d, g.a);
    }

    std::vector<ThumbShape> shapes;
    shapes.reserve(model.cursors().size());
    for (const auto& c : model.cursors())
        shapes.push_back(zrslider::LayoutThumb(model, *c));
    // Only the first cursor matching each id is taken, and ids compare on their low 16 bits.
    const ThumbShape* first = nullptr;
    const ThumbShape* second = nullptr;
    std::int64_t v1 = 0, v2 = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const auto& c = *model.cursors()[i];
        if (c.id() == static_cast<std::uint16_t>(look.rangeFirst & 0xFFFF) && !first) {
            first = &shapes[i];
            v1 = c.value;
        }
        if (c.id() == static_cast<std::uint16_t>(look.rangeSecond & 0xFFFF) && !second) {
            second = &shapes[i];
            v2 = c.value;
        }
    }
    // The range appears only when it was asked for, both cursors exist and the slider is
    // horizontal.
    const bool range = look.rangeShown && first && second && !vertical;
    if (range)
        p.fillRect(zrslider::RangeFill(*first, *second, h), color(shades.dark));

    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const auto& c = *model.cursors()[i];
        if (c.hidden())
            continue;
        // Locked thumbs, and all thumbs of a disabled control, draw grey whatever the cursor's own
        // colour.
        const bool grey = c.locked() || !model.enabled();
        p.setPen(pen(grey ? 0x808080u : shades.darkest));
        p.setBrush(color(grey ? shades.grey : c.color));
        // Each layout yields either a rectangle or a triangle, and the rectangle is shrunk by one
        // so its outline stays inside.
        if (shapes[i].rectangle)
            p.drawRect(shapes[i].rect.adjusted(0, 0, -1, -1));
        else
            p.drawPolygon(shapes[i].triangle);
    }
    p.setBrush(Qt::NoBrush);

    if (look.border) {
        p.setPen(pen(shades.darkest));
        p.drawPolyline(QPolygon() << QPoint(0, h) << QPoint(0, 0) << QPoint(w, 0) << QPoint(w, h) << QPoint(0, h));
    }
    if (range)
        drawRangeText(p, model, look, *first, *second, v1, v2);
}

} // namespace ctl::zrslider
