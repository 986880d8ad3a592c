/*
 * Stands in for a system share sheet with a panel built from scene objects. Sharing logs the
 * request, closes any sheet still open and, when there is a scene, builds a new one with the
 * picture, the texts and three buttons. The buttons copy the text, open the picture through the
 * address opener or close the sheet, and each of the first two logs when its service is missing.
 * The panel keeps references to the sheet and the copy button's caption, which are checked before
 * use as the sheet may be gone.
 */
#include "devices/ShareSheetPanel.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/text/PercentEncoding.h"
#include "engine/ui/Widgets.h"

namespace ml {

namespace {

constexpr Color kShade{0.149f, 0.196f, 0.22f, 0.6f};
constexpr Color kInk{0.149f, 0.196f, 0.22f, 1};
constexpr Color kMuted{0.376f, 0.49f, 0.545f, 1};
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kCardBorder{0.69f, 0.745f, 0.773f, 1};
constexpr Color kAction{0.118f, 0.533f, 0.898f, 1};
constexpr Color kPictureBack{0.925f, 0.937f, 0.945f, 1};

constexpr Vec2 kCardSize{620, 1060};
constexpr Vec2 kPictureBox{520, 520};

// One line for the log, whatever the text holds.
std::string oneLine(std::string_view text) {
    // Line breaks become a backslash and an n, and quotes and backslashes get a backslash in
    // front, so the quoted fields of the log line can be told apart.
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') (out += '\\') += c;
        else out += c;
    }
    return out;
}

// Makes a child whose centre is given relative to the parent's; y grows downwards, so negative
// values lie above the middle.
GameObject& box(GameObject& parent, std::string name, Vec2 centre, Vec2 size) {
    GameObject& o = parent.createChild(std::move(name));
    o.addRect().size = size;
    o.transform.localPosition = {centre.x, centre.y, 0};
    return o;
}

Image& fill(GameObject& o, Shape shape, Color color) {
    Image& image = o.addComponent<Image>();
    image.shape = shape;
    image.color = color;
    return image;
}

Text& label(GameObject& o, std::string text, float size, Color color, bool bold = true) {
    Text& t = o.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    return t;
}

// The picture, as large as fits in the box without changing its shape.
Vec2 fitted(const Texture& picture, Vec2 box) {
    // An empty picture has no size to divide by, so the whole box is used.
    if (picture.empty()) return box;
    // The tighter side decides: 1080 by 1920 in a box of 520 by 520 gives a scale of 0.2708 and a
    // size of 292.5 by 520. Small pictures are enlarged the same way.
    const float scale = std::min(box.x / picture.width(), box.y / picture.height());
    return {picture.width() * scale, picture.height() * scale};
}

}  // namespace

