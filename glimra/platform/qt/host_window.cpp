// One desktop window for a top-level window of the layer.
#include "glimra/platform/qt/host_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <utility>
#include <vector>

#include "glimra/platform/core/host.h"
#include "glimra/platform/core/user.h"
#include "glimra/platform/qt/key_map.h"

namespace glimra::qt {

using namespace glimra::platform;

namespace {

// Carries state both ways between a layer window and its desktop widget. Changes in the layer
// arrive as HOST_* bits in apply, which reads the current values back from the window handle and
// sets them on Qt widgets. Input takes the opposite path: Qt events are translated and handed to
// the report functions, and the layer decides what comes of them. The flag applying_ separates the
// two directions, so that resizes, moves and state changes made by apply are not reported as the
// user's. Menu and scroll bar heights add to the client's size, so geometry is worked out after
// the menu.
QString menuText(HMENU menu, UINT item, UINT flags) {
  char text[256];
  GetMenuString(menu, item, text, sizeof text, flags);
  return QString::fromLocal8Bit(text);
}

QString windowText(HWND window) {
  char text[1024];
  GetWindowText(window, text, sizeof text);
  return QString::fromLocal8Bit(text);
}

DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

// WS_CAPTION is made of two style bits, so the whole mask is compared: a window with only
// WS_BORDER has no caption.
bool hasCaption(HWND window) { return (styleOf(window) & WS_CAPTION) == WS_CAPTION; }

}  // namespace

ClientView::ClientView(HWND window, QWidget *parent) : QWidget(parent), window_(window) {
  // Without tracking, Qt sends moves only while a button is down, and the layer would miss plain
  // hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background, so paintEvent has to fill every pixel of the area it is
  // given.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientView::paintEvent(QPaintEvent *event) {
  static_cast<HostWindow *>(window())->keepFrameOnScreen();
  QPainter painter(this);
  const QRect area = event->rect();
  const Surface *s = clientSurface(window_);
  const QRect shown = s == nullptr ? QRect() : area.intersected(QRect(0, 0, s->width, s->height));
  // Black only where the surface does not reach.
  for (const QRect &uncovered : QRegion(area).subtracted(QRegion(shown))) painter.fillRect(uncovered, Qt::black);
  if (shown.isEmpty()) return;
  // Where nothing was drawn yet the surface's pixels are all one colour: a
  // fill, without reading pages that were never touched.
  const Surface::Area &w = s->written;
  const QRect drawn = shown.intersected(QRect(QPoint(w.left, w.top), QPoint(w.right - 1, w.bottom - 1)));
  for (const QRect &blank : QRegion(shown).subtracted(QRegion(drawn))) painter.fillRect(blank, QColor(QRgb(s->blank)));
  if (drawn.isEmpty()) return;
  // The surface's own pixels, without a copy (the unused top byte is ignored).
  const QImage image(reinterpret_cast<const uchar *>(s->pixels.data()), s->width, s->height,
                     static_cast<qsizetype>(s->width) * 4, QImage::Format_RGB32);
  painter.drawImage(drawn.topLeft(), image, drawn);
}

// Qt's button set already reflects the event: a left press with Shift carries MK_LBUTTON and
// MK_SHIFT, its release only MK_SHIFT. Buttons other than left, right and middle have no message
// and are dropped.
void ClientView::reportButton(QMouseEvent *event, bool down) {
  UINT message = buttonMessageOf(event->button(), down);
  if (message == 0) return;
  QPoint p = event->position().toPoint();
  reportMouse(window_, message, {p.x(), p.y()}, mouseKeysOf(event->buttons(), event->modifiers()),
              static_cast<DWORD>(event->timestamp()));
}

void ClientView::mousePressEvent(QMouseEvent *event) { reportButton(event, true); }

// The layer decides double clicks itself; Qt's second press is a press.
void ClientView::mouseDoubleClickEvent(QMouseEvent *event) { reportButton(event, true); }

void ClientView::mouseReleaseEvent(QMouseEvent *event) { reportButton(event, false); }

void ClientView::mouseMoveEvent(QMouseEvent *event) {
  QPoint p = event->position().toPoint();
  reportMouse(window_, WM_MOUSEMOVE, {p.x(), p.y()}, mouseKeysOf(event->buttons(), event->modifiers()),
              static_cast<DWORD>(event->timestamp()));
}

// Modifiers the event no longer shows as held are released first, so that the key is not taken as
// combined with them. Auto-repeat presses are reported as further downs, while held_ keeps the key
// once.
void ClientView::keyPressEvent(QKeyEvent *event) {
  releaseModifiersNotHeld(event->modifiers(), static_cast<DWORD>(event->timestamp()));
  // Kept for focusOutEvent, whose event carries no time of its own.
  lastKeyTime_ = static_cast<DWORD>(event->timestamp());
  if (UINT key = virtualKeyOf(event->key())) {
    held_.insert(key);
    reportKey(key, true, lastKeyTime_);
  }
}

void ClientView::keyReleaseEvent(QKeyEvent *event) {
  // Releases made by auto-repeat are skipped: the key is still physically down and must stay so
  // for the layer and in held_.
  if (event->isAutoRepeat()) return;
  lastKeyTime_ = static_cast<DWORD>(event->timestamp());
  if (UINT key = virtualKeyOf(event->key())) {
    held_.erase(key);
    reportKey(key, false, lastKeyTime_);
  }
}

// A key released elsewhere (Alt, once the menu bar took over) would stay
// down for the layer, and every later key would come as a system key.
void ClientView::focusOutEvent(QFocusEvent *event) {
  QWidget::focusOutEvent(event);
  for (UINT key : held_) reportKey(key, false, lastKeyTime_);
  held_.clear();
}

void ClientView::wheelEvent(QWheelEvent *event) { static_cast<HostWindow *>(window())->wheel(event); }

// Tab belongs to the window's procedure, not to Qt's focus chain.
bool ClientView::focusNextPrevChild(bool) { return false; }

HostWindow::HostWindow(HWND window)
    : QWidget(nullptr, isDialogWindow(window) ? Qt::Dialog : Qt::Window),
      window_(window),
      client_(new ClientView(window, this)),
      hbar_(new QScrollBar(Qt::Horizontal, this)),
      vbar_(new QScrollBar(Qt::Vertical, this)),
      mirrors_(new ControlMirrors(window, client_)) {
  setFocusProxy(client_);
  setAcceptDrops(true);
  hbar_->hide();
  vbar_->hide();
  hbar_->installEventFilter(this);
  vbar_->installEventFilter(this);
  for (const std::pair<QScrollBar *, int> &entry : {std::pair{hbar_, SB_HORZ}, std::pair{vbar_, SB_VERT}}) {
    QScrollBar *bar = entry.first;
    const int which = entry.second;
    connect(bar, &QScrollBar::actionTriggered, this,
            [this, bar, which](int action) { scrollAction(bar, which, action); });
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar, which] {
      reportScroll(window_, which, SB_THUMBPOSITION, bar->sliderPosition());
      reportScroll(window_, which, SB_ENDSCROLL, 0);
    });
  }
  apply(HOST_TITLE | HOST_STYLE | HOST_MENU | HOST_SCROLLBARS | HOST_GEOMETRY | HOST_ENABLED | HOST_VISIBILITY |
        HOST_CONTROLS);
}

