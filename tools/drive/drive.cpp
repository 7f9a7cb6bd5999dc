// SPDX-License-Identifier: GPL-3.0-or-later
#include "drive.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace drive {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {
// The native window to send through, with `pos` turned into its coordinates.
QWindow* handleOf(QWidget& widget, QPoint& pos)
{
    if (pos == QPoint(-1, -1))
        pos = widget.rect().center();
    QWidget* top = widget.window();
    pos = widget.mapTo(top, pos);
    top->winId();  // makes sure there is a native window to send through
    return top->windowHandle();
}
}  // namespace

void click(QWidget& widget, QPoint pos)
{
    QWindow* handle = handleOf(widget, pos);
    QTest::mouseClick(handle, Qt::LeftButton, {}, pos);
}

void doubleClick(QWidget& widget, QPoint pos)
{
    QWindow* handle = handleOf(widget, pos);
    QTest::mouseDClick(handle, Qt::LeftButton, {}, pos);
}

void typeInto(QWidget& box, const QString& text)
{
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(&box, Qt::Key_Delete);
    // QTest types Latin-1 only; other characters go as the key events an
    // input method would send.
    for (const QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(&box, character.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(&box, &press);
        QCoreApplication::sendEvent(&box, &release);
    }
    settle();
}

void showTooltipsAtOnce()
{
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
}

}  // namespace drive
