// Draws the main window's banner: 323 x 112 pixels with an alpha channel. Run at build time; the
// PNG it writes is compiled into the program. Usage: make-banner OUT.png [OUT.bmp]
// The bitmap, for the Windows program, is the banner laid on the forms' button-face grey (a
// static control draws a bitmap without its alpha).
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QImage image(323, 112, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  QPainterPath card;
  card.addRoundedRect(QRectF(2, 2, 319, 108), 14, 14);
  QLinearGradient sky(0, 0, 323, 112);
  sky.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
  sky.setColorAt(1, QColor(0x3C, 0x8D, 0xD9, 0xD0));
  p.fillPath(card, sky);

  // A sheet of paper with a folded corner.
  QPainterPath sheet;
  sheet.moveTo(24, 18);
  sheet.lineTo(64, 18);
  sheet.lineTo(80, 34);
  sheet.lineTo(80, 92);
  sheet.lineTo(24, 92);
  sheet.closeSubpath();
  p.fillPath(sheet, QColor(255, 255, 255, 235));
  QPainterPath fold;
  fold.moveTo(64, 18);
  fold.lineTo(64, 34);
  fold.lineTo(80, 34);
  fold.closeSubpath();
  p.fillPath(fold, QColor(0xC8, 0xD8, 0xEE));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xC6, 0x28, 0x28));
  p.drawRoundedRect(QRectF(30, 60, 44, 20), 4, 4);
  p.setPen(Qt::white);
  QFont tag(QStringLiteral("Sans"));
  tag.setPixelSize(13);
  tag.setBold(true);
  p.setFont(tag);
  p.drawText(QRectF(30, 60, 44, 20), Qt::AlignCenter, QStringLiteral("PDF"));

  QFont title(QStringLiteral("Sans"));
  title.setPixelSize(26);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRectF(96, 38, 220, 34), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("ZEL PDF Writer"));
  QFont sub(QStringLiteral("Sans"));
  sub.setPixelSize(12);
  p.setFont(sub);
  p.setPen(QColor(255, 255, 255, 210));
  p.drawText(QRectF(97, 70, 220, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Print anything to PDF"));
  p.end();
  if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) return 1;
  if (argc == 3) {
    QImage laid(image.size(), QImage::Format_RGB32);
    laid.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter over(&laid);
    over.drawImage(0, 0, image);
    over.end();
    if (!laid.save(QString::fromLocal8Bit(argv[2]), "BMP")) return 1;
  }
  return 0;
}
