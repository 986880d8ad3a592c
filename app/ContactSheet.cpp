/*
 * Starts each puzzle in turn in its own headless game, lets 0.6 s of game time pass, captures the
 * frame and averages it into a cell of one large sheet. The sheet lives in memory and is saved
 * only after the last puzzle, so a puzzle that cannot start ends the run with no picture written.
 * The data folders sit under one scratch folder named after the process id, which is removed on
 * both of those paths.
 */
#include "app/ContactSheet.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include <unistd.h>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "engine/render/Png.h"
#include "puzzles/Catalogue.h"

namespace mindlark {
namespace {

constexpr int kColumns = 10;
constexpr int kShrink = 4;  // 720 × 1280 frames become 180 × 320 cells
constexpr int kGap = 8;

// Averages each kShrink × kShrink block: a plain box filter keeps text legible enough to judge.
void shrinkInto(const ml::RgbaImage& frame, ml::RgbaImage& sheet, int left, int top) {
    // Blocks that would cross the right or bottom edge are dropped, so no read falls outside the
    // frame.
    for (int y = 0; y + kShrink <= frame.height; y += kShrink)
        for (int x = 0; x + kShrink <= frame.width; x += kShrink) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < kShrink; ++dy)
                for (int dx = 0; dx < kShrink; ++dx) {
                    const ml::Pixel p = frame.pixel(x + dx, y + dy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            // The sums reach at most 16 × 255 = 4080, and the division rounds down.
            constexpr int n = kShrink * kShrink;
            sheet.setPixel(left + x / kShrink, top + y / kShrink,
                           {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                            static_cast<std::uint8_t>(sum[2] / n), static_cast<std::uint8_t>(sum[3] / n)});
        }
}

}  // namespace

int renderContactSheet(const Options& options, std::ostream& err) {
    const int cellW = 720 / kShrink, cellH = 1280 / kShrink;
    // Rounds up, so a last row that is only part full still gets its space: 41 puzzles need 5
    // rows.
    const int rows = (kPuzzleCount + kColumns - 1) / kColumns;
    ml::RgbaImage sheet(kColumns * (cellW + kGap) + kGap, rows * (cellH + kGap) + kGap,
                        ml::Color{0.2f, 0.22f, 0.25f, 1});

    std::error_code ec;
    const auto scratch = std::filesystem::temp_directory_path(ec) / ("mindlark-sheet-" + std::to_string(::getpid()));
    for (int n = 1; n <= kPuzzleCount; ++n) {
        Options one = options;
        one.headless = true;
        one.size = PixelExtent{720, 1280};
        one.startPuzzle = n;
        one.dataDir = (scratch / std::to_string(n)).string();
        std::string error;
        auto app = GameApp::create(one, error, false);
        if (!app) {
            err << "mindlark: puzzle " << n << ": " << error << "\n";
            std::filesystem::remove_all(scratch, ec);
            return kExitBadInput;
        }
        Driver(*app).wait(0.6);  // grown in, as a player first sees it
        const ml::RgbaImage frame = app->captureFrame();
        app.reset();
        // Puzzle 12 gets column 1, row 1, so its cell starts at 8 + 188 = 196 across and 8 + 328 =
        // 336 down.
        const int col = (n - 1) % kColumns, row = (n - 1) / kColumns;
        shrinkInto(frame, sheet, kGap + col * (cellW + kGap), kGap + row * (cellH + kGap));
    }
    std::filesystem::remove_all(scratch, ec);

    std::string error;
    if (!ml::savePng(sheet, *options.sheet, error)) {
        err << "mindlark: " << error << "\n";
        return kExitBadInput;
    }
    return 0;
}

}  // namespace mindlark
