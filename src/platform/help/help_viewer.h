// Inside the help manager: the help window that shows the panels of one help file.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <vector>

#include "platform/help/help_file.h"

class QAction;
class QTextBrowser;
class QUrl;

namespace zyl::help {

// Where a help window of `size` opens for a main window at `frame`, on a work area: beside the
// main window (right of it, else left of it), bottoms level, wholly inside the area with room for
// the window manager's title bar and border.
QRect PlaceBeside(const QRect& frame, QSize size, const QRect& area);

class HelpViewer : public QMainWindow {
 public:
  // `file` must outlive the viewer. Escape closes it.
  HelpViewer(const HelpFile& file, const QString& title);

  // Opens beside the main window from now on (none: where the window manager puts it).
  void OpenBeside(QWidget* mainWindow) { mainWindow_ = mainWindow; }

  // Shows the panel and makes it the newest page of the history. A panel the file lacks, or a
  // broken one, leaves the page as it is and says so in the status line.
  void ShowPanel(USHORT number);
  void ShowIndex();
  void ShowContents();
  void Back();
  void Forward();
  void FollowLink(const QUrl& url);

  // 0 while the index is shown.
  USHORT CurrentPanel() const { return current_; }
  bool ShowingIndex() const { return shown_ && current_ == kIndexPage; }
  bool CanGoBack() const { return !back_.empty(); }
  bool CanGoForward() const { return !forward_.empty(); }
  QString Notice() const;
  QString PageText() const;

 private:
  static constexpr USHORT kIndexPage = 0;

  void Visit(USHORT page);
  void Render();
  void Open();
  QString IndexMarkdown() const;
  void Notify(const QString& text);
  void UpdateActions();

  const HelpFile& file_;
  QPointer<QWidget> mainWindow_;
  QTextBrowser* browser_;
  QAction* back_action_;
  QAction* forward_action_;
  std::vector<USHORT> back_;
  std::vector<USHORT> forward_;
  USHORT current_ = kIndexPage;
  bool shown_ = false;
};

}  // namespace zyl::help
