// Dialog controls: Qt widgets built from template entries, and the control messages.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "platform/dlg.h"
#include "platform/dlg/dialog_parts.h"
#include "platform/gpi/bitmap_file.h"
#include "platform/nls/qt_text.h"
#include "platform/win.h"

namespace zyl::dlg {
namespace {

using res::ControlKind;
using res::DialogControl;

// An entry field without a limit of its own takes this many characters.
constexpr int kDefaultTextLimit = 32;
constexpr QRgb kTransparentKey = 0xFFFF00FF;
constexpr int kPreferredIconSize = 32;

// A picture at its own size, made smaller only where its box is smaller, at the box's lower-left
// corner as the platform draws static bitmaps; a box that runs past the top of the dialog has
// its picture moved down into view.
class PictureWidget : public QWidget {
 public:
  PictureWidget(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QSize size = image_.size();
    if (size.width() > width() || size.height() > height()) {
      size.scale(this->size(), Qt::KeepAspectRatio);
    }
    const int visibleTop = parentWidget() != nullptr ? std::max(0, -y()) : 0;
    const int top = std::max(visibleTop, height() - size.height());
    // Nearest-neighbour at every scale: the pixels of the picture stay sharp.
    QPainter painter(this);
    painter.drawImage(QRect(QPoint(0, top), size), image_);
  }

