// Desktop widgets standing for the controls of a dialog: buttons, check
// boxes, radio buttons, texts, icons and rectangles, placed where the
// controls are. The layer keeps the controls' behaviour: the widgets take no
// focus, and a press on one is reported as a press at that place.
#ifndef GLIMRA_PLATFORM_QT_CONTROL_MIRRORS_H
#define GLIMRA_PLATFORM_QT_CONTROL_MIRRORS_H

#include <QObject>
#include <QWidget>

#include <map>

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
  void update(HWND control, QWidget *widget);

  HWND dialog_;
  QWidget *client_;
  std::map<HWND, QWidget *> widgets_;
};

}  // namespace glimra::qt

#endif