// The order matters: the menu bar must exist before its height enters the geometry, and showing
// comes after size, place and controls are set.
void HostWindow::apply(unsigned changes) {
  applying_ = true;
  if (changes & HOST_TITLE) applyTitle();
  if (changes & HOST_STYLE) applyStyle();
  if (changes & HOST_MENU) rebuildMenu();
  if (changes & HOST_SCROLLBARS) applyScrollBars();
  if (changes & (HOST_GEOMETRY | HOST_MENU | HOST_SCROLLBARS | HOST_STYLE)) applyGeometry();
  if (changes & HOST_ENABLED) setEnabled(IsWindowEnabled(window_) != FALSE);
  if (changes & HOST_CONTROLS) mirrors_->sync();
  // A style change is included because setWindowFlags hides the widget, which then has to be shown
  // again.
  if (changes & (HOST_VISIBILITY | HOST_STYLE)) applyVisibility();
  if ((changes & HOST_ACTIVE) && isVisible()) {
    raise();
    activateWindow();
  }
  applying_ = false;
}

namespace {

// The outer width a window manager needs for a caption whole: its text in a
// bold title font, and room for the icon and the buttons beside it.
int captionWidth(const QString &caption) {
  QFont font = QApplication::font();
  font.setBold(true);
  constexpr int kIconAndButtons = 120;
  return QFontMetrics(font).horizontalAdvance(caption) + kIconAndButtons;
}

}  // namespace