 private:
  QImage image_;
};

class RectWidget : public QWidget {
 public:
  RectWidget(QColor color, bool filled, QWidget* parent)
      : QWidget(parent), color_(color), filled_(filled) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (filled_) {
      painter.fillRect(rect(), color_);
      return;
    }
    painter.setPen(color_);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  QColor color_;
  bool filled_;
};

// A frame with its title set into the top edge. Drawn here: the style's own group box paints
// large frames through pixmap work on Qt's thread pool.
class GroupBoxWidget : public QWidget {
 public:
  GroupBoxWidget(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {}
  void SetTitle(const QString& title) {
    title_ = title;
    update();
  }
  QString Title() const { return title_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineY = title_.isEmpty() ? 0 : metrics.height() / 2;
    const QColor shadow = palette().color(QPalette::Mid);
    const QColor light = palette().color(QPalette::Light);
    const QRect frame = rect().adjusted(0, lineY, -2, -2);
    painter.setPen(shadow);
    painter.drawRect(frame);
    painter.setPen(light);
    painter.drawRect(frame.translated(1, 1));
    if (title_.isEmpty()) return;
    const QRect titleRect(kTitleIndent, 0, metrics.horizontalAdvance(title_) + 4, metrics.height());
    painter.fillRect(titleRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(titleRect, Qt::AlignCenter, title_);
  }

 private:
  static constexpr int kTitleIndent = 6;
  QString title_;
};

QString Cp437(const char* text) { return nls::FromCp437(text != nullptr ? text : ""); }

// "~" marks the mnemonic; a literal "&" must not become one.
QString MnemonicText(std::string_view cp437) {
  QString text = nls::FromCp437(cp437);
  text.replace('&', "&&");
  text.replace('~', '&');
  return text;
}

QColor Foreground(const DialogControl& control) {
  return control.foreground < 0 ? QColor(Qt::black) : QColor(QRgb(control.foreground));
}

QImage DecodeBitmap(ULONG id) {
  const res::Binary* bitmap = res::FindBitmap(id);
  if (bitmap == nullptr) return {};
  return gpi::ReadBitmapFile(*bitmap);
}

QImage DecodeIcon(ULONG id) {
  std::span<const res::Binary> images = res::FindIconImages(id);
  if (images.empty()) return {};
  QImage best;
  for (const res::Binary& image : images) {
    QImage decoded = gpi::ReadBitmapFile(image);
    if (best.isNull() || std::abs(decoded.width() - kPreferredIconSize) <
                             std::abs(best.width() - kPreferredIconSize)) {
      best = decoded;
    }
  }
  best = best.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < best.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(best.scanLine(y));
    for (int x = 0; x < best.width(); ++x) {
      if (line[x] == kTransparentKey) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return best;
}

Qt::Alignment AlignmentOf(ULONG style) {
  Qt::Alignment horizontal = Qt::AlignLeft;
  if ((style & res::DT_CENTER) != 0) horizontal = Qt::AlignHCenter;
  if ((style & res::DT_RIGHT) != 0) horizontal = Qt::AlignRight;
  Qt::Alignment vertical = Qt::AlignTop;
  if ((style & res::DT_VCENTER) != 0) vertical = Qt::AlignVCenter;
  if ((style & res::DT_BOTTOM) != 0) vertical = Qt::AlignBottom;
  return horizontal | vertical;
}

QWidget* MakeText(const DialogControl& control, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(Cp437(control.text));
  label->setAlignment(AlignmentOf(control.style));
  QPalette palette = label->palette();
  if (control.foreground >= 0) palette.setColor(QPalette::WindowText, Foreground(control));
  label->setPalette(palette);
  return label;
}

QWidget* MakeBitmap(const DialogControl& control, QWidget* parent) {
  return new PictureWidget(DecodeBitmap(control.resource), parent);
}

QWidget* MakeIcon(const DialogControl& control, QWidget* parent) {
  return new PictureWidget(DecodeIcon(control.resource), parent);
}

QWidget* MakeGroupBox(const DialogControl& control, QWidget* parent) {
  return new GroupBoxWidget(Cp437(control.text), parent);
}

QWidget* MakeFrame(const DialogControl& control, QWidget* parent) {
  return new RectWidget(Foreground(control), false, parent);
}

QWidget* MakeFilledRect(const DialogControl& control, QWidget* parent) {
  return new RectWidget(Foreground(control), true, parent);
}

QWidget* MakePushButton(const DialogControl& control, QWidget* parent) {
  auto* button = new QPushButton(MnemonicText(control.text != nullptr ? control.text : ""), parent);
  button->setAutoDefault(false);
  button->setDefault(control.kind == ControlKind::DefaultPushButton);
  return button;
}

// The platform's radio buttons and check boxes answer a click anywhere in their box.
template <typename Button>
class WholeBoxButton : public Button {
 public:
  using Button::Button;

 protected:
  bool hitButton(const QPoint& at) const override { return this->rect().contains(at); }
};

QWidget* MakeRadioButton(const DialogControl& control, QWidget* parent) {
  auto* button = new WholeBoxButton<QRadioButton>(
      MnemonicText(control.text != nullptr ? control.text : ""), parent);
  button->setAutoExclusive(false);
  return button;
}

QWidget* MakeCheckBox(const DialogControl& control, QWidget* parent) {
  return new WholeBoxButton<QCheckBox>(MnemonicText(control.text != nullptr ? control.text : ""),
                                       parent);
}

// An entry field that gets the focus other than by a click selects its text, so that typing
// replaces it: when its dialog opens or comes back from a message box, or by Tab.
class EntryFieldWidget : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason) {
      selectAll();
    }
  }
};

QWidget* MakeEntryField(const DialogControl& control, QWidget* parent) {
  auto* entry = new EntryFieldWidget(parent);
  // A thin border as the platform draws it; Qt's own frame needs more height than a template
  // gives.
  entry->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid gray; padding: 0px 1px; }"));
  entry->setMaxLength(control.textLimit != 0 ? control.textLimit : kDefaultTextLimit);
  entry->setText(Cp437(control.text));
  return entry;
}

// A click on the entry of a drop-down list opens its list, as a click on its arrow does.
class OpenListOnClick : public QObject {
 public:
  explicit OpenListOnClick(QComboBox* list) : QObject(list), list_(list) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    list_->showPopup();
    return true;
  }

 private:
  QComboBox* list_;
};

