// Desktop widgets standing for the controls of a dialog.
#include "glimra/platform/qt/control_mirrors.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "glimra/platform/core/host.h"
#include "glimra/platform/core/user.h"
#include "glimra/platform/qt/key_map.h"

namespace glimra::qt {

using namespace glimra::platform;

namespace {

// Picks the widget that stands for a control. None gets no widget: sync() then passes over that
// control but still visits its children.
enum class Kind { None, Push, Check, Radio, Text, Icon, Rectangle, Edit, List };

// A static text. One line tall (the current folder above the folder list),
// it stays on that line with its middle elided, keeping a long path's start
// and end, instead of wrapping into what lies beneath; taller, it wraps.
class StaticText : public QLabel {
 public:
  explicit StaticText(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
  }

 protected:
  // Measured in line spacings of the widget's own font: with a spacing of 15, a label 29 pixels
  // high is drawn here on one line, and one of 30 is left to QLabel, which wraps it.
  void paintEvent(QPaintEvent *event) override {
    const QFontMetrics metrics(font());
    if (height() >= 2 * metrics.lineSpacing()) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter painter(this);
    // Text painted by hand gets no greying from QLabel, so the disabled colour has to be picked
    // from the palette here.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // alignment() carries what update() set from the control's style, so the single line sits
    // left, centred or right just as wrapped text would.
    painter.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine,
                     metrics.elidedText(text(), Qt::ElideMiddle, width()));
  }
};

// List rows a little taller than the text, so that no glyph touches the
// row above or below.
class ListRows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A font 16 pixels high gives rows of at least 20; a larger height asked for by the base class
    // is kept.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
    return size;
  }
};

DWORD styleOf(HWND control) { return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)); }

Kind kindOf(HWND control) {
  // For buttons and statics the low four bits are a number naming the type, not separate flags, so
  // they are compared as a whole.
  DWORD low = styleOf(control) & 0x0F;
  if (std::strcmp(windowClassName(control), BUTTON_CLASS) == 0) {
    if (low == BS_PUSHBUTTON || low == BS_DEFPUSHBUTTON) return Kind::Push;
    if (low == BS_CHECKBOX || low == BS_AUTOCHECKBOX) return Kind::Check;
    if (low == BS_RADIOBUTTON || low == BS_AUTORADIOBUTTON) return Kind::Radio;
    // Other button types, such as group boxes, get no widget, so nothing covers what the layer
    // draws for them.
    return Kind::None;
  }
  if (std::strcmp(windowClassName(control), EDIT_CLASS) == 0) return Kind::Edit;
  if (std::strcmp(windowClassName(control), LISTBOX_CLASS) == 0) return Kind::List;
  if (std::strcmp(windowClassName(control), STATIC_CLASS) == 0) {
    if (low == SS_ICON) return Kind::Icon;
    if (low == SS_BLACKRECT || low == SS_GRAYRECT || low == SS_WHITERECT) return Kind::Rectangle;
    // The remaining static types count as text, among them the centred and right-aligned ones that
    // update() tells apart.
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
  // A mark followed by something is skipped and the next character is taken as it is: "&Open"
  // becomes "Open" and "A && B" becomes "A & B". A lone '&' at the very end stays.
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
  // The window rectangle is in screen coordinates. Only its corner needs converting, since width
  // and height are differences and stay the same.
  POINT p{r.left, r.top};
  ScreenToClient(dialog, &p);
  return QRect(p.x, p.y, r.right - r.left, r.bottom - r.top);
}

// The four standard message icons are shown in the desktop style's own look. Any other icon is
// copied pixel by pixel from the layer, and one without an image gives a null pixmap, which leaves
// the label empty.
QPixmap iconPixmap(const QWidget *widget, HWND control) {
  char name[256];
  GetWindowText(control, name, sizeof name);
  QStyle *style = widget->style();
  const int size = GetSystemMetrics(SM_CXICON);
  for (auto [id, standard] :
       {std::pair{IDI_HAND, QStyle::SP_MessageBoxCritical}, std::pair{IDI_QUESTION, QStyle::SP_MessageBoxQuestion},
        std::pair{IDI_EXCLAMATION, QStyle::SP_MessageBoxWarning},
        std::pair{IDI_ASTERISK, QStyle::SP_MessageBoxInformation}}) {
    // Stock icons are recognised by handle, so this relies on LoadIcon giving the same handle for
    // the same id as the one the control holds.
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
      // The layer marks a transparent pixel with a nonzero top byte, whereas Qt reads that byte as
      // opacity, so the meaning is turned round: 0x00FF0000 becomes opaque red, 0xFFFF0000, and
      // 0xFF000000 becomes 0, fully transparent.
      row[x] = (p & 0xFF000000u) != 0 ? 0 : (p | 0xFF000000u);
    }
  }
  return QPixmap::fromImage(image);
}

