// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/accessibility.h"

#include "shell/announcer.h"
#include "shell/controls.h"
#include "shell/fault_notice.h"
#include "shell/form.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QLabel>

#include <algorithm>

namespace shell {

namespace {

bool middleWithin(const QRect& one, const QRect& other)
{
    const int middle = one.top() + one.height() / 2;
    return middle >= other.top() && middle <= other.bottom();
}

}  // namespace

QList<QWidget*> readingOrder(const QWidget& window)
{
    QList<QWidget*> controls;
    for (QObject* child : window.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow())
            controls.append(widget);
    }
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() < b->y();
    });
    QList<QWidget*> ordered;
    for (qsizetype rowStart = 0; rowStart < controls.size();) {
        const QRect first = controls[rowStart]->geometry();
        qsizetype rowEnd = rowStart + 1;
        while (rowEnd < controls.size()) {
            const QRect next = controls[rowEnd]->geometry();
            if (!middleWithin(next, first) || !middleWithin(first, next))
                break;
            ++rowEnd;
        }
        std::stable_sort(controls.begin() + rowStart, controls.begin() + rowEnd,
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        ordered.append(controls.mid(rowStart, rowEnd - rowStart));
        rowStart = rowEnd;
    }
    return ordered;
}

namespace {

// The announcer's face to a reader: a notification named by its text, in
// its window but not one of the window's controls, so that a reader
// walking the window does not meet it.
class AnnouncerAccessible : public QAccessibleObject {
public:
    explicit AnnouncerAccessible(Announcer* announcer) : QAccessibleObject(announcer) {}

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? announcer()->text() : QString();
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(&announcer()->window());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    Announcer* announcer() const { return static_cast<Announcer*>(object()); }
};

// A window: a frame, or a dialog where its description says so, named by
// its caption; its children in reading order rather than Qt's stacking order.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form* form)
        : QAccessibleWidget(form, form->readAsDialog() ? QAccessible::Dialog : QAccessible::Window) {}

    int childCount() const override { return int(readingOrder(*widget()).size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = readingOrder(*widget());
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(readingOrder(*widget()).indexOf(static_cast<QWidget*>(child->object())));
    }
};

// A label is read by its caption without the blanks that place it; a named
// label (a "09" named "Часы") by its name and its caption, as
// the caption stands when the screen reader asks.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString caption = static_cast<const QLabel*>(widget())->text().simplified();
        const QString name = widget()->accessibleName();
        if (name.isEmpty())
            return caption;
        return caption.isEmpty() ? name : name + QStringLiteral(": ") + caption;
    }
};

// A screen reader speaks the notice as it appears, as a notification with
// its text: an alert it would speak only once its window is activated,
// which the notice never is.
class FaultNoticeAccessible : public QAccessibleWidget {
public:
    explicit FaultNoticeAccessible(QWidget* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    // Qt asks once for each class from the object's own up to QObject; the
    // first answer is taken.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* form = qobject_cast<Form*>(object))
        return new FormAccessible(form);
    if (auto* notice = qobject_cast<FaultNotice*>(object))
        return new FaultNoticeAccessible(notice);
    if (auto* label = qobject_cast<Label*>(object))
        return new LabelAccessible(label);
    if (auto* announcer = qobject_cast<Announcer*>(object))
        return new AnnouncerAccessible(announcer);
    return nullptr;
}

}  // namespace

void installAccessibility()
{
    QAccessible::installFactory(accessibleFor);
}

}  // namespace shell
