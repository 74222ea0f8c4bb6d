// How closely balls have gathered: how far they lie from their middle, weighted by area, over how far the points of a
// disc of their area lie from its centre. 1 for a disc; about 1.1 for balls packed together.
#pragma once

#include <cmath>
#include <vector>

#include "host/diskspace/balls_view.h"

namespace zorv::tests {

inline double SpreadOverADisc(const std::vector<host::VisibleBall>& balls) {
  double area = 0, middle_x = 0, middle_y = 0;
  for (const host::VisibleBall& ball : balls) {
    const double weight = ball.radius * ball.radius;
    area += weight;
    middle_x += ball.center.x * weight;
    middle_y += ball.center.y * weight;
  }
  double reach = 0;
  for (const host::VisibleBall& ball : balls) {
    reach += ball.radius * ball.radius * std::hypot(ball.center.x - middle_x / area, ball.center.y - middle_y / area);
  }
  return reach / area / (2 * std::sqrt(area) / 3);
}

}  // namespace zorv::tests
