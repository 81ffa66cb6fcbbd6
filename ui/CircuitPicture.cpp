/*
 * Paints an already computed circuit layout into an image: wires first, then dots, then boxes,
 * whose white fill covers whatever runs beneath them, and the output's name last. Coordinates stay
 * in layout units throughout, because the painter itself carries the scale. Pen, brush and font
 * are painter state that carries over from one step to the next, so reordering steps can change
 * colours.
 */
#include "ui/CircuitPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace truth::ui {

namespace {

// "x12" with its number set lower and smaller, as the documents set it.
void DrawName(QPainter& p, const QString& name, QPointF end, const QFont& font) {
    // Only trailing digits count: "x12" splits into "x" and "12", and a name without them leaves
    // the number empty.
    int digits = 0;
    while (digits < name.size() && name[name.size() - 1 - digits].isDigit()) ++digits;
    const QString letters = name.left(name.size() - digits), number = name.right(digits);
    QFont small = font;
    // Needs a font sized in pixels, as pixelSize() is -1 for one sized in points; 16 gives 10
    // here.
    small.setPixelSize(font.pixelSize() * 2 / 3);
    const double wl = QFontMetricsF(font).horizontalAdvance(letters);
    const double wn = QFontMetricsF(small).horizontalAdvance(number);
    p.setFont(font);
    p.drawText(QPointF(end.x() - wl - wn, end.y()), letters);
    p.setFont(small);
    p.drawText(QPointF(end.x() - wn, end.y() + 4), number);
}

}  // namespace

QImage CircuitImage(const TCircuitLayout& layout, double scale) {
    if (layout.boxes.empty()) return {};
    // Rounded up to keep a partly covered last pixel: 101 at scale 1.5 is 151.5, so 152.
    QImage image(static_cast<int>(std::ceil(layout.width * scale)),
                 static_cast<int>(std::ceil(layout.height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(QPen(Qt::black, 1.2));
    for (const auto& wire : layout.wires) {
        QPainterPath path(QPointF(wire[0].x, wire[0].y));
        for (size_t k = 1; k < wire.size(); ++k) path.lineTo(wire[k].x, wire[k].y);
        p.drawPath(path);
    }
    // Set only after the wires: drawPath fills with the current brush, so a bent wire would become
    // a solid shape.
    p.setBrush(Qt::black);
    for (const TCircuitPoint& d : layout.dots) p.drawEllipse(QPointF(d.x, d.y), 2.5, 2.5);
    QFont font(QStringLiteral("serif"));
    font.setPixelSize(16);
    QFont number = font;
    number.setPixelSize(9);
    for (const TCircuitBox& b : layout.boxes) {
        const QString label = QString::fromStdString(b.label);
        if (!b.gate) {
            // A gate drawn before this one leaves the pen grey.
            p.setPen(Qt::black);
            DrawName(p, label, QPointF(b.x + b.width - 4, b.y + b.height / 2 + 5), font);
            continue;
        }
        const QRectF box(b.x, b.y, b.width, b.height);
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(box);
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, label);
        p.setPen(QColor(0x66, 0x66, 0x66));
        p.setFont(number);
        p.drawText(box.adjusted(0, 0, -2, -1), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("y%1").arg(b.number));
    }
    p.setPen(Qt::black);
    QFont italic = font;
    italic.setItalic(true);
    p.setFont(italic);
    p.drawText(QPointF(layout.output.x + 4, layout.output.y + 5), QStringLiteral("f"));
    return image;
}

}  // namespace truth::ui
