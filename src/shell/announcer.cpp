// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/announcer.h"

#include <QAccessible>
#include <QWidget>

namespace shell {

Announcer::Announcer(QWidget& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("announcer"));
}

void Announcer::announce(const QString& text)
{
    text_ = text;
    // A reader hears a notification when it is shown; nothing is drawn.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

namespace {
void tellNothing(QAccessibleEvent*) {}
}  // namespace

QuietToScreenReaders::QuietToScreenReaders() : previous_(QAccessible::installUpdateHandler(&tellNothing)) {}

QuietToScreenReaders::~QuietToScreenReaders() { QAccessible::installUpdateHandler(previous_); }

}  // namespace shell
