/*
 * Turns a product id into the texts and the picture path to display. The id is the position in a
 * constant table of plain C strings, and Qt strings are made only when a description is asked for.
 * The lookup first answers ids outside the catalogue with a generic picture; otherwise it reads
 * one row, expands the short picture name into a resource path and converts the two texts. Nothing
 * is cached or changed, so calls may come in any order.
 */
#include "catalogue/ProductDescriptions.h"

#include "catalogue/ProductInfo.h"

#include <array>

namespace {

// One table row, kept to raw pointers so that the whole table can be constexpr. The row carries no
// id of its own: its place in the table is the id, so a row inserted in the middle shifts each
// later product onto its neighbour's text. The compiler checks just one direction: too many rows
// fail to build, while too few leave null pointers in the last ones. Row 11, for example, has to
// be Sonnet, because the product catalogue has Sonnet at index 11.
struct Entry {
    // Has neither folder nor extension, as DescribeProduct adds both: lantern-hd becomes
    // :/products/lantern-hd.svg. A new name needs an SVG of the same name in the resources, since
    // the lookup does not test whether the picture exists.
    const char* picture; ///< file name in the products resource folder
    // Ends with the catalogue's short name in parentheses, as in Stereo Audio Player (Sonnet); the
    // Custom row is the exception. The short name is written out a second time here, so renaming a
    // product means changing both tables.
    const char* fullName;
    // Long texts are split into adjacent literals, which the compiler joins with nothing between
    // them. Each break between words therefore needs its own space, here kept at the end of the
    // left-hand piece; dropping it would run two words together on screen. The text is decoded as
    // UTF-8, so characters beyond ASCII are possible as long as the compiled bytes are UTF-8.
    const char* description;
};

// In catalogue (id) order.
constexpr std::array<Entry, ProductInfo::kProductCount> kProducts{{
    {"quartet", "Four-Channel Video Player (Quartet)",
     "A four-channel standard-definition video player with four independent outputs that can be bound into "
     "synchronised groups. Images and a scrolling text banner can be laid over each channel. Trigger it over "
     "RS-232 or Ethernet with the single-channel command language, one channel selector per command."},
    {"pavane", "Single-Channel SD Video Player (Pavane)",
     "The first-generation single-channel standard-definition video player. It plays, loops and searches "
     "numbered MPEG files (file 18 is vid00018.mpg) and switches its audio and video outputs. Trigger it "
     "from "
     "a show controller or this terminal over RS-232 or Ethernet."},
    {"lantern", "Graphic Video Station (Lantern)",
     "A graphic video station that plays video and audio, shows still images and a scrolling banner, and "
     "runs "
     "a built-in scheduler and web browser. Each function is a numbered channel of the device, triggered "
     "over "
     "RS-232 or Ethernet."},
    {"lantern-hd", "Graphic Video Station HD (Lantern HD)",
     "The high-definition graphic video station: HD video and audio, still images, a scrolling banner, a "
     "scheduler and a web browser in one box. Each function is a numbered channel of the device, triggered "
     "over RS-232 or Ethernet."},
    {"galliard", "Single-Channel HD Video Player (Galliard)",
     "The first single-channel high-definition video player. It plays, loops and searches files by name or "
     "number and offers video and audio set-up commands. Trigger it over RS-232 or Ethernet with the "
     "single-channel command language."},
    {"mp3", "Stereo MP3 Player (MP3)",
     "A stereo MP3 player with an internal and an external media drive. It plays, loops and searches "
     "numbered "
     "tracks, reports the free storage space and can format its drive. Trigger it over RS-232 from a show "
     "controller, a touch panel or this terminal."},
    {"octavo", "Eight-Channel Audio Player (Octavo)",
     "An eight-channel MP3 player: eight independent mono channels that can also be played as stereo pairs. "
     "Each channel plays, loops and stops on its own or in groups, triggered over RS-232."},
    {"octavo-net", "Eight-Channel Network Audio Player (Octavo-Net)",
     "The eight-channel MP3 player with Ethernet, a real-time clock and time-server support. Channels are "
     "addressed singly, as stereo pairs or as groups, and triggered over RS-232 or UDP."},
    {"cantata", "Sixteen-Channel Audio Player (Cantata)",
     "A rack-mounted sixteen-channel MP3 player. Its sixteen mono channels can be addressed singly, as eight "
     "stereo pairs or as thirteen groups, and triggered over RS-232 or Ethernet."},
    {"wayfarer", "Portable Sixteen-Channel Audio Player (Wayfarer)",
     "A compact, portable sixteen-channel MP3 player with GPS-triggered playback for tours and vehicles. "
     "Channels, stereo pairs and groups are triggered by position, over RS-232 or over Ethernet."},
    {"carousel", "Synchronous Sixteen-Channel Audio Player (Carousel)",
     "A compact sixteen-channel MP3 player with GPS-triggered and synchronous playback, for rides and "
     "moving installations. Channels, stereo pairs and groups are triggered over RS-232 or Ethernet."},
    {"sonnet", "Stereo Audio Player (Sonnet)",
     "A single-channel stereo audio player with a compact-flash medium, a Play and a Fault relay, and "
     "Ethernet. It plays files by name or number, sets the volume and formats its medium, triggered over "
     "RS-232 or UDP."},
    {"portico", "Ethernet Utility Box (Portico)",
     "A utility box that gives serial-only show controllers an Ethernet connection, a real-time clock and a "
     "scheduler. Reach the controller behind it over UDP, or query the box itself over its serial test "
     "port."},
    {"glimmer", "DMX Lighting Recorder (Glimmer)",
     "A single-universe DMX recorder that records lighting cues from a console and plays or loops them back "
     "by file number or name, optionally chased to SMPTE time code. Trigger it over RS-232."},
    {"video-spindle", "Multi-Channel Video Player (Video Spindle)",
     "A multi-channel video player built as one controller with sixteen reproducers, each playing one "
     "channel. "
     "Reproducers are addressed singly, in thirteen groups or all at once, and the controller chases "
     "SMPTE/EBU "
     "time code. Trigger it over RS-232 or Ethernet."},
    {"av-spindle", "Multi-Channel A/V Player (A/V Spindle)",
     "A multi-channel audio and video player: one controller with sixteen reproducers, addressed singly, in "
     "groups or all at once, with time-code chase. Trigger it over RS-232 or Ethernet."},
    {"av-spindle-hd", "Multi-Channel HD A/V Player (A/V Spindle HD)",
     "The high-definition multi-channel audio and video player: one controller with eight HD reproducers, "
     "each reachable on its own network address. Trigger it over RS-232 or Ethernet."},
    {"digital-spindle", "Multi-Channel Digital Video Player (Digital Spindle)",
     "A multi-channel digital video player: one controller with sixteen reproducers with digital outputs, "
     "addressed singly, in groups or all at once, with time-code chase. Trigger it over RS-232 or Ethernet."},
    {"digital-spindle-hd", "Multi-Channel Digital HD Video Player (Digital Spindle HD)",
     "The high-definition digital multi-channel video player: one controller with eight HD reproducers, "
     "addressed singly, in groups or all at once, with time-code chase. Trigger it over RS-232 or Ethernet."},
    {"sarabande", "Solid-State SD Video Player (Sarabande)",
     "A solid-state single-channel standard-definition video player. It plays files by name or number, "
     "adjusts brightness, contrast, saturation and volume, and formats its flash medium. Trigger it over "
     "RS-232 or Ethernet."},
    {"bourree", "Solid-State HD Video Player (Bourree)",
     "A solid-state single-channel high-definition video player. It plays files by name or number and offers "
     "picture, audio and output set-up commands. Trigger it over RS-232 or Ethernet."},
    {"overseer", "Ethernet Show Controller (Overseer)",
     "A show controller with sixteen serial ports, dual Ethernet and a built-in SMPTE generator and reader. "
     "It "
     "runs show scripts of sequences, variables and outputs, and accepts text commands over RS-232, UDP or "
     "USB."},
    {"steward", "Ethernet Show Controller (Steward)",
     "A show controller with four serial ports and dual Ethernet. It runs show scripts of sequences, "
     "variables and outputs, and accepts text commands over RS-232, UDP or USB."},
    {"warden", "Compact Show Controller (Warden)",
     "A compact show controller with Ethernet. It runs show scripts of sequences, variables and outputs, and "
     "accepts text commands over RS-232, UDP or USB."},
    {"lampwright", "Lighting Controller (Lampwright)",
     "A lighting controller that runs recorded sequences, flags and variables. It is driven with framed byte "
     "packets over RS-232, or over Ethernet through the Portico utility box."},
    {"marshal", "Show Controller (Marshal)",
     "A show controller with sixteen outputs that runs sequences, flags and variables. It is driven with "
     "framed byte packets over RS-232, or over Ethernet through the Portico utility box."},
    {"bailiff", "Show Controller (Bailiff)",
     "A show controller with sixteen outputs that runs sequences, flags and variables. It is driven with "
     "framed byte packets over RS-232, or over Ethernet through the Portico utility box."},
    {"usher", "Show Controller (Usher)",
     "A compact show controller with eight outputs that runs sequences, flags and variables. It is driven "
     "with framed byte packets over RS-232, or over Ethernet through the Portico utility box."},
    {"tappet", "Show Controller (Tappet)",
     "A compact show controller with eight relay outputs that runs sequences, flags and variables. It is "
     "driven with framed byte packets over RS-232, or over Ethernet through the Portico utility box."},
    {"junction", "Show Controller (Junction)",
     "A show controller with thirty-two outputs that runs sequences, flags and variables. It is driven with "
     "framed byte packets over RS-232, or over Ethernet through the Portico utility box."},
    {"custom", "Custom Product",
     "The 'Custom' selection allows you to access the advanced control capabilies of Vesk Terminal for use "
     "with other RS-232 or Ethernet(UDP) capable products."},
    {"flare", "Four-Universe DMX Lighting Recorder (Flare)",
     "A DMX recorder for four universes. It records lighting cues from the console, plays them back by name "
     "or number, and forces or releases single channels. Trigger it over RS-232, UDP or USB."},
    {"cinder", "Single-Universe DMX Lighting Recorder (Cinder)",
     "A DMX recorder for one universe. It records lighting cues from the console, plays them back by name or "
     "number, and forces or releases single channels. Trigger it over RS-232, UDP or USB."},
    {"gigue", "Single-Channel HD Video Player (Gigue)",
     "The newest single-channel high-definition video player. It plays files by name or number and offers "
     "picture, audio and output set-up commands. Trigger it over RS-232 or Ethernet."},
    {"vignette", "HD Clip Player (Vignette)",
     "A compact high-definition clip player built on the same command set as Gigue. It plays short clips by "
     "name or number, triggered over RS-232 or Ethernet."},
}};

} // namespace

