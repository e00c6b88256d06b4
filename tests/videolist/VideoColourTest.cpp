// The colour of a source as ffprobe reports it, read into typed values, and
// the note the list shows for HDR sources.
#include "videolist/VideoColour.h"
#include "videolist/EntryNote.h"
#include "videolist/ProbeStreams.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// ReadColour asks for its values through a callback, so a map can stand in for a JSON stream. A
// key that is not in the map gives an empty string, the same as a field the source does not
// report.
VideoColour ReadFrom(const QMap<QString, QString> &values)
{
    return ReadColour([&values](const QString &key) { return values.value(key); });
}

// Several ffprobe names fold into one value: smpte170m and bt470bg are both Bt601, bt2020nc and
// bt2020c both Bt2020, and the bt709 and smpte170m transfers both Standard. A name that is given
// but not handled, such as ycgco or film, becomes Other, which stays distinct from Unknown for a
// missing value or the word "unknown".
TEST(VideoColour, ReadsTheValuesFfprobeNames)
{
    using M = ColourMatrix;
    using P = ColourPrimaries;
    using T = ColourTransfer;
    using R = ColourRange;
    const struct
    {
        QMap<QString, QString> values;
        // Members in order: matrix, primaries, transfer, range, pixel format. Those left out keep
        // their defaults, so a row also checks that unreported fields stay unset.
        VideoColour colour;
    } cases[] = {
        {{}, {}},
        {{{"color_space", "unknown"},
          {"color_primaries", "unknown"},
          {"color_transfer", "unknown"},
          {"color_range", "unknown"},
          {"pix_fmt", "yuv420p"}},
         {M::Unknown, P::Unknown, T::Unknown, R::Unknown, "yuv420p"}},
        {{{"color_space", "smpte170m"},
          {"color_primaries", "smpte170m"},
          {"color_transfer", "smpte170m"},
          {"color_range", "tv"},
          {"pix_fmt", "yuv420p"}},
         {M::Bt601, P::Bt601, T::Standard, R::Limited, "yuv420p"}},
        {{{"color_space", "bt470bg"}, {"color_primaries", "bt470bg"}}, {M::Bt601, P::Bt601}},
        {{{"color_space", "bt709"},
          {"color_primaries", "bt709"},
          {"color_transfer", "bt709"},
          {"color_range", "tv"}},
         {M::Bt709, P::Bt709, T::Standard, R::Limited}},
        {{{"color_space", "bt2020nc"},
          {"color_primaries", "bt2020"},
          {"color_transfer", "smpte2084"},
          {"color_range", "tv"},
          {"pix_fmt", "yuv420p10le"}},
         {M::Bt2020, P::Bt2020, T::Pq, R::Limited, "yuv420p10le"}},
        {{{"color_space", "bt2020c"}, {"color_transfer", "arib-std-b67"}}, {M::Bt2020, P::Unknown, T::Hlg}},
        {{{"color_space", "fcc"}}, {M::Fcc}},
        {{{"color_space", "smpte240m"}}, {M::Smpte240m}},
        {{{"color_space", "gbr"}, {"pix_fmt", "gbrp"}}, {M::Rgb, P::Unknown, T::Unknown, R::Unknown, "gbrp"}},
        {{{"color_space", "ycgco"}, {"color_primaries", "film"}}, {M::Other, P::Other}},
        // Full range: tagged, a yuvj format, or a JPEG picture that says nothing.
        {{{"color_range", "pc"}}, {M::Unknown, P::Unknown, T::Unknown, R::Full}},
        {{{"pix_fmt", "yuvj420p"}}, {M::Unknown, P::Unknown, T::Unknown, R::Full, "yuvj420p"}},
        {{{"codec_name", "mjpeg"}, {"pix_fmt", "yuv422p"}},
         {M::Unknown, P::Unknown, T::Unknown, R::Full, "yuv422p"}},
        {{{"codec_name", "mjpeg"}, {"color_range", "tv"}}, {M::Unknown, P::Unknown, T::Unknown, R::Limited}},
    };
    for (const auto &c : cases) {
        // Names the failing row by its keys and then its values. QMap returns both in key order,
        // so the two lists match up position by position.
        SCOPED_TRACE(QStringList(c.values.keys()).join(u' ').toStdString() + " " +
                     QStringList(c.values.values()).join(u' ').toStdString());
        // An explicit range beats what the format suggests: mjpeg tagged "tv" stays Limited, while
        // mjpeg without a tag becomes Full.
        EXPECT_EQ(ReadFrom(c.values), c.colour);
    }
}

