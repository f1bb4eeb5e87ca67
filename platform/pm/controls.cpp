// The controls of dialogs: entry fields, list boxes, push buttons, check boxes, radio
// buttons, group boxes, static texts and icons. Each is a Qt widget registered as a window
// whose procedure answers the old control messages (EM_*, LM_*, BM_*); what the user does
// reaches the owner as WM_CONTROL (sent) or, for push buttons, WM_COMMAND (posted).
#include "platform/pm/dlgcore.h"
#include "platform/pm/resbitmaps.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pm {
namespace {

// A signed result (an index, LIT_NONE) as the old calls answered it: callers read it with
// SHORT1FROMMR or as a LONG, and both see the sign.
MRESULT SignedResult(long value)
{
    return static_cast<MRESULT>(static_cast<std::intptr_t>(value));
}
SHORT SignedShort(MPARAM mp)
{
    return static_cast<SHORT>(SHORT1FROMMP(mp));
}

// Tells the control's owner what happened (WM_CONTROL, id and code in mp1, the control in mp2).
void Notify(HWND control, USHORT code)
{
    WindowPtr record = FindWindow(control);
    if (record == nullptr || record->owner == 0)
        return;
    Deliver(record->owner, WM_CONTROL, MPFROM2SHORT(record->id, code), MPFROMHWND(control));
}

template <typename W> W* WidgetOf(HWND hwnd)
{
    WindowPtr record = FindWindow(hwnd);
    return record == nullptr ? nullptr : dynamic_cast<W*>(record->widget.data());
}

// Texts keep the old form (tildes) in the record; the widget shows them the Qt way.
void KeepTextInWidget(HWND hwnd, QWidget* widget, std::function<void(const std::string&)> show)
{
    WindowPtr record = FindWindow(hwnd);
    if (record == nullptr)
        return;
    QPointer<QWidget> guarded(widget);
    record->queryText = [guarded] {
        return guarded ? guarded->property("pmText").toString().toStdString() : std::string();
    };
    record->setText = [guarded, show](const std::string& text) {
        if (!guarded)
            return;
        guarded->setProperty("pmText", QString::fromStdString(text));
        show(text);
    };
    record->setText(widget->property("pmText").toString().toStdString());
}

// ---------------------------------------------------------------------------------------
// Entry fields.

class EntryField : public QLineEdit {
public:
    explicit EntryField(QWidget* parent) : QLineEdit(parent)
    {
        setMaxLength(static_cast<int>(ENTRYFIELD_DEFAULT_LIMIT));
        connect(this, &QLineEdit::textChanged, this, [this] {
            changed_ = true;
            Notify(hwnd_, EN_CHANGE);
        });
    }
    void attach(HWND hwnd) { hwnd_ = hwnd; }
    bool takeChanged() { return std::exchange(changed_, false); }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        Notify(hwnd_, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        Notify(hwnd_, EN_KILLFOCUS);
    }

private:
    HWND hwnd_ = 0;
    bool changed_ = false;  // the text changed since the last EM_QUERYCHANGED
};

MRESULT EntryFieldProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto* field = WidgetOf<EntryField>(hwnd);
    if (field == nullptr)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case EM_SETTEXTLIMIT: field->setMaxLength(std::max<int>(0, SHORT1FROMMP(mp1))); return 1;
    case EM_QUERYCHANGED: return field->takeChanged() ? 1 : 0;
    case EM_SETSEL: {
        const int first = SHORT1FROMMP(mp1);
        const int last = std::min<int>(SHORT2FROMMP(mp1), field->text().size());
        field->setSelection(first, std::max(0, last - first));
        return 1;
    }
    case EM_QUERYSEL: {
        const int first = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
        const int last = field->hasSelectedText() ? field->selectionEnd() : first;
        return MRFROM2SHORT(static_cast<USHORT>(first), static_cast<USHORT>(last));
    }
    case EM_SETREADONLY: {
        const bool was = field->isReadOnly();
        field->setReadOnly(SHORT1FROMMP(mp1) != 0);
        return was ? 1 : 0;
    }
    case EM_QUERYREADONLY: return field->isReadOnly() ? 1 : 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// ---------------------------------------------------------------------------------------
// List boxes. Changes made by messages notify only where the old list box did (a selection
// set with LM_SELECTITEM gives LN_SELECT; inserting and deleting give nothing).

class ListBox : public QListWidget {
public:
    explicit ListBox(QWidget* parent) : QListWidget(parent)
    {
        setSelectionMode(QAbstractItemView::SingleSelection);
        connect(this, &QListWidget::itemSelectionChanged, this, [this] {
            if (quiet_ == 0)
                Notify(hwnd_, LN_SELECT);
        });
        connect(this, &QListWidget::itemDoubleClicked, this, [this] { Notify(hwnd_, LN_ENTER); });
    }
    void attach(HWND hwnd) { hwnd_ = hwnd; }
    // Runs a change that must not notify.
    template <typename F> auto quietly(F work)
    {
        ++quiet_;
        struct Restore {
            int& depth;
            ~Restore() { --depth; }
        } restore{quiet_};
        return work();
    }

protected:
    // Enter on the list is the list's own (LN_ENTER), not the dialog's default button.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Notify(hwnd_, LN_ENTER);
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QListWidget::focusInEvent(event);
        Notify(hwnd_, LN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QListWidget::focusOutEvent(event);
        Notify(hwnd_, LN_KILLFOCUS);
    }

private:
    HWND hwnd_ = 0;
    int quiet_ = 0;  // depth of changes made by messages
};

// Where a sorted insert goes: the old list box compared without regard to case.
int SortedPosition(const QListWidget& list, const QString& text, bool ascending)
{
    for (int i = 0; i < list.count(); ++i) {
        const int order = QString::compare(text, list.item(i)->text(), Qt::CaseInsensitive);
        if (ascending ? order < 0 : order > 0)
            return i;
    }
    return list.count();
}

MRESULT ListInsert(ListBox& list, MPARAM mp1, MPARAM mp2)
{
    const char* text = PVOIDFROMMP<const char>(mp2);
    const QString item = QString::fromUtf8(text ? text : "");
    const SHORT where = SignedShort(mp1);
    int index = where;
    if (where == LIT_END)
        index = list.count();
    else if (where == LIT_SORTASCENDING)
        index = SortedPosition(list, item, true);
    else if (where == LIT_SORTDESCENDING)
        index = SortedPosition(list, item, false);
    else if (where < 0)
        return SignedResult(LIT_ERROR);
    index = std::min(index, list.count());
    list.quietly([&] { list.insertItem(index, item); });
    return SignedResult(index);
}

MRESULT ListSelect(ListBox& list, MPARAM mp1, MPARAM mp2)
{
    const SHORT index = SignedShort(mp1);
    const bool select = SHORT1FROMMP(mp2) != 0;
    if (index == LIT_NONE) {
        list.quietly([&] { list.clearSelection(); });
        return 1;
    }
    if (index < 0 || index >= list.count())
        return 0;
    const bool was = list.item(index)->isSelected();
    list.quietly([&] {
        if (select)
            list.setCurrentRow(index);
        list.item(index)->setSelected(select);
    });
    if (was != select)
        Notify(WindowFromWidget(&list), LN_SELECT);
    return 1;
}

MRESULT ListQuerySelection(const ListBox& list, MPARAM mp1)
{
    const SHORT after = SignedShort(mp1);
    for (int i = after < 0 ? 0 : after + 1; i < list.count(); ++i) {
        if (list.item(i)->isSelected())
            return SignedResult(i);
    }
    return SignedResult(LIT_NONE);
}

MRESULT ListQueryText(const ListBox& list, MPARAM mp1, MPARAM mp2)
{
    const SHORT index = SignedShort(mp1);
    const int size = SHORT2FROMMP(mp1);
    char* buffer = PVOIDFROMMP<char>(mp2);
    if (index < 0 || index >= list.count() || buffer == nullptr || size <= 0)
        return 0;
    const QByteArray text = list.item(index)->text().toUtf8();
    const int length = std::min<int>(text.size(), size - 1);
    std::memcpy(buffer, text.constData(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return static_cast<MRESULT>(length);
}

MRESULT ListSearch(const ListBox& list, MPARAM mp1, MPARAM mp2)
{
    const USHORT how = SHORT1FROMMP(mp1);
    const SHORT start = static_cast<SHORT>(SHORT2FROMMP(mp1));
    const char* text = PVOIDFROMMP<const char>(mp2);
    const QString wanted = QString::fromUtf8(text ? text : "");
    const Qt::CaseSensitivity cs = (how & LSS_CASESENSITIVE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int count = list.count();
    const int first = start < 0 ? 0 : start + 1;  // the search begins after the start item
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % std::max(1, count);
        const QString item = list.item(i)->text();
        const bool hit = (how & LSS_SUBSTRING) ? item.contains(wanted, cs)
            : (how & LSS_PREFIX)               ? item.startsWith(wanted, cs)
                                               : item.compare(wanted, cs) == 0;
        if (hit)
            return SignedResult(i);
    }
    return SignedResult(LIT_NONE);
}

MRESULT ListBoxProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto* list = WidgetOf<ListBox>(hwnd);
    if (list == nullptr)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const SHORT index = SignedShort(mp1);
    const bool valid = index >= 0 && index < list->count();
    switch (msg) {
    case LM_QUERYITEMCOUNT: return static_cast<MRESULT>(list->count());
    case LM_INSERTITEM: return ListInsert(*list, mp1, mp2);
    case LM_DELETEITEM:
        if (valid)
            list->quietly([&] { delete list->takeItem(index); });
        return static_cast<MRESULT>(list->count());
    case LM_DELETEALL: list->quietly([&] { list->clear(); }); return 1;
    case LM_SELECTITEM: return ListSelect(*list, mp1, mp2);
    case LM_QUERYSELECTION: return ListQuerySelection(*list, mp1);
    case LM_SETITEMTEXT: {
        const char* text = PVOIDFROMMP<const char>(mp2);
        if (!valid)
            return 0;
        list->item(index)->setText(QString::fromUtf8(text ? text : ""));
        return 1;
    }
    case LM_QUERYITEMTEXTLENGTH:
        return valid ? static_cast<MRESULT>(list->item(index)->text().toUtf8().size()) : SignedResult(LIT_ERROR);
    case LM_QUERYITEMTEXT: return ListQueryText(*list, mp1, mp2);
    case LM_SETITEMHANDLE:
        if (!valid)
            return 0;
        list->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(mp2));
        return 1;
    case LM_QUERYITEMHANDLE:
        return valid ? static_cast<MRESULT>(list->item(index)->data(Qt::UserRole).toULongLong()) : 0;
    case LM_SETTOPINDEX:
        if (!valid)
            return 0;
        list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
        return 1;
    case LM_QUERYTOPINDEX: {
        const QModelIndex top = list->indexAt(QPoint(1, 1));
        return SignedResult(top.isValid() ? top.row() : LIT_NONE);
    }
    case LM_SEARCHSTRING: return ListSearch(*list, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// ---------------------------------------------------------------------------------------
// Buttons.

ULONG ButtonKind(const WindowRecord& record)
{
    return record.style & BS_PRIMARYSTYLES;
}
bool IsRadio(ULONG kind)
{
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}
bool IsAutomatic(ULONG kind)
{
    return kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_AUTO3STATE;
}

// The radio buttons of the group the button is in: a group runs from a control with
// WS_GROUP to the next one, in the order the dialog's controls were made.
std::vector<HWND> RadioGroupOf(HWND button)
{
    WindowPtr self = FindWindow(button);
    if (self == nullptr)
        return {};
    std::vector<HWND> group;
    bool found = false;
    for (HWND sibling : ChildWindows(self->parent)) {
        WindowPtr record = FindWindow(sibling);
        if (record == nullptr)
            continue;
        if (record->style & WS_GROUP) {
            if (found)
                break;
            group.clear();
        }
        if (record->className == WC_BUTTON && IsRadio(ButtonKind(*record)))
            group.push_back(sibling);
        if (sibling == button)
            found = true;
    }
    return found ? group : std::vector<HWND>{};
}

USHORT CheckStateOf(QAbstractButton& button)
{
    if (auto* box = dynamic_cast<QCheckBox*>(&button); box != nullptr && box->checkState() == Qt::PartiallyChecked) {
        return 2;
    }
    return button.isChecked() ? 1 : 0;
}

void SetCheckState(QAbstractButton& button, USHORT state)
{
    if (auto* box = dynamic_cast<QCheckBox*>(&button); box != nullptr && box->isTristate()) {
        box->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
        return;
    }
    button.setChecked(state != 0);
}

// A click as the old buttons answered it: push buttons post WM_COMMAND (or WM_HELP /
// WM_SYSCOMMAND by their style); the others change their state when automatic and send
// BN_CLICKED.
void Clicked(HWND hwnd, QAbstractButton& button, bool wasChecked)
{
    WindowPtr record = FindWindow(hwnd);
    if (record == nullptr)
        return;
    const ULONG kind = ButtonKind(*record);
    if (kind == BS_PUSHBUTTON) {
        const ULONG msg = (record->style & BS_HELP) ? WM_HELP
            : (record->style & BS_SYSCOMMAND)       ? WM_SYSCOMMAND
                                                    : WM_COMMAND;
        WinPostMsg(record->owner, msg, MPFROMSHORT(record->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return;
    }
    if (!IsAutomatic(kind)) {
        button.setChecked(wasChecked);  // only the program changes a plain button's state
    } else if (IsRadio(kind)) {
        for (HWND other : RadioGroupOf(hwnd)) {
            if (auto* radio = WidgetOf<QAbstractButton>(other))
                radio->setChecked(other == hwnd);
        }
    }
    Notify(hwnd, BN_CLICKED);
}

MRESULT ButtonProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto* button = WidgetOf<QAbstractButton>(hwnd);
    if (button == nullptr)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case BM_CLICK: button->click(); return 0;
    case BM_QUERYCHECK: return CheckStateOf(*button);
    case BM_SETCHECK: {
        const USHORT old = CheckStateOf(*button);
        SetCheckState(*button, SHORT1FROMMP(mp1));
        return old;
    }
    case BM_QUERYCHECKINDEX: {
        const std::vector<HWND> group = RadioGroupOf(hwnd);
        for (size_t i = 0; i < group.size(); ++i) {
            auto* radio = WidgetOf<QAbstractButton>(group[i]);
            if (radio != nullptr && radio->isChecked())
                return SignedResult(static_cast<long>(i));
        }
        return SignedResult(-1);
    }
    case BM_QUERYHILITE: return button->isDown() ? 1 : 0;
    case BM_SETHILITE: {
        const bool was = button->isDown();
        button->setDown(SHORT1FROMMP(mp1) != 0);
        return was ? 1 : 0;
    }
    case BM_SETDEFAULT:
        if (WindowPtr record = FindWindow(hwnd)) {
            record->style = SHORT1FROMMP(mp1) ? (record->style | BS_DEFAULT) : (record->style & ~BS_DEFAULT);
        }
        return 1;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

QAbstractButton* MakeButton(const ControlTemplate& control, QWidget* parent)
{
    const ULONG kind = control.style & BS_PRIMARYSTYLES;
    QAbstractButton* button = nullptr;
    if (kind == BS_PUSHBUTTON) {
        auto* push = new QPushButton(parent);
        push->setAutoDefault(false);  // Enter goes to the dialog procedure, which picks the button
        button = push;
    } else if (IsRadio(kind)) {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false);  // groups follow WS_GROUP, kept by Clicked()
        button = radio;
    } else {
        auto* box = new QCheckBox(parent);
        box->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
        button = box;
    }
    if (control.style & BS_NOPOINTERFOCUS)
        button->setFocusPolicy(Qt::TabFocus);
    return button;
}

MRESULT StaticProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

Qt::Alignment AlignmentOf(ULONG style)
{
    Qt::Alignment align = (style & DT_CENTER) ? Qt::AlignHCenter : (style & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    align |= (style & DT_VCENTER) ? Qt::AlignVCenter : (style & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    return align;
}

QWidget* MakeStatic(const ControlTemplate& control, QWidget* parent)
{
    switch (control.style & 0x000F) {
    case SS_GROUPBOX: return new QGroupBox(parent);
    case SS_ICON:
    case SS_SYSICON: {
        auto* label = new QLabel(parent);
        const ULONG id = control.text.size() > 1 && control.text[0] == '#'
            ? static_cast<ULONG>(std::strtoul(control.text.c_str() + 1, nullptr, 10))
            : 0;
        if (const char* const* picture = ResourcePicture(id))
            label->setPixmap(QPixmap(picture));
        return label;
    }
    default: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(AlignmentOf(control.style));
        label->setWordWrap((control.style & DT_WORDBREAK) != 0);
        return label;
    }
    }
}

// What each class is made of: its widget, its procedure, and how its text is shown.
struct Made {
    QWidget* widget = nullptr;
    PFNWP procedure = nullptr;
    std::function<void(const std::string&)> show;  // null: the widget keeps its own text
};

Made MakeControl(const ControlTemplate& control, QWidget* parent)
{
    Made made;
    if (control.className == WC_ENTRYFIELD) {
        auto* field = new EntryField(parent);
        field->setReadOnly((control.style & ES_READONLY) != 0);
        if (control.style & ES_UNREADABLE)
            field->setEchoMode(QLineEdit::Password);
        field->setAlignment((control.style & ES_CENTER)      ? Qt::AlignHCenter
                                : (control.style & ES_RIGHT) ? Qt::AlignRight
                                                             : Qt::AlignLeft);
        made = {field, &EntryFieldProcedure, nullptr};
    } else if (control.className == WC_LISTBOX) {
        auto* list = new ListBox(parent);
        if (control.style & (LS_MULTIPLESEL | LS_EXTENDEDSEL)) {
            list->setSelectionMode((control.style & LS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                                    : QAbstractItemView::MultiSelection);
        }
        made = {list, &ListBoxProcedure, nullptr};
    } else if (control.className == WC_BUTTON) {
        QAbstractButton* button = MakeButton(control, parent);
        QPointer<QAbstractButton> guarded(button);
        made = {button, &ButtonProcedure, [guarded](const std::string& text) {
                    if (guarded)
                        guarded->setText(MnemonicText(text));
                }};
    } else {
        QWidget* widget = MakeStatic(control, parent);
        QPointer<QWidget> guarded(widget);
        made = {widget, &StaticProcedure, [guarded](const std::string& text) {
                    if (auto* box = qobject_cast<QGroupBox*>(guarded.data()))
                        box->setTitle(MnemonicText(text));
                    else if (auto* label = qobject_cast<QLabel*>(guarded.data()); label && label->pixmap().isNull())
                        label->setText(QString::fromStdString(text));
                }};
    }
    return made;
}

// Places the widget: template units to pels, the old origin at the lower left turned to Qt's
// upper left. Fields and buttons keep at least the height their font needs, centred on the
// template's place.
void Place(QWidget& widget, const ControlTemplate& control, const DialogUnits& units, int dialogHeight)
{
    const int width = units.x(control.cx);
    int height = units.y(control.cy);
    int top = dialogHeight - units.y(control.y + control.cy);
    const bool grows = control.className == WC_ENTRYFIELD || control.className == WC_BUTTON;
    if (grows && widget.sizeHint().height() > height) {
        top -= (widget.sizeHint().height() - height) / 2;
        height = widget.sizeHint().height();
    }
    widget.setGeometry(units.x(control.x), top, width, height);
}

}  // namespace

HWND CreateControl(const ControlTemplate& control, HWND dialog, QWidget* dialogWidget, const DialogUnits& units,
                   int dialogHeight)
{
    Made made = MakeControl(control, dialogWidget);
    WindowInit init;
    init.kind = WindowKind::Control;
    init.className = control.className;
    init.procedure = made.procedure;
    init.parent = dialog;
    init.owner = dialog;
    init.id = control.id;
    init.style = control.style;
    // The template's text is in place before the window exists, so it is no change to report.
    if (auto* field = dynamic_cast<EntryField*>(made.widget)) {
        field->setText(QString::fromStdString(control.text));
        field->takeChanged();
    }
    const HWND hwnd = RegisterWidgetWindow(made.widget, init);
    if (hwnd == 0) {
        delete made.widget;
        return 0;
    }
    if (auto* field = dynamic_cast<EntryField*>(made.widget)) {
        field->attach(hwnd);
    } else if (auto* list = dynamic_cast<ListBox*>(made.widget)) {
        list->attach(hwnd);
    } else if (auto* button = dynamic_cast<QAbstractButton*>(made.widget)) {
        QObject::connect(button, &QAbstractButton::pressed, button,
                         [button] { button->setProperty("pmWas", button->isChecked()); });
        QObject::connect(button, &QAbstractButton::clicked, button, [hwnd, button](bool checked) {
            const QVariant was = button->property("pmWas");
            Clicked(hwnd, *button, was.isValid() ? was.toBool() : !checked);
            button->setProperty("pmWas", QVariant());
        });
    }
    if (made.show) {
        made.widget->setProperty("pmText", QString::fromStdString(control.text));
        KeepTextInWidget(hwnd, made.widget, made.show);
    } else if (WindowPtr record = FindWindow(hwnd)) {
        QPointer<QLineEdit> field(qobject_cast<QLineEdit*>(made.widget));
        record->queryText = [field] { return field ? field->text().toStdString() : std::string(); };
        record->setText = [field](const std::string& text) {
            if (field)
                field->setText(QString::fromStdString(text));
        };
    }
    if (control.style & WS_DISABLED)
        made.widget->setEnabled(false);
    made.widget->setFocusPolicy((control.style & WS_TABSTOP) || control.className == WC_ENTRYFIELD ||
                                        control.className == WC_LISTBOX
                                    ? Qt::StrongFocus
                                    : made.widget->focusPolicy());
    Place(*made.widget, control, units, dialogHeight);
    made.widget->show();
    return hwnd;
}

HWND DefaultPushButton(HWND dialog)
{
    DialogWidget* widget = DialogOf(dialog);
    QWidget* focus = widget != nullptr ? widget->focusWidget() : nullptr;
    const HWND focused = focus != nullptr ? WindowFromWidget(focus) : 0;
    if (focused != 0 && IsPushButton(focused)) {
        WindowPtr record = FindWindow(focused);
        if (record != nullptr && record->parent == dialog)
            return focused;
    }
    for (HWND child : ChildWindows(dialog)) {
        WindowPtr record = FindWindow(child);
        if (record != nullptr && IsPushButton(child) && (record->style & BS_DEFAULT) && record->widget != nullptr &&
            record->widget->isEnabled()) {
            return child;
        }
    }
    return 0;
}

bool IsPushButton(HWND hwnd)
{
    WindowPtr record = FindWindow(hwnd);
    return record != nullptr && record->className == WC_BUTTON && ButtonKind(*record) == BS_PUSHBUTTON;
}

}  // namespace pm
