// ClubModel: the club's display list and its drawing (Club::buildModel and Club::draw are
// defined in ClubModel.cpp). The head's sole is drawn on the ground under the ball, the shaft
// textured with "club.bmp" when that file loads and plain otherwise.
#pragma once

namespace clubmodel {

// The bitmap file of the shaft unless the club's model is given another.
constexpr const char* bitmapFile = "club.bmp";

} // namespace clubmodel