// An entry that shows any text the program sets, while the user picks from the list. Typing
// picks the first item that begins with what was typed in quick succession ("0", "7": "07").
class DropDownListWidget : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const QString typed = event->text();
    const bool character = typed.size() == 1 && typed.at(0).isPrint() &&
                           (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (!character) {
      QComboBox::keyPressEvent(event);
      return;
    }
    if (!sinceTyped_.isValid() || sinceTyped_.elapsed() > QApplication::keyboardInputInterval()) {
      prefix_.clear();
    }
    sinceTyped_.start();
    prefix_ += typed;
    int item = findText(prefix_, Qt::MatchStartsWith);
    if (item < 0) {
      prefix_ = typed;
      item = findText(prefix_, Qt::MatchStartsWith);
    }
    event->accept();
    if (item < 0) return;
    setCurrentIndex(item);
    emit activated(item);
  }

 private:
  QString prefix_;
  QElapsedTimer sinceTyped_;
};

QWidget* MakeDropDownList(const DialogControl& control, QWidget* parent) {
  auto* list = new DropDownListWidget(parent);
  list->setEditable(true);
  list->setInsertPolicy(QComboBox::NoInsert);
  list->lineEdit()->setReadOnly(true);
  list->lineEdit()->installEventFilter(new OpenListOnClick(list));
  list->lineEdit()->setMaxLength(control.textLimit != 0 ? control.textLimit : kDefaultTextLimit);
  list->setEditText(Cp437(control.text));
  return list;
}

struct ControlFactory {
  ControlKind kind;
  QWidget* (*make)(const DialogControl& control, QWidget* parent);
};
constexpr ControlFactory kFactories[] = {
    {ControlKind::Text, MakeText},
    {ControlKind::Bitmap, MakeBitmap},
    {ControlKind::Icon, MakeIcon},
    {ControlKind::GroupBox, MakeGroupBox},
    {ControlKind::Frame, MakeFrame},
    {ControlKind::FilledRect, MakeFilledRect},
    {ControlKind::PushButton, MakePushButton},
    {ControlKind::DefaultPushButton, MakePushButton},
    {ControlKind::AutoRadioButton, MakeRadioButton},
    {ControlKind::AutoCheckBox, MakeCheckBox},
    {ControlKind::EntryField, MakeEntryField},
    {ControlKind::DropDownList, MakeDropDownList},
};

bool GrowsToItsText(const DialogControl& control) {
  if (control.kind == ControlKind::AutoRadioButton || control.kind == ControlKind::AutoCheckBox) {
    return true;
  }
  return control.kind == ControlKind::Text &&
         (control.style & (res::DT_CENTER | res::DT_RIGHT)) == 0;
}

// Dialog units to pixels, y flipped: the template counts from the bottom of the dialog.
QRect PixelRect(const DialogControl& control, const DialogUnits& units, int dialogHeight) {
  const int left = static_cast<int>(std::lround(control.x * units.x));
  const int right = static_cast<int>(std::lround((control.x + control.cx) * units.x));
  const int bottom = static_cast<int>(std::lround(control.y * units.y));
  const int top = static_cast<int>(std::lround((control.y + control.cy) * units.y));
  return {left, dialogHeight - top, std::max(1, right - left), std::max(1, top - bottom)};
}

Qt::FocusPolicy FocusPolicyOf(const DialogControl& control) {
  switch (control.kind) {
    case ControlKind::Text:
    case ControlKind::Bitmap:
    case ControlKind::Icon:
    case ControlKind::GroupBox:
    case ControlKind::Frame:
    case ControlKind::FilledRect:
      return Qt::NoFocus;
    default:
      return (control.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus;
  }
}

}  // namespace

QWidget* CreateControlWidget(const DialogControl& control, QWidget* dialogWidget,
                             const QFont& dialogFont, const DialogUnits& units) {
  const auto* factory =
      std::find_if(std::begin(kFactories), std::end(kFactories),
                   [&](const ControlFactory& f) { return f.kind == control.kind; });
  QWidget* widget = factory->make(control, dialogWidget);
  widget->setFont(control.font != nullptr ? win::FontFromName(control.font) : dialogFont);
  widget->setFocusPolicy(FocusPolicyOf(control));
  QRect rect = PixelRect(control, units, dialogWidget->height());
  // A label is never cut: where its text needs more room, the control grows to the right.
  if (GrowsToItsText(control)) rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
  widget->setGeometry(rect);
  return widget;
}

