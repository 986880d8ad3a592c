/*
 * Finds font files by name in the search folders, opens them with SDL_ttf and hands them out at
 * the size asked for. A request first has a file chosen for its face: the candidates are looked up
 * in the folder index and tried in turn until one opens, and only then is the size set. The index,
 * the choices and the opened fonts are all remembered, failures included, so a file installed
 * later goes unnoticed by the same object. The destructor closes the fonts, so no pointer from
 * here may outlive the object.
 */
#include "engine/render/Fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <span>

#include "engine/platform/Log.h"

namespace ml {

namespace {

// Any size does to open a face; each use sets its own.
constexpr int kOpeningSize = 16;

// The flag says whether the file's own weight counts as bold. A bold request that lands on a file
// without it gets the weight added by the library; a regular request that lands on a bold file
// takes it as it is.
struct Candidate {
    const char* file;
    bool bold;
};

// First choice first; the rest are what to use when it is missing.
std::span<const Candidate> candidates(FontFace face, bool bold) {
    // The lists must stay static: the span returned below points into them after the function has
    // ended. Order matters here, as a lighter Quicksand thickened by the library comes before a
    // real bold of another family.
    static constexpr Candidate mainBold[] = {{"Quicksand-Bold.ttf", true},
                                             {"Quicksand-Medium.ttf", false},
                                             {"Quicksand-Regular.ttf", false},
                                             {"DejaVuSans-Bold.ttf", true},
                                             {"DejaVuSans.ttf", false}};
    static constexpr Candidate mainRegular[] = {{"Quicksand-Medium.ttf", false},
                                                {"Quicksand-Regular.ttf", false},
                                                {"Quicksand-Bold.ttf", true},
                                                {"DejaVuSans.ttf", false},
                                                {"DejaVuSans-Bold.ttf", true}};
    static constexpr Candidate monoBold[] = {{"DejaVuSansMono-Bold.ttf", true},
                                             {"NotoSansMono-Bold.ttf", true},
                                             {"DejaVuSansMono.ttf", false},
                                             {"DejaVuSans-Bold.ttf", true}};
    static constexpr Candidate monoRegular[] = {{"DejaVuSansMono.ttf", false},
                                                {"NotoSansMono-Regular.ttf", false},
                                                {"DejaVuSansMono-Bold.ttf", true},
                                                {"DejaVuSans.ttf", false}};
    static constexpr Candidate geoBold[] = {{"URWGothic-Demi.otf", true},
                                            {"URWGothic-Book.otf", false},
                                            {"DejaVuSans-Bold.ttf", true},
                                            {"DejaVuSans.ttf", false}};
    static constexpr Candidate geoRegular[] = {{"URWGothic-Book.otf", false},
                                               {"URWGothic-Demi.otf", true},
                                               {"DejaVuSans.ttf", false},
                                               {"DejaVuSans-Bold.ttf", true}};
    static constexpr Candidate symbolsBold[] = {{"DejaVuSans-Bold.ttf", true},
                                                {"DejaVuSans.ttf", false}};
    static constexpr Candidate symbolsRegular[] = {{"DejaVuSans.ttf", false},
                                                   {"DejaVuSans-Bold.ttf", true}};
    // One list serves both weights, as choose and get drop the bold flag for this face.
    static constexpr Candidate emoji[] = {{"NotoColorEmoji.ttf", false}, {"DejaVuSans.ttf", false}};
    switch (face) {
        case FontFace::Main: return bold ? std::span(mainBold) : std::span(mainRegular);
        case FontFace::Mono: return bold ? std::span(monoBold) : std::span(monoRegular);
        case FontFace::Geo: return bold ? std::span(geoBold) : std::span(geoRegular);
        case FontFace::Symbols: return bold ? std::span(symbolsBold) : std::span(symbolsRegular);
        case FontFace::Emoji: return emoji;
    }
    // For a value no case takes: with no candidates, choose settles on an empty path and get
    // returns null.
    return {};
}

const char* faceName(FontFace face) {
    switch (face) {
        case FontFace::Main: return "Main";
        case FontFace::Mono: return "Mono";
        case FontFace::Geo: return "Geo";
        case FontFace::Symbols: return "Symbols";
        case FontFace::Emoji: return "Emoji";
    }
    return "?";
}

}  // namespace

// A library that fails to start is logged and not fatal. The flag then keeps choose from opening
// anything, so each face ends up without a file and get returns null.
Fonts::Fonts(Log& log, std::vector<std::filesystem::path> searchDirs)
    : log_(log), searchDirs_(std::move(searchDirs)) {
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) log_.line(std::string("fonts: cannot start the font library: ") + TTF_GetError());
}

// The fonts have to be closed while the library is still running, hence before TTF_Quit. Null
// entries are files that would not open.
Fonts::~Fonts() {
    for (auto& [key, open] : open_)
        if (open.font) TTF_CloseFont(open.font);
    if (ttfStarted_) TTF_Quit();
}

