// Standard icons that load their pictures from the base style on first use.
#include "platform/win/standard_icons.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

namespace zyl::win {
namespace {

class StandardIconEngine : public QIconEngine {
 public:
  StandardIconEngine(QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
      // QPointer holds no const object; the widget is only handed back to the style as const.
      : style_(style), which_(which), widget_(const_cast<QWidget*>(widget)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QString key() const override { return QStringLiteral("zyl-standard"); }
  QIconEngine* clone() const override { return new StandardIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!loaded_) {
      loaded_ = true;
      if (style_ != nullptr) icon_ = style_->standardIcon(which_, nullptr, widget_.data());
    }
    return icon_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  QPointer<QWidget> widget_;
  bool loaded_ = false;
  QIcon icon_;
};

class DeferredIconsStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    // An option lives only for the call: an icon asked with one is read at once.
    if (option != nullptr) return QProxyStyle::standardIcon(which, option, widget);
    return QIcon(new StandardIconEngine(baseStyle(), which, widget));
  }
};

}  // namespace

void DeferStandardIcons() {
  static QPointer<QStyle> deferred;  // the application owns its style
  if (deferred != nullptr) return;
  deferred = new DeferredIconsStyle;
  QApplication::setStyle(deferred);
}

}  // namespace zyl::win