TEST(VideoColour, KnowsRgbGreyAndHdr)
{
    // The matrix is Unknown here, so the pixel format alone has to reveal RGB; many RGB sources
    // carry no colour tags.
    EXPECT_TRUE((VideoColour{ColourMatrix::Unknown, {}, {}, {}, "rgb24"}).IsRgb());
    EXPECT_TRUE((VideoColour{ColourMatrix::Unknown, {}, {}, {}, "bgra"}).IsRgb());
    EXPECT_TRUE((VideoColour{ColourMatrix::Rgb, {}, {}, {}, "gbrp10le"}).IsRgb());
    EXPECT_FALSE((VideoColour{ColourMatrix::Unknown, {}, {}, {}, "yuv420p"}).IsRgb());
    EXPECT_TRUE((VideoColour{ColourMatrix::Unknown, {}, {}, {}, "gray"}).IsGrey());
    EXPECT_FALSE((VideoColour{ColourMatrix::Unknown, {}, {}, {}, "yuv444p"}).IsGrey());
    // The transfer alone decides: matrix and primaries are left at their defaults, and a Standard
    // transfer gives an empty name.
    EXPECT_EQ(HdrName({{}, {}, ColourTransfer::Pq}), "HDR (PQ)");
    EXPECT_EQ(HdrName({{}, {}, ColourTransfer::Hlg}), "HDR (HLG)");
    EXPECT_EQ(HdrName({{}, {}, ColourTransfer::Standard}), "");
}

// Follows the colour the whole way, from stream JSON through ReadStreams into the entry and on to
// the note in the list. The first source is an HDR film with two subtitle tracks, the second a
// song whose only picture is its cover.
TEST(VideoColour, StreamsGiveThePicturesColourItsStillAndEverySubtitle)
{
    VideoEntry entry;
    ReadStreams(QJsonArray{QJsonObject{{"codec_type", "video"},
                                       {"codec_name", "hevc"},
                                       {"pix_fmt", "yuv420p10le"},
                                       {"color_range", "tv"},
                                       {"color_space", "bt2020nc"},
                                       {"color_transfer", "smpte2084"},
                                       {"color_primaries", "bt2020"},
                                       {"disposition", QJsonObject{{"attached_pic", 0}}}},
                           QJsonObject{{"codec_type", "subtitle"}, {"codec_name", "mov_text"}},
                           QJsonObject{{"codec_type", "subtitle"}, {"codec_name", "hdmv_pgs_subtitle"}}},
                entry);
    EXPECT_EQ(entry.colour, (VideoColour{ColourMatrix::Bt2020, ColourPrimaries::Bt2020, ColourTransfer::Pq,
                                         ColourRange::Limited, "yuv420p10le"}));
    EXPECT_FALSE(entry.attachedPicture);
    // Text and picture subtitles are both kept, in stream order, under ffprobe's codec names.
    EXPECT_EQ(entry.subtitleCodecs, (QStringList{"mov_text", "hdmv_pgs_subtitle"}));
    // The note is text the user reads, in Turkish, and starts with the name HdrName gives for the
    // transfer. Rewording it means changing this line too.
    EXPECT_EQ(EntryNote(entry), "HDR (PQ) video: renkleri SDR ekranlarda görüneceği gibi dönüştürülür.");

    VideoEntry song;
    ReadStreams(QJsonArray{QJsonObject{{"codec_type", "audio"}, {"codec_name", "mp3"}},
                           QJsonObject{{"codec_type", "video"},
                                       {"codec_name", "mjpeg"},
                                       {"pix_fmt", "yuvj420p"},
                                       {"disposition", QJsonObject{{"attached_pic", 1}}}}},
                song);
    EXPECT_TRUE(song.attachedPicture);
    // No color_range is given; Full follows from the yuvj format and the mjpeg codec. That also
    // shows the cover's colour is read although it is only an attached picture.
    EXPECT_EQ(song.colour.range, ColourRange::Full);
    EXPECT_TRUE(song.subtitleCodecs.isEmpty());
    // Neither full range nor cover art calls for a note.
    EXPECT_EQ(EntryNote(song), "");
}

} // namespace