void HostWindow::applyTitle() {
  setWindowTitle(windowText(window_));
  if (isDialogWindow(window_)) reportCaptionWidth(window_, captionWidth(windowTitle()));
}

// Dialogs and message boxes keep their size: a title and a close button, no
// minimise or maximise.
void HostWindow::applyStyle() {
  Qt::WindowFlags flags = isDialogWindow(window_)
                              ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              : Qt::Window;
  if (!hasCaption(window_)) flags |= Qt::FramelessWindowHint;
  // Compared first, so that an unchanged style does not hide and reshow the window.
  if (flags != windowFlags()) setWindowFlags(flags);
}

void HostWindow::applyVisibility() {
  if (!IsWindowVisible(window_)) {
    hide();
    return;
  }
  // Minimised is tested before maximised, so it wins when both hold. A maximised window without a
  // caption fills the whole screen instead.
  Qt::WindowStates wanted = Qt::WindowNoState;
  if (IsIconic(window_)) {
    wanted = Qt::WindowMinimized;
  } else if (IsZoomed(window_)) {
    wanted = hasCaption(window_) ? Qt::WindowMaximized : Qt::WindowFullScreen;
  }
  if (windowState() != wanted) setWindowState(wanted);
  if (!isVisible()) {
    show();
    if (GetActiveWindow() == window_) activateWindow();  // it was made active while hidden
  }
}

// Placed before the desktop knows its frame, a window has its client put at
// the place meant for the frame, so that a window at the top of the screen
// gets its title bar above it. By the first paint the frame is known.
void HostWindow::keepFrameOnScreen() {
  // Marked as checked before the move, so this runs once per showing; showEvent arms it again.
  if (frameChecked_ || !isVisible()) return;
  frameChecked_ = true;
  const QRect frame = frameGeometry();
  const QRect screenArea = screen()->availableGeometry();
  // Only the left and top edges are corrected: with the available area starting at 0, 0, a frame
  // at 20, -30 moves to 20, 0.
  const QPoint corner(std::max(frame.left(), screenArea.left()), std::max(frame.top(), screenArea.top()));
  if (corner != frame.topLeft()) move(corner);
}

int HostWindow::menuBarHeight() const { return menuBar_ != nullptr ? menuBar_->sizeHint().height() : 0; }