bool copyToSystemClipboard(std::string_view text) {
    // SDL's clipboard belongs to its video part, so without that there is nothing to copy to and
    // the caller is told so.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

std::string fileUrl(std::string_view path) {
    std::error_code ec;
    // The form with an error code does not throw on failure; the path is then used as it was
    // given. Otherwise it is made absolute and tidied, so /a/b/../c.png becomes /a/c.png.
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    const std::string full = ec ? std::string(path) : absolute.lexically_normal().string();
    return "file://" + percentEncoded(full, "/");
}

void ShareSheetPanel::share(const ShareRequest& request) {
    log_.line("Share: " + request.file + " | subject \"" + oneLine(request.subject) + "\" | text \"" +
              oneLine(request.text) + "\"");
    // The old sheet goes first, so there is at most one, and sheet_ refers to the newest.
    close();
    if (scene_) build(request);
}

void ShareSheetPanel::build(const ShareRequest& request) {
    GameObject& sheet = scene_->createObject("ShareSheet");
    sheet_ = &sheet;
    sheet.addRect().size = kLogicalScreen;
    sheet.transform.localPosition = {kLogicalScreen.x / 2, kLogicalScreen.y / 2, 0};
    // The shade catches every touch, so nothing under the sheet can be pressed.
    fill(sheet, Shape::Rect, kShade).raycast = true;

    GameObject& card = box(sheet, "ShareCard", {0, 0}, kCardSize);
    Image& cardLook = fill(card, Shape::RoundedRect, kCard);
    cardLook.radius = 40;
    cardLook.borderColor = kCardBorder;
    cardLook.borderWidth = 3;

    label(box(card, "ShareHeading", {0, -472}, {560, 64}), "Share", 40, kInk);

    // A picture that cannot be loaded is only logged; the sheet still appears, with an empty
    // frame, and its texts and buttons work.
    std::string error;
    Texture picture;
    if (auto image = loadImage(request.file, error)) picture = Texture::fromImage(std::move(*image));
    else log_.line("Share: the picture cannot be shown: " + error);
    // The frame is 16 larger than the picture box, which leaves a margin of at least 8 on each
    // side.
    GameObject& frame = box(card, "SharePictureFrame", {0, -162}, kPictureBox + Vec2{16, 16});
    fill(frame, Shape::RoundedRect, kPictureBack).radius = 20;
    GameObject& shown = box(frame, "SharePicture", {0, 0}, fitted(picture, kPictureBox));
    if (!picture.empty()) fill(shown, Shape::Picture, {1, 1, 1, 1}).setPicture(std::make_shared<Texture>(picture));

    label(box(card, "ShareSubject", {0, 150}, {560, 56}), request.subject, 36, kInk);
    Text& body = label(box(card, "ShareText", {0, 250}, {560, 130}), request.text, 24, kMuted, false);
    body.wrap = true;

    struct Action {
        const char* name;
        const char* caption;
        bool primary;
        std::function<void()> run;
    };
    // The text and file name are captured by value, because the buttons are pressed long after the
    // request passed to share() may have gone.
    const Action actions[] = {
        {"CopyText", "Copy text", true, [this, text = request.text] { copyText(text); }},
        {"OpenImage", "Open image", true, [this, file = request.file] { openImage(file); }},
        {"CloseShare", "Close", false, [this] { close(); }},
    };
    // Three buttons 180 wide at -192, 0 and 192 leave gaps of 12 and reach 282 to either side,
    // inside the card's half width of 310.
    float x = -192;
    for (const Action& a : actions) {
        GameObject& button = box(card, a.name, {x, 424}, {180, 96});
        Image& look = fill(button, Shape::RoundedRect, a.primary ? kAction : kCard);
        look.radius = 28;
        if (!a.primary) {
            look.borderColor = kCardBorder;
            look.borderWidth = 3;
        }
        button.addComponent<Button>().listeners.push_back(a.run);
        Text& caption = label(box(button, std::string(a.name) + "Label", {0, 0}, {180, 96}), a.caption, 26,
                              a.primary ? kCard : kInk);
        // Compared as text, since comparing the bare pointers would not compare the names. The
        // caption is kept so copyText() can change it.
        if (std::string_view(a.name) == "CopyText") copyCaption_ = &caption;
        x += 192;
    }
}

// The button says what became of the text: a copy leaves nothing else on screen to show it.
void ShareSheetPanel::copyText(const std::string& text) {
    // With no clipboard function set, this counts as not copied.
    const bool copied = clipboard_ && clipboard_(text);
    log_.line(copied ? "Share: the text is on the clipboard" : "Share: no clipboard to copy the text to");
    if (Text* caption = copyCaption_.get()) caption->text = copied ? "Copied" : "No clipboard";
}

void ShareSheetPanel::openImage(const std::string& file) {
    if (urls_) urls_->open(fileUrl(file));
    else log_.line("Share: nothing here opens pictures");
}

bool ShareSheetPanel::dismiss() {
    // False tells the caller that no sheet was open and nothing was closed.
    if (!sheet_) return false;
    close();
    return true;
}

void ShareSheetPanel::close() {
    // The scene is used only if the sheet still exists, so closing twice, or with no scene, does
    // nothing.
    if (GameObject* sheet = sheet_.get()) scene_->destroy(*sheet);
    sheet_.reset();
}

}  // namespace ml
