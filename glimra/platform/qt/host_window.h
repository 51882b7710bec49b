// One desktop window for a top-level window of the layer: its menu bar, its
// client surface and its scroll bars, with the user's input reported back.
#ifndef GLIMRA_PLATFORM_QT_HOST_WINDOW_H
#define GLIMRA_PLATFORM_QT_HOST_WINDOW_H

#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <set>

#include "glimra/platform/core/types.h"
#include "glimra/platform/qt/control_mirrors.h"

namespace glimra::qt {

// The client area: shows the window's surface and reports mouse and keys.
class ClientView : public QWidget {
  Q_OBJECT

 public:
  ClientView(HWND window, QWidget *parent);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void reportButton(QMouseEvent *event, bool down);

  HWND window_;
  std::set<UINT> held_;  // keys reported down and not yet up
  DWORD lastKeyTime_ = 0;
};

class HostWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HostWindow(HWND window);

  HWND window() const { return window_; }
  ClientView *client() const { return client_; }
  QMenuBar *menuBar() const { return menuBar_; }

  // Brings the desktop window in line with what changed (HOST_* bits).
  void apply(unsigned changes);
  // Once after each showing: moves the window so that its frame is on the
  // screen.
  void keepFrameOnScreen();
  // Scrolls the window's client by the wheel's turn.
  void wheel(QWheelEvent *event);

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  void applyTitle();
  void applyStyle();
  void applyVisibility();
  void applyGeometry();
  void applyScrollBars();
  void rebuildMenu();
  void syncMenuStates();
  void layOutChildren();
  int menuBarHeight() const;
  void scrollAction(QScrollBar *bar, int kind, int action);

  HWND window_;
  ClientView *client_;
  QMenuBar *menuBar_ = nullptr;
  HMENU shownMenu_ = nullptr;
  QScrollBar *hbar_;
  QScrollBar *vbar_;
  ControlMirrors *mirrors_;
  bool applying_ = false;
  bool frameChecked_ = false;
  int wheelTurn_ = 0;  // eighths of a degree not yet scrolled
};

}  // namespace glimra::qt

#endif
