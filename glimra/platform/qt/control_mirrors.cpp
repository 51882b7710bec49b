// Desktop widgets standing for the controls of a dialog.
#include "glimra/platform/qt/control_mirrors.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <set>

#include "glimra/platform/core/host.h"
#include "glimra/platform/core/user.h"
#include "glimra/platform/qt/key_map.h"

namespace glimra::qt {

using namespace glimra::platform;

namespace {

enum class Kind { None, Push, Check, Radio, Text, Icon, Rectangle };

DWORD styleOf(HWND control) { return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)); }

Kind kindOf(HWND control) {
  DWORD low = styleOf(control) & 0x0F;
  if (std::strcmp(windowClassName(control), BUTTON_CLASS) == 0) {
    if (low == BS_PUSHBUTTON || low == BS_DEFPUSHBUTTON) return Kind::Push;
    if (low == BS_CHECKBOX || low == BS_AUTOCHECKBOX) return Kind::Check;
    if (low == BS_RADIOBUTTON || low == BS_AUTORADIOBUTTON) return Kind::Radio;
    return Kind::None;
  }
  if (std::strcmp(windowClassName(control), STATIC_CLASS) == 0) {
    if (low == SS_ICON) return Kind::Icon;
    if (low == SS_BLACKRECT || low == SS_GRAYRECT || low == SS_WHITERECT) return Kind::Rectangle;
    return Kind::Text;
  }
  return Kind::None;
}

QString textOf(HWND control) {
  char text[1024];
  GetWindowText(control, text, sizeof text);
  return QString::fromLocal8Bit(text);
}

// A static's text as shown: '&' marks vanish unless SS_NOPREFIX.
QString labelText(HWND control) {
  QString raw = textOf(control);
  if (styleOf(control) & SS_NOPREFIX) return raw;
  QString shown;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == '&' && i + 1 < raw.size()) ++i;
    shown += raw[i];
  }
  return shown;
}

// The control's place in its dialog's client area.
QRect placeOf(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  POINT p{r.left, r.top};
  ScreenToClient(dialog, &p);
  return QRect(p.x, p.y, r.right - r.left, r.bottom - r.top);
}

