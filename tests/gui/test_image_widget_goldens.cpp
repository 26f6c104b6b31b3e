// Golden sheet of the image widget at pixel scale 1 and 2: a wide picture
// fitted and centred from its scaled copy, a small picture centred, a
// larger one cut to the box, and the placeholders of undecodable data (the
// state's icon, and the text of an unknown format).
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "gui/image_widget.h"
#include "gui_test_util.h"
#include "harness/golden.h"
#include "image_list_test_util.h"
#include "image_test_util.h"
#include "sandbox_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

const int kImageSheetW = 360;
const int kImageSheetH = 120;

// PNG bytes of a picture: four quarters of different colours with a dark
// frame, so placement and scaling show.
std::string quarteredPng(int w, int h) {
    Picture picture;
    picture.width = w;
    picture.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const int q = (x < w / 2 ? 0 : 1) + (y < h / 2 ? 0 : 2);
            static const uint8_t kQuarters[4][3] = {{230, 80, 60}, {60, 160, 230}, {90, 190, 90}, {240, 200, 60}};
            const uint8_t* c = kQuarters[q];
            if (edge)
                picture.rgba.insert(picture.rgba.end(), {30, 30, 30, 255});
            else
                picture.rgba.insert(picture.rgba.end(), {c[0], c[1], c[2], 255});
        }
    sandbox::TempDir dir;
    const std::string path = dir.path() + "/q.png";
    REQUIRE(savePng(path, picture));
    return readFile(path);
}

struct ImageSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;

    ImageSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kImageSheetW, kImageSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
        struct Spec {
            std::string bytes;
            int x, y, w, h;
            bool fit, centred;
            uint8_t state;
        };
        const Spec specs[] = {
            {quarteredPng(200, 100), 8, 8, 100, 100, true, true, 0},
            {quarteredPng(40, 30), 116, 8, 70, 50, false, true, 0},
            {quarteredPng(120, 90), 116, 66, 70, 46, false, false, 0},
            {"\x89PNG\r\n\x1a\n-broken-", 194, 8, 70, 50, false, false, 1},
            {"not a picture", 194, 66, 158, 46, false, false, 0},
        };
        for (const Spec& s : specs) {
            adt::MemoryBuffer data;
            data.Assign(s.bytes.data(), uint32_t(s.bytes.size()));
            auto* image = new gui::Image(std::move(data), nullptr);
            image->fit = s.fit;
            image->centred = s.centred;
            image->state = s.state;
            root->add(*image);
            image->resize(s.x, s.y, s.w, s.h);
        }
        for (int i = 0; i < 4 && root->layout_damage(); ++i) root->layout();
    }

    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Image widget looks and placeholders", "[golden][image-widget]") {
    ImageListScope icons;
    ImageListScope::addCollectionIcon(9082, solidIco({{32, 0xFF3060C0}}), "");
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        ImageSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kImageSheetW, kImageSheetH);
        CHECK(compareGolden(goldenDir(), "image_widget_" + std::to_string(scale), png) == "");
    }
}
