// Draws the launcher's tool pictures and the program icons once; the PNG files it writes are kept
// under resources/ and compiled into the programs. Run it again only to change the artwork:
//   draw_artwork <resources folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

namespace {

using Pictogram = std::function<void(QPainter&)>;

// White, used for the device bodies, keys, lines and the start mark; Dark fills displays, the
// port, knobs, the host screen and the needle.
const QColor Ink(255, 255, 255);
const QColor Dark(32, 40, 52);

// The rounded tile every picture stands on, coloured per tool, with a soft top light.
void DrawTile(QPainter& p, const QColor& base) {
    // All drawing is in a 120-unit square. The tile leaves a 3-unit margin so its 1.5-wide border
    // stays inside the image, and its fill runs from a lighter to a darker shade of the tool
    // colour, top to bottom.
    const QRectF tile(3, 3, 114, 114);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0.0, base.lighter(135));
    fill.setColorAt(1.0, base.darker(125));
    p.setPen(QPen(base.darker(160), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(tile, 20, 20);
    // The gloss fades from alpha 70 to clear between y 3 and y 53. The rectangle it fills spans y
    // 5 to 67, so below y 53 it paints nothing visible, because the gradient pads with its clear
    // end.
    QLinearGradient gloss(tile.topLeft(), QPointF(tile.left(), tile.top() + 50));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(tile.adjusted(2, 2, -2, -50), 18, 18);
}

// The gradient radius is 1.6 times the dot radius, so the dot shows only the inner part of it: its
// rim sits at 1/1.6 = 0.625 of the gradient and never reaches the full dark colour.
void Led(QPainter& p, QPointF centre, const QColor& colour, double radius = 2.4) {
    QRadialGradient glow(centre, radius * 1.6);
    glow.setColorAt(0.0, colour.lighter(150));
    glow.setColorAt(1.0, colour.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
}

// A node of modular I/O on its rail: the communication card with its port, then slim I/O cards.
void NodePictogram(QPainter& p) {
    // The shadow is drawn first, down and to the right of the card bodies, then the rail over it;
    // painting order decides what lies on top.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(17, 31, 90, 62), 4, 4);
    p.setBrush(QColor(210, 216, 224));
    p.drawRect(QRectF(12, 82, 96, 8));
    p.setBrush(QColor(160, 168, 180));
    p.drawRect(QRectF(12, 88, 96, 2));

    // The communication card: a white body, a blue top band, a dark port with its slot and two
    // status lamps.
    const QRectF comm(16, 26, 26, 62);
    p.setBrush(Ink);
    p.drawRoundedRect(comm, 3, 3);
    p.setBrush(QColor(31, 95, 168));
    p.drawRoundedRect(QRectF(comm.left(), comm.top(), comm.width(), 9), 3, 3);
    p.setBrush(Dark);
    p.drawRoundedRect(QRectF(21, 58, 16, 12), 2, 2);
    p.setBrush(QColor(120, 130, 140));
    p.drawRect(QRectF(24, 61, 10, 3));
    Led(p, QPointF(23, 44), QColor(60, 200, 90));
    Led(p, QPointF(31, 44), QColor(240, 170, 40));

    // One stripe colour per I/O card; the array holds exactly as many entries as the loop's six
    // cards.
    const QColor stripes[] = {QColor(220, 70, 60),  QColor(40, 160, 90),  QColor(40, 160, 90),
                              QColor(230, 150, 30), QColor(70, 110, 200), QColor(70, 110, 200)};
    for (int i = 0; i < 6; ++i) {
        // Cards start at x 45 and repeat every 10.5 units with a width of 9, leaving 1.5 between
        // them; the sixth card ends at 106.5.
        const QRectF card(45 + i * 10.5, 32, 9, 56);
        p.setBrush(Ink);
        p.drawRoundedRect(card, 2, 2);
        p.setBrush(stripes[i]);
        p.drawRect(QRectF(card.left(), card.top() + 3, card.width(), 5));
        for (int led = 0; led < 4; ++led) {
            // A lamp is lit where (led + i) % 3 == 0, so the lit lamps step diagonally: card 0
            // lights lamps 0 and 3, card 1 lamp 2, and card 2 lamp 1.
            Led(p, QPointF(card.center().x(), 46 + led * 7.5),
                (led + i) % 3 == 0 ? QColor(60, 200, 90) : QColor(190, 200, 205), 1.9);
        }
    }
}

// A panel indicator: a framed display with a reading and a bar of set keys.
void IndicatorPictogram(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(19, 31, 86, 60), 6, 6);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(16, 27, 86, 60), 6, 6);
    p.setBrush(Dark);
    p.drawRoundedRect(QRectF(23, 34, 72, 30), 3, 3);
    // Seven-segment style digits "88.8" drawn from bars, lit in green.
    const QColor lit(80, 230, 120);
    const QColor off(60, 72, 80);
    // Bit s of mask lights segments[s], in the order top, upper right, lower right, bottom, lower
    // left, upper left, middle. Unset segments are drawn dim so the whole figure stays visible;
    // 0x06, for instance, sets bits 1 and 2, the two right-hand bars.
    auto digit = [&](double x, unsigned mask) {
        const double w = 12, h = 22, t = 2.6, y = 38;
        const QRectF segments[7] = {{x + t, y, w - 2 * t, t},
                                    {x + w - t, y + t, t, h / 2 - t},
                                    {x + w - t, y + h / 2, t, h / 2 - t},
                                    {x + t, y + h - t, w - 2 * t, t},
                                    {x, y + h / 2, t, h / 2 - t},
                                    {x, y + t, t, h / 2 - t},
                                    {x + t, y + h / 2 - t / 2, w - 2 * t, t}};
        for (int s = 0; s < 7; ++s) {
            p.setBrush((mask >> s) & 1u ? lit : off);
            p.drawRect(segments[s]);
        }
    };
    digit(30, 0x06); // 1
    digit(47, 0x5B); // 2
    // The decimal point sits between the second and third digit, near the bottom of the digits,
    // which span y 38 to 60.
    p.setBrush(lit);
    p.drawEllipse(QPointF(62.5, 58.5), 1.8, 1.8);
    digit(67, 0x4F); // 3
    // Four keys, 12 wide at a 17-unit pitch, under the display.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(200, 206, 214));
        p.drawRoundedRect(QRectF(26 + i * 17, 71, 12, 9), 2, 2);
    }
    Led(p, QPointF(92, 75), QColor(240, 80, 60));
}

