// The best scores file as another program, its owner's editor or a damaged disk might leave
// it: whatever reads must write back to text that reads to the same table and the same lines
// (the owner's comments where they were), and the table alone must do the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "play/round/Bests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ScoresFile file;
    std::string reason;
    if (!parseScoresFile(text, file, &reason)) {
        check(!reason.empty());
        check(file.table.holes.empty() && file.table.rounds.empty() && file.lines.empty());
        ScoreTable table;
        check(!parseScores(text, table, nullptr));
        return 0;
    }
    const ScoreTable& table = file.table;
    std::size_t entryLines = 0;
    for (const ScoresLine& line : file.lines) {
        if (line.kind == ScoresLine::Kind::hole)
            check(table.holes.count(line.hole) == 1);
        else if (line.kind == ScoresLine::Kind::round)
            check(table.rounds.count(line.round) == 1);
        entryLines += line.kind == ScoresLine::Kind::text ? 0 : 1;
    }
    check(entryLines == table.holes.size() + table.rounds.size());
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
    const std::string written = formatScoresFile(file);
    ScoresFile back;
    check(parseScoresFile(written, back, &reason));
    check(back == file);
    check(formatScoresFile(back) == written);

    const std::string tableOnly = formatScores(table);
    ScoreTable tableBack;
    check(parseScores(tableOnly, tableBack, &reason));
    check(tableBack == table);
    return 0;
}
