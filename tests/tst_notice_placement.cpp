// SPDX-License-Identifier: GPL-3.0-or-later
// Where a fault notice stands, as geometry alone: a balloon of 220 × 42
// pixels beside a box (or 212 × 50 above and below it, the arrow
// included), on a 1280 × 1024 screen unless a case says otherwise; the
// pointer far away unless it says where.
#include "shell/notice_placement.h"

#include <QTest>

using shell::NoticeNeighbour;
using shell::NoticePlacement;
using shell::NoticeSide;
using shell::NoticeSituation;

Q_DECLARE_METATYPE(NoticeSituation)

namespace {

const QRect screen(0, 0, 1280, 1024);
const QSize text(200, 30);
const QPoint farAway(1200, 1000);

NoticeSituation situation(QRect box, QPoint pointer = farAway, QRect inUse = {},
                          std::vector<NoticeNeighbour> neighbours = {}, QRect on = screen)
{
    return {box, inUse, pointer, on, text, std::move(neighbours)};
}

}  // namespace

class NoticePlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placed_data();
    void placed();
};

void NoticePlacementTest::placed_data()
{
    QTest::addColumn<NoticeSituation>("situation");
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("arrowAt");

    const QRect box(500, 400, 100, 30);  // its middle at 549, 414
    const auto right = int(NoticeSide::Right), below = int(NoticeSide::Below), left = int(NoticeSide::Left),
               above = int(NoticeSide::Above);

    QTest::newRow("room everywhere: right, the arrow at the box's middle")
        << situation(box) << right << QRect(601, 402, 220, 42) << 12;
    QTest::newRow("the pointer where it would stand on the right: below")
        << situation(box, QPoint(700, 420)) << below << QRect(533, 431, 212, 50) << 16;
    QTest::newRow("the control in use on the right: below")
        << situation(box, farAway, QRect(620, 405, 80, 20)) << below << QRect(533, 431, 212, 50) << 16;
    QTest::newRow("the box at the screen's right edge: below, kept on the screen, the arrow at the box")
        << situation(QRect(1180, 400, 100, 30)) << below << QRect(1068, 431, 212, 50) << 161;
    QTest::newRow("the box in the screen's bottom right corner: left")
        << situation(QRect(1180, 994, 100, 30)) << left << QRect(959, 982, 220, 42) << 26;
    // At the screen's left edge the left place would cover the box; on the
    // right a button, below a label, above a label of the same size.
    const QRect atLeftEdge(0, 400, 100, 30);  // its middle at 49, 414
    QTest::newRow("a box or a button weighs more than a label")
        << situation(atLeftEdge, farAway, {},
                     {{QRect(120, 405, 100, 30), true}, {QRect(40, 445, 100, 20), false},
                      {QRect(40, 360, 100, 20), true}})
        << below << QRect(33, 431, 212, 50) << 16;
    QTest::newRow("the pointer on the right, the control in use below, the box at the left edge: above")
        << situation(atLeftEdge, QPoint(200, 420), QRect(40, 440, 60, 20)) << above << QRect(33, 349, 212, 50)
        << 16;
    QTest::newRow("as much covered on every side: the first, right")
        << situation(box, farAway, {},
                     {{QRect(700, 410, 10, 10), false}, {QRect(600, 460, 10, 10), false},
                      {QRect(300, 410, 10, 10), false}, {QRect(600, 360, 10, 10), false}})
        << right << QRect(601, 402, 220, 42) << 12;
    QTest::newRow("the box at the screen's top: the arrow stays on the balloon's side")
        << situation(QRect(500, 0, 100, 10)) << right << QRect(601, 0, 220, 42) << 8;
    QTest::newRow("a second screen right of the first, the box at its right edge")
        << situation(QRect(3100, 500, 100, 30), farAway, {}, {}, QRect(1280, 0, 1920, 1080)) << below
        << QRect(2988, 531, 212, 50) << 161;
}

void NoticePlacementTest::placed()
{
    QFETCH(NoticeSituation, situation);
    QFETCH(int, side);
    QFETCH(QRect, geometry);
    QFETCH(int, arrowAt);
    const NoticePlacement placement = shell::placeNotice(situation);
    QCOMPARE(int(placement.side), side);
    QCOMPARE(placement.geometry, geometry);
    QCOMPARE(placement.arrowAt, arrowAt);
    // Wherever it stands, it stands on the screen and off the box.
    QVERIFY(situation.screen.contains(placement.geometry));
    QVERIFY(!placement.geometry.intersects(situation.box));
}

QTEST_APPLESS_MAIN(NoticePlacementTest)
#include "tst_notice_placement.moc"
