// qt_shown PIXELS WIDTH HEIGHT: the plainest Qt 6 program that shows a
// picture, the floor of bench/viewer_shown.py. PIXELS holds the picture's
// rows top first as 32-bit B, G, R, A bytes (ImageMagick's BGRA:), so that
// nothing is decoded: what remains is Qt's start, its X connection, reading
// the bytes and one paint of a window of the picture's size at 1:1.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

class Picture : public QWidget {
 public:
  explicit Picture(QImage image) : image_(std::move(image)) { resize(image_.size()); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
  }

 private:
  QImage image_;
};

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  QFile file(QString::fromLocal8Bit(argv[1]));
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  if (width < 1 || height < 1 || !file.open(QIODevice::ReadOnly)) return 1;
  QImage image(width, height, QImage::Format_RGB32);
  const qint64 bytes = image.sizeInBytes();
  if (file.read(reinterpret_cast<char *>(image.bits()), bytes) != bytes) return 1;
  Picture window(std::move(image));
  window.show();
  return app.exec();
}