// A loop controller: a round scale with its needle, the set point marked.
void ControllerPictogram(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(23, 25, 80, 74), 8, 8);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(20, 21, 80, 74), 8, 8);
    const QPointF centre(60, 64);
    p.setBrush(QColor(235, 240, 244));
    p.drawEllipse(centre, 30, 30);
    // Qt arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The
    // scale runs from -30° over the top to 210°, and the red band covers its first 50°, from -30°
    // to 20°.
    QPen scale(QColor(90, 100, 110), 3, Qt::SolidLine, Qt::FlatCap);
    p.setPen(scale);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - 24, centre.y() - 24, 48, 48), -30 * 16, 240 * 16);
    QPen band(QColor(220, 80, 60), 5, Qt::SolidLine, Qt::FlatCap);
    p.setPen(band);
    p.drawArc(QRectF(centre.x() - 24, centre.y() - 24, 48, 48), -30 * 16, 50 * 16);
    QPen needle(Dark, 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(needle);
    // The needle points up and to the right from the centre of the dial.
    p.drawLine(centre, centre + QPointF(14, -16));
    p.setPen(Qt::NoPen);
    p.setBrush(Dark);
    p.drawEllipse(centre, 4, 4);
    Led(p, QPointF(30, 30), QColor(60, 200, 90));
    Led(p, QPointF(38, 30), QColor(240, 170, 40));
}

// A network: the host above a bus line with stations hanging from it.
void NetworkPictogram(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(40, 20, 40, 28), 3, 3);
    p.setBrush(Dark);
    p.drawRect(QRectF(44, 24, 32, 20));
    p.setBrush(Ink);
    p.drawRect(QRectF(56, 48, 8, 6));
    p.drawRect(QRectF(48, 54, 24, 3));
    QPen line(Ink, 3.5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(line);
    // First a drop from the host to the bus, then the bus itself; three stations at x 28, 60 and
    // 92 hang from it.
    p.drawLine(QPointF(60, 57), QPointF(60, 68));
    p.drawLine(QPointF(20, 68), QPointF(100, 68));
    for (int i = 0; i < 3; ++i) {
        const double x = 28 + i * 32;
        p.setPen(line);
        p.drawLine(QPointF(x, 68), QPointF(x, 78));
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawRoundedRect(QRectF(x - 11, 78, 22, 20), 3, 3);
        Led(p, QPointF(x - 4, 88), QColor(60, 200, 90), 2.2);
        Led(p, QPointF(x + 4, 88), QColor(190, 200, 205), 2.2);
    }
}

// A device with three setting sliders.
void SettingsPictogram(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(25, 25, 76, 74), 8, 8);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(22, 21, 76, 74), 8, 8);
    // Knob centres, one per slider; each lies within its track, which runs from y 32 to 84.
    const double knobs[] = {42, 70, 54};
    for (int i = 0; i < 3; ++i) {
        const double x = 40 + i * 20;
        p.setBrush(QColor(190, 198, 208));
        p.drawRoundedRect(QRectF(x - 2, 32, 4, 52), 2, 2);
        p.setBrush(Dark);
        p.drawRoundedRect(QRectF(x - 8, knobs[i] - 5, 16, 10), 3, 3);
    }
}

