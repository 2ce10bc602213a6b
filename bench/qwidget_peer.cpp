// The same visible work as bench/xcb_floor.cpp written the plain Qt way on one thread: a timer,
// update() and a paint event that draws a 64 x 64 picture every 250 ms and the time every second.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <array>

namespace {

constexpr int kTickMs = 250;
constexpr int kTicksPerSecond = 4;
constexpr int kSide = 64;
const QRect kPicture(5, 40, kSide, kSide);
const QRect kText(90, 45, 120, 20);

class Peer : public QWidget {
 public:
  Peer() {
    setWindowTitle("qwidget peer");
    resize(260, 111);
    for (int f = 0; f < static_cast<int>(frames_.size()); ++f) {
      QImage& frame = frames_[static_cast<std::size_t>(f)];
      frame = QImage(kSide, kSide, QImage::Format_RGB32);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x)
          frame.setPixel(x, y, qRgb((x + f * 21) * 4, y * 4, 128 + f * 40));
      }
    }
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
      ++tick_;
      update(kPicture);
      if (tick_ % kTicksPerSecond == 0) update(kText);
    });
    timer_.start(kTickMs);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(kPicture.topLeft(), frames_[tick_ % frames_.size()]);
    painter.setPen(Qt::white);
    painter.drawText(kText, Qt::AlignLeft, QTime::currentTime().toString("hh:mm:ss"));
  }

 private:
  std::array<QImage, 3> frames_;
  std::size_t tick_ = 0;
  QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Peer peer;
  peer.show();
  return QApplication::exec();
}