ControlObject::ControlObject(const DialogControl& control, QWidget* widget,
                             QButtonGroup* radioGroup)
    : kind(control.kind), style(control.style), widget_(widget), radioGroup_(radioGroup) {
  text_ = control.text != nullptr ? control.text : "";
}

// Shown at once, without waiting for a paint message: a procedure may set texts step by step
// inside one message.
BOOL ControlObject::SetText(std::string_view cp437) {
  text_ = std::string(cp437);
  if (widget_.isNull()) return FALSE;
  const QString text = nls::FromCp437(text_);
  if (auto* label = qobject_cast<QLabel*>(widget_)) {
    label->setText(text);
  } else if (auto* entry = qobject_cast<QLineEdit*>(widget_)) {
    entry->setText(text);
  } else if (auto* list = qobject_cast<QComboBox*>(widget_)) {
    // The list's selection follows the entry, so the arrow keys go on from the text shown.
    if (const int item = list->findText(text); item >= 0) list->setCurrentIndex(item);
    list->setEditText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget_)) {
    button->setText(MnemonicText(text_));
  } else if (auto* group = dynamic_cast<GroupBoxWidget*>(widget_.data())) {
    group->SetTitle(text);
  }
  if (widget_->isVisible()) widget_->repaint();
  NoteControlText(parent, id, Text());
  return TRUE;
}

std::string ControlObject::Text() const {
  if (widget_.isNull()) return text_;
  if (auto* entry = qobject_cast<QLineEdit*>(widget_)) return nls::ToCp437(entry->text());
  if (auto* list = qobject_cast<QComboBox*>(widget_)) return nls::ToCp437(list->currentText());
  return text_;
}

MRESULT ControlObject::DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (widget_.isNull()) return MRFROMLONG(0);
  switch (msg) {
    case BM_SETCHECK:
      return SetCheck(SHORT1FROMMP(mp1) != 0);
    case BM_QUERYCHECK: {
      auto* button = qobject_cast<QAbstractButton*>(widget_);
      return MRFROMLONG(button != nullptr && button->isChecked() ? 1 : 0);
    }
    case LM_INSERTITEM:
      return InsertItem(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<const char*>(mp2));
    case EM_SETTEXTLIMIT:
      return SetTextLimit(SHORT1FROMMP(mp1));
    default:
      return MRFROMLONG(0);
  }
}

// Returns the previous state, as the platform does.
MRESULT ControlObject::SetCheck(bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(widget_);
  if (button == nullptr || !button->isCheckable()) return MRFROMLONG(0);
  const bool was = button->isChecked();
  // An exclusive group refuses to clear its checked button; the program may clear it.
  const bool exclusive = !radioGroup_.isNull() && radioGroup_->exclusive();
  if (exclusive && !checked) radioGroup_->setExclusive(false);
  button->setChecked(checked);
  if (exclusive && !checked) radioGroup_->setExclusive(true);
  return MRFROMLONG(was ? 1 : 0);
}

// Adding items leaves the entry text alone, as the platform's drop-down lists do.
MRESULT ControlObject::InsertItem(SHORT index, const char* cp437) {
  auto* list = qobject_cast<QComboBox*>(widget_);
  if (list == nullptr || cp437 == nullptr) return MRFROMLONG(static_cast<std::uintptr_t>(-1));
  const QString entry = list->currentText();
  const int at =
      index == LIT_END || index > list->count() ? list->count() : std::max<int>(index, 0);
  list->insertItem(at, nls::FromCp437(cp437));
  list->setEditText(entry);
  return MRFROMLONG(static_cast<std::uintptr_t>(at));
}

MRESULT ControlObject::SetTextLimit(USHORT limit) {
  QLineEdit* entry = qobject_cast<QLineEdit*>(widget_);
  if (auto* list = qobject_cast<QComboBox*>(widget_)) entry = list->lineEdit();
  if (entry == nullptr) return MRFROMLONG(FALSE);
  entry->setMaxLength(limit);
  return MRFROMLONG(TRUE);
}

}  // namespace zyl::dlg