// The widget holds client, menu bar and shown scroll bars. A 640 by 480 client with a 22 pixel
// menu bar and two bars of 16 gives 656 by 518. While maximised, full screen or minimised, the
// desktop's size and place are left alone.
void HostWindow::applyGeometry() {
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
    RECT c = clientRectInWindow(window_);
    int width = c.right - c.left + (scrollBarShown(window_, SB_VERT) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    int height =
        c.bottom - c.top + menuBarHeight() + (scrollBarShown(window_, SB_HORZ) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    RECT outer{};
    GetWindowRect(window_, &outer);
    if (pos() != QPoint(outer.left, outer.top)) move(outer.left, outer.top);
    if (isDialogWindow(window_)) {
      setFixedSize(width, height);
    } else if (size() != QSize(width, height)) {
      resize(width, height);
    }
  }
  // Needed even when the size did not change and no resize event follows, since the menu bar or
  // the client may have.
  layOutChildren();
}

void HostWindow::layOutChildren() {
  RECT c{};
  GetClientRect(window_, &c);
  int top = menuBarHeight();
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  if (menuBar_ != nullptr) menuBar_->setGeometry(0, 0, width(), top);
  // The client rectangle starts at 0, 0, so its right and bottom are also its width and height.
  client_->setGeometry(0, top, c.right, c.bottom);
  vbar_->setGeometry(c.right, top, bar, c.bottom);
  hbar_->setGeometry(0, top + c.bottom, c.right, bar);
}

void HostWindow::applyScrollBars() {
  RECT c{};
  GetClientRect(window_, &c);
  struct Bar {
    QScrollBar *bar;
    int kind;
    int page;
  };
  for (Bar b : {Bar{hbar_, SB_HORZ, c.right}, Bar{vbar_, SB_VERT, c.bottom}}) {
    int min = 0;
    int max = 0;
    GetScrollRange(window_, b.kind, &min, &max);
    b.bar->blockSignals(true);
    b.bar->setRange(min, max);
    // A page is the visible client extent; at least 1, so that an empty client still gives a
    // usable step.
    b.bar->setPageStep(std::max(b.page, 1));
    // While the user drags the thumb, its place is left to the mouse.
    if (!b.bar->isSliderDown()) b.bar->setValue(GetScrollPos(window_, b.kind));
    b.bar->blockSignals(false);
    b.bar->setVisible(scrollBarShown(window_, b.kind));
  }
}

// A notch scrolls as far as an arrow key, Shift turns it sideways; over a
// scroll bar too, which would otherwise move a few pixels on its own.
void HostWindow::wheel(QWheelEvent *event) {
  event->accept();
  const QPoint delta = event->angleDelta();
  const bool sideways = (event->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
  // Fine turns add up until a full notch of 120 is reached: three events of 50 make 150, which
  // scrolls one line up and leaves 30 for the next event.
  wheelTurn_ += delta.y() != 0 ? delta.y() : delta.x();
  const int kind = sideways ? SB_HORZ : SB_VERT;
  for (; wheelTurn_ >= QWheelEvent::DefaultDeltasPerStep; wheelTurn_ -= QWheelEvent::DefaultDeltasPerStep) {
    reportScroll(window_, kind, SB_LINEUP, 0);
  }
  for (; wheelTurn_ <= -QWheelEvent::DefaultDeltasPerStep; wheelTurn_ += QWheelEvent::DefaultDeltasPerStep) {
    reportScroll(window_, kind, SB_LINEDOWN, 0);
  }
  reportScroll(window_, kind, SB_ENDSCROLL, 0);
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Wheel && (watched == hbar_ || watched == vbar_)) {
    wheel(static_cast<QWheelEvent *>(event));
    // Stops the event here; otherwise the bar would scroll as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Turns what the user did on a bar into the matching scroll request. A thumb drag passes the
// slider's position, the other actions pass 0.
void HostWindow::scrollAction(QScrollBar *bar, int kind, int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      reportScroll(window_, kind, SB_LINEDOWN, 0);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      reportScroll(window_, kind, SB_LINEUP, 0);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      reportScroll(window_, kind, SB_PAGEDOWN, 0);
      break;
    case QAbstractSlider::SliderPageStepSub:
      reportScroll(window_, kind, SB_PAGEUP, 0);
      break;
    case QAbstractSlider::SliderToMinimum:
      reportScroll(window_, kind, SB_TOP, 0);
      break;
    case QAbstractSlider::SliderToMaximum:
      reportScroll(window_, kind, SB_BOTTOM, 0);
      break;
    case QAbstractSlider::SliderMove:
      reportScroll(window_, kind, SB_THUMBTRACK, bar->sliderPosition());
      break;
    default:
      return;
  }
  // The window's procedure decides the position; the bar shows it when told.
  if (action != QAbstractSlider::SliderMove) {
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value, so setting it here replaces Qt's own step with the procedure's result.
    bar->blockSignals(true);
    bar->setSliderPosition(GetScrollPos(window_, kind));
    bar->blockSignals(false);
  }
}

namespace {

// Copies a popup and, by recursion, the popups inside it. Only plain commands get an id as data,
// which is how syncMenuStates recognises them.
void fillMenu(QMenu *into, HMENU menu, HWND window) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    QString text = menuText(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      into->addSeparator();
    } else if (HMENU popup = GetSubMenu(menu, i)) {
      fillMenu(into->addMenu(text), popup, window);
    } else {
      UINT id = GetMenuItemID(menu, i);
      QAction *action = into->addAction(text);
      action->setData(id);
      QObject::connect(action, &QAction::triggered, action, [window, id] { reportMenuChosen(window, id); });
    }
  }
}

// Takes every item off the bar, with the menus and actions made for them.
void emptyMenuBar(QMenuBar *bar) {
  for (QAction *item : bar->actions()) {
    bar->removeAction(item);
    if (QMenu *menu = item->menu()) {
      delete menu;  // and its action with it
    } else {
      delete item;
    }
  }
}

}  // namespace