QString entryText(HWND list, int index) {
  auto length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // A negative length is the list box's error answer, as for an index that does not exist; such an
  // entry reads as empty.
  if (length < 0) return {};
  // LB_GETTEXT also writes a closing zero, which falls on the terminator std::string keeps just
  // past its length, so no extra byte is asked for.
  std::string text(static_cast<size_t>(length), '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return QString::fromLocal8Bit(text.c_str());
}

std::vector<QString> entriesOf(HWND list) {
  std::vector<QString> entries;
  // An error answer is negative and makes the loop run zero times, giving an empty list.
  auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) entries.push_back(entryText(list, i));
  return entries;
}

void reportEdit(HWND control, const QLineEdit *edit) {
  QByteArray text = edit->text().toLocal8Bit();
  // Without a selection both ends are the cursor. With one, the order tells where the caret is:
  // dragging from 4 back to 1 selects 1 to 4 with the cursor at 1, and is reported as 4, 1.
  int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
  // The caret end of the selection comes last.
  if (edit->hasSelectedText() && edit->cursorPosition() == start) std::swap(start, end);
  reportEditChanged(control, text.constData(), start, end);
}

}  // namespace

// Being a child of client, this object goes when client does, as do the widgets, which are
// client's children too. No widget exists until the first sync().
ControlMirrors::ControlMirrors(HWND dialog, QWidget *client) : QObject(client), dialog_(dialog), client_(client) {}

QWidget *ControlMirrors::makeEdit(HWND control) {
  auto *edit = new QLineEdit(client_);
  // A focus policy other than NoFocus is also what tells eventFilter() that this widget handles
  // its own mouse input and typing.
  edit->setFocusPolicy(Qt::ClickFocus);
  edit->setFrame(true);
  // One report serves the three signals below and sends the whole state, so several reports for
  // one keystroke do no harm. The cursor and selection signals also fire when updateEdit() changes
  // the field, and syncing_ keeps those changes from being sent back to the layer.
  auto report = [this, control, edit] {
    if (!syncing_) reportEdit(control, edit);
  };
  connect(edit, &QLineEdit::textEdited, this, report);
  connect(edit, &QLineEdit::cursorPositionChanged, this, report);
  connect(edit, &QLineEdit::selectionChanged, this, report);
  return edit;
}

QWidget *ControlMirrors::makeList(HWND control) {
  auto *list = new QListWidget(client_);
  list->setFocusPolicy(Qt::ClickFocus);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setItemDelegate(new ListRows(list));
  // Row -1 means that no row is current, as after clear(), and is not a choice by the user.
  connect(list, &QListWidget::currentRowChanged, this, [this, control](int row) {
    if (!syncing_ && row >= 0) reportListChosen(control, row, false);
  });
  // The last argument tells a double click from a plain choice of the row.
  connect(list, &QListWidget::itemDoubleClicked, this, [this, control, list](QListWidgetItem *item) {
    if (!syncing_) reportListChosen(control, list->row(item), true);
  });
  return list;
}