// The user's own folders come first because the index keeps the first path it meets for a file
// name. Without HOME only the system folders are searched.
std::vector<std::filesystem::path> Fonts::defaultSearchDirs() {
    std::vector<std::filesystem::path> dirs;
    if (const char* home = std::getenv("HOME")) {
        dirs.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        dirs.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    dirs.emplace_back("/usr/local/share/fonts");
    dirs.emplace_back("/usr/share/fonts");
    return dirs;
}

const std::map<std::string, std::filesystem::path>& Fonts::index() {
    if (indexed_) return index_;
    // Set before the walk, so the folders are read once even when nothing is found in them.
    indexed_ = true;
    namespace fs = std::filesystem;
    for (const fs::path& dir : searchDirs_) {
        std::error_code ec;
        // A folder that does not exist sets the error code and skips the loop, and a failed step
        // ends the walk of that folder only. The next folder starts with a fresh code.
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // emplace leaves an existing entry alone, so of two files with the same name the one
            // met first wins.
            if (it->is_regular_file(ec)) index_.emplace(it->path().filename().string(), it->path());
        }
    }
    return index_;
}

// Returns a reference into a std::map, which stays valid when later choices are added.
const Fonts::Choice& Fonts::choose(FontFace face, bool bold) {
    if (face == FontFace::Emoji) bold = false;
    const auto key = std::pair(face, bold);
    if (auto it = choices_.find(key); it != choices_.end()) return it->second;

    Choice choice;
    const std::span<const Candidate> list = candidates(face, bold);
    std::string missing;
    for (const Candidate& c : list) {
        const auto found = index().find(c.file);
        // Opening is part of the test: a damaged file is passed over like an absent one. For bold
        // Main with only Quicksand-Medium.ttf installed, the first candidate is missing, the
        // second opens with synthetic bold (true && !false), and own is false because a name was
        // already skipped.
        if (found != index().end() && ttfStarted_ && open(found->second, bold && !c.bold, false)) {
            choice = {found->second, bold && !c.bold, missing.empty()};
            break;
        }
        missing += missing.empty() ? c.file : std::string(", ") + c.file;
    }
    const std::string what = std::string("fonts: ") + faceName(face) + (bold ? " bold" : "");
    if (choice.path.empty())
        log_.line(what + ": none of " + missing + " could be opened; its text is not drawn");
    else if (!missing.empty())
        log_.line(what + ": " + missing + " not found; using " + choice.path.string());
    // Stored even when the path is empty, so the search and its log line happen once for each face
    // and weight.
    return choices_.emplace(key, choice).first->second;
}

std::filesystem::path Fonts::file(FontFace face, bool bold) { return choose(face, bold).path; }

bool Fonts::hasOwnFile(FontFace face, bool bold) { return choose(face, bold).own; }

// Style is a setting of the font object, so each mix of synthetic bold and italic gets an object
// of its own, even for the same file. Otherwise an italic request would slant text already using
// the upright one.
TTF_Font* Fonts::open(const std::filesystem::path& path, bool syntheticBold, bool italic) {
    const Key key{path.string(), syntheticBold, italic};
    if (auto it = open_.find(key); it != open_.end()) return it->second.font;
    TTF_Font* font = TTF_OpenFont(path.c_str(), kOpeningSize);
    if (font) {
        int style = TTF_STYLE_NORMAL;
        if (syntheticBold) style |= TTF_STYLE_BOLD;
        if (italic) style |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(font, style);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    // The size recorded is the one the file was opened at, so a first request for 16 pixels needs
    // no resizing.
    open_.emplace(key, Open{font, kOpeningSize});
    return font;
}

void Fonts::forgetGlyphs(TTF_Font* font) {
    // Setting the hinting empties the cache, whatever it is set to.
    if (font) TTF_SetFontHinting(font, TTF_GetFontHinting(font));
}

TTF_Font* Fonts::get(FontFace face, int pixelSize, bool bold, bool italic) {
    if (face == FontFace::Emoji) bold = false;
    pixelSize = std::max(pixelSize, 1);
    const Choice& choice = choose(face, bold);
    // choose tried the file upright only, so an italic one may be opened here for the first time
    // and can still fail.
    if (choice.path.empty() || !open(choice.path, choice.syntheticBold, italic)) return nullptr;
    // The open call just above has put this key in the map, so at finds it.
    Open& font = open_.at(Key{choice.path.string(), choice.syntheticBold, italic});
    // A new size empties the font's own glyph cache, so it is set only when it changes.
    if (font.pixelSize != pixelSize && TTF_SetFontSizeDPI(font.font, pixelSize, 0, 0) == 0) font.pixelSize = pixelSize;
    // If the resize failed, the font comes back at its former size, and the remembered size is
    // unchanged, so the next call tries again.
    return font.font;
}

}  // namespace ml