QImage Picture(const QColor& base, const Pictogram& pictogram) {
    // Premultiplied ARGB filled with transparent, so the tile's rounded corners stay see-through
    // in the PNG.
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile comes first so that the pictogram is painted over it.
    DrawTile(p, base);
    pictogram(p);
    return image;
}

QImage Scaled(const QImage& image, int size) {
    // An image that already has the size is returned as it is. Any other size is smoothly
    // resampled, which is how the 256-pixel drawings become the 48- and 128-pixel icons.
    if (size == image.width()) {
        return image;
    }
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The launcher's icon: three tool tiles fanned out like a deck, the front one with a start mark.
QImage DeckIcon(int size) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(47, 143, 78), QColor(184, 69, 47), QColor(31, 95, 168)};
    const double angles[] = {-16, 8, 0};
    const QPointF offsets[] = {QPointF(-30, 6), QPointF(30, 2), QPointF(0, 14)};
    for (int i = 0; i < 3; ++i) {
        p.save();
        // Move to the tile's place, rotate, then shift back by half the tile (60) so each tile
        // turns about its own centre. save and restore keep one tile's transform from leaking into
        // the next, and the last tile, the unrotated blue one, is painted on top.
        p.translate(128 + offsets[i].x(), 128 + offsets[i].y());
        p.rotate(angles[i]);
        p.translate(-60, -60);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        // The shadow is drawn offset by (4, 6) from the tile.
        p.drawRoundedRect(QRectF(7, 9, 114, 114), 20, 20);
        DrawTile(p, colours[i]);
        p.restore();
    }
    // The start mark is placed on the front tile, whose centre lies at (128, 142) after its
    // offset.
    p.translate(128, 142);
    QPainterPath play;
    play.moveTo(-18, -28);
    play.lineTo(32, 0);
    play.lineTo(-18, 28);
    play.closeSubpath();
    p.setPen(QPen(QColor(20, 50, 90), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Ink);
    p.drawPath(play);
    // Painting is ended before the image is scaled.
    p.end();
    return Scaled(image, size);
}

QImage NodeIcon(int size) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scales the 120-unit drawing so it fills the 256-pixel canvas.
    p.scale(256.0 / 120.0, 256.0 / 120.0);
    DrawTile(p, QColor(31, 95, 168));
    NodePictogram(p);
    p.end();
    return Scaled(image, size);
}

bool Save(const QImage& image, const QString& path) {
    // A failed write is reported but does not stop the run; the caller gathers the results.
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // When no platform is set, the offscreen one is chosen so the tool runs without a display, and
    // a platform already set in the environment is kept. This must happen before QGuiApplication
    // is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // The exit code is 2 for wrong usage, 1 when any file could not be written, and 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_artwork <resources folder>\n");
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    // Creates the target folders with any missing parents; if that fails, the saves below fail and
    // report it.
    resources.mkpath(QStringLiteral("TOOLDECK/pictures"));
    resources.mkpath(QStringLiteral("icons"));

    struct Tool {
        const char* name;
        QColor colour;
        Pictogram pictogram;
    };
    // Each entry gives the PNG's base name, the tile colour and the pictogram drawn on it.
    const Tool tools[] = {
        {"ALPLINK", QColor(46, 109, 180), NetworkPictogram},
        {"BETLINK", QColor(42, 140, 158), NetworkPictogram},
        {"GAMSET", QColor(108, 91, 181), SettingsPictogram},
        {"DELLINK", QColor(58, 125, 90), NetworkPictogram},
        {"EPSLINK", QColor(181, 101, 46), NetworkPictogram},
        {"ZETSET", QColor(140, 74, 158), SettingsPictogram},
        {"ZETLINK", QColor(79, 111, 143), NetworkPictogram},
        {"VXSET", QColor(31, 95, 168), NodePictogram},
        {"IOTSET", QColor(46, 140, 110), SettingsPictogram},
        {"KAPSET", QColor(184, 69, 47), IndicatorPictogram},
        {"LAMSET", QColor(47, 143, 78), ControllerPictogram},
        {"MUSET", QColor(122, 106, 46), SettingsPictogram},
        {"NUSET", QColor(90, 90, 120), SettingsPictogram},
    };
    bool ok = true;
    for (const Tool& tool : tools) {
        // ok &= keeps going after a failure, so every file is still attempted.
        ok &= Save(
            Picture(tool.colour, tool.pictogram),
            resources.filePath(QStringLiteral("TOOLDECK/pictures/%1.png").arg(QLatin1String(tool.name))));
    }
    // Each icon is drawn at 256 and written at three sizes; at 256 no resampling happens.
    for (int size : {48, 128, 256}) {
        ok &= Save(DeckIcon(size), resources.filePath(QStringLiteral("icons/tooldeck-%1.png").arg(size)));
        ok &= Save(NodeIcon(size), resources.filePath(QStringLiteral("icons/vxset-%1.png").arg(size)));
    }
    return ok ? 0 : 1;
}
