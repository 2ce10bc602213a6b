// Inside the dialog manager: the dialog and its controls as windows of the handle table.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/win/window_object.h"

class QButtonGroup;
class QDialog;

namespace zyl::dlg {

// Pixels per dialog unit, from the dialog font's average character width and height.
struct DialogUnits {
  double x;
  double y;
};

class ControlObject : public win::WindowObject {
 public:
  ControlObject(const res::DialogControl& control, QWidget* widget, QButtonGroup* radioGroup);
  QWidget* Widget() override { return widget_; }
  BOOL SetText(std::string_view cp437) override;
  std::string Text() const override;
  MRESULT DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) override;

  res::ControlKind kind;
  ULONG style;

 private:
  MRESULT SetCheck(bool checked);
  MRESULT InsertItem(SHORT index, const char* cp437);
  MRESULT SetTextLimit(USHORT limit);

  QPointer<QWidget> widget_;
  QPointer<QButtonGroup> radioGroup_;
};

class DialogObject : public win::WindowObject {
 public:
  DialogObject(const res::DialogTemplate& dialogTemplate, HWND hwndOwner, PFNWP dialogProc);
  QWidget* Widget() override;
  MRESULT DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void Destroy() override;

  // Builds and registers the controls as children of this (registered) dialog.
  void CreateControls();
  // Places the dialog by its template, relative to the owner or the screen, on the screen.
  void Place();
  void FocusFirstTabStop();
  void Dismiss(ULONG result);
  bool Dismissed() const { return dismissed_; }
  ULONG Result() const { return result_; }
  const res::DialogTemplate& Template() const { return template_; }
  DialogUnits Units() const { return units_; }
  HWND FocusedControl() const;

  // What the dialog's procedure gets for Qt input; each returns whether the event was used.
  bool OnKey(QObject* receiver, QEvent* event);
  void OnMouseMove(QWidget* receiver, QEvent* event);

 private:
  MRESULT DefaultKey(MPARAM mp1, MPARAM mp2);
  bool MoveInRadioGroup(HWND focused, int step);
  std::vector<QWidget*> TabStops() const;
  bool MoveToTabStop(bool forward);
  void Command(USHORT id);
  HWND ChildWindow(const QWidget* widget) const;

  const res::DialogTemplate& template_;
  QPointer<QDialog> widget_;
  DialogUnits units_{};
  std::vector<HWND> controls_;
  USHORT defaultButton_ = 0;
  bool dismissed_ = false;
  ULONG result_ = 0;
};

// The dialog widget and control widgets of one template, built on the Qt side.
QDialog* CreateDialogWidget(QWidget* ownerWindow);
QWidget* CreateControlWidget(const res::DialogControl& control, QWidget* dialogWidget,
                             const QFont& dialogFont, const DialogUnits& units);
QFont DialogFont(const res::DialogTemplate& dialogTemplate);
DialogUnits UnitsOf(const QFont& font);

// Test seams, kept by dlg/seams.cpp.
void CallDialogHook(HWND hwndDlg, ULONG idDlg);
void NoteControlText(HWND hwndDlg, ULONG idControl, const std::string& cp437);

}  // namespace zyl::dlg