// Makes the widget and what stays fixed about it; update() fills in the rest. update() casts the
// widget by asking kindOf() again, so a control must keep its kind for as long as its widget
// lives. Changing between a plain and a default push button is fine, as both are Push.
QWidget *ControlMirrors::make(HWND control) {
  QWidget *widget = nullptr;
  switch (kindOf(control)) {
    case Kind::Push:
      widget = new QPushButton(client_);
      break;
    case Kind::Check:
      widget = new QCheckBox(client_);
      break;
    case Kind::Radio: {
      auto *radio = new QRadioButton(client_);
      radio->setAutoExclusive(false);  // the dialog decides which is marked
      widget = radio;
      break;
    }
    case Kind::Text:
      widget = new StaticText(client_);
      break;
    case Kind::Icon:
      widget = new QLabel(client_);
      break;
    case Kind::Rectangle:
      widget = new QFrame(client_);
      break;
    case Kind::Edit:
      widget = makeEdit(control);
      break;
    case Kind::List:
      widget = makeList(control);
      break;
    case Kind::None:
      return nullptr;
  }
  // Opaque on the dialog's white, so the layer's own drawing beneath does
  // not show through.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::white);
  // A push button keeps the desktop's button colour, so that it still stands out from the white
  // dialog.
  if (kindOf(control) != Kind::Push) palette.setColor(QPalette::Button, Qt::white);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  // Dialog units come from the layer's font: a line of it holds a line here.
  QFont font = widget->font();
  // Four fifths of the dialog base height: a base of 16 gives a font of 12 pixels. The lower bound
  // of 6 keeps a tiny base from giving an unreadable or zero size.
  font.setPixelSize(std::max(HIWORD(static_cast<uintptr_t>(GetDialogBaseUnits())) * 4 / 5, 6));
  widget->setFont(font);
  // NoFocus sends the widget down the mouse branch of eventFilter(), where presses are reported
  // instead of acted on.
  if (kindOf(control) != Kind::Edit && kindOf(control) != Kind::List) widget->setFocusPolicy(Qt::NoFocus);
  widget->installEventFilter(this);
  return widget;
}

// Copies the control's present state into its widget. It runs inside sync(), with syncing_ set, so
// the signals these setters raise are not taken for the user's doing.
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
      // Qt's buttons read '&' marks themselves, so the raw text is passed; a static goes through
      // labelText() instead.
      button->setText(textOf(control));
      button->setDefault((style & 0x0F) == BS_DEFPUSHBUTTON);
      // Bit 4 of the button state says that it is pressed. The pressed look comes from the layer
      // because the widget itself gets no mouse presses.
      button->setDown((state & 4) != 0);
      break;
    }
    case Kind::Check:
    case Kind::Radio: {
      auto *button = static_cast<QAbstractButton *>(widget);
      button->setText(textOf(control));
      button->setChecked(SendMessage(control, BM_GETCHECK, 0, 0) != 0);
      // BS_LEFTTEXT puts the text to the left of the box, which Qt does when the button is laid
      // out right to left.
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
    case Kind::Edit:
      updateEdit(control, widget);
      break;
    case Kind::List:
      updateList(control, widget);
      break;
    case Kind::None:
      break;
  }
}

void ControlMirrors::updateEdit(HWND control, QWidget *widget) {
  auto *edit = static_cast<QLineEdit *>(widget);
  // The limit comes before the text, because QLineEdit cuts its text to the limit in force.
  edit->setMaxLength(static_cast<int>(SendMessage(control, EM_GETLIMITTEXT, 0, 0)));
  QString text = textOf(control);
  // setText() moves the cursor to the end and drops the selection and undo history, so it is
  // called only when the text really differs; otherwise each sync would disturb the user's typing.
  if (edit->text() != text) edit->setText(text);
  // Both ends come packed in one value, the start in the low word and the end in the high word:
  // 0x00040001 means 1 to 4.
  auto sel = static_cast<uintptr_t>(SendMessage(control, EM_GETSEL, 0, 0));
  int low = LOWORD(sel);
  int high = HIWORD(sel);
  int shownLow = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  int shownHigh = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
  // An equal selection is left alone because setSelection() puts the cursor at the end: a
  // selection dragged backwards from 4 to 1 would lose its caret at 1.
  if (shownLow != low || shownHigh != high) {
    if (low == high) {
      edit->setCursorPosition(high);
    } else {
      edit->setSelection(low, high - low);
    }
  }
  followFocus(control, widget);
}

void ControlMirrors::updateList(HWND control, QWidget *widget) {
  auto *list = static_cast<QListWidget *>(widget);
  std::vector<QString> entries = entriesOf(control);
  // Filling the list anew loses its current row and scroll position, so it is done only when the
  // entries or their order changed. A new list starts with an empty record, which matches its
  // empty widget.
  if (listShown_[control] != entries) {
    list->clear();
    for (const QString &entry : entries) list->addItem(entry);
    listShown_[control] = entries;
  }
  // With nothing selected the layer answers -1, which is also Qt's value for no current row, so
  // the two compare directly.
  auto selected = static_cast<int>(SendMessage(control, LB_GETCURSEL, 0, 0));
  if (list->currentRow() != selected) {
    list->setCurrentRow(selected);
    if (selected >= 0) list->scrollToItem(list->item(selected));
  }
  followFocus(control, widget);
}

