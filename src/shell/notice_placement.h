// SPDX-License-Identifier: GPL-3.0-or-later
// Where a fault notice stands: a balloon with an arrow, beside the box it is
// about, on the screen, away from the pointer, the box and the control in
// use, over as little of the window's other controls as can be. Plain
// geometry, in screen coordinates: the rectangles and the pointer in, the
// side and the place out.
#pragma once

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

#include <vector>

namespace shell {

inline constexpr int balloonPadding = 6;  // between the balloon's edge and its text
inline constexpr int arrowLength = 8;     // how far the arrow reaches out towards the box
inline constexpr int maxTextWidth = 288;  // the text wraps there: the balloon is at most about 300 px wide
inline constexpr int arrowGap = 1;        // between the arrow's tip and the box

enum class NoticeSide { Right, Below, Left, Above };  // where the balloon stands from its box

struct NoticePlacement {
    NoticeSide side = NoticeSide::Right;
    QRect geometry;   // the balloon with its arrow, on the screen
    int arrowAt = 0;  // the arrow's middle, along the side facing the box, from the balloon's edge

    friend bool operator==(const NoticePlacement&, const NoticePlacement&) = default;
};

// A control of the window that the balloon may cover: a box or a button
// (operable) weighs four times a label or a picture.
struct NoticeNeighbour {
    QRect area;
    bool operable = false;
};

struct NoticeSituation {
    QRect box;        // the control the notice is about
    QRect inUse;      // the control of the gesture that raised the fault; empty when there is none
    QPoint pointer;
    QRect screen;     // the part of the screen the balloon may take
    QSize textSize;   // the text as wrapped at maxTextWidth
    std::vector<NoticeNeighbour> neighbours;  // the window's other visible controls
};

// The first of right, below, left and above that covers neither the
// pointer nor the box nor the control in use, and the least of the other
// controls; on a tie the first. Each is kept on the screen as far as it
// fits, its arrow pointing at the box's middle.
NoticePlacement placeNotice(const NoticeSituation& situation);

// The balloon and its arrow in the notice's own coordinates (its top left
// corner at 0, 0), for drawing it and its shape.
QRect balloonRect(const NoticePlacement& placement);
QPolygon arrowPolygon(const NoticePlacement& placement);

}  // namespace shell
