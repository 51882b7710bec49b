// Desktop widgets standing for the controls of a dialog: buttons, check
// boxes, radio buttons, texts, icons and rectangles, placed where the
// controls are. The layer keeps the controls' behaviour: these widgets take
// no focus, and a press on one is reported as a press at that place. Edit
// fields and list boxes are the desktop's own: they take the focus when the
// layer gives it to their control, and report what the user typed or chose
// back to it; the keys that belong to the dialog (Enter, Escape, Tab) go to
// the layer.
#ifndef GLIMRA_PLATFORM_QT_CONTROL_MIRRORS_H
#define GLIMRA_PLATFORM_QT_CONTROL_MIRRORS_H

#include <QObject>
#include <QWidget>

#include <map>
#include <vector>

#include "glimra/platform/core/types.h"

namespace glimra::qt {

class ControlMirrors : public QObject {
  Q_OBJECT

 public:
  // Mirrors the children of dialog on client, the dialog's client widget.
  ControlMirrors(HWND dialog, QWidget *client);

  // Brings the widgets in line with the controls (made, gone, changed).
  void sync();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *make(HWND control);
  QWidget *makeEdit(HWND control);
  QWidget *makeList(HWND control);
  void update(HWND control, QWidget *widget);
  void updateEdit(HWND control, QWidget *widget);
  void updateList(HWND control, QWidget *widget);
  void followFocus(HWND control, QWidget *widget);
  bool forwardDialogKey(QEvent *event);

  HWND dialog_;
  QWidget *client_;
  std::map<HWND, QWidget *> widgets_;
  std::map<HWND, std::vector<QString>> listShown_;
  bool syncing_ = false;
};

}  // namespace glimra::qt

#endif
