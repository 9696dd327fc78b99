// Scorecard: the strokes of the current game, penalties included. The score is -1 while the
// game is over (the ball was holed) until the reset sets it back to 0. Every counted stroke
// is echoed on the console as "Score: N".
#pragma once

class Scorecard {
public:
    static Scorecard* instance();

    int getScore() const { return score; }
    void setScore(int v) { score = v; } // prints nothing
    void addStrokes(int n);

    // The "Score: N" text at the lower left; drawn by the renderer.
    void draw() const;
    // The text draw() shows.
    void formatText(char* buffer, int size) const;

    int textX = 3; // window pixels from the left edge
    int textY = 3; // baseline, window pixels from the bottom edge

private:
    int score = 0;
};
