// The peers' command lines, built from the scene table.
#include "PeerCommands.h"

#include "FiveLayerScene.h"

#include <cstdio>
#include <cstdlib>

namespace Bench {

namespace {

// Text for a number in a filter or transition argument. %g keeps six significant digits and drops
// trailing zeros, so 0.9 gives "0.9" and 1234.5678 gives "1234.57".
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// Also writes each layer's picture into the folder while the arguments are built, so the folder
// must be writable and the files must stay until ffmpeg has run.
std::vector<std::string> ffmpegOverlayCommand(const std::filesystem::path& folder, int frames)
{
    std::vector<std::string> command { "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
        "color=c=black:s=" + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) + ":r=30" };
    std::string graph;
    // The label of the picture composed so far: the black source at first, then each overlay's
    // result, so later layers land on top of earlier ones.
    std::string below = "[0:v]";
    for (size_t i = 0; i < fiveLayers.size(); ++i) {
        const SceneLayer& layer = fiveLayers[i];
        // Each picture is decoded once and its frame repeated, as ours reads it once into
        // its cache; the scale, rotation and blend are done again every frame, as ours does.
        command.insert(command.end(), { "-i", writeLayerImage(folder, layer).string() });
        // Input 0 is the black source, so layer 0 reads [1:v].
        const std::string input = "[" + std::to_string(i + 1) + ":v]";
        const std::string picture = "[p" + std::to_string(i) + "]";
        std::string chain = input + "format=rgba,loop=loop=-1:size=1,setpts=N/30/TB";
        // Bilinear, the filter our samplers scale with.
        if (layer.zoom != 100)
            chain += ",scale=iw*" + number(layer.zoom / 100) + ":ih*" + number(layer.zoom / 100) + ":flags=bilinear";
        // The turned picture gets a canvas grown to its bounding box, so no corner is cut off, and
        // c=none leaves the area around it transparent.
        if (layer.rotation != 0) {
            const std::string angle = number(layer.rotation) + "*PI/180";
            chain += ",rotate=" + angle + ":ow=rotw(" + angle + "):oh=roth(" + angle + "):c=none";
        }
        // Transparency is a percentage: 25 multiplies the alpha by 0.75.
        if (layer.transparency != 0)
            chain += ",colorchannelmixer=aa=" + number(1 - layer.transparency / 100);
        graph += chain + picture + ";";
        const std::string above = "[o" + std::to_string(i) + "]";
        // The layer's position is its centre's offset from the frame's centre, while overlay wants
        // a top left corner. Here w and h are the picture's size after scaling and turning, so x =
        // 100 in a 1920 wide frame gives "1060-w/2".
        graph += below + picture + "overlay=x=" + number(frameWidth / 2.0 + layer.x)
            + "-w/2:y=" + number(frameHeight / 2.0 + layer.y) + "-h/2:format=rgb";
        // The last overlay stays without a label or semicolon, so that the format filter added
        // after the loop continues its chain.
        if (i + 1 < fiveLayers.size())
            graph += above + ";";
        below = above;
    }
    graph += ",format=rgba";
    // The black source and the looped pictures never end, so the frame count is what stops the
    // run.
    command.insert(command.end(),
        { "-filter_complex", graph, "-frames:v", std::to_string(frames), "-c:v", "rawvideo", "-f", "null", "-" });
    return command;
}

std::vector<std::string> meltCommand(
    const std::filesystem::path& folder, int frames, MeltForm form, const SceneShape& shape)
{
    // The profile follows from the height alone: 720 or less, then up to 1080, and anything taller
    // takes the 2160 one.
    const char* profile = shape.height <= 720 ? "atsc_720p_30"
        : shape.height <= 1080                ? "atsc_1080p_30"
                                              : "uhd_2160p_30";
    const std::vector<SceneLayer> layers = layersOf(shape);
    // melt's out point is inclusive and counts from 0: 130 frames end at 129.
    const std::string out = "out=" + std::to_string(frames - 1);
    const bool qtblend = form == MeltForm::qtblend || form == MeltForm::qtblendTurning;
    std::vector<std::string> command;
    // melt's Qt transitions refuse to start unless a display is named, though they draw
    // off-screen: a headless run names one that the off-screen platform never opens.
    if (qtblend && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        command = { "env", "DISPLAY=:none", "QT_QPA_PLATFORM=offscreen" };
    command.insert(command.end(), { "melt", "-silent", "-profile", profile, "color:black", out });
    for (const SceneLayer& layer : layers)
        command.insert(command.end(), { "-track", writeLayerImage(folder, layer).string(), out });
    for (size_t i = 0; i < layers.size(); ++i) {
        const SceneLayer& layer = layers[i];
        // The size and corner are those before turning. A picture 700 wide at zoom 50 with x = 100
        // in a 1920 wide frame is 350 wide, with its left edge at 960 + 100 - 175 = 885.
        const double w = layer.width * layer.zoom / 100;
        const double h = layer.height * layer.zoom / 100;
        const double left = shape.width / 2.0 + layer.x - w / 2;
        const double top = shape.height / 2.0 + layer.y - h / 2;
        const std::string rect = number(left) + " " + number(top) + " " + number(w) + " " + number(h) + " "
            + number(1 - layer.transparency / 100);
        // Track 0 is the black one and collects every layer in turn, so layer 0 is track 1.
        const std::string tracks[2] = { "a_track=0", "b_track=" + std::to_string(i + 1) };
        // The turning form sets a key at the first and last frame; spanning frames - 1 steps keeps
        // the turn per frame the same whatever the run's length.
        if (qtblend) {
            // Every frame's transform differs.
            const std::string rotation = form == MeltForm::qtblendTurning ? "rotation=0=" + number(layer.rotation) + ";"
                    + std::to_string(frames - 1) + "=" + number(layer.rotation + turnDegreesPerFrame * (frames - 1))
                                                                          : "rotation=" + number(layer.rotation);
            command.insert(command.end(),
                { "-transition", "qtblend", tracks[0], tracks[1], "rect=" + rect, rotation, "rotate_center=1",
                    "distort=1" });
        } else if (layer.rotation != 0)
            command.insert(command.end(),
                { "-transition", "affine", tracks[0], tracks[1], "rect=" + rect,
                    "fix_rotate_x=" + number(layer.rotation) });
        else
            command.insert(
                command.end(), { "-transition", "composite", tracks[0], tracks[1], "geometry=" + rect, "distort=1" });
    }
    // The minus sign in real_time keeps melt from dropping frames when it falls behind, so each
    // one is really rendered.
    command.insert(command.end(), { "-consumer", "null", "real_time=-8", "terminate_on_pause=1" });
    // This has to come after the consumer's name, since melt applies a property to the service
    // named before it.
    if (form != MeltForm::composite)
        command.push_back("mlt_image_format=rgba");
    return command;
}

} // namespace Bench
