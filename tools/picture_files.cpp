// Writes sample photos (a painted landscape in several colourings) as JPEG,
// PNG and WebP files, for the screenshot script and the photo benchmark.
//
//   picture_files OUT_DIR [WIDTH HEIGHT COUNT]
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Paints back to front: sky gradient, sun, then two ridges. Positions and sizes are fractions of w
// and h, so the composition survives a change of size.
QImage landscape(int w, int h, int variant) {
    static const QColor skies[][2] = {{0xFF87B6D6, 0xFFE8F1F6}, {0xFFF2A65A, 0xFFFCE3C1}, {0xFF2C3E66, 0xFF8E7CC3},
                                      {0xFF9FD3C7, 0xFFF1F7ED}, {0xFFE07A5F, 0xFFF4D6B8}, {0xFF5B7DB1, 0xFFC9D8EA}};
    static const QColor hills[][2] = {{0xFF5E8C61, 0xFF2F5233}, {0xFFB5651D, 0xFF6B3E1A}, {0xFF3C2F5A, 0xFF1D1730},
                                      {0xFF81B29A, 0xFF3D5A4C}, {0xFF8D6A9F, 0xFF4A3A5A}, {0xFF4F6D7A, 0xFF243B4A}};
    // Variant 7 gives v = 1 and so repeats picture 1, because v also sets the sun and the ridges.
    // The variant must not be negative: the remainder would be too, and would index before the
    // tables.
    const int v = variant % 6;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, skies[v][0]);
    sky.setColorAt(1, skies[v][1]);
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 244, 214, 230));
    // The sun moves from 0.25 w at v = 0 to 0.75 w at v = 5. Both radii come from h, which keeps
    // it round at any aspect ratio.
    p.drawEllipse(QPointF(w * (0.25 + 0.1 * v), h * 0.28), h * 0.09, h * 0.09);
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath hill;
        hill.moveTo(0, h);
        const double base = h * (0.62 + 0.12 * layer);
        for (int i = 0; i <= 8; ++i) {
            const double x = w * i / 8.0;
            // For v = 0, layer = 0, i = 1 this is 0.62 h - 0.08 h - 0.03 h = 0.51 h.
            const double y = base - h * 0.08 * ((i + v + layer) % 3) - (i % 2) * h * 0.03;
            hill.lineTo(x, y);
        }
        hill.lineTo(w, h);
        hill.closeSubpath();
        p.setBrush(hills[v][layer]);
        p.drawPath(hill);
    }
    p.end();
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture_files OUT_DIR [WIDTH HEIGHT COUNT]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // The size counts only as a pair: with a width alone, argc is 3 and both defaults stay.
    const int w = argc > 3 ? std::atoi(argv[2]) : 1600, h = argc > 3 ? std::atoi(argv[3]) : 1200;
    const int count = argc > 4 ? std::atoi(argv[4]) : 6;
    const char* formats[] = {"jpg", "png", "webp"};
    for (int i = 0; i < count; ++i) {
        const char* f = formats[i % 3];
        // File 4 becomes photo_0004.png. The suffix also selects the encoder, as the writer is
        // given no format.
        const QString path = QDir(out).filePath(QStringLiteral("photo_%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(QLatin1String(f)));
        QImageWriter writer(path);
        writer.setQuality(85);
        if (!writer.write(landscape(w, h, i))) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