void HostWindow::rebuildMenu() {
  HMENU menu = GetMenu(window_);
  if (menu == shownMenu_ && (menu == nullptr) == (menuBar_ == nullptr)) {
    syncMenuStates();
    return;
  }
  shownMenu_ = menu;
  if (menu == nullptr) {
    delete menuBar_;
    menuBar_ = nullptr;
    return;
  }
  // A bar already shown takes the new items: a new one costs a style's
  // icons, font metrics and a layout on a visible window (the viewer
  // changes its menu around every long piece of work).
  const bool fresh = menuBar_ == nullptr;
  if (fresh) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
  } else {
    emptyMenuBar(menuBar_);
  }
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    QString text = menuText(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (HMENU popup = GetSubMenu(menu, i)) {
      QMenu *qmenu = menuBar_->addMenu(text);
      fillMenu(qmenu, popup, window_);
      connect(qmenu, &QMenu::aboutToShow, this, [this] {
        reportMenuOpening(window_);
        syncMenuStates();
      });
    } else {
      UINT id = GetMenuItemID(menu, i);
      QAction *action = menuBar_->addAction(text);
      action->setData(id);
      connect(action, &QAction::triggered, this, [this, id] { reportMenuChosen(window_, id); });
    }
  }
  if (fresh) menuBar_->show();
  syncMenuStates();
  reportMenuBarWidth(window_, menuBar_->sizeHint().width());
}

// Walks the bar and its submenus with a stack instead of recursion and refreshes each command
// found by its id.
void HostWindow::syncMenuStates() {
  if (menuBar_ == nullptr || shownMenu_ == nullptr) return;
  const QList<QAction *> top = menuBar_->actions();
  std::vector<QAction *> pending(top.begin(), top.end());
  while (!pending.empty()) {
    QAction *action = pending.back();
    pending.pop_back();
    if (QMenu *sub = action->menu()) {
      for (QAction *a : sub->actions()) pending.push_back(a);
      continue;
    }
    if (action->isSeparator() || !action->data().isValid()) continue;
    UINT id = action->data().toUInt();
    UINT state = GetMenuState(shownMenu_, id, MF_BYCOMMAND);
    // The menu no longer knows this id, so the action keeps its last state.
    if (state == static_cast<UINT>(-1)) continue;
    action->setEnabled((state & (MF_GRAYED | MF_DISABLED)) == 0);
    // Must precede setChecked, which has no effect on an action that is not checkable. Unchecked
    // items stay uncheckable, so a click cannot tick them by itself.
    action->setCheckable((state & MF_CHECKED) != 0);
    action->setChecked((state & MF_CHECKED) != 0);
    action->setText(menuText(shownMenu_, id, MF_BYCOMMAND));
  }
}

void HostWindow::resizeEvent(QResizeEvent *) {
  // Only the menu bar is taken off; the reported size still includes the scroll bars.
  if (!applying_) reportResized(window_, width(), height() - menuBarHeight());
  layOutChildren();
}

void HostWindow::showEvent(QShowEvent *) { frameChecked_ = false; }

namespace {

// The local files a drag carries, as paths.
std::vector<std::string> droppedPaths(const QMimeData *data) {
  std::vector<std::string> paths;
  if (data == nullptr) return paths;
  for (const QUrl &url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

// Files from a file manager are offered to the window when it takes them.
void HostWindow::dragEnterEvent(QDragEnterEvent *event) {
  if (windowTakesDroppedFiles(window_) && !droppedPaths(event->mimeData()).empty()) event->acceptProposedAction();
}

void HostWindow::dragMoveEvent(QDragMoveEvent *event) {
  if (windowTakesDroppedFiles(window_)) event->acceptProposedAction();
}

void HostWindow::dropEvent(QDropEvent *event) {
  if (reportFilesDropped(window_, droppedPaths(event->mimeData()))) event->acceptProposedAction();
}

void HostWindow::moveEvent(QMoveEvent *) {
  // A maximised or full-screen place is the desktop's choice and is not reported as a move.
  if (applying_ || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  reportMoved(window_, x(), y());
}

void HostWindow::closeEvent(QCloseEvent *event) {
  // Refusing the event keeps Qt from hiding the window; whether it closes is up to the layer.
  event->ignore();
  reportCloseRequested(window_);
}

void HostWindow::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (applying_) return;
  if (event->type() == QEvent::WindowStateChange) {
    Qt::WindowStates state = windowState();
    // Qt can combine minimised with maximised, so minimised is tested first, as in
    // applyVisibility.
    if (state & Qt::WindowMinimized) {
      reportShowState(window_, SW_MINIMIZE);
    } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
      reportShowState(window_, SW_MAXIMIZE);
    } else {
      reportShowState(window_, SW_RESTORE);
    }
  } else if (event->type() == QEvent::ActivationChange) {
    reportActivated(window_, isActiveWindow());
  }
}

}  // namespace glimra::qt
