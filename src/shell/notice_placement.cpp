// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/notice_placement.h"

#include <limits>
#include <utility>

namespace shell {

namespace {

// The rectangle moved the least that puts it on the screen, as far as it fits.
QRect keptOn(const QRect& screen, QRect rect)
{
    rect.moveLeft(qBound(screen.left(), rect.left(), qMax(screen.left(), screen.right() - rect.width() + 1)));
    rect.moveTop(qBound(screen.top(), rect.top(), qMax(screen.top(), screen.bottom() - rect.height() + 1)));
    return rect;
}

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// The balloon on that side of the box, kept on the screen, its arrow
// pointing at the box's middle.
NoticePlacement beside(NoticeSide side, const QRect& box, QSize textSize, const QRect& screen)
{
    const QSize across(textSize.width() + 2 * balloonPadding + arrowLength, textSize.height() + 2 * balloonPadding);
    const QSize upright(textSize.width() + 2 * balloonPadding, textSize.height() + 2 * balloonPadding + arrowLength);
    const int reach = 12;  // the arrow stands this far along the balloon's side when it can
    NoticePlacement placement{side, {}, 0};
    switch (side) {
    case NoticeSide::Right:
    case NoticeSide::Left: {
        const int x = side == NoticeSide::Right ? box.right() + 1 + arrowGap : box.left() - arrowGap - across.width();
        placement.geometry = keptOn(screen, QRect(QPoint(x, box.center().y() - reach), across));
        placement.arrowAt = box.center().y() - placement.geometry.top();
        placement.arrowAt = qBound(arrowLength, placement.arrowAt, across.height() - 1 - arrowLength);
        break;
    }
    case NoticeSide::Below:
    case NoticeSide::Above: {
        const int y = side == NoticeSide::Below ? box.bottom() + 1 + arrowGap : box.top() - arrowGap - upright.height();
        placement.geometry = keptOn(screen, QRect(QPoint(box.center().x() - reach - 4, y), upright));
        placement.arrowAt = box.center().x() - placement.geometry.left();
        placement.arrowAt = qBound(arrowLength, placement.arrowAt, upright.width() - 1 - arrowLength);
        break;
    }
    }
    return placement;
}

// What a placement covers on the screen: its balloon and its arrow, not the
// corners beside the arrow.
std::pair<QRect, QRect> covered(const NoticePlacement& placement)
{
    const QRect all = placement.geometry;
    const int at = placement.arrowAt;
    switch (placement.side) {
    case NoticeSide::Right:
        return {all.adjusted(arrowLength, 0, 0, 0),
                QRect(all.left(), all.top() + at - arrowLength, arrowLength, 2 * arrowLength)};
    case NoticeSide::Left:
        return {all.adjusted(0, 0, -arrowLength, 0),
                QRect(all.right() - arrowLength + 1, all.top() + at - arrowLength, arrowLength, 2 * arrowLength)};
    case NoticeSide::Below:
        return {all.adjusted(0, arrowLength, 0, 0),
                QRect(all.left() + at - arrowLength, all.top(), 2 * arrowLength, arrowLength)};
    case NoticeSide::Above:
        return {all.adjusted(0, 0, 0, -arrowLength),
                QRect(all.left() + at - arrowLength, all.bottom() - arrowLength + 1, 2 * arrowLength, arrowLength)};
    }
    return {all, QRect()};
}

// How much of the window's other controls the area covers.
qint64 neighboursCovered(const QRect& area, const std::vector<NoticeNeighbour>& neighbours)
{
    qint64 total = 0;
    for (const NoticeNeighbour& neighbour : neighbours)
        total += overlap(area, neighbour.area) * (neighbour.operable ? 4 : 1);
    return total;
}

// The price of a placement: the pointer weighs most, then the box and the
// control in use, then the area of the window's other controls it covers.
qint64 cost(const NoticePlacement& placement, const NoticeSituation& situation)
{
    qint64 total = 0;
    // Not even the corners beside the arrow go over the pointer, the box or
    // the control in use.
    if (placement.geometry.adjusted(-2, -2, 2, 2).contains(situation.pointer))
        total += qint64(1) << 40;
    if (placement.geometry.intersects(situation.inUse) || placement.geometry.intersects(situation.box))
        total += qint64(1) << 36;
    const auto [balloon, tip] = covered(placement);
    return total + neighboursCovered(balloon, situation.neighbours) + neighboursCovered(tip, situation.neighbours);
}

}  // namespace

NoticePlacement placeNotice(const NoticeSituation& situation)
{
    NoticePlacement best{};
    qint64 lowest = std::numeric_limits<qint64>::max();
    for (NoticeSide side : {NoticeSide::Right, NoticeSide::Below, NoticeSide::Left, NoticeSide::Above}) {
        const NoticePlacement placement = beside(side, situation.box, situation.textSize, situation.screen);
        const qint64 price = cost(placement, situation);
        if (price < lowest) {
            lowest = price;
            best = placement;
        }
    }
    return best;
}

QRect balloonRect(const NoticePlacement& placement)
{
    const QRect all(QPoint(0, 0), placement.geometry.size());
    switch (placement.side) {
    case NoticeSide::Right: return all.adjusted(arrowLength, 0, 0, 0);
    case NoticeSide::Left: return all.adjusted(0, 0, -arrowLength, 0);
    case NoticeSide::Below: return all.adjusted(0, arrowLength, 0, 0);
    case NoticeSide::Above: return all.adjusted(0, 0, 0, -arrowLength);
    }
    return all;
}

// The arrow from the balloon's side to its tip at the notice's edge.
QPolygon arrowPolygon(const NoticePlacement& placement)
{
    const int at = placement.arrowAt;
    const int width = placement.geometry.width();
    const int height = placement.geometry.height();
    const QRect balloon = balloonRect(placement).adjusted(0, 0, -1, -1);
    switch (placement.side) {
    case NoticeSide::Right:
        return QPolygon({{balloon.left(), at - arrowLength}, {0, at}, {balloon.left(), at + arrowLength}});
    case NoticeSide::Left:
        return QPolygon({{balloon.right(), at - arrowLength}, {width - 1, at}, {balloon.right(), at + arrowLength}});
    case NoticeSide::Below:
        return QPolygon({{at - arrowLength, balloon.top()}, {at, 0}, {at + arrowLength, balloon.top()}});
    case NoticeSide::Above:
        return QPolygon({{at - arrowLength, balloon.bottom()}, {at, height - 1}, {at + arrowLength, balloon.bottom()}});
    }
    return {};
}

}  // namespace shell
