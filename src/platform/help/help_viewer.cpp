#include "platform/help/help_viewer.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "platform/win/desktop.h"

namespace zyl::help {
namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 440;
constexpr int kPageMargin = 12;
constexpr char kPanelScheme[] = "panel";
// Room between the main window's decoration and the help window's.
constexpr int kGap = 8;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Titles go into link texts; brackets and backslashes would end or break the link.
QString EscapeLinkText(QString text) {
  // The backslash must come first; done later, it would double the ones just added for the
  // brackets. "a[1]" becomes "a\[1\]".
  for (const char* special : {"\\", "[", "]"}) {
    text.replace(QLatin1String(special), QStringLiteral("\\") + QLatin1String(special));
  }
  return text;
}

}  // namespace

QRect PlaceBeside(const QRect& frame, QSize size, const QRect& area) {
  const QRect room = win::RoomForDecoratedWindow(area);
  const int right = frame.right() + 1 + kGap + win::kFrameAllowance;
  const int left = frame.left() - kGap - win::kFrameAllowance - size.width();
  int x = right;
  if (right + size.width() - 1 > room.right() && left >= room.left()) x = left;
  x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
  const int y = std::clamp(frame.bottom() + 1 - size.height(), room.top(),
                           std::max(room.top(), room.bottom() + 1 - size.height()));
  return {QPoint(x, y), size.boundedTo(room.size())};
}

HelpViewer::HelpViewer(const HelpFile& file, const QString& title)
    : file_(file), browser_(new QTextBrowser(this)) {
  setWindowTitle(title);
  resize(kWidth, kHeight);
  browser_->setOpenLinks(false);
  browser_->document()->setDocumentMargin(kPageMargin);
  setCentralWidget(browser_);
  connect(browser_, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& url) { FollowLink(url); });

  QToolBar* tools = addToolBar(QStringLiteral("Navigation"));
  tools->setMovable(false);
  tools->addAction(QStringLiteral("Contents"), this, [this] { ShowContents(); });
  tools->addAction(QStringLiteral("Index"), this, [this] { ShowIndex(); });
  back_action_ = tools->addAction(QStringLiteral("Back"), this, [this] { Back(); });
  forward_action_ = tools->addAction(QStringLiteral("Forward"), this, [this] { Forward(); });
  back_action_->setShortcut(QKeySequence::Back);
  forward_action_->setShortcut(QKeySequence::Forward);
  auto* closeAction = new QAction(this);
  closeAction->setShortcut(Qt::Key_Escape);
  connect(closeAction, &QAction::triggered, this, &QWidget::close);
  addAction(closeAction);
  statusBar();
  UpdateActions();
}

void HelpViewer::ShowPanel(USHORT number) {
  const Panel* panel = file_.Find(number);
  if (panel == nullptr) {
    Notify(QStringLiteral("This help file has no panel %1.").arg(number));
    return;
  }
  if (panel->Broken()) {
    Notify(
        QStringLiteral("Panel %1 cannot be shown: %2.").arg(number).arg(FromUtf8(panel->problem)));
    return;
  }
  Visit(number);
}

void HelpViewer::ShowIndex() { Visit(kIndexPage); }

void HelpViewer::ShowContents() {
  auto first = std::find_if(file_.Panels().begin(), file_.Panels().end(),
                            [](const Panel& panel) { return !panel.Broken(); });
  // With no panel fit to show, the contents button falls back to the index, which is then just a
  // heading.
  if (first == file_.Panels().end()) {
    ShowIndex();
    return;
  }
  ShowPanel(first->number);
}

void HelpViewer::Back() {
  if (back_.empty()) return;
  // With back 3, 5 and current 7, this leaves back 3, current 5 and forward 7; Forward undoes
  // exactly that.
  forward_.push_back(current_);
  current_ = back_.back();
  back_.pop_back();
  Render();
}

void HelpViewer::Forward() {
  if (forward_.empty()) return;
  back_.push_back(current_);
  current_ = forward_.back();
  forward_.pop_back();
  Render();
}

void HelpViewer::FollowLink(const QUrl& url) {
  if (url.scheme() != QLatin1String(kPanelScheme)) {
    Notify(QStringLiteral("Only links between help panels can be followed here."));
    return;
  }
  bool ok = false;
  const uint number = url.path().toUInt(&ok);
  // The range is checked before the cast to USHORT, which would turn 65537 into panel 1. 0 is
  // refused because it stands for the index page.
  if (!ok || number == 0 || number > 0xFFFFU) {
    Notify(QStringLiteral("The link \"%1\" names no panel.").arg(url.toString()));
    return;
  }
  ShowPanel(static_cast<USHORT>(number));
}

QString HelpViewer::Notice() const { return statusBar()->currentMessage(); }

QString HelpViewer::PageText() const { return browser_->toPlainText(); }

void HelpViewer::Visit(USHORT page) {
  // Showing the same page again adds no history entry. shown_ is needed because current_ starts as
  // the index page, so a first visit to the index would look like a repeat.
  if (shown_ && page == current_) {
    Render();
    return;
  }
  if (shown_) back_.push_back(current_);
  // A new page starts a new branch, so the pages ahead are forgotten.
  forward_.clear();
  current_ = page;
  shown_ = true;
  Render();
}

void HelpViewer::Render() {
  statusBar()->clearMessage();
  if (current_ == kIndexPage) {
    browser_->setMarkdown(IndexMarkdown());
  } else {
    const Panel* panel = file_.Find(current_);
    browser_->setMarkdown(QStringLiteral("# ") + FromUtf8(panel->title) + QStringLiteral("\n\n") +
                          FromUtf8(panel->body));
  }
  UpdateActions();
  Open();
}

void HelpViewer::Open() {
  if (!isVisible() && mainWindow_ && mainWindow_->isVisible()) {
    const QRect frame = mainWindow_->frameGeometry();
    const QScreen* screen = mainWindow_->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) setGeometry(PlaceBeside(frame, size(), win::WorkArea(screen)));
  }
  show();
  raise();
  activateWindow();
}

QString HelpViewer::IndexMarkdown() const {
  std::vector<const Panel*> panels;
  for (const Panel& panel : file_.Panels()) {
    if (!panel.Broken()) panels.push_back(&panel);
  }
  // Sorted by the locale's rules; panels with equal titles keep their file order.
  std::stable_sort(panels.begin(), panels.end(), [](const Panel* a, const Panel* b) {
    return FromUtf8(a->title).localeAwareCompare(FromUtf8(b->title)) < 0;
  });
  QString text = QStringLiteral("# Index\n\n");
  for (const Panel* panel : panels) {
    text += QStringLiteral("- [%1](panel:%2)\n")
                .arg(EscapeLinkText(FromUtf8(panel->title)))
                .arg(panel->number);
  }
  return text;
}

void HelpViewer::Notify(const QString& text) { statusBar()->showMessage(text); }

void HelpViewer::UpdateActions() {
  back_action_->setEnabled(CanGoBack());
  forward_action_->setEnabled(CanGoForward());
}

}  // namespace zyl::help