// The desktop's focus follows the layer's while the dialog is active.
void ControlMirrors::followFocus(HWND control, QWidget *widget) {
  if (GetFocus() == control) {
    if (!widget->hasFocus()) widget->setFocus(Qt::OtherFocusReason);
  } else if (widget->hasFocus()) {
    // When the layer's focus has moved elsewhere, the client widget takes the desktop's, so that
    // typing no longer lands in this field or list.
    client_->setFocus(Qt::OtherFocusReason);
  }
}

void ControlMirrors::sync() {
  // Held until the removals below are done, so that no signal or focus change caused by syncing is
  // reported to the layer as user input.
  syncing_ = true;
  std::set<HWND> present;
  std::vector<HWND> pending = childWindows(dialog_);
  while (!pending.empty()) {
    HWND control = pending.back();
    pending.pop_back();
    // Children are queued before the control itself is looked at, so controls nested in one
    // without a widget are still found.
    for (HWND inner : childWindows(control)) pending.push_back(inner);
    auto it = widgets_.find(control);
    QWidget *widget = it != widgets_.end() ? it->second : make(control);
    if (widget == nullptr) continue;
    widgets_[control] = widget;
    present.insert(control);
    update(control, widget);
  }
  for (auto it = widgets_.begin(); it != widgets_.end();) {
    // Controls not met in this walk are gone. Their list record goes too: a later control with the
    // same handle would otherwise be compared with entries its new widget does not show.
    if (present.count(it->first) == 0) {
      delete it->second;
      listShown_.erase(it->first);
      it = widgets_.erase(it);
    } else {
      ++it;
    }
  }
  syncing_ = false;
}

// Enter, Escape and Tab typed in a desktop edit field or list belong to the
// dialog.
bool ControlMirrors::forwardDialogKey(QEvent *event) {
  auto *key = static_cast<QKeyEvent *>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      break;
    default:
      // The event then carries on to the widget, which handles ordinary typing itself.
      return false;
  }
  releaseModifiersNotHeld(key->modifiers(), static_cast<DWORD>(key->timestamp()));
  // Backtab is Qt's name for Shift+Tab. The Shift key typed in the field was not forwarded, so its
  // press is reported before the Tab press and its release after the Tab release; in another order
  // the layer would see a plain Tab.
  if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Backtab) {
    reportKey(VK_SHIFT, true, static_cast<DWORD>(key->timestamp()));
  }
  UINT vk = virtualKeyOf(key->key());
  reportKey(vk, event->type() == QEvent::KeyPress, static_cast<DWORD>(key->timestamp()));
  if (event->type() == QEvent::KeyRelease && key->key() == Qt::Key_Backtab) {
    reportKey(VK_SHIFT, false, static_cast<DWORD>(key->timestamp()));
  }
  return true;
}

// Presses, releases and moves over a widget go to the layer as they would
// over the control; the widget itself never acts on them.
bool ControlMirrors::eventFilter(QObject *watched, QEvent *event) {
  QEvent::Type type = event->type();
  auto *widget = static_cast<QWidget *>(watched);
  if (widget->focusPolicy() != Qt::NoFocus) {
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) return forwardDialogKey(event);
    if (type == QEvent::FocusIn) {
      // The map leads from control to widget, so the control is found by searching. Focus set by
      // followFocus() arrives here too, and syncing_ keeps it from being reported back.
      for (auto &[control, shown] : widgets_) {
        if (shown == widget && !syncing_) reportControlFocused(control);
      }
    }
    return QObject::eventFilter(watched, event);
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseMove) {
    return QObject::eventFilter(watched, event);
  }
  auto *mouse = static_cast<QMouseEvent *>(event);
  // The layer expects a place in the dialog: a press at (5, 4) in a widget placed at (20, 30) is
  // reported at (25, 34).
  QPoint at = static_cast<QWidget *>(watched)->mapTo(client_, mouse->position().toPoint());
  // A double click counts as another press, since only the release is told apart.
  UINT message =
      type == QEvent::MouseMove ? WM_MOUSEMOVE : buttonMessageOf(mouse->button(), type != QEvent::MouseButtonRelease);
  if (message != 0) {
    reportMouse(dialog_, message, {at.x(), at.y()}, mouseKeysOf(mouse->buttons(), mouse->modifiers()),
                static_cast<DWORD>(mouse->timestamp()));
  }
  // Swallowed even when no message was sent. A check box therefore does not toggle by itself; its
  // mark changes when sync() next reads it from the control.
  return true;
}

}  // namespace glimra::qt
