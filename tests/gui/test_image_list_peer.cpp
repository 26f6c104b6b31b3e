// The built-in SVG icons as the image list renders them at 48 pixels,
// against librsvg's rsvg-convert rendering the same texts (PSNR over white).
#include <catch2/catch.hpp>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/image_list_builtin.h"
#include "harness/golden.h"
#include "peer_util.h"
#include "test_peers.h"

using namespace guitest;

namespace {

constexpr int kPeerIconEdge = 48;

// A straight-alpha channel value composited over white.
double overWhite(int value, int alpha) {
    return (value * alpha + 255.0 * (255 - alpha)) / 255.0;
}

}  // namespace

TEST_CASE("Built-in SVG icons render as librsvg renders them", "[image_list][peer]") {
    int status = 0;
    runCommand("rsvg-convert --version 2>/dev/null", &status);
    if (status != 0) {
        ORVO_PEER_MISSING("rsvg-convert (librsvg2-bin)");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvo-icon-peer-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    struct Cleanup {
        std::filesystem::path path;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } cleanup{folder};

    int compared = 0;
    for (const IconDef& d : kBuiltinIcons) {
        if (!d.svg) continue;
        INFO("icon " << d.id);
        const std::string svgPath = (folder / "icon.svg").string(), pngPath = (folder / "icon.png").string();
        std::ofstream(svgPath, std::ios::binary).write(d.svg, d.svgLength);
        runCommand("rsvg-convert -w 48 -h 48 -o '" + pngPath + "' '" + svgPath + "'", &status);
        REQUIRE(status == 0);
        Picture peer;
        REQUIRE(loadPng(pngPath, peer));
        REQUIRE(peer.width == kPeerIconEdge);

        SvgIcon svg;
        REQUIRE(svg.parse(adt::LongString(d.svg, int(d.svgLength))));
        adt::MemoryBuffer ours;
        REQUIRE(ImageList::iconDefToPixelsUnchecked(d, &svg, kPeerIconEdge, ours, SvgParameters(), false));

        double squares = 0;
        for (int y = 0; y < kPeerIconEdge; ++y)
            for (int x = 0; x < kPeerIconEdge; ++x) {
                const uint8_t* a = ours.Data() + (size_t(y) * kPeerIconEdge + size_t(x)) * 4;
                const uint8_t* b = peer.pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    const double diff = overWhite(a[c], a[3]) - overWhite(b[c], b[3]);
                    squares += diff * diff;
                }
            }
        const double mse = squares / (kPeerIconEdge * kPeerIconEdge * 3);
        const double psnr = mse == 0 ? 100 : 10 * std::log10(255.0 * 255.0 / mse);
        CHECK(psnr > 30);
        ++compared;
    }
    CHECK(compared == 132);
}
