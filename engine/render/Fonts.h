// The game's faces, opened from the system's font folders and kept open by pixel size. A face
// whose file is missing falls back to another (said once in the log); text is never a crash.
//
//   Main     rounded bold sans for all UI text (Quicksand; its Medium weight when not bold)
//   Mono     monospace (DejaVu Sans Mono)
//   Geo      geometric sans, round "o" and square i-dot (URW Gothic, else DejaVu Sans)
//   Symbols  DejaVu Sans: stands in for glyphs the other faces lack (≠ × ÷ ◀ ▶ ✓ ✗ …)
//   Emoji    Noto Color Emoji: one bitmap strike, open at kEmojiStrike and scale the result
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/text/TextStyle.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace ml {

class Log;

class Fonts {
public:
    static constexpr int kEmojiStrike = 109;

    explicit Fonts(Log& log, std::vector<std::filesystem::path> searchDirs = defaultSearchDirs());
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    static std::vector<std::filesystem::path> defaultSearchDirs();

    // The face at a pixel size (em height). Each file is opened once, on first use, and set to
    // the size asked for: the pointer stays valid, but is at the size of the latest call for
    // the same file and style, so use it before asking for another size. Null when neither the
    // face nor any fallback could be opened.
    TTF_Font* get(FontFace face, int pixelSize, bool bold = true, bool italic = false);
    // The file in use for a face; empty when there is none.
    std::filesystem::path file(FontFace face, bool bold = true);
    // Whether that file is the face's own rather than a stand-in.
    bool hasOwnFile(FontFace face, bool bold = true);
    // Empties the font's own cache of rendered glyphs, for a caller that keeps its pictures
    // itself (emoji: some 70 kB each).
    static void forgetGlyphs(TTF_Font* font);

private:
    struct Choice {
        std::filesystem::path path;
        bool syntheticBold = false;
        bool own = false;
    };
    struct Open {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
    };
    // A file and the style set on it: synthetic bold, italic.
    using Key = std::tuple<std::string, bool, bool>;

    const Choice& choose(FontFace face, bool bold);
    const std::map<std::string, std::filesystem::path>& index();
    TTF_Font* open(const std::filesystem::path& path, bool syntheticBold, bool italic);

    Log& log_;
    std::vector<std::filesystem::path> searchDirs_;
    bool ttfStarted_ = false;
    bool indexed_ = false;
    std::map<std::string, std::filesystem::path> index_;  // file name → first path found
    std::map<std::pair<FontFace, bool>, Choice> choices_;
    std::map<Key, Open> open_;  // null fonts too: a file that would not open is not tried again
};

}  // namespace ml
