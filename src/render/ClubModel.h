// ClubModel: the club's display list and its drawing (Club::buildModel and Club::draw are
// defined in ClubModel.cpp). The head's sole is drawn on the ground under the ball, the shaft
// textured with "club.bmp" when that file loads and plain otherwise.
#pragma once

namespace clubmodel {

// The bitmap file of the shaft; the game uses "club.bmp" in the current folder, tests point
// it elsewhere.
void setBitmap(const char* fileName);

} // namespace clubmodel