QPixmap iconPixmap(const QWidget *widget, HWND control) {
  char name[256];
  GetWindowText(control, name, sizeof name);
  QStyle *style = widget->style();
  const int size = GetSystemMetrics(SM_CXICON);
  for (auto [id, standard] : {std::pair{IDI_HAND, QStyle::SP_MessageBoxCritical},
                              std::pair{IDI_QUESTION, QStyle::SP_MessageBoxQuestion},
                              std::pair{IDI_EXCLAMATION, QStyle::SP_MessageBoxWarning},
                              std::pair{IDI_ASTERISK, QStyle::SP_MessageBoxInformation}}) {
    if (controlIcon(control) == LoadIcon(nullptr, id)) return style->standardIcon(standard).pixmap(size, size);
  }
  int width = 0;
  int height = 0;
  const uint32_t *pixels = nullptr;
  if (!iconImage(controlIcon(control), &width, &height, &pixels)) return {};
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      row[x] = (p & 0xFF000000u) != 0 ? 0 : (p | 0xFF000000u);
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

ControlMirrors::ControlMirrors(HWND dialog, QWidget *client) : QObject(client), dialog_(dialog), client_(client) {}

QWidget *ControlMirrors::make(HWND control) {
  QWidget *widget = nullptr;
  switch (kindOf(control)) {
    case Kind::Push: widget = new QPushButton(client_); break;
    case Kind::Check: widget = new QCheckBox(client_); break;
    case Kind::Radio: {
      auto *radio = new QRadioButton(client_);
      radio->setAutoExclusive(false);  // the dialog decides which is marked
      widget = radio;
      break;
    }
    case Kind::Text: {
      auto *label = new QLabel(client_);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      widget = label;
      break;
    }
    case Kind::Icon: widget = new QLabel(client_); break;
    case Kind::Rectangle: widget = new QFrame(client_); break;
    case Kind::None: return nullptr;
  }
  // Opaque on the dialog's white, so the layer's own drawing beneath does
  // not show through.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::white);
  if (kindOf(control) != Kind::Push) palette.setColor(QPalette::Button, Qt::white);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  // Dialog units come from the layer's font: a line of it holds a line here.
  QFont font = widget->font();
  font.setPixelSize(std::max(HIWORD(static_cast<uintptr_t>(GetDialogBaseUnits())) * 4 / 5, 6));
  widget->setFont(font);
  widget->setFocusPolicy(Qt::NoFocus);
  widget->installEventFilter(this);
  return widget;
}

void ControlMirrors::update(HWND control, QWidget *widget) {
  DWORD style = styleOf(control);
  widget->setGeometry(placeOf(dialog_, control));
  widget->setEnabled(IsWindowEnabled(control) != FALSE);
  widget->setVisible((style & WS_VISIBLE) != 0);  // its own flag: Qt hides it with its dialog
  LRESULT state = 0;
  switch (kindOf(control)) {
    case Kind::Push: {
      auto *button = static_cast<QPushButton *>(widget);
      state = SendMessage(control, BM_GETSTATE, 0, 0);
      button->setText(textOf(control));
      button->setDefault((style & 0x0F) == BS_DEFPUSHBUTTON);
      button->setDown((state & 4) != 0);
      break;
    }
    case Kind::Check:
    case Kind::Radio: {
      auto *button = static_cast<QAbstractButton *>(widget);
      button->setText(textOf(control));
      button->setChecked(SendMessage(control, BM_GETCHECK, 0, 0) != 0);
      button->setLayoutDirection((style & BS_LEFTTEXT) != 0 ? Qt::RightToLeft : Qt::LeftToRight);
      break;
    }
    case Kind::Text: {
      auto *label = static_cast<QLabel *>(widget);
      label->setText(labelText(control));
      DWORD low = style & 0x0F;
      Qt::Alignment across = low == SS_CENTER ? Qt::AlignHCenter : low == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
      label->setAlignment(across | Qt::AlignTop);
      break;
    }
    case Kind::Icon:
      static_cast<QLabel *>(widget)->setPixmap(iconPixmap(widget, control));
      widget->raise();  // texts laid over an icon leave it visible, as beneath them
      break;
    case Kind::Rectangle: {
      DWORD low = style & 0x0F;
      QPalette palette = widget->palette();
      palette.setColor(QPalette::Window, low == SS_BLACKRECT ? Qt::black : low == SS_GRAYRECT ? Qt::gray : Qt::white);
      widget->setPalette(palette);
      break;
    }
    case Kind::None:
      break;
  }
}

void ControlMirrors::sync() {
  std::set<HWND> present;
  std::vector<HWND> pending = childWindows(dialog_);
  while (!pending.empty()) {
    HWND control = pending.back();
    pending.pop_back();
    for (HWND inner : childWindows(control)) pending.push_back(inner);
    auto it = widgets_.find(control);
    QWidget *widget = it != widgets_.end() ? it->second : make(control);
    if (widget == nullptr) continue;
    widgets_[control] = widget;
    present.insert(control);
    update(control, widget);
  }
  for (auto it = widgets_.begin(); it != widgets_.end();) {
    if (present.count(it->first) == 0) {
      delete it->second;
      it = widgets_.erase(it);
    } else {
      ++it;
    }
  }
}

// Presses, releases and moves over a widget go to the layer as they would
// over the control; the widget itself never acts on them.
bool ControlMirrors::eventFilter(QObject *watched, QEvent *event) {
  QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove) {
    return QObject::eventFilter(watched, event);
  }
  auto *mouse = static_cast<QMouseEvent *>(event);
  QPoint at = static_cast<QWidget *>(watched)->mapTo(client_, mouse->position().toPoint());
  UINT message = type == QEvent::MouseMove ? WM_MOUSEMOVE
                                           : buttonMessageOf(mouse->button(), type != QEvent::MouseButtonRelease);
  if (message != 0) {
    reportMouse(dialog_, message, {at.x(), at.y()}, mouseKeysOf(mouse->buttons(), mouse->modifiers()),
                static_cast<DWORD>(mouse->timestamp()));
  }
  return true;
}

}  // namespace glimra::qt