// Accepts any int: ids in range give their own row, others the fallback. For id 11 the result is
// the path :/products/sonnet.svg, the name Stereo Audio Player (Sonnet) and that row's
// description. The strings are built afresh on each call, so a caller may keep or change them
// without touching the table.
ProductDescription DescribeProduct(int productId) {
    // Both ends have to be tested before the cast below, since -1 cast to size_t would become a
    // huge index. The upper test uses >= because ids count from 0: with 35 rows the last id is 34,
    // and 35 already gets the generic picture. Name and description are then null strings, for
    // which isEmpty() is true, so a caller can recognise this case by the empty name.
    if (productId < 0 || productId >= ProductInfo::kProductCount)
        return {QString::fromLatin1(kGenericProductPicture), {}, {}};
    // A reference is enough, as the row is static and only read while the strings are made. The
    // cast turns the signed id into the array's index type, and the range test above makes it
    // lossless.
    const Entry& entry = kProducts[size_t(productId)];
    // Only the path pattern is a compile-time literal, because QStringLiteral cannot take a
    // run-time value; arg() then puts the row's name at %1. The two fromUtf8 calls copy the
    // characters, so the result does not point into the table.
    return {QStringLiteral(":/products/%1.svg").arg(QLatin1String(entry.picture)),
            QString::fromUtf8(entry.fullName), QString::fromUtf8(entry.description)};
}
