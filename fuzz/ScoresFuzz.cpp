// The best scores file as another program or a damaged disk might leave it: whatever reads
// must write back to text that reads to the same table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "play/Bests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ScoreTable table;
    std::string reason;
    if (!parseScores(text, table, &reason)) {
        check(!reason.empty());
        check(table.holes.empty() && table.rounds.empty());
        return 0;
    }
    for (const auto& [key, best] : table.holes) {
        check(isScoresCourseName(key.course));
        check(key.hole >= 1 && key.hole <= ScoreTable::maxHole);
        check(best.strokes >= 1 && best.strokes <= ScoreTable::maxHoleStrokes);
    }
    for (const auto& [key, best] : table.rounds) {
        check(isScoresCourseName(key.course));
        check(best.strokes >= 1 && best.strokes <= ScoreTable::maxRoundStrokes);
        check(best.par >= 1 && best.par <= ScoreTable::maxRoundStrokes);
    }
    const std::string written = formatScores(table);
    ScoreTable back;
    check(parseScores(written, back, &reason));
    check(back == table);
    check(formatScores(back) == written);
    return 0;
}
