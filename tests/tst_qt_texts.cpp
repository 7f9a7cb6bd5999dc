// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts that a user meets are Russian, from Debian's Qt
// translations: the text boxes' context menu.
#include "system_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

using namespace testing;

// Builds the standard context menu of one text box and compares its entries, in order, with the
// expected Russian wording.
class QtTextsTest : public QObject {
    Q_OBJECT

private slots:
    void textBoxContextMenuIsRussian();
};

void QtTextsTest::textBoxContextMenuIsRussian()
{
    System system;
    system.registry().show(names::quadratic);
    auto* box = control<QLineEdit>(names::quadratic, QStringLiteral("A"));
    QVERIFY(box);
    // Qt hands ownership of this menu to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(box->createStandardContextMenu());

    QStringList items;
    // Separators are skipped, and the shortcut after the tab and the mnemonic marks are cut off:
    // "Cu&t\tCtrl+X" would become "Cut".
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            items << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    const QStringList russian = {
        QStringLiteral("Отменить действие"), QStringLiteral("Повторить действие"),
        QStringLiteral("Вырезать"), QStringLiteral("Копировать"), QStringLiteral("Вставить"),
        QStringLiteral("Удалить"), QStringLiteral("Выделить всё"),
    };
    QCOMPARE(items, russian);
}

QTEST_MAIN(QtTextsTest)
#include "tst_qt_texts.moc"
